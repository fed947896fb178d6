// The console: typed keys, the console step and the command interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/sim/Console.h"
#include "game/sim/Keys.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TSim;

TEST(TypedKey, LaterKeysInTheTableWin) {
  struct Case {
    std::vector<int> Held;
    std::string Text;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{key::A}, "a"},
      {{key::A, key::LeftShift}, "A"},
      {{key::Q, key::RightShift}, "Q"},
      {{key::A, key::Z}, "z"},
      {{key::M, key::N}, "n"},  // N (49) comes after M (50) in the alphabet, not by code
      {{key::Z, key::Num5}, "5"},
      {{key::Num0}, "0"},
      {{key::Num9, key::NumDivide}, "/"},
      {{key::NumMultiply}, "*"},
      {{key::NumMinus}, "-"},
      {{key::NumPlus, key::NumMinus}, "+"},
      {{key::NumDecimal}, "."},
      {{key::NumDecimal, key::LeftShift}, "."},
      {{key::Period}, "."},
      {{key::Period, key::LeftShift}, ":"},
      {{key::Semicolon}, ";"},
      {{key::Semicolon, key::RightShift}, ":"},
      {{key::Z, key::Period}, "."},     // the marks come after the letters
      {{key::Period, key::Num7}, "7"},  // and before the keypad
      {{key::AltGrPartner, key::LeftAlt, key::Period}, ""},
      {{key::Top2}, ""},  // the top row types only with Shift
      {{key::Top2, key::LeftShift}, "\xEC"},
      {{key::Top3, key::RightShift}, "\x9A"},
      {{key::Top4, key::LeftShift}, "\xE8"},
      {{key::Top5, key::LeftShift}, "\xF8"},
      {{key::Top6, key::LeftShift}, "\x9E"},
      {{key::Top7, key::LeftShift}, "\xFD"},
      {{key::Top8, key::LeftShift}, "\xE1"},
      {{key::Top9, key::LeftShift}, "\xED"},
      {{key::Top0, key::LeftShift}, "\xE9"},
      {{key::LeftBracket, key::LeftShift}, "\xFA"},
      {{key::LeftCtrl, key::LeftShift}, "\xF9"},
      {{key::LeftCtrl, key::A}, "a"},
      {{key::LeftCtrl, key::RightCtrl, key::A}, ""},  // both Ctrls hold back the letters
      {{key::AltGrPartner, key::LeftAlt, key::A}, ""},
      {{key::LeftAlt, key::A}, "a"},
      {{key::LeftCtrl, key::RightCtrl, key::Num1}, "1"},
      {{key::Space, key::Num1, key::A}, " "},
      {{key::Backspace, key::Space}, "BACKSPACE"},
      {{key::Enter, key::Backspace, key::Top2, key::LeftShift, key::A}, "ENTER"},
      {{key::Grave}, ""},
      {{key::Escape}, ""},
  };
  for (const Case& c : cases) {
    auto W = std::make_unique<TWorld>();
    for (int k : c.Held) W->Keys[k] = true;
    EXPECT_EQ(TypedKey(*W), c.Text) << c.Held.size() << " keys, first " << (c.Held.empty() ? 0 : c.Held[0]);
  }
}

struct ConsoleStepTest : ::testing::Test {
  TSim Sim{test::RunningWorld()};
  void SetUp() override { Sim->Console.Open = true; }
  std::string Line() { return Sim->Console.Line.Str(); }
};

TEST_F(ConsoleStepTest, AHeldLetterTypesEveryFourthTick) {
  Sim.Press(key::A);
  std::vector<std::size_t> lengths;
  for (int i = 0; i < 13; ++i) {
    Sim.Tick();
    lengths.push_back(Line().size());
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}));
  EXPECT_EQ(Line(), "aaaa");
}

TEST_F(ConsoleStepTest, AHeldBackspaceErasesEveryFourthTick) {
  Sim->Console.Line = "abcdef";
  Sim.Press(key::Backspace);
  Sim.Tick(9);
  EXPECT_EQ(Line(), "abc");
  Sim.Tick(12);
  EXPECT_EQ(Line(), "");
  Sim.Tick(8);
  EXPECT_EQ(Sim->Console.RepeatDelay, 0) << "an empty line does not change, so nothing restarts the delay";
}

TEST_F(ConsoleStepTest, TheLineStopsAt128AndFurtherKeysDoNotRestartTheDelay) {
  Sim->Console.Line = std::string(127, 'x');
  Sim.Press(key::A);
  Sim.Tick();
  EXPECT_EQ(Line(), std::string(127, 'x') + "a");
  EXPECT_EQ(Sim->Console.RepeatDelay, 3);
  Sim.Tick(3);
  EXPECT_EQ(Sim->Console.RepeatDelay, 0);
  Sim.Tick(2);
  EXPECT_EQ(Line().size(), 128u);
  EXPECT_EQ(Sim->Console.RepeatDelay, 0);
  // So the next key acts at once.
  Sim.Release(key::A);
  Sim.Press(key::Backspace);
  Sim.Tick();
  EXPECT_EQ(Line().size(), 127u);
}

TEST_F(ConsoleStepTest, TheGraveAccentTogglesOnceAndKeepsTheLine) {
  Sim->Console.Open = false;
  Sim->Console.Line = "abc";
  Sim.Press(key::Grave);
  Sim.Tick();
  EXPECT_TRUE(Sim->Console.Open);
  EXPECT_EQ(Line(), "abc") << "the grave accent types nothing";
  Sim.Tick(9);
  EXPECT_TRUE(Sim->Console.Open) << "held, it toggles again only after ten ticks";
  Sim.Tick();
  EXPECT_FALSE(Sim->Console.Open);
  EXPECT_EQ(Line(), "abc");
}

TEST_F(ConsoleStepTest, EnterRunsTheLineAndClearsIt) {
  Sim->Console.Line = "god";
  Sim.Press(key::Enter);
  Sim.Tick();
  EXPECT_TRUE(Sim->Cheats.GodMode);
  EXPECT_EQ(Line(), "");
  ASSERT_FALSE(Sim->Console.Log.empty());
  EXPECT_EQ(Sim->Console.Log.back(), "God Mode enabled!");
  Sim.Tick(10);
  EXPECT_TRUE(Sim->Cheats.GodMode) << "Enter on an empty line does nothing";
}

TEST_F(ConsoleStepTest, ETypedInTheConsoleDoesNotToggleTheEditor) {
  Sim.Press(key::E);
  Sim.Tick(3);
  EXPECT_EQ(Line(), "e");
  EXPECT_FALSE(Sim->Editor.Active);
}

TEST_F(ConsoleStepTest, KeypadMinusAndPlusAlsoDriveBulletTime) {
  Sim->BulletTime.Energy = 500;
  Sim.Tap(key::NumMinus);
  EXPECT_EQ(Line(), "-");
  EXPECT_TRUE(Sim->BulletTime.Active);
  Sim.Tick(5);
  Sim.Tap(key::NumPlus);
  EXPECT_EQ(Line(), "-+");
  EXPECT_FALSE(Sim->BulletTime.Active);
}

TEST_F(ConsoleStepTest, WithTheConsoleClosedNothingIsTyped) {
  Sim->Console.Open = false;
  Sim.Press(key::A);
  Sim.Tick(5);
  EXPECT_EQ(Line(), "");
}

// Commands against a temporary Data folder holding default.map: a map with a wall at (5, 5) and
// one respawn point at tile (10, 10).
struct CommandTest : ::testing::Test {
  test::TTempData Data;
  TSim Sim{test::RunningWorld(), Data.Paths()};
  TMap Saved;

  void SetUp() override {
    PaintMap(Saved, 5, 5, {"#"});
    Saved.RespawnPoints[1] = {true, 10, 10};
    Data.WriteMap("default.map", Saved);
  }
  void Run(std::string_view line) { ExecuteCommand(*Sim, Sim.Env, line); }
  bool Logged(std::string_view text) {
    const auto& log = Sim->Console.Log;
    return std::find(log.begin(), log.end(), text) != log.end();
  }
  int ActiveCount() {
    int n = 0;
    for (const TSoldier& s : Sim->Soldiers) n += s.Active;
    return n;
  }
};

TEST_F(CommandTest, MapStartsANewMatch) {
  Sim->Soldiers[1].Frags = 4;
  Run("map default.map 3");
  EXPECT_TRUE(Sim->Map.Tiles[5][5].Wall);
  EXPECT_EQ(ActiveCount(), 3);
  EXPECT_TRUE(Sim->Soldiers[3].Active);
  EXPECT_TRUE(Sim->Soldiers[1].Dead);
  EXPECT_EQ(Sim->Soldiers[1].Frags, 0);
  EXPECT_TRUE(Logged("New game started..."));
  EXPECT_TRUE(Logged("Map: default.map"));
  EXPECT_TRUE(Logged("Soldiers count: 3"));
}

TEST_F(CommandTest, MapMatchesTheFileNameWithoutRegardToCase) {
  Run("MAP Default.MAP 2");
  EXPECT_TRUE(Sim->Map.Tiles[5][5].Wall);
  EXPECT_EQ(ActiveCount(), 2);
}

TEST_F(CommandTest, MapCommandsThatDoNothing) {
  for (const char* line :
       {"MAP default 3", "MAP  default.map 3", "map default.map", "map", " map default.map 3", "Map  2",
        "map nosuch.map 2", "mapx default.map 2", "hello"}) {
    Run(line);
    EXPECT_FALSE(Sim->Map.Tiles[5][5].Wall) << line;
    EXPECT_EQ(ActiveCount(), 1) << line;
    EXPECT_FALSE(Sim->Soldiers[1].Dead) << line;
    EXPECT_TRUE(Sim->Console.Log.empty()) << line;
  }
}

// The count's word reaches the match set-up as typed; what each count gives is the match's own
// table (NewMatchTest.CountIsClampedToTheEightSoldiers).
TEST_F(CommandTest, MapPassesItsCountAsTyped) {
  Run("map default.map 12");
  EXPECT_EQ(ActiveCount(), 8);
  EXPECT_TRUE(Logged("Soldiers count: 12"));
}

TEST_F(CommandTest, ACountThatIsNoNumberFailsAfterTheMapIsLoaded) {
  EXPECT_THROW(Run("map default.map many"), TGameError);
  EXPECT_TRUE(Sim->Map.Tiles[5][5].Wall);
  EXPECT_EQ(ActiveCount(), 1);
  EXPECT_FALSE(Sim->Soldiers[1].Dead);
  EXPECT_FALSE(Logged("New game started..."));
}

TEST_F(CommandTest, AFailingCommandKeepsTheLineAndWaitsForEnterPressedAnew) {
  Sim->Console.Open = true;
  Sim->Console.Line = "map default.map x";
  Sim.Press(key::Enter);
  EXPECT_THROW(Sim.Tick(), TGameError);
  EXPECT_EQ(Sim->Console.Line.View(), "map default.map x");
  // Enter still held: the failed command does not run again, however long Enter stays down.
  Sim->Console.Log.clear();
  EXPECT_NO_THROW(Sim.Tick(40));
  EXPECT_EQ(Sim->Console.Line.View(), "map default.map x");
  // Pressed anew, Enter runs it again.
  Sim.Release(key::Enter);
  Sim.Tick();
  Sim.Press(key::Enter);
  EXPECT_THROW(Sim.Tick(), TGameError);
  // A good command after a failed one runs at the first press.
  Sim.Release(key::Enter);
  Sim.Tick();
  Sim->Console.Line = "god";
  Sim.Press(key::Enter);
  Sim.Tick();
  EXPECT_TRUE(Sim->Cheats.GodMode);
}

TEST_F(CommandTest, UnsafeMapNamesAreRefusedWithALogLine) {
  for (const char* line :
       {"MAP /etc/passwd 2", "map ../default.map 2", "map sub\\x.map 2", "map c:x.map 2"}) {
    Sim->Console.Log.clear();
    Run(line);
    EXPECT_EQ(Sim->Console.Log.size(), 1u) << line;
    EXPECT_EQ(ActiveCount(), 1) << line;
  }
  Sim->Console.Log.clear();
  Run("SAVEMAP ../x");
  EXPECT_EQ(Sim->Console.Log.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Data.Dir / "x.map"));
  EXPECT_FALSE(std::filesystem::exists(Data.Dir / "X.map"));
  Run("savemap /tmp/x");
  EXPECT_EQ(Sim->Console.Log.size(), 2u);
}

TEST_F(CommandTest, SaveMapWritesTheUpperCasedNameAndMapLoadsItBack) {
  PaintMap(Sim->Map, 7, 8, {"##"});
  Sim->Map.RespawnPoints[3] = {true, 20, 21};
  Run("savemap arena");
  const auto path = Data.Dir / "Maps" / "ARENA.map";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), MapFileSize);
  EXPECT_TRUE(Sim->Console.Log.empty()) << "SAVEMAP writes no log line";

  Sim->Map = TMap{};
  Run("map arena.map 2");
  EXPECT_TRUE(Sim->Map.Tiles[7][8].Wall);
  EXPECT_TRUE(Sim->Map.Tiles[8][8].Wall);
  EXPECT_TRUE(Sim->Map.RespawnPoints[3].Used);
  EXPECT_EQ(Sim->Map.RespawnPoints[3].X, 20);
}

// Typed with Czech letters (Windows-1250 bytes in the game), the name is UTF-8 on disk, so the map
// list of the next start shows it as typed and MAP finds it.
TEST_F(CommandTest, ASavedMapWithCzechLettersIsListedUnderItsNameAtTheNextStart) {
  Sim->Map.RespawnPoints[5] = {true, 30, 31};
  Run("savemap \xE8\xE1ra");  // c-caron, a-acute
  EXPECT_TRUE(std::filesystem::exists(Data.Dir / "Maps" / "\xC4\x8D\xC3\xA1RA.map"));
  ListMaps(*Sim, *Sim.Env.Files);
  std::vector<std::string> names;
  for (int i = 1; i <= Sim->Menu.MapCount; ++i) names.push_back(Sim->Menu.Maps[i].Str());
  EXPECT_NE(std::find(names.begin(), names.end(), "\xE8\xE1RA.map"), names.end());
  Sim->Map = TMap{};
  Run("map \xE8\xE1ra.map 2");
  EXPECT_TRUE(Sim->Map.RespawnPoints[5].Used);
}

TEST_F(CommandTest, SaveMapReplacesAFileOfTheSameNameInAnotherCase) {
  PaintMap(Sim->Map, 9, 9, {"#"});
  Run("savemap default");  // default.map exists in lower case
  EXPECT_FALSE(std::filesystem::exists(Data.Dir / "Maps" / "DEFAULT.map"));
  TMap loaded;
  LoadMapFile((Data.Dir / "Maps" / "default.map").string(), loaded);
  EXPECT_TRUE(loaded.Tiles[9][9].Wall);
  Run("savemap");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Data.Dir / "Maps"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(CommandTest, SaveMapIntoAMissingFolderReportsAnError) {
  std::filesystem::remove_all(Data.Dir / "Maps");
  EXPECT_THROW(Run("savemap arena"), TGameError);
}

TEST_F(CommandTest, SetPos) {
  TSoldier& s = Sim->Soldiers[2];
  struct Case {
    const char* Line;
    int32_t X, Y;
  };
  for (const Case c : {Case{"setpos 2 100 200", 100, 200},
                       {"SETPOS 2 -5 +7", -5, 7},
                       {"setpos 2 50 x", 50, 7},  // stops at the y word; x stays
                       {"setpos 2 x 60", 50, 7},  // stops at the x word
                       {"setpos 2 1.5 3", 50, 7},
                       {"setpos 2 10", 50, 7},      // a missing word: nothing
                       {"setpos 2  10 20", 50, 7},  // an empty word: nothing
                       {"setpos 9 10 20", 50, 7},   // no soldier 9
                       {"setpos 0 10 20", 50, 7},
                       {"setpos -1 10 20", 50, 7},
                       {"setpos 2 99999999999 3", 50, 7},
                       // far coordinates are clamped to +-1,000,000 px
                       {"setpos 2 2147483647 -2147483648", 1000000, -1000000},
                       {"setpos 2 -1000001 1000000", -1000000, 1000000}}) {
    Run(c.Line);
    EXPECT_EQ(s.X, c.X) << c.Line;
    EXPECT_EQ(s.Y, c.Y) << c.Line;
  }
  EXPECT_TRUE(Sim->Console.Log.empty());
}

// BOTSKILL N sets the level every bot plays at from the next match (0: each its profile's);
// alone it says the level; anything but 0..5 is refused and changes nothing.
TEST_F(CommandTest, BotSkillChoosesTheNextMatchsLevel) {
  Run("map default.map 4");
  Run("botskill 4");
  EXPECT_TRUE(Logged("Bots play at level 4 from the next match"));
  EXPECT_EQ(Sim->Soldiers[2].Skill, 1) << "the match under way keeps its levels";
  Run("map default.map 4");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Sim->Soldiers[i].Skill, 4);
  for (const char* bad : {"BOTSKILL 6", "BOTSKILL -1", "BOTSKILL x", "BOTSKILL 2.0"}) {
    EXPECT_THROW(Run(bad), TGameError) << bad;
    EXPECT_EQ(Sim->BotSkill, 4) << bad;
  }
  Sim->Console.Log.clear();
  Run("BOTSKILL");
  EXPECT_TRUE(Logged("Bots play at level 4 from the next match"));
  Sim->ProfileSkill[3] = 2;
  Run("BOTSKILL 0");
  EXPECT_TRUE(Logged("Bots play at their own levels from the next match"));
  Run("map default.map 4");
  EXPECT_EQ(Sim->Soldiers[3].Skill, 2);
  EXPECT_EQ(Sim->Soldiers[2].Skill, 1);
}

TEST_F(CommandTest, CheatsToggleWithTheirLines) {
  Run("GOD");
  Run("god and more words");
  Run("ammo");
  Run("Ammo");
  EXPECT_EQ(Sim->Console.Log, (std::vector<std::string>{"God Mode enabled!", "God Mode disabled!",
                                                        "Ammo Mode enabled!", "Ammo Mode disabled!"}));
  EXPECT_FALSE(Sim->Cheats.GodMode);
  EXPECT_FALSE(Sim->Cheats.AmmoMode);
}

TEST_F(CommandTest, QuitAndExitEndTheProgram) {
  EXPECT_THROW(Run("quit"), TQuitRequest);
  EXPECT_THROW(Run("EXIT now"), TQuitRequest);
  EXPECT_NO_THROW(Run("quitx"));
  EXPECT_NO_THROW(Run(" quit"));
}

}  // namespace
}  // namespace vorlax
