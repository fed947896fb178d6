// The mode table: what each kind of match answers to the rules (see ModeRules.h).
#include "game/sim/ModeRules.h"

#include <algorithm>

#include "game/sim/Geometry.h"

namespace vorlax {

namespace {

// ---- the deathmatch: every soldier for himself ----

bool DeathmatchSameSide(const TMatch&, int a, int b) { return a == b; }

// A frag for the killer, one taken away for killing oneself; a death no soldier caused scores for
// nobody. A frag count stays at its 32-bit end.
void DeathmatchBookKill(TMatch& M, int killer, int victim) {
  if (!M.Soldiers.InRange(killer)) return;
  TSoldier& k = M.Soldiers[killer];
  k.Frags = SaturatingAdd(k.Frags, killer == victim ? -1 : 1);
}

// Some soldier taking part holds the frag limit.
bool DeathmatchFragLimitReached(const TMatch& M) {
  for (const TSoldier& s : M.Soldiers)
    if (s.Active && s.Frags >= M.FragLimit) return true;
  return false;
}

// The soldiers taking part: more frags, then fewer deaths, then the lower soldier number.
int DeathmatchScoreRows(const TMatch& M, TScoreRows& rows) {
  int n = 0;
  for (int i = 1; i <= SoldierCount; ++i) {
    const TSoldier& s = M.Soldiers[i];
    if (!s.Active) continue;
    rows[static_cast<std::size_t>(n++)] = TScoreRow{i, s.Name, s.Frags, s.Deaths};
  }
  std::sort(rows.begin(), rows.begin() + n, [](const TScoreRow& a, const TScoreRow& b) {
    if (a.Frags != b.Frags) return a.Frags > b.Frags;
    if (a.Deaths != b.Deaths) return a.Deaths < b.Deaths;
    return a.Soldier < b.Soldier;
  });
  return n;
}

// The next soldier a bot holds, else the next one not in the match (a dedicated host's soldier 1
// stays out); none that a player holds or that is promised to a joiner.
int DeathmatchJoinerSeat(const TMatch& M, uint8_t promised, bool dedicated) {
  auto open = [&](int n) { return !M.HeldByPlayer[n] && (promised >> (n - 1) & 1u) == 0; };
  for (int n = 2; n <= SoldierCount; ++n)
    if (M.Soldiers[n].Active && open(n)) return n;
  for (int n = dedicated ? 2 : 1; n <= SoldierCount; ++n)
    if (!M.Soldiers[n].Active && open(n)) return n;
  return 0;
}

// One row per kind, in TMode order.
constexpr TModeRules ModeTable[ModeCount] = {
    {TMode::Deathmatch, DeathmatchMode, DeathmatchSameSide, DeathmatchBookKill, DeathmatchFragLimitReached,
     DeathmatchScoreRows, DeathmatchJoinerSeat},
};

constexpr bool TableInModeOrder() {
  for (int i = 0; i < ModeCount; ++i)
    if (static_cast<int>(ModeTable[i].Mode) != i) return false;
  return true;
}
static_assert(TableInModeOrder(), "the mode table has one row per TMode, in its order");

}  // namespace

const TModeRules& RulesOf(const TMatch& M) {
  const auto i = static_cast<std::size_t>(M.Mode);
  return i < static_cast<std::size_t>(ModeCount) ? ModeTable[i] : ModeTable[0];
}

}  // namespace vorlax
