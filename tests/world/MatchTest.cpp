#include <gtest/gtest.h>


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
    // Bot i uses chat set i - 1. The five lines are alike, so the log reads the same whichever one
    // is picked.
    for (int n = 1; n <= 5; ++n) W->BotChat[i - 1].Respawn[n] = "hello";
  }
  return W;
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

  // A name with a way out of the folder is refused with a line, while the names not found above
  // leave the log empty.
  NewMatch(*W, Data.Files, "../Maps/Arena.map", "2");
  EXPECT_TRUE(W->Map.Tiles[1][1].Wall);
  ASSERT_EQ(W->Console.Log.size(), 1u);  // refused with a line in the log
}

TEST_F(NewMatchTest, ShortMapFileFailsAndChangesNothing) {
  test::WriteBytes(Data.Paths.MapsDir() + "/Arena.map", {1, 2, 3});
  // The load fails before the world is touched, so here even the old map stays, unlike with a bad
  // count.
  EXPECT_THROW(NewMatch(*W, Data.Files, "ARENA.MAP", "2"), TGameError);
  EXPECT_TRUE(W->Map.Tiles[1][1].Wall);
  EXPECT_EQ(W->Soldiers[5].Frags, 5);
}

TEST_F(NewMatchTest, FragsSurviveTheMenuResetButNotANewMatch) {
  ResetSoldiers(*W, 1);
  EXPECT_EQ(W->Soldiers[6].Frags, 6);
  // The count is 2, yet soldier 6 loses its frags: a new match clears all eight, active or not.
  NewMatch(*W, Data.Files, "arena.map", "2");
  EXPECT_EQ(W->Soldiers[6].Frags, 0);
}

TEST(Match, ClearProjectilesEmptiesThePool) {
  auto W = test::NewWorld();
  for (auto& p : W->Projectiles) p.Active = true;
  W->Projectiles[9].Age = 5;
  ClearProjectiles(*W);
  for (const auto& p : W->Projectiles) EXPECT_FALSE(p.Active);
  // Only Active is cleared. Age keeps its old value, so code that reuses a slot must set it
  // itself.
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
