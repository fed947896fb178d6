// The shape of a match: its frag and time limits, the end of the tick in which one is reached,
// the results screen that follows and the next map after it.
#pragma once

#include <cstdint>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// World steps of the tick. While the match is played, a tick of play is counted off the time
// limit first, and at the end of the tick a limit reached ends the match: the score has reached
// the frag limit (as the kind of match counts it: in a deathmatch, some soldier taking part holds
// it), or the time has run out. Once ended, the world stands still and only the results' time runs.
void CountPlayTime(TMatch& M);
void CheckLimits(TMatch& M);
void ResultsCountdown(TMatch& M);

// Whether the results have shown their time: the next map is due.
inline bool NextMapDue(const TMatch& M) { return M.Ended && M.ResultsTime <= 0; }

// Frags per death, the frags themselves when there is no death.
double FragsPerDeath(int32_t frags, int32_t deaths);

// Whether the fire action went down in this tick while the results show (a new press: one held
// from the fight does not skip them). Remembers the action for the next tick.
bool ResultsSkipPressed(TWorld& W);

// The next map of the menu's list after the running match's (wrapping), with the same soldier
// count and the limits in force, as MAP would start it. Throws what MAP throws.
void StartNextMap(TWorld& W, TTickEnv& env);

}  // namespace vorlax
