// Respawning: dead soldiers wait out their time and come back on the map's used respawn points;
// this machine's camera jumps to its own soldier and the bots greet the match.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/sim/Respawn.h"
#include "game/sim/TickView.h"
#include "game/world/Match.h"
#include "game/world/Weapons.h"

namespace vorlax {
namespace {

// A world with the catalogue filled and named bots.
std::unique_ptr<TWorld> ReadyWorld() {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  for (int i = 2; i <= 8; ++i) {
    W->Soldiers[i].Name = "Bot" + std::to_string(i);
    for (int n = 1; n <= 5; ++n) W->BotChat[i - 1].Respawn[n] = "hello";
  }
  return W;
}

void UsePoints(TMap& map, std::initializer_list<int> entries) {
  for (int e : entries) map.RespawnPoints[e] = TRespawnPoint{true, e + 20, e + 30};
}

// The two respawn steps of a tick, and what they tell shown on this machine.
void Respawns(TWorld& W) {
  auto told = std::make_unique<TTickEvents>();
  RespawnSoldiers(W, *told);
  ShowTickEvents(W, *told);
}

void Tick(TWorld& W) {
  RespawnCountdowns(W);
  Respawns(W);
}

TEST(Respawn, SinglePointEveryoneSpawnsThereAfter44MoreTicks) {
  auto W = ReadyWorld();
  W->Map.RespawnPoints[1] = TRespawnPoint{true, 11, 21};
  ResetSoldiers(*W, 8);
  // The tick of the reset runs the first countdown step; the spawn comes 44 ticks later.
  for (int t = 0; t < 44; ++t) Tick(*W);
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(W->Soldiers[i].Dead) << i;
  Tick(*W);
  for (int i = 1; i <= 8; ++i) {
    const TSoldier& s = W->Soldiers[i];
    EXPECT_FALSE(s.Dead) << i;
    EXPECT_EQ(s.Health, 100);
    EXPECT_EQ(s.X, 160);
    EXPECT_EQ(s.Y, 320);
  }
  EXPECT_EQ(W->CameraX, 160 - 512);
  EXPECT_EQ(W->CameraY, 320 - 384);
  ASSERT_EQ(W->Console.Log.size(), 7u);  // one respawn line per bot, none for the player
  EXPECT_EQ(W->Console.Log[0], "Bot2 : hello");
}

TEST(Respawn, EveryUsedPointCanBeChosenAndNoUnusedOne) {
  auto W = ReadyWorld();
  UsePoints(W->Map, {1, 2, 3, 4});
  W->Map.RespawnPoints[9] = TRespawnPoint{false, 99, 99};
  ResetSoldiers(*W, 1);
  std::set<int> seen;
  for (int round = 0; round < 200; ++round) {
    TSoldier& p = W->Soldiers[1];
    p.Dead = true;
    p.RespawnTime = 0;
    Respawns(*W);
    ASSERT_FALSE(p.Dead);
    const int entry = p.X / 16 + 1 - 20;
    ASSERT_EQ(p.Y, (entry + 30 - 1) * 16);
    ASSERT_GE(entry, 1);
    ASSERT_LE(entry, 4);
    seen.insert(entry);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(Respawn, OnlyUsedEntryIsTakenEvenWhenItIsNotTheFirst) {
  auto W = ReadyWorld();
  W->Map.RespawnPoints[1] = TRespawnPoint{false, 0, 0};
  W->Map.RespawnPoints[5] = TRespawnPoint{true, 40, 12};
  ResetSoldiers(*W, 4);
  for (int t = 0; t < 45; ++t) Tick(*W);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(W->Soldiers[i].X, 39 * 16) << i;
    EXPECT_EQ(W->Soldiers[i].Y, 11 * 16) << i;
  }
}

TEST(Respawn, NoUsedPointKeepsEveryoneWaiting) {
  auto W = ReadyWorld();
  W->Map.RespawnPoints[2] = TRespawnPoint{false, 5, 5};
  ResetSoldiers(*W, 3);
  for (int t = 0; t < 100; ++t) Tick(*W);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(W->Soldiers[i].Dead) << i;
    EXPECT_EQ(W->Soldiers[i].RespawnTime, 0);
  }
  EXPECT_TRUE(W->Console.Log.empty());
  // A point placed later is taken on the next tick.
  W->Map.RespawnPoints[2].Used = true;
  Tick(*W);
  EXPECT_FALSE(W->Soldiers[3].Dead);
}

TEST(Respawn, PointOffTheGridIsUsedWithoutOverflow) {
  auto W = ReadyWorld();
  W->Map.RespawnPoints[64] = TRespawnPoint{true, INT32_MAX, INT32_MIN};
  ResetSoldiers(*W, 1);
  W->Soldiers[1].RespawnTime = 0;
  Respawns(*W);
  EXPECT_FALSE(W->Soldiers[1].Dead);
  EXPECT_GE(W->Soldiers[1].X, WorldWidth);  // outside the world: the soldier dies leaving it
  EXPECT_LT(W->Soldiers[1].Y, 0);
}

TEST(Respawn, InactiveSoldiersCountDownButNeverSpawn) {
  auto W = ReadyWorld();
  UsePoints(W->Map, {1});
  ResetSoldiers(*W, 1);
  for (int t = 0; t < 45; ++t) Tick(*W);
  EXPECT_FALSE(W->Soldiers[1].Dead);
  for (int i = 2; i <= 8; ++i) {
    EXPECT_TRUE(W->Soldiers[i].Dead);
    EXPECT_EQ(W->Soldiers[i].RespawnTime, 0);
  }
  EXPECT_TRUE(W->Console.Log.empty());  // count 1: no chat
}

TEST(Respawn, RespawnRefreshesOnlyThePistol) {
  auto W = ReadyWorld();
  UsePoints(W->Map, {1});
  ResetSoldiers(*W, 1);
  TSoldier& p = W->Soldiers[1];
  p.Weapons[3] = W->WeaponCatalogue[4];
  p.CurWeapon = 3;
  p.Facing = 1;
  p.Weapons[1].Loaded = 1;
  p.RespawnTime = 1;
  Tick(*W);
  EXPECT_FALSE(p.Dead);
  EXPECT_EQ(p.Weapons[1].Loaded, 5);
  EXPECT_EQ(p.CurWeapon, 3);
  EXPECT_EQ(p.Facing, 1);
  EXPECT_EQ(p.Weapons[3].Code.View(), "ROCKETL");
}

}  // namespace
}  // namespace vorlax
