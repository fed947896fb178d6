// Weapon and health pick-ups: timers, who takes them, which slot a weapon goes into.
#include <gtest/gtest.h>

#include <vector>

#include "game/sim/PickUps.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSim;

// A soldier at (500, 500) has its pick-up cell at column 32, row 33.
constexpr int CellX = 32, CellY = 33;

struct PickUps : testing::Test {
  TSim Sim{test::RunningWorld(500, 500)};
  TWorld& W = *Sim;
  TTile& Cell = W.Map.Tiles[CellX][CellY];
  TSoldier& P = W.Soldiers[1];

  TSoldier& Bot(int n) {
    TSoldier& s = W.Soldiers[n];
    s.Active = true;
    s.Dead = false;
    s.Health = 100;
    s.X = 500;
    s.Y = 500;
    return s;
  }
  void Step() {
    IndexPickUps(W.Map);  // the tests lay pick-ups by hand
    PickUpTimers(W);
    WeaponPickUps(W, Sim.Env);
    Sim.Show();
    HealthPickUps(W, Sim.Env);
    Sim.Show();
  }
  void LayWeapon(uint8_t row) {
    Cell.WeaponSpawn = true;
    Cell.WeaponNo = row;
    Cell.WeaponTime = 0;
  }
};

TEST_F(PickUps, AWeaponAlreadyOwnedIsRefilledInItsSlot) {
  P.Weapons[2] = W.WeaponCatalogue[2];
  P.Weapons[2].Loaded = 3;
  // Slot 3 is in hand and slot 4 is empty, so ending on slot 2 with 8 rounds shows the owned
  // weapon was found and refilled.
  P.Weapons[3] = W.WeaponCatalogue[5];
  P.CurWeapon = 3;
  LayWeapon(2);
  Step();
  EXPECT_EQ(P.CurWeapon, 2);
  EXPECT_EQ(P.Weapons[2].Loaded, 8);
  EXPECT_EQ(P.Weapons[3].Code, "SNIPERR");
  EXPECT_EQ(Cell.WeaponTime, 360);
  EXPECT_EQ(W.Notice.Text, "You have got the Shotgun!");
  EXPECT_EQ(W.Notice.Time, 100);
  EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{4});
}

TEST_F(PickUps, ANewWeaponGoesIntoTheFirstEmptySlotAndAFullInventoryUsesSlotOne) {
  LayWeapon(4);
  Step();
  EXPECT_EQ(P.CurWeapon, 2);
  EXPECT_EQ(P.Weapons[2].Code, "ROCKETL");

  // Every slot gets an owned weapon under a code that differs from the one laid next, leaving
  // neither a match nor an empty slot.
  for (int k = 1; k <= WeaponSlots; ++k) {
    P.Weapons[k] = W.WeaponCatalogue[1];
    P.Weapons[k].Code = "OTHER";
  }
  LayWeapon(6);
  Step();
  EXPECT_EQ(P.CurWeapon, 1);
  EXPECT_EQ(P.Weapons[1].Code, "GRENADEL");
}

TEST_F(PickUps, TheLowerNumberedSoldierTakesASharedCellOnTheTickItsTimerRunsOut) {
  TSoldier& b = Bot(2);
  LayWeapon(5);
  // The first Step only brings the timer from 2 to 1, so nobody takes the weapon yet.
  Cell.WeaponTime = 2;
  Step();
  EXPECT_EQ(Cell.WeaponTime, 1);
  EXPECT_EQ(P.CurWeapon, 1);
  Step();  // the timer reaches 0 and the pick-up is taken in the same step
  EXPECT_EQ(P.Weapons[2].Code, "SNIPERR");
  EXPECT_EQ(b.CurWeapon, 1);
  EXPECT_EQ(Cell.WeaponTime, 360);
  EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{4});
}

TEST_F(PickUps, OnlyActiveLivingSoldiersTakeAnything) {
  // The player is dead, soldier 3 is not in the match: neither takes the weapon or the health.
  P.Dead = true;
  TSoldier& parked = W.Soldiers[3];
  parked.Active = false;
  parked.X = 500;
  parked.Y = 500;
  LayWeapon(2);
  Cell.PowerUpSpawn = true;
  Step();
  EXPECT_EQ(Cell.WeaponTime, 0);
  EXPECT_EQ(Cell.PowerUpTime, 0);
  EXPECT_FALSE(P.Weapons[2].Owned);
  EXPECT_FALSE(parked.Weapons[2].Owned);
  EXPECT_TRUE(Sim.Sound.Slots.empty());
}

TEST_F(PickUps, AWeaponCellNamingNoWeaponIsLeftLying) {
  // Each row is laid with a zero timer, so a wrongly accepted one would show as a restarted timer.
  for (const uint8_t row : {uint8_t{0}, uint8_t{8}, uint8_t{16}, uint8_t{17}, uint8_t{255}}) {
    LayWeapon(row);
    Step();
    EXPECT_EQ(Cell.WeaponTime, 0) << int(row);
    EXPECT_EQ(P.CurWeapon, 1) << int(row);
    EXPECT_FALSE(P.Weapons[2].Owned) << int(row);
  }
  EXPECT_TRUE(Sim.Sound.Slots.empty());
  EXPECT_EQ(W.Notice.Time, 0);
}

TEST_F(PickUps, HealthAddsTwentyFiveUpToAHundred) {
  struct Case {
    uint8_t Kind;
    int32_t Before, After;
  };
  // 50 + 25 gives 75, 90 + 25 is cut from 115 to 100, and kind 7 leaves health at 40.
  for (const Case c : {Case{0, 50, 75}, {0, 90, 100}, {0, 100, 100}, {7, 40, 40}}) {
    Cell.PowerUpSpawn = true;
    Cell.PowerUpNo = c.Kind;
    // The case before left this at 360, which would keep the next one from being taken.
    Cell.PowerUpTime = 0;
    P.Health = c.Before;
    Sim.Sound.Slots.clear();
    W.Notice = {};
    Step();
    EXPECT_EQ(P.Health, c.After) << int(c.Kind) << " " << c.Before;
    // Taken with notice and sound whatever it gave.
    EXPECT_EQ(Cell.PowerUpTime, 360);
    EXPECT_EQ(W.Notice.Text, "You have got the Health!");
    EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{3});
  }
}

TEST_F(PickUps, TimersCountDownToZeroAndPowerUpsAnimate) {
  TTile& far = W.Map.Tiles[100][10];
  far.WeaponSpawn = true;
  far.WeaponTime = 2;
  far.PowerUpSpawn = true;
  far.PowerUpTime = 1;
  far.PowerUpFrame = 14;
  TTile& bare = W.Map.Tiles[101][10];
  bare.WeaponTime = 5;  // no pick-up belongs here: its timer stands still
  IndexPickUps(W.Map);
  // Three rounds take the weapon timer 2, 1, 0, 0 and the power-up timer 1, 0, 0, 0, so neither
  // drops below zero.
  for (int t = 0; t < 3; ++t) {
    PickUpTimers(W);
    AnimatePowerUps(W);
  }
  EXPECT_EQ(far.WeaponTime, 0);
  EXPECT_EQ(far.PowerUpTime, 0);
  EXPECT_EQ(far.PowerUpFrame, 1);  // 15, 0, 1
  EXPECT_EQ(bare.WeaponTime, 5);
}

// A map file may hold any frame: past the last one the animation starts again at 0.
TEST_F(PickUps, PowerUpFramesFromAnyMapFileGoRound) {
  struct Case {
    int32_t From, To;
  };
  TTile& t = W.Map.Tiles[100][10];
  t.PowerUpSpawn = true;
  IndexPickUps(W.Map);
  for (const Case c :
       {Case{0, 1}, {14, 15}, {15, 0}, {16, 0}, {-1, 0}, {INT32_MAX, 0}, {INT32_MIN, INT32_MIN + 1}}) {
    t.PowerUpFrame = c.From;
    AnimatePowerUps(W);
    EXPECT_EQ(t.PowerUpFrame, c.To) << c.From;
  }
}

// Off the grid, however far: a soldier may have fallen to the end of the 32-bit range.
TEST_F(PickUps, ASoldierOffTheGridFindsNoCell) {
  struct Case {
    int32_t X, Y;
  };
  for (const Case c : {Case{-5000, 100000}, {500, INT32_MAX}, {INT32_MAX, 500}, {INT32_MIN, INT32_MIN}}) {
    P.X = c.X;
    P.Y = c.Y;
    LayWeapon(2);
    Cell.PowerUpSpawn = true;
    Step();
    EXPECT_TRUE(Sim.Sound.Slots.empty()) << c.X << ", " << c.Y;
  }
}

}  // namespace
}  // namespace vorlax
