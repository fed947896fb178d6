// Capture the flag: taking, carrying, dropping, returning and capturing the teams' flags.
#include "game/sim/Flags.h"

#include "game/sim/Geometry.h"
#include "game/sim/ModeRules.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int32_t NoticeTicks = 100;
constexpr int32_t Half = FlagSize / 2;

int Other(int team) { return TeamCount + 1 - team; }

const char* FlagColour(int team) { return team == RedTeam ? "red" : "blue"; }

// Everyone hears it: the notice and a line of the log, "<Team> team <what> the <colour> flag", or
// for a flag that went home by itself (no team did it) "The <colour> flag is back at its base".
void Tell(TWorld& W, int team, const char* what, int flag) {
  TLine line;
  if (team == RedTeam || team == BlueTeam) {
    line = TeamName(team);
    line.Append(" team ");
    line.Append(what);
    line.Append(" the ");
    line.Append(FlagColour(flag));
    line.Append(" flag");
  } else {
    line = "The ";
    line.Append(FlagColour(flag));
    line.Append(" flag is back at its base");
  }
  W.Notice.Text = line;
  W.Notice.Time = NoticeTicks;
  AddMessage(W, line.View());
}

// A carried flag rides on its carrier's back, behind him as he faces.
void OnBack(TFlag& f, const TSoldier& s) {
  f.X = SaturatingAdd(s.X, s.Facing == 1 ? 2 : 14);
  f.Y = SaturatingAdd(s.Y, 12);
}

// The carrier gone from the match takes the flag home; one who died leaves it where he fell.
void FollowCarriers(TWorld& W) {
  for (int t = 1; t <= TeamCount; ++t) {
    TFlag& f = W.Flags[t];
    if (f.State != FlagCarried) continue;
    if (!W.Soldiers.InRange(f.Carrier) || !W.Soldiers[f.Carrier].Active) {
      SendFlagHome(W, t);
      Tell(W, NoTeam, "returned", t);
      continue;
    }
    const TSoldier& c = W.Soldiers[f.Carrier];
    OnBack(f, c);
    if (c.Dead) {
      const int team = c.Team;
      f.State = FlagDropped;
      f.Carrier = 0;
      f.ReturnTime = FlagReturnTicks;
      Tell(W, team, "dropped", t);
    }
  }
}

// A dropped flag nobody touched for 30 s goes home.
void ReturnCountdowns(TWorld& W) {
  for (int t = 1; t <= TeamCount; ++t) {
    TFlag& f = W.Flags[t];
    if (f.State != FlagDropped) continue;
    if (f.ReturnTime > 0) --f.ReturnTime;
    if (f.ReturnTime > 0) continue;
    SendFlagHome(W, t);
    Tell(W, NoTeam, "returned", t);
  }
}

// What soldier n does to the flags he touches: takes the enemy's, returns his own dropped one,
// and captures with the enemy's on his back at his own flag at home.
void Touches(TWorld& W, int n) {
  TSoldier& s = W.Soldiers[n];
  const int team = s.Team;
  if (team != RedTeam && team != BlueTeam) return;
  TFlag& own = W.Flags[team];
  TFlag& enemy = W.Flags[Other(team)];
  if (enemy.State != FlagCarried && TouchesFlag(s, enemy.X, enemy.Y)) {
    enemy.State = FlagCarried;
    enemy.Carrier = static_cast<uint8_t>(n);
    enemy.ReturnTime = 0;
    OnBack(enemy, s);
    Tell(W, team, "took", Other(team));
  }
  if (own.State == FlagDropped && TouchesFlag(s, own.X, own.Y)) {
    SendFlagHome(W, team);
    Tell(W, team, "returned", team);
  }
  if (own.State == FlagHome && enemy.State == FlagCarried && enemy.Carrier == n && TouchesFlag(s, own.X, own.Y)) {
    W.Captures[team] = SaturatingAdd(W.Captures[team], 1);
    s.Frags = SaturatingAdd(s.Frags, CaptureFrags);
    SendFlagHome(W, Other(team));
    Tell(W, team, "captured", Other(team));
  }
}

}  // namespace

bool TouchesFlag(const TSoldier& s, int32_t x, int32_t y) {
  const int64_t left = s.X, top = s.Y;
  return left <= int64_t{x} + Half - 1 && left + 16 >= int64_t{x} - Half && top <= int64_t{y} + Half - 1 &&
         top + 34 >= int64_t{y} - Half;
}

int CarriedFlag(const TMatch& M, int soldier) {
  for (int t = 1; t <= TeamCount; ++t)
    if (M.Flags[t].State == FlagCarried && M.Flags[t].Carrier == soldier) return t;
  return 0;
}

void FlagStep(TWorld& W) {
  if (!W.FlagsInPlay) return;
  ReturnCountdowns(W);  // before the drops, so a flag dropped in this tick waits its full 30 s
  FollowCarriers(W);
  for (int n = 1; n <= SoldierCount; ++n) {
    const TSoldier& s = W.Soldiers[n];
    if (s.Active && !s.Dead) Touches(W, n);
  }
}

}  // namespace vorlax
