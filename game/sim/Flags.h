// Capture the flag: the two teams' flags on their bases, carried, dropped and brought home.
//
// A soldier touches a flag when his body's box (X..X+16, Y..Y+34) overlaps the flag's 16 x 16 px
// box. Touching the enemy flag (at home or dropped) he carries it; touching his own dropped flag he
// returns it to its base at once; touching his own flag at home while carrying the enemy's he
// captures it: his team scores 1, he gets 5 frags, both flags are at home. A carrier who dies drops
// the flag where he died; a dropped flag nobody touches goes home after 30 s. Everyone is told in
// the notice and the log (the tick tells it as a Flag event).
#pragma once

#include "game/world/TickEvents.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

inline constexpr int32_t CaptureFrags = 5;

// The flags' step of the tick (nothing while the flags are not in play).
void FlagStep(TMatch& M, TTickEvents& told);

// The line everyone is told for a Flag event: "Red team took the blue flag", "Blue team captured
// the red flag", "Red team returned the red flag", "Red team dropped the blue flag", "The red flag
// is back at its base".
TLine FlagLine(int team, int deed, int flag);

// The flag the soldier carries (its team), 0 for none.
int CarriedFlag(const TMatch& M, int soldier);

// Whether soldier s's body box overlaps the box of a flag centred at (x, y).
bool TouchesFlag(const TSoldier& s, int32_t x, int32_t y);

}  // namespace vorlax
