/*
 * Runs a match from its play clock through the limit check to the results countdown, then starts
 * the next map. Ended and ResultsTime carry the state between these steps.
 */
#include "game/sim/MatchEnd.h"

#include <algorithm>
#include <string>

#include "game/sim/ModeRules.h"
#include "game/world/Match.h"
#include "game/world/MatchFields.h"

namespace vorlax {

void CountPlayTime(TMatch& M) {
  if (M.TimeLimit > 0 && M.TicksLeft > 0) --M.TicksLeft;
}

void CheckLimits(TMatch& M) {
  // Without this return, a limit still reached would refill ResultsTime on each call and the
  // results would never run out.
  if (M.Ended) return;
  bool reached = M.TimeLimit > 0 && M.TicksLeft <= 0;
  if (M.FragLimit > 0) reached = reached || FragLimitReached(M);
  if (!reached) return;
  M.Ended = true;
  M.ResultsTime = fields::ResultsTicks;
}

void ResultsCountdown(TMatch& M) {
  if (M.ResultsTime > 0) --M.ResultsTime;
}

double FragsPerDeath(int32_t frags, int32_t deaths) {
  return deaths > 0 ? static_cast<double>(frags) / deaths : static_cast<double>(frags);
}

bool ResultsSkipPressed(TWorld& W) {
  const bool held = W.Actions.Held(TAction::Fire) && !W.Console.Open && !W.Menu.Active;
  const bool pressed = held && !W.SkipHeld && W.Ended;
  // Stored even while the match is still played, so fire held as it ends is not a new press.
  W.SkipHeld = held;
  return pressed;
}

void StartNextMap(TWorld& W, TTickEnv& env) {
  if (!env.Files) return;
  // The name is taken before NewMatch changes the world it is derived from.
  const std::string map = NextMapName(W);
  NewMatch(W, *env.Files, map, std::to_string(W.MatchSoldiers));
}

}  // namespace vorlax
