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

int32_t NoTeamScore(const TMatch&, int) { return 0; }

// ---- the team modes: red against blue ----

int TeamOf(const TMatch& M, int n) { return M.Soldiers.InRange(n) ? M.Soldiers[n].Team : NoTeam; }

bool TeamSameSide(const TMatch& M, int a, int b) {
  if (a == b) return true;
  const int t = TeamOf(M, a);
  return t != NoTeam && t == TeamOf(M, b);
}

// A frag for killing an enemy, one taken away for killing oneself or a teammate.
void TeamBookKill(TMatch& M, int killer, int victim) {
  if (!M.Soldiers.InRange(killer)) return;
  TSoldier& k = M.Soldiers[killer];
  k.Frags = SaturatingAdd(k.Frags, TeamSameSide(M, killer, victim) ? -1 : 1);
}

// The team deathmatch's score: the frags of the team's soldiers taking part.
int32_t FragsOfTeam(const TMatch& M, int team) {
  int32_t sum = 0;
  for (const TSoldier& s : M.Soldiers)
    if (s.Active && s.Team == team) sum = SaturatingAdd(sum, s.Frags);
  return sum;
}

// Capture the flag's score: the enemy flags brought home.
int32_t CapturesOfTeam(const TMatch& M, int team) { return M.Captures.InRange(team) ? M.Captures[team] : 0; }

template <int32_t (*Score)(const TMatch&, int)>
bool TeamLimitReached(const TMatch& M) {
  for (int t = 1; t <= TeamCount; ++t)
    if (Score(M, t) >= M.FragLimit) return true;
  return false;
}

// The team with the higher score first (red on a tie), each under its row, its soldiers as the
// deathmatch orders them.
template <int32_t (*Score)(const TMatch&, int)>
int TeamScoreRows(const TMatch& M, TScoreRows& rows) {
  TScoreRows soldiers;
  const int count = DeathmatchScoreRows(M, soldiers);
  const int first = Score(M, BlueTeam) > Score(M, RedTeam) ? BlueTeam : RedTeam;
  int n = 0;
  for (const int team : {first, TeamCount + 1 - first}) {
    TScoreRow head{0, TName(team == RedTeam ? "Red team" : "Blue team"), Score(M, team), 0, static_cast<uint8_t>(team)};
    const int at = n++;
    for (int i = 0; i < count; ++i) {
      TScoreRow r = soldiers[static_cast<std::size_t>(i)];
      if (TeamOf(M, r.Soldier) != team) continue;
      r.Team = static_cast<uint8_t>(team);
      head.Deaths = SaturatingAdd(head.Deaths, r.Deaths);
      rows[static_cast<std::size_t>(n++)] = r;
    }
    rows[static_cast<std::size_t>(at)] = head;
  }
  return n;
}

// A bot's seat on the team with fewer players (red on a tie), else one on the other team, else
// the next soldier out of the match (his team is dealt with the others at the start).
int TeamJoinerSeat(const TMatch& M, uint8_t promised, bool dedicated) {
  auto open = [&](int n) { return !M.HeldByPlayer[n] && (promised >> (n - 1) & 1u) == 0; };
  int people[TeamCount + 1] = {};
  for (int n = 1; n <= SoldierCount; ++n)
    if (M.Soldiers[n].Active && !open(n) && !(dedicated && n == 1)) people[TeamOf(M, n) <= TeamCount ? TeamOf(M, n) : 0] += 1;
  const int fewer = people[BlueTeam] < people[RedTeam] ? BlueTeam : RedTeam;
  for (const int team : {fewer, TeamCount + 1 - fewer})
    for (int n = 2; n <= SoldierCount; ++n)
      if (M.Soldiers[n].Active && open(n) && TeamOf(M, n) == team) return n;
  return DeathmatchJoinerSeat(M, promised, dedicated);
}

// One row per kind, in TMode order.
constexpr TModeRules ModeTable[ModeCount] = {
    {TMode::Deathmatch, DeathmatchMode, DeathmatchSameSide, DeathmatchBookKill, DeathmatchFragLimitReached,
     DeathmatchScoreRows, DeathmatchJoinerSeat, NoTeamScore},
    {TMode::TeamDeathmatch, TeamDeathmatchMode, TeamSameSide, TeamBookKill, TeamLimitReached<FragsOfTeam>,
     TeamScoreRows<FragsOfTeam>, TeamJoinerSeat, FragsOfTeam},
    {TMode::CaptureTheFlag, CaptureTheFlagMode, TeamSameSide, TeamBookKill, TeamLimitReached<CapturesOfTeam>,
     TeamScoreRows<CapturesOfTeam>, TeamJoinerSeat, CapturesOfTeam},
};

constexpr bool TableInModeOrder() {
  for (int i = 0; i < ModeCount; ++i)
    if (static_cast<int>(ModeTable[i].Mode) != i) return false;
  return true;
}
static_assert(TableInModeOrder(), "the mode table has one row per TMode, in its order");

}  // namespace

bool HarmlessTo(const TMatch& M, int owner, int target) {
  return !M.FriendlyFire && owner != target && M.Soldiers.InRange(owner) && SameSide(M, owner, target);
}

const char* TeamName(int team) {
  return team == RedTeam ? "Red" : team == BlueTeam ? "Blue" : "";
}

const TModeRules& RulesOf(const TMatch& M) {
  const auto i = static_cast<std::size_t>(M.Mode);
  return i < static_cast<std::size_t>(ModeCount) ? ModeTable[i] : ModeTable[0];
}

}  // namespace vorlax
