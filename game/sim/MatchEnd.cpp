#include "game/sim/MatchEnd.h"

#include <algorithm>
#include <string>

#include "game/world/Match.h"
#include "game/world/MatchFields.h"

namespace vorlax {

void CountPlayTime(TMatch& M) {
  if (M.TimeLimit > 0 && M.TicksLeft > 0) --M.TicksLeft;
}

void CheckLimits(TMatch& M) {
  if (M.Ended) return;
  bool reached = M.TimeLimit > 0 && M.TicksLeft <= 0;
  if (M.FragLimit > 0)
    for (const TSoldier& s : M.Soldiers) reached = reached || (s.Active && s.Frags >= M.FragLimit);
  if (!reached) return;
  M.Ended = true;
  M.ResultsTime = fields::ResultsTicks;
}

void ResultsCountdown(TMatch& M) {
  if (M.ResultsTime > 0) --M.ResultsTime;
}

int ResultRows(const TMatch& M, TResultRows& rows) {
  int n = 0;
  for (int i = 1; i <= SoldierCount; ++i) {
    const TSoldier& s = M.Soldiers[i];
    if (!s.Active) continue;
    rows[static_cast<std::size_t>(n++)] = TResultRow{i, s.Name, s.Frags, s.Deaths};
  }
  std::sort(rows.begin(), rows.begin() + n, [](const TResultRow& a, const TResultRow& b) {
    if (a.Frags != b.Frags) return a.Frags > b.Frags;
    if (a.Deaths != b.Deaths) return a.Deaths < b.Deaths;
    return a.Soldier < b.Soldier;
  });
  return n;
}

double FragsPerDeath(int32_t frags, int32_t deaths) {
  return deaths > 0 ? static_cast<double>(frags) / deaths : static_cast<double>(frags);
}

bool ResultsSkipPressed(TWorld& W) {
  const bool held = W.Actions.Held(TAction::Fire) && !W.Console.Open && !W.Menu.Active;
  const bool pressed = held && !W.SkipHeld && W.Ended;
  W.SkipHeld = held;
  return pressed;
}

void StartNextMap(TWorld& W, TTickEnv& env) {
  if (!env.Files) return;
  const std::string map = NextMapName(W);
  NewMatch(W, *env.Files, map, std::to_string(W.MatchSoldiers));
}

}  // namespace vorlax
