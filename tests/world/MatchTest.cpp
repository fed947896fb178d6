#include <gtest/gtest.h>

#include <set>

#include "game/world/BotProfiles.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "game/world/Weapons.h"
#include "world/WorldTestSupport.h"

namespace vorlax {
namespace {

// A world with the catalogue filled and named bots.
std::unique_ptr<TWorld> ReadyWorld() {
  auto W = test::NewWorld();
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

void Tick(TWorld& W) {
  RespawnCountdowns(W);
  RespawnSoldiers(W);
}

TEST(Match, ResetKeepsNamesFragsAndPickedUpWeapons) {
  auto W = ReadyWorld();
  TSoldier& s = W->Soldiers[3];
  s.Frags = 4;
  s.Weapons[2] = W->WeaponCatalogue[5];
  s.Weapons[1].Loaded = 0;
  s.CurWeapon = 2;
  s.Angle = 180;
  s.State.Falling = true;
  s.SwitchDelay = 3;
  ResetSoldiers(*W, 3);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(W->Soldiers[i].Active, i <= 3) << i;
  EXPECT_EQ(s.Name.View(), "Bot3");
  EXPECT_EQ(s.Frags, 4);
  EXPECT_EQ(s.SwitchDelay, 3);
  EXPECT_EQ(s.Weapons[2].Code.View(), "SNIPERR");
  EXPECT_EQ(s.Weapons[1].Loaded, 5);
  EXPECT_EQ(s.CurWeapon, 1);
  EXPECT_EQ(s.Angle, 0);
  EXPECT_FALSE(s.State.Falling);
  EXPECT_TRUE(s.Dead);
  EXPECT_EQ(s.Health, 0);
  EXPECT_EQ(s.RespawnTime, 45);
  EXPECT_EQ(s.X, 100);
  EXPECT_EQ(s.WalkFrame, 1);
}

TEST(Match, SinglePointEveryoneSpawnsThereAfter44MoreTicks) {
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

TEST(Match, EveryUsedPointCanBeChosenAndNoUnusedOne) {
  auto W = ReadyWorld();
  UsePoints(W->Map, {1, 2, 3, 4});
  W->Map.RespawnPoints[9] = TRespawnPoint{false, 99, 99};
  ResetSoldiers(*W, 1);
  std::set<int> seen;
  for (int round = 0; round < 200; ++round) {
    TSoldier& p = W->Soldiers[1];
    p.Dead = true;
    p.RespawnTime = 0;
    RespawnSoldiers(*W);
    ASSERT_FALSE(p.Dead);
    const int entry = p.X / 16 + 1 - 20;
    ASSERT_EQ(p.Y, (entry + 30 - 1) * 16);
    ASSERT_GE(entry, 1);
    ASSERT_LE(entry, 4);
    seen.insert(entry);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(Match, OnlyUsedEntryIsTakenEvenWhenItIsNotTheFirst) {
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

TEST(Match, NoUsedPointKeepsEveryoneWaiting) {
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

TEST(Match, PointOffTheGridIsUsedWithoutOverflow) {
  auto W = ReadyWorld();
  W->Map.RespawnPoints[64] = TRespawnPoint{true, INT32_MAX, INT32_MIN};
  ResetSoldiers(*W, 1);
  W->Soldiers[1].RespawnTime = 0;
  RespawnSoldiers(*W);
  EXPECT_FALSE(W->Soldiers[1].Dead);
  EXPECT_GE(W->Soldiers[1].X, WorldWidth);  // outside the world: the soldier dies leaving it
  EXPECT_LT(W->Soldiers[1].Y, 0);
}

TEST(Match, InactiveSoldiersCountDownButNeverSpawn) {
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

TEST(Match, RespawnRefreshesOnlyThePistol) {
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

class NewMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    W = ReadyWorld();
    auto map = std::make_unique<TMap>();
    SetWall(*map, 7, 7, true);
    map->RespawnPoints[1] = TRespawnPoint{true, 30, 40};
    SaveMapFile(Data.Paths.MapsDir() + "/Arena.map", *map);
    SetWall(W->Map, 1, 1, true);  // the map before the match
    for (int i = 1; i <= 8; ++i) W->Soldiers[i].Frags = i;
    W->Effects[3000].Active = true;
    W->Projectiles[1].Active = true;
    W->Grenades[128].Active = true;
    W->CameraX = 77;
  }
  test::TempData Data;
  std::unique_ptr<TWorld> W;
};

TEST_F(NewMatchTest, StartsTheMatchAndLogsIt) {
  W->Console.Log.push_back("before");
  NewMatch(*W, Data.Files, "ARENA.MAP", "4");
  EXPECT_TRUE(W->Map.Tiles[7][7].Wall);
  EXPECT_FALSE(W->Map.Tiles[1][1].Wall);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(W->Soldiers[i].Active, i <= 4);
    EXPECT_EQ(W->Soldiers[i].Frags, 0);
    EXPECT_TRUE(W->Soldiers[i].Dead);
  }
  EXPECT_FALSE(W->Effects[3000].Active);
  EXPECT_FALSE(W->Projectiles[1].Active);
  EXPECT_FALSE(W->Grenades[128].Active);
  EXPECT_EQ(W->CameraX, 77);
  const std::vector<std::string> expected = {
      "before", "", "New game started...", "Map: arena.map", "Soldiers count: 4", ""};
  EXPECT_EQ(W->Console.Log, expected);
  EXPECT_EQ(W->MapName.Str(), "arena.map");  // kept in a field of its own, not only in the log
}

TEST_F(NewMatchTest, CountIsClampedToTheEightSoldiers) {
  // More than eight means all eight; 0 or less leaves everyone out, the player too. The log
  // names the count as it was typed.
  const struct {
    const char* Word;
    int Active;
  } cases[] = {{"12", 8}, {"9", 8}, {"+3", 3}, {"1", 1}, {"8", 8}, {"0", 0}, {"-2", 0}, {"-3", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    W->Console.Log.clear();
    NewMatch(*W, Data.Files, "arena.map", c.Word);
    int active = 0;
    for (int i = 1; i <= 8; ++i) active += W->Soldiers[i].Active;
    EXPECT_EQ(active, c.Active);
    ASSERT_GE(W->Console.Log.size(), 2u);
    EXPECT_EQ(W->Console.Log[W->Console.Log.size() - 2], std::string("Soldiers count: ") + c.Word);
  }
  // Nobody active: the world runs empty.
  for (int t = 0; t < 50; ++t) Tick(*W);
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(W->Soldiers[i].Dead);
}

TEST_F(NewMatchTest, CountThatIsNoNumberFailsAfterTheMapIsReplaced) {
  for (const char* word : {"X", "4a", "", "1.5", "+", "99999999999"}) {
    SetWall(W->Map, 7, 7, false);
    W->Soldiers[2].Frags = 9;
    W->Console.Log.clear();
    if (*word == '\0') {
      NewMatch(*W, Data.Files, "arena.map", word);  // a missing word: nothing at all
      EXPECT_FALSE(W->Map.Tiles[7][7].Wall);
      continue;
    }
    EXPECT_THROW(NewMatch(*W, Data.Files, "arena.map", word), TGameError) << word;
    EXPECT_TRUE(W->Map.Tiles[7][7].Wall) << word;
    EXPECT_EQ(W->Soldiers[2].Frags, 9) << word;
    EXPECT_TRUE(W->Console.Log.empty()) << word;
  }
}

TEST_F(NewMatchTest, MissingOrUnsafeMapDoesNothing) {
  NewMatch(*W, Data.Files, "NOPE.MAP", "2");
  NewMatch(*W, Data.Files, "", "2");
  EXPECT_TRUE(W->Map.Tiles[1][1].Wall);
  EXPECT_EQ(W->Soldiers[3].Frags, 3);
  EXPECT_TRUE(W->Console.Log.empty());

  NewMatch(*W, Data.Files, "../Maps/Arena.map", "2");
  EXPECT_TRUE(W->Map.Tiles[1][1].Wall);
  ASSERT_EQ(W->Console.Log.size(), 1u);  // refused with a line in the log
}

TEST_F(NewMatchTest, ShortMapFileFailsAndChangesNothing) {
  test::WriteBytes(Data.Paths.MapsDir() + "/Arena.map", {1, 2, 3});
  EXPECT_THROW(NewMatch(*W, Data.Files, "ARENA.MAP", "2"), TGameError);
  EXPECT_TRUE(W->Map.Tiles[1][1].Wall);
  EXPECT_EQ(W->Soldiers[5].Frags, 5);
}

TEST_F(NewMatchTest, FragsSurviveTheMenuResetButNotANewMatch) {
  ResetSoldiers(*W, 1);
  EXPECT_EQ(W->Soldiers[6].Frags, 6);
  NewMatch(*W, Data.Files, "arena.map", "2");
  EXPECT_EQ(W->Soldiers[6].Frags, 0);
}

TEST(Match, ClearProjectilesEmptiesThePool) {
  auto W = test::NewWorld();
  for (auto& p : W->Projectiles) p.Active = true;
  W->Projectiles[9].Age = 5;
  ClearProjectiles(*W);
  for (const auto& p : W->Projectiles) EXPECT_FALSE(p.Active);
  EXPECT_EQ(W->Projectiles[9].Age, 5);
}

// A new match gives every soldier its level: the one chosen for all bots (BOTSKILL, the menu's
// Bots row) or, with 0 chosen, its own profile's.
TEST_F(NewMatchTest, EverySoldierTakesTheChosenLevelOrItsProfiles) {
  for (int i = 1; i <= 8; ++i) W->ProfileSkill[i] = static_cast<uint8_t>(1 + i % 5);
  for (const uint8_t chosen : {0, 1, 4, 5}) {
    SCOPED_TRACE(int{chosen});
    W->BotSkill = chosen;
    NewMatch(*W, Data.Files, "arena.map", "8");
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(W->Soldiers[i].Skill, chosen ? chosen : 1 + i % 5) << "soldier " << i;
  }
  // The level stays for the match: a reset (the menu's own) keeps it.
  ResetSoldiers(*W, 1);
  EXPECT_EQ(W->Soldiers[3].Skill, 5);
}

}  // namespace
}  // namespace vorlax

namespace vorlax {
namespace {

// The message log keeps its newest lines only: however many lines come (a chat flood), it
// holds MessageLogLines of them, the newest last.
TEST(MessageLog, KeepsItsNewestThousandLines) {
  auto W = std::make_unique<TWorld>();
  for (int i = 0; i < 5000; ++i) AddMessage(*W, "line " + std::to_string(i));
  ASSERT_EQ(W->Console.Log.size(), MessageLogLines);
  EXPECT_EQ(W->Console.Log.front(), "line 4000");
  EXPECT_EQ(W->Console.Log.back(), "line 4999");
}

}  // namespace
}  // namespace vorlax
