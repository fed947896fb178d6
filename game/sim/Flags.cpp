// Capture the flag: taking, carrying, dropping, returning and capturing the teams' flags.
#include "game/sim/Flags.h"

#include "game/sim/Geometry.h"
#include "game/sim/ModeRules.h"
#include "game/world/Match.h"

namespace vorlax {

namespace {

constexpr int32_t Half = FlagSize / 2;

int Other(int team) { return TeamCount + 1 - team; }

// Everyone hears it: the tick tells what team `team` (0: none) did to team `flag`'s flag.
void Tell(TTickEvents& told, int team, TFlagDeed deed, int flag) {
  told.Add({TEventKind::Flag, static_cast<uint8_t>(team), static_cast<uint8_t>(flag), 0, deed, 0, 0});
}

// A carried flag rides on its carrier's back, behind him as he faces.
void OnBack(TFlag& f, const TSoldier& s) {
  f.X = SaturatingAdd(s.X, s.Facing == 1 ? 2 : 14);
  f.Y = SaturatingAdd(s.Y, 12);
}

// The carrier gone from the match takes the flag home; one who died leaves it where he fell.
void FollowCarriers(TMatch& W, TTickEvents& told) {
  for (int t = 1; t <= TeamCount; ++t) {
    TFlag& f = W.Flags[t];
    if (f.State != FlagCarried) continue;
    if (!W.Soldiers.InRange(f.Carrier) || !W.Soldiers[f.Carrier].Active) {
      SendFlagHome(W, t);
      Tell(told, NoTeam, FlagBackHome, t);
      continue;
    }
    const TSoldier& c = W.Soldiers[f.Carrier];
    OnBack(f, c);
    if (c.Dead) {
      const int team = c.Team;
      f.State = FlagDropped;
      f.Carrier = 0;
      f.ReturnTime = FlagReturnTicks;
      Tell(told, team, FlagDroppedBy, t);
    }
  }
}

// A dropped flag nobody touched for 30 s goes home.
void ReturnCountdowns(TMatch& W, TTickEvents& told) {
  for (int t = 1; t <= TeamCount; ++t) {
    TFlag& f = W.Flags[t];
    if (f.State != FlagDropped) continue;
    if (f.ReturnTime > 0) --f.ReturnTime;
    if (f.ReturnTime > 0) continue;
    SendFlagHome(W, t);
    Tell(told, NoTeam, FlagBackHome, t);
  }
}

// What soldier n does to the flags he touches: takes the enemy's, returns his own dropped one,
// and captures with the enemy's on his back at his own flag at home.
void Touches(TMatch& W, TTickEvents& told, int n) {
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
    Tell(told, team, FlagTaken, Other(team));
  }
  if (own.State == FlagDropped && TouchesFlag(s, own.X, own.Y)) {
    SendFlagHome(W, team);
    Tell(told, team, FlagReturned, team);
  }
  if (own.State == FlagHome && enemy.State == FlagCarried && enemy.Carrier == n && TouchesFlag(s, own.X, own.Y)) {
    W.Captures[team] = SaturatingAdd(W.Captures[team], 1);
    s.Frags = SaturatingAdd(s.Frags, CaptureFrags);
    SendFlagHome(W, Other(team));
    Tell(told, team, FlagCaptured, Other(team));
  }
}

}  // namespace

TLine FlagLine(int team, int deed, int flag) {
  static constexpr const char* Deeds[] = {"took", "dropped", "returned", "captured"};
  const char* colour = flag == RedTeam ? "red" : "blue";
  TLine line;
  if ((team == RedTeam || team == BlueTeam) && deed >= FlagTaken && deed <= FlagCaptured) {
    line = TeamName(team);
    line.Append(" team ");
    line.Append(Deeds[deed]);
    line.Append(" the ");
    line.Append(colour);
    line.Append(" flag");
  } else {
    line = "The ";
    line.Append(colour);
    line.Append(" flag is back at its base");
  }
  return line;
}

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

void FlagStep(TMatch& M, TTickEvents& told) {
  if (!M.FlagsInPlay) return;
  ReturnCountdowns(M, told);  // before the drops, so a flag dropped in this tick waits its full 30 s
  FollowCarriers(M, told);
  for (int n = 1; n <= SoldierCount; ++n) {
    const TSoldier& s = M.Soldiers[n];
    if (s.Active && !s.Dead) Touches(M, told, n);
  }
}

}  // namespace vorlax
