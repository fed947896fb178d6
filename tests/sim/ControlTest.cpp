// Input, player control, bullet time and the tick rate.
#include <gtest/gtest.h>

#include <vector>

#include "game/sim/Control.h"
#include "game/sim/Geometry.h"
#include "game/sim/Keys.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TilePx;
using test::TSim;

using test::FloorRow;
using test::StandingY;
using test::FloorWorld;


TEST(Input, KeysFollowTheDeviceAndAQuickTapIsHeldForOneTick) {
  TSim sim(FloorWorld());
  sim.Press(key::Up);
  sim.Tick();
  EXPECT_TRUE(sim->Keys[key::Up]);
  sim.Tick();
  EXPECT_TRUE(sim->Keys[key::Up]) << "held keys stay held";
  sim.Release(key::Up);
  // Down and up between two ticks: held in the next tick, released in the one after.
  sim.Press(key::Down);
  sim.Release(key::Down);
  sim.Tick();
  EXPECT_FALSE(sim->Keys[key::Up]);
  EXPECT_TRUE(sim->Keys[key::Down]);
  sim.Tick();
  EXPECT_FALSE(sim->Keys[key::Down]);
  EXPECT_FALSE(sim->Keys[256]);
}

TEST(Input, ButtonsFollowTheDeviceAndAQuickClickIsHeldForOneTick) {
  TSim sim(FloorWorld());
  sim.Button(0, true);
  sim.Button(1, true);
  sim.Button(1, false);
  sim.Tick();
  EXPECT_TRUE(sim->MouseButtons[0]);
  EXPECT_TRUE(sim->MouseButtons[1]);
  sim.Tick();
  EXPECT_FALSE(sim->MouseButtons[1]);
  EXPECT_TRUE(sim->MouseButtons[0]);
  sim.Button(0, false);
  sim.Tick();
  EXPECT_FALSE(sim->MouseButtons[0]);
}

TEST(Input, TheCursorIsClampedIntoTheWorldOnTheFirstTick) {
  TSim sim(FloorWorld());
  sim->MouseX = 3000;  // the desktop cursor at start
  sim->MouseY = -40;
  sim.Tick();
  EXPECT_EQ(sim->MouseX, 2048);
  EXPECT_EQ(sim->MouseY, 0);
  sim.Move(-100, 2000);
  sim.Tick();
  EXPECT_EQ(sim->MouseX, 1948);
  EXPECT_EQ(sim->MouseY, 1536);
  sim.Move(-5000, -7);
  sim.Tick();
  EXPECT_EQ(sim->MouseX, 0);
  EXPECT_EQ(sim->MouseY, 1529);
}

// A device that cannot be read: nothing goes down or up and the cursor stays.
struct TBrokenInput : InputDevice {
  bool Update() override { return false; }
};

TEST(Input, AnUnreadableDeviceChangesNothing) {
  TSim sim(FloorWorld());
  TBrokenInput broken;
  sim.Env.Input = &broken;
  sim->Keys[key::Left] = true;
  sim->MouseX = 3000;
  broken.FeedKey(key::Left, false);
  broken.FeedMotion(-10, 0);
  sim.Tick();
  EXPECT_TRUE(sim->Keys[key::Left]);
  EXPECT_EQ(sim->MouseX, 3000);
}

TEST(PlayerControl, BothArrowsWalkLeftThenTurnAndWalkRight) {
  TSim sim(FloorWorld(300));
  sim.Press(key::Left);
  sim.Press(key::Right);
  sim.Tick();
  TSoldier& p = sim->Soldiers[1];
  EXPECT_EQ(p.X, 300);
  EXPECT_EQ(p.Facing, 1);
  EXPECT_TRUE(p.State.Walking);
  EXPECT_DOUBLE_EQ(p.Angle, 0);
  EXPECT_EQ(p.WalkFrame, 1);
}

TEST(PlayerControl, TurningKeepsAnAimOfZero) {
  TSim sim(FloorWorld(300));
  TSoldier& p = sim->Soldiers[1];
  for (int i = 0; i < 7; ++i) {
    const int k = i % 2 ? key::Left : key::Right;
    sim.Tap(k);
    EXPECT_EQ(p.Facing, i % 2 ? 0 : 1);
    EXPECT_DOUBLE_EQ(p.Angle, 0);
  }
  sim.Tick();
  EXPECT_FALSE(p.State.Walking) << "no arrow held: Walking is cleared";
}

// Where there is no tile under the feet (below the world's bottom row, or at the very end of the
// 32-bit range that SETPOS can reach) nothing is looked up and nothing overflows: no jump.
TEST(PlayerControl, LeftAltJumpsOnlyFromTheGround) {
  struct Case {
    const char* Name;
    int32_t X, Y;
    bool Falling;
    int32_t FallSpeed, JumpTime;
    const char* Floor;  // columns 20 and 21 of the floor row, or nothing painted
    bool Jumps;
  };
  constexpr int32_t Max32 = 2147483647;
  // X 308: the left foot (X + 4 = 312) is over column 20, the right foot (X + 16 = 324) over 21.
  for (const Case c : {Case{"on the ground", 308, StandingY, false, 0, 0, "##", true},
                       {"falling", 308, StandingY, true, 0, 0, "##", false},
                       {"fall counter", 308, StandingY, false, 1, 0, "##", false},
                       {"jump counter", 308, StandingY, false, 0, 1, "##", false},
                       {"wall under the right foot only", 308, StandingY, false, 0, 0, ".#", true},
                       {"wall under the left foot only", 308, StandingY, false, 0, 0, "#.", true},
                       {"nothing underneath", 308, StandingY, false, 0, 0, "..", false},
                       {"feet far below the last row", 300, 1530, false, 0, 0, nullptr, false},
                       {"the end of the coordinate range", Max32, Max32, false, 0, 0, nullptr, false}}) {
    SCOPED_TRACE(c.Name);
    auto W = test::RunningWorld(c.X, c.Y);
    if (c.Floor) PaintMap(W->Map, 20, FloorRow, {c.Floor});
    TSoldier& p = W->Soldiers[1];
    p.State.Falling = c.Falling;
    p.FallSpeed = c.FallSpeed;
    p.JumpTime = c.JumpTime;
    W->Keys[key::LeftAlt] = true;
    TTickEnv env;
    PlayerControl(*W, env);
    EXPECT_EQ(p.State.Jumping, c.Jumps);
    EXPECT_EQ(p.JumpTime, c.Jumps ? 15 : c.JumpTime);
  }
}

TEST(PlayerControl, WeaponSwitchingSkipsEmptySlotsAndWaitsFiveTicks) {
  auto W = FloorWorld();
  TSoldier& p = W->Soldiers[1];
  TTickEnv env;
  // Only slot 1 owned: Period stays at 1 and still starts the delay (5, then counted down in the
  // same step to 4).
  W->Keys[key::Period] = true;
  PlayerControl(*W, env);
  EXPECT_EQ(p.CurWeapon, 1);
  EXPECT_EQ(p.SwitchDelay, 4);

  p.Weapons[3] = W->WeaponCatalogue[3];
  p.Weapons[16] = W->WeaponCatalogue[2];
  p.SwitchDelay = 0;
  std::vector<int> seen;
  for (int tick = 0; tick < 15; ++tick) {
    PlayerControl(*W, env);
    if (p.SwitchDelay == 4) seen.push_back(p.CurWeapon);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 16, 1}));
  W->Keys[key::Period] = false;
  W->Keys[key::Comma] = true;
  seen.clear();
  for (int tick = 0; tick < 15; ++tick) {
    PlayerControl(*W, env);
    if (p.SwitchDelay == 4) seen.push_back(p.CurWeapon);
  }
  EXPECT_EQ(seen, (std::vector<int>{16, 3, 1}));
}

TEST(PlayerControl, NoOwnedSlotLeavesTheSelectionAlone) {
  auto W = FloorWorld();
  TSoldier& p = W->Soldiers[1];
  p.Weapons[1].Owned = false;
  W->Keys[key::Comma] = true;
  TTickEnv env;
  PlayerControl(*W, env);  // must not search for ever
  EXPECT_EQ(p.CurWeapon, 1);
}

TEST(PlayerControl, WithTheConsoleOpenThePlayerStandsStill) {
  TSim sim(FloorWorld(300));
  TSoldier& p = sim->Soldiers[1];
  sim->Console.Open = true;
  p.SwitchDelay = 3;
  sim.Press(key::Right);
  sim.Press(key::S);
  sim.Tick(5);
  EXPECT_EQ(p.X, 300);
  EXPECT_EQ(p.SwitchDelay, 3);
  EXPECT_EQ(p.Health, 100);
  // Closed again, the held arrow walks and the delay counts.
  sim->Console.Open = false;
  sim.Release(key::S);
  sim.Tick();
  EXPECT_EQ(p.X, 304);
  EXPECT_EQ(p.SwitchDelay, 2);
}

TEST(PlayerControl, SKillsThePlayer) {
  TSim sim(FloorWorld(300));
  sim.Tap(key::S);
  EXPECT_EQ(sim->Soldiers[1].Health, 0);
}

TEST(BulletTime, KeysEnergyAndSwitchingOff) {
  auto W = FloorWorld();
  TBulletTime& bt = W->BulletTime;
  // No energy: numpad minus does nothing (the reserve then recharges by 3).
  W->Keys[key::NumMinus] = true;
  BulletTimeStep(*W);
  EXPECT_FALSE(bt.Active);
  EXPECT_EQ(bt.Energy, 3);
  // With energy it switches on and starts spending.
  BulletTimeStep(*W);
  EXPECT_TRUE(bt.Active);
  EXPECT_EQ(bt.Energy, 2);
  EXPECT_EQ(bt.KeyDelay, 4);
  // Numpad plus waits for the delay.
  W->Keys[key::NumMinus] = false;
  W->Keys[key::NumPlus] = true;
  BulletTimeStep(*W);
  EXPECT_TRUE(bt.Active);
  EXPECT_EQ(bt.Energy, 1);
  BulletTimeStep(*W);  // energy runs out: off
  EXPECT_FALSE(bt.Active);
  EXPECT_EQ(bt.Energy, 0);
  // Recharging stops at 1002.
  W->Keys[key::NumPlus] = false;
  bt.Energy = 999;
  BulletTimeStep(*W);
  BulletTimeStep(*W);
  EXPECT_EQ(bt.Energy, 1002);
  // The player's death switches it off.
  bt.Active = true;
  W->Soldiers[1].Dead = true;
  BulletTimeStep(*W);
  EXPECT_FALSE(bt.Active);
}

TEST(BulletTime, TheTickRateClimbsTo35AndSinksTo15) {
  TSim sim(FloorWorld());
  sim->BulletTime.Energy = 1000;
  std::vector<int> fps;
  for (int i = 0; i < 26; ++i) {
    sim.Tick();
    fps.push_back(sim.Timer.Fps());
  }
  EXPECT_EQ(fps[0], 11);
  EXPECT_EQ(fps[23], 34);
  EXPECT_EQ(fps[24], 35) << "10 to 35 in 25 ticks";
  EXPECT_EQ(fps[25], 35);

  sim.Press(key::NumMinus);
  sim.Tick(19);
  EXPECT_EQ(sim.Timer.Fps(), 16);
  sim.Tick();
  EXPECT_EQ(sim.Timer.Fps(), 15) << "15 within 20 ticks of bullet time";
  sim.Tick(5);
  EXPECT_EQ(sim.Timer.Fps(), 15);
  sim.Release(key::NumMinus);
  sim.Press(key::NumPlus);
  sim.Tick(20);
  EXPECT_EQ(sim.Timer.Fps(), 35) << "back to 35 after 20 ticks";
  EXPECT_FALSE(sim->BulletTime.Active);
}

TEST(BulletTime, NoTimerIsTolerated) {
  TSim sim(FloorWorld());
  sim.Env.Timer = nullptr;
  sim.Tick(3);
  EXPECT_EQ(sim->BulletTime.Energy, 9);
}

}  // namespace
}  // namespace vorlax
