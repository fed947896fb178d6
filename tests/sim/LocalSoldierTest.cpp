// The rules that speak of "the player" act on this machine's own soldier, whichever it is: the
// controls, the notice, the camera, god mode and bullet time's end when he dies.
#include <gtest/gtest.h>

#include "game/sim/Camera.h"
#include "game/sim/Cheats.h"
#include "game/sim/Control.h"
#include "game/sim/Damage.h"
#include "game/sim/Keys.h"
#include "game/sim/Respawn.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::PlaceSoldier;
using test::TilePx;
using test::TSim;

using test::FloorRow;
using test::StandingY;

// The same match seen from two machines: soldier `mine` is this machine's, soldier `theirs`
// stands 200 px to the right; both on one floor.
struct TView {
  int Mine, Theirs;
};
const TView Views[] = {{1, 3}, {3, 1}};

TSim ViewOfMatch(const TView& v) {
  auto W = test::RunningWorld(300, StandingY);
  ResetSoldiers(*W, 3);
  PaintMap(W->Map, 11, FloorRow, {"##############################"});
  for (int n = 1; n <= 3; ++n) PlaceSoldier(*W, n, 200 + 100 * n, StandingY);
  W->Soldiers[1].Name = "Ann";
  W->Soldiers[3].Name = "Cid";
  W->LocalSoldier = v.Mine;
  return TSim(std::move(W));
}

TEST(LocalSoldier, TheKeysMoveOnlyThisMachinesSoldier) {
  for (const TView& v : Views) {
    // The same tick with and without Right held (a bot among them walks either way).
    TSim idle = ViewOfMatch(v);
    TSim sim = ViewOfMatch(v);
    sim.Press(key::Right);
    idle.Tick();
    sim.Tick();
    EXPECT_GT(sim->Soldiers[v.Mine].X, idle->Soldiers[v.Mine].X) << "local " << v.Mine;
    EXPECT_EQ(sim->Soldiers[v.Theirs].X, idle->Soldiers[v.Theirs].X) << "local " << v.Mine;
    // A dead local soldier stops the keys even while the other one lives.
    sim->Soldiers[v.Mine].Dead = true;
    EXPECT_FALSE(PlayerMayAct(*sim));
    sim->Soldiers[v.Mine].Dead = false;
    sim->Soldiers[v.Theirs].Dead = true;
    EXPECT_TRUE(PlayerMayAct(*sim));
  }
}

TEST(LocalSoldier, TheNoticeSpeaksToThisMachinesSoldier) {
  for (const TView& v : Views)
    for (const bool mineShoots : {true, false}) {
      TSim sim = ViewOfMatch(v);
      const int shooter = mineShoots ? v.Mine : v.Theirs;
      const int victim = mineShoots ? v.Theirs : v.Mine;
      TProjectile shot;
      shot.Owner = static_cast<uint8_t>(shooter);
      shot.Damage = 120;
      HitSoldier(*sim, sim.Env, victim, shot);
      SoldierDeaths(*sim, sim.Env);
      sim.Show();
      ASSERT_TRUE(sim->Soldiers[victim].Dead);
      EXPECT_EQ(sim->Soldiers[shooter].Frags, 1);
      // Only this machine's soldier hears of his kill or his death; the other one's are no news.
      const std::string expected = mineShoots
                                       ? "You have killed " + std::string(sim->Soldiers[victim].Name.View()) + "!"
                                       : "You have been killed!";
      EXPECT_EQ(sim->Notice.Text.View(), expected) << "local " << v.Mine;
      EXPECT_EQ(sim->Notice.Time, 100);
    }
}

TEST(LocalSoldier, TheCameraFollowsAndJumpsToThisMachinesSoldier) {
  for (const TView& v : Views) {
    TSim sim = ViewOfMatch(v);
    CameraStep(*sim);
    EXPECT_EQ(sim->CameraTargetX, sim->Soldiers[v.Mine].X - ScreenWidth / 2) << "local " << v.Mine;
    EXPECT_EQ(sim->CameraTargetY, sim->Soldiers[v.Mine].Y - ScreenHeight / 2);

    // Each soldier respawns in turn on the single respawn point; only the local one moves the
    // camera there.
    sim->Map.RespawnPoints[1] = {true, 100, 20};
    const double before = sim->CameraX;
    for (const int n : {v.Theirs, v.Mine}) {
      TSoldier& s = sim->Soldiers[n];
      s.Dead = true;
      s.RespawnTime = 0;
      RespawnSoldiers(*sim, sim.Env.Events);
      sim.Show();
      ASSERT_FALSE(s.Dead);
      if (n == v.Theirs) {
        EXPECT_EQ(sim->CameraX, before) << "local " << v.Mine;
      }
    }
    EXPECT_EQ(sim->CameraX, TilePx(100) - ScreenWidth / 2) << "local " << v.Mine;
    EXPECT_EQ(sim->CameraY, TilePx(20) - ScreenHeight / 2);
  }
}

TEST(LocalSoldier, GodModeAndBulletTimeHangOnThisMachinesSoldier) {
  for (const TView& v : Views) {
    TSim sim = ViewOfMatch(v);
    sim->Cheats.GodMode = true;
    sim->Soldiers[v.Mine].Health = 40;
    sim->Soldiers[v.Theirs].Health = 40;
    ApplyCheats(*sim, LocalCheats(*sim));
    EXPECT_EQ(sim->Soldiers[v.Mine].Health, 100) << "local " << v.Mine;
    EXPECT_EQ(sim->Soldiers[v.Theirs].Health, 40) << "local " << v.Mine;

    sim->BulletTime = {true, 500, 0};
    sim->Soldiers[v.Theirs].Dead = true;
    BulletTimeStep(*sim);
    EXPECT_TRUE(sim->BulletTime.Active) << "another soldier's death leaves bullet time on";
    sim->Soldiers[v.Mine].Dead = true;
    BulletTimeStep(*sim);
    EXPECT_FALSE(sim->BulletTime.Active) << "local " << v.Mine;
  }
}

}  // namespace
}  // namespace vorlax
