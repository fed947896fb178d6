// The team modes on small text-art maps: teams dealt at the start and kept even, friendly fire,
// the flags taken, dropped, returned and captured, the capture limit, the respawn by one's base,
// and the seat a joiner takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/sim/Console.h"
#include "game/sim/Damage.h"
#include "game/sim/Firing.h"
#include "game/sim/Flags.h"
#include "game/sim/Keys.h"
#include "game/sim/Menu.h"
#include "game/sim/MenuPages.h"
#include "game/sim/MatchEnd.h"
#include "game/sim/ModeRules.h"
#include "game/sim/Respawn.h"
#include "game/sim/TeamCommands.h"
#include "game/sim/TickView.h"
#include "game/world/Pools.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TilePx;
using test::TSim;

// A floor on row 40 from column 2 to 120, the red base at column 10 and the blue one at column
// 110 on it (row 39), a respawn point by each.
//
//   row 36:  .R.......................................R.
//   row 39:  ..r.....................................b..
//   row 40:  ###########################################
void FlagFloor(TMap& map) {
  std::string floor(119, '#');
  PaintMap(map, 2, 40, {floor});
  map.FlagBases[RedTeam] = TFlagBase{true, 10, 39};
  map.FlagBases[BlueTeam] = TFlagBase{true, 110, 39};
  map.RespawnPoints[1] = TRespawnPoint{true, 8, 37};
  map.RespawnPoints[2] = TRespawnPoint{true, 112, 37};
}

constexpr int32_t Standing = TilePx(40) - 35;  // a soldier's Y standing on row 40
constexpr int32_t RedBaseX = TilePx(10), BlueBaseX = TilePx(110);

struct TeamModes : testing::Test {
  TSim Sim{test::RunningWorld(RedBaseX - 200, Standing)};
  TWorld& W = *Sim;

  // Starts a match of `mode` with soldiers 1..count in it, alive on the floor far from the bases.
  void Start(TMode mode, int count, bool friendlyFire = false) {
    FlagFloor(W.Map);
    ResetSoldiers(W, static_cast<uint8_t>(count));
    StartKind(W, TMatchLimits{0, 0, mode, friendlyFire});
    for (int n = 1; n <= count; ++n) {
      TSoldier& s = test::PlaceSoldier(W, n, TilePx(40) + 40 * n, Standing);
      s.Name = "Soldier" + std::to_string(n);
      s.RespawnTime = 0;
      s.CurWeapon = 1;
    }
  }
  TSoldier& At(int n, int32_t x) {
    W.Soldiers[n].X = x;
    W.Soldiers[n].Y = Standing;
    return W.Soldiers[n];
  }
  // The flags' step of one tick, and what it told shown on this machine.
  void Step() {
    FlagStep(W, Sim.Env.Events);
    ShowTickEvents(W, Sim.Env.Events);
    Sim.Env.Events.Clear();
  }
  bool Logged(const std::string& line) const {
    return std::find(W.Console.Log.begin(), W.Console.Log.end(), line) != W.Console.Log.end();
  }
  // A pistol bullet of `owner` at (x, y + 16) flying right at 30 px a tick.
  void BulletFlyingRight(int owner, double x, double y) {
    SetProjectileActive(W, 1, true);
    W.Projectiles[1] = {.Active = true,
                        .Owner = static_cast<uint8_t>(owner),
                        .X = x,
                        .Y = y + 16,
                        .Angle = 90,
                        .Speed = 30,
                        .Kind = 0,
                        .Range = 40,
                        .Damage = 20};
  }
  // A grenade of `owner` going off at (x, y).
  void GrenadeAt(int owner, double x, double y) {
    SetGrenadeActive(W, 1, true);
    W.Grenades[1].X = x;
    W.Grenades[1].Y = y;
    W.Grenades[1].Owner = static_cast<uint8_t>(owner);
    ExplodeGrenade(W, Sim.Env, 1);
  }
};

TEST_F(TeamModes, SoldiersAreDealtToTheTeamsAlternatelyAndTheDeathmatchHasNone) {
  Start(TMode::TeamDeathmatch, 5);
  for (int n = 1; n <= SoldierCount; ++n) EXPECT_EQ(W.Soldiers[n].Team, n % 2 == 1 ? RedTeam : BlueTeam) << n;
  EXPECT_FALSE(W.FlagsInPlay);
  Start(TMode::Deathmatch, 5);
  for (int n = 1; n <= SoldierCount; ++n) EXPECT_EQ(W.Soldiers[n].Team, NoTeam) << n;
  Start(TMode::CaptureTheFlag, 4);
  EXPECT_TRUE(W.FlagsInPlay);
  EXPECT_EQ(W.Flags[RedTeam].State, FlagHome);
  EXPECT_EQ(W.Flags[RedTeam].X, TilePx(10) + 8);
  EXPECT_EQ(W.Flags[BlueTeam].Y, TilePx(39) + 8);
  // Capture the flag on a map without both bases is the team deathmatch.
  W.Map.FlagBases[BlueTeam].Used = false;
  StartKind(W, TMatchLimits{0, 0, TMode::CaptureTheFlag, false});
  EXPECT_EQ(W.Mode, TMode::TeamDeathmatch);
  EXPECT_FALSE(W.FlagsInPlay);
  EXPECT_TRUE(Logged("This map has no flag base for each team: played as a team deathmatch"));
}

// With friendly fire off a teammate's bullet flies through him into the enemy behind, and a
// teammate's grenade hurts only the thrower and the enemy; with it on both hurt the teammate.
TEST_F(TeamModes, FriendlyFireDecidesWhetherTeammatesAreHurtButOnesOwnBlastAlwaysHurts) {
  for (const bool friendlyFire : {false, true}) {
    SCOPED_TRACE(friendlyFire ? "friendly fire on" : "friendly fire off");
    Start(TMode::TeamDeathmatch, 4, friendlyFire);
    // Soldier 1 (red) shoots right: soldier 3 (red) stands first in the way, soldier 2 (blue) behind.
    At(1, 1000);
    At(3, 1040);
    At(2, 1080);
    BulletFlyingRight(1, 1020, Standing);
    for (int t = 0; t < 4 && W.Projectiles[1].Active; ++t) MoveProjectiles(W, Sim.Env);
    EXPECT_EQ(W.Soldiers[3].Health, friendlyFire ? 80 : 100);
    EXPECT_EQ(W.Soldiers[2].Health, friendlyFire ? 100 : 80) << "the bullet ends in the first soldier it hurts";

    for (int n = 1; n <= 4; ++n) W.Soldiers[n].Health = 100;
    At(1, 1500);
    At(3, 1510);  // a teammate beside the thrower
    At(2, 1520);  // an enemy
    GrenadeAt(1, 1515, Standing + 17);
    EXPECT_EQ(W.Soldiers[1].Health, 65) << "one's own blast hurts";
    EXPECT_EQ(W.Soldiers[3].Health, friendlyFire ? 65 : 100);
    EXPECT_EQ(W.Soldiers[2].Health, 65);

    // A rocket of soldier 1 striking the wall beside him, soldier 3 and soldier 2 in its blast.
    for (int n = 1; n <= 4; ++n) W.Soldiers[n].Health = 100;
    SetWall(W.Map, 100, 38, true);
    At(1, TilePx(100) - 40);
    At(3, TilePx(100) - 30);
    At(2, TilePx(100) - 20);
    BulletFlyingRight(1, TilePx(100) - 6, Standing);
    W.Projectiles[1].Kind = 1;  // explosive
    W.Projectiles[1].BlastRadius = 60;
    W.Projectiles[1].Damage = 30;
    W.Projectiles[1].Owner = 1;
    for (int t = 0; t < 4 && W.Projectiles[1].Active; ++t) MoveProjectiles(W, Sim.Env);
    EXPECT_EQ(W.Soldiers[1].Health, 70) << "one's own rocket hurts";
    EXPECT_EQ(W.Soldiers[3].Health, friendlyFire ? 70 : 100);
    EXPECT_EQ(W.Soldiers[2].Health, 70);
    SetWall(W.Map, 100, 38, false);
  }
}

TEST_F(TeamModes, AKillOfATeammateCostsAFragAndTheTeamScoresItsSoldiersFrags) {
  Start(TMode::TeamDeathmatch, 4);
  BookKill(W, 1, 2);  // red kills blue
  BookKill(W, 1, 3);  // red kills red
  BookKill(W, 4, 2);  // blue kills blue
  BookKill(W, 3, 2);
  EXPECT_EQ(W.Soldiers[1].Frags, 0);
  EXPECT_EQ(W.Soldiers[3].Frags, 1);
  EXPECT_EQ(W.Soldiers[4].Frags, -1);
  EXPECT_EQ(TeamScore(W, RedTeam), 1);
  EXPECT_EQ(TeamScore(W, BlueTeam), -1);
  W.FragLimit = 2;
  EXPECT_FALSE(FragLimitReached(W));
  W.Soldiers[1].Frags = 1;
  EXPECT_TRUE(FragLimitReached(W)) << "the frag limit counts team scores";
  // The score table: each team under its row, the leading team first.
  TScoreRows rows;
  const int n = ScoreRows(W, rows);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(rows[0].Soldier, 0);
  EXPECT_EQ(rows[0].Team, RedTeam);
  EXPECT_EQ(rows[0].Frags, 2);
  EXPECT_EQ(rows[1].Soldier, 1);
  EXPECT_EQ(rows[2].Soldier, 3);
  EXPECT_EQ(rows[3].Soldier, 0);
  EXPECT_EQ(rows[3].Team, BlueTeam);
  EXPECT_EQ(rows[3].Deaths, 0);
  EXPECT_EQ(rows[4].Team, BlueTeam);
}

TEST_F(TeamModes, TeamMovesASoldierOnlyWhileTheTeamsStayEven) {
  Start(TMode::TeamDeathmatch, 3);  // red 1, 3; blue 2
  W.Soldiers[1].Frags = 4;
  W.Soldiers[1].Deaths = 2;
  EXPECT_TRUE(MoveToTeam(W, 1, BlueTeam));  // red 1, blue 2: even
  EXPECT_EQ(W.Soldiers[1].Team, BlueTeam);
  EXPECT_TRUE(W.Soldiers[1].Dead);
  EXPECT_EQ(W.Soldiers[1].Frags, 4) << "no frag booked";
  Sim.Tick();  // the deaths step books nothing for him
  EXPECT_EQ(W.Soldiers[1].Deaths, 2) << "no death booked";
  EXPECT_FALSE(MoveToTeam(W, 3, BlueTeam)) << "blue 3 against red 0";
  EXPECT_TRUE(Logged("The teams would differ by more than one soldier: TEAM refused"));
  EXPECT_EQ(W.Soldiers[3].Team, RedTeam);
  EXPECT_FALSE(MoveToTeam(W, 2, BlueTeam));
  // The console's TEAM moves this machine's soldier.
  W.LocalSoldier = 1;
  ExecuteCommand(W, Sim.Env, "team red");
  EXPECT_EQ(W.Soldiers[1].Team, RedTeam);
  ExecuteCommand(W, Sim.Env, "team green");
  EXPECT_TRUE(Logged("Usage: TEAM RED|BLUE"));
  // The paused menu of a team match played alone offers the change, which goes back to the match.
  W.Menu.Active = true;
  W.Menu.Paused = true;
  BuildMenuItems(W, Sim.Env);
  const int item = test::MenuItemNumber(W, "Change Team");
  ASSERT_GT(item, 0);
  W.Menu.Selected = item;
  Sim.Tap(key::Space);
  EXPECT_EQ(W.Soldiers[1].Team, BlueTeam);
  EXPECT_FALSE(W.Menu.Active);
  Start(TMode::Deathmatch, 3);
  EXPECT_FALSE(MoveToTeam(W, 1, BlueTeam));
  W.Menu.Active = true;
  W.Menu.Paused = true;
  BuildMenuItems(W, Sim.Env);
  EXPECT_EQ(test::MenuItemNumber(W, "Change Team"), 0) << "no teams in the deathmatch";
}

// Soldier 2 (blue) takes the red flag, dies with it (the flag stays where he fell), soldier 1
// (red) returns it by touch; taken and dropped again, it goes home by itself after 30 s.
TEST_F(TeamModes, AFlagIsTakenDroppedOnDeathAndReturnedByTouchOrByTime) {
  Start(TMode::CaptureTheFlag, 2);
  At(1, BlueBaseX + 300);
  At(2, RedBaseX);
  Step();
  EXPECT_EQ(W.Flags[RedTeam].State, FlagCarried);
  EXPECT_EQ(W.Flags[RedTeam].Carrier, 2);
  EXPECT_TRUE(Logged("Blue team took the red flag"));
  EXPECT_EQ(W.Notice.Text.View(), "Blue team took the red flag");

  At(2, RedBaseX + 400);
  W.Soldiers[2].Dead = true;
  Step();
  EXPECT_EQ(W.Flags[RedTeam].State, FlagDropped);
  EXPECT_EQ(W.Flags[RedTeam].Carrier, 0);
  EXPECT_NEAR(W.Flags[RedTeam].X, RedBaseX + 400 + 8, 8) << "dropped where he fell";

  At(1, RedBaseX + 400);
  Step();
  EXPECT_EQ(W.Flags[RedTeam].State, FlagHome);
  EXPECT_EQ(W.Flags[RedTeam].X, RedBaseX + 8);
  EXPECT_TRUE(Logged("Red team returned the red flag"));

  // Dropped again, with nobody near: home after 1050 ticks of the flag's step, not one sooner.
  At(1, BlueBaseX + 300);
  W.Soldiers[2].Dead = false;
  At(2, RedBaseX);
  Step();
  At(2, RedBaseX + 600);
  W.Soldiers[2].Dead = true;
  Step();
  ASSERT_EQ(W.Flags[RedTeam].State, FlagDropped);
  for (int t = 1; t < FlagReturnTicks; ++t) Step();
  EXPECT_EQ(W.Flags[RedTeam].State, FlagDropped);
  Step();
  EXPECT_EQ(W.Flags[RedTeam].State, FlagHome);
  EXPECT_TRUE(Logged("The red flag is back at its base"));
}

// Soldier 1 (red) with the blue flag captures at his own base only while the red flag is at home.
TEST_F(TeamModes, ACaptureNeedsOnesOwnFlagHome) {
  Start(TMode::CaptureTheFlag, 2);
  At(2, RedBaseX);  // blue takes the red flag first
  At(1, BlueBaseX);
  Step();
  ASSERT_EQ(W.Flags[RedTeam].Carrier, 2);
  ASSERT_EQ(W.Flags[BlueTeam].Carrier, 1);
  At(2, RedBaseX + 500);
  At(1, RedBaseX);
  Step();
  EXPECT_EQ(W.Captures[RedTeam], 0) << "the red flag is not at home";
  EXPECT_EQ(W.Flags[BlueTeam].Carrier, 1);

  W.Soldiers[2].Dead = true;  // the red flag drops far from its base, red returns it...
  Step();
  At(1, W.Flags[RedTeam].X - 8);
  Step();
  ASSERT_EQ(W.Flags[RedTeam].State, FlagHome);
  At(1, RedBaseX);  // ... and captures at home
  Step();
  EXPECT_EQ(W.Captures[RedTeam], 1);
  EXPECT_EQ(W.Soldiers[1].Frags, CaptureFrags);
  EXPECT_EQ(W.Flags[BlueTeam].State, FlagHome);
  EXPECT_EQ(W.Flags[BlueTeam].X, BlueBaseX + 8);
  EXPECT_TRUE(Logged("Red team captured the blue flag"));
  EXPECT_EQ(TeamScore(W, RedTeam), 1);
}

// The capture limit ends the match at the end of the tick of the capture.
TEST_F(TeamModes, TheCaptureLimitEndsTheMatch) {
  Start(TMode::CaptureTheFlag, 2);
  W.FragLimit = 1;
  W.Soldiers[1].Frags = 50;  // frags do not end a match of capture the flag
  CheckLimits(W);
  EXPECT_FALSE(W.Ended);
  W.Flags[BlueTeam].State = FlagCarried;
  W.Flags[BlueTeam].Carrier = 1;
  At(1, RedBaseX);
  At(2, BlueBaseX + 200);
  W.Soldiers[1].DeathCounted = false;
  Sim.Tick();
  EXPECT_EQ(W.Captures[RedTeam], 1);
  EXPECT_TRUE(W.Ended);
}

// In capture the flag a soldier respawns at a point nearer his own base than the enemy's.
TEST_F(TeamModes, ARespawnIsNearerOnesOwnBase) {
  Start(TMode::CaptureTheFlag, 2);
  for (int k = 0; k < 40; ++k) {
    for (int n = 1; n <= 2; ++n) {
      W.Soldiers[n].Dead = true;
      W.Soldiers[n].RespawnTime = 0;
    }
    RespawnSoldiers(W, Sim.Env.Events);
    Sim.Env.Events.Clear();
    EXPECT_EQ(W.Soldiers[1].X, TilePx(8));
    EXPECT_EQ(W.Soldiers[2].X, TilePx(112));
  }
}

// A joiner takes a bot's seat on the team with fewer players, red on a tie.
TEST_F(TeamModes, AJoinerSitsOnTheTeamWithFewerPlayers) {
  Start(TMode::TeamDeathmatch, 8);
  for (int n = 1; n <= SoldierCount; ++n) W.HeldByPlayer[n] = n == 1;
  EXPECT_EQ(JoinerSeat(W, 0, false), 2) << "red 1 player, blue 0: a blue bot's seat";
  W.HeldByPlayer[2] = true;
  EXPECT_EQ(JoinerSeat(W, 0, false), 3) << "one each: red";
  EXPECT_EQ(JoinerSeat(W, 1u << 2, false), 4) << "soldier 3 is promised: red 2, blue 1";
  // A dedicated host plays nobody: two players on blue, none on red.
  for (int n = 1; n <= SoldierCount; ++n) W.HeldByPlayer[n] = n == 1 || n == 2 || n == 4;
  EXPECT_EQ(JoinerSeat(W, 0, true), 3);
}

}  // namespace
}  // namespace vorlax
