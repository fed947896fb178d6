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

// Opens the console before each test, since typing reaches the line only while it is open. Tests
// that need it closed shut it again themselves.
struct ConsoleStepTest : ::testing::Test {
  TSim Sim{test::RunningWorld()};
  void SetUp() override { Sim->Console.Open = true; }
  std::string Line() { return Sim->Console.Line.Str(); }
};

// Without a keyboard layout (the input device of the tests and the headless runner) every press
// types the key table's text once; only the desktop's repeats type it again.
TEST_F(ConsoleStepTest, AHeldKeyTypesOnceAndAgainOnlyAsTheKeyRepeats) {
  Sim.Press(key::A);
  Sim.Tick(13);
  EXPECT_EQ(Line(), "a");
  Sim.Input.FeedKeyRepeat(key::A);
  Sim.Input.FeedKeyRepeat(key::A);
  Sim.Tick();
  EXPECT_EQ(Line(), "aaa");
  Sim.Release(key::A);
  Sim.Input.FeedKeyRepeat(key::A);  // a key that is up does not repeat
  Sim.Tick();
  EXPECT_EQ(Line(), "aaa");

  Sim->Console.Line = "abcdef";
  Sim.Press(key::Backspace);
  Sim.Tick(9);
  EXPECT_EQ(Line(), "abcde");
  for (int i = 0; i < 7; ++i) Sim.Input.FeedKeyRepeat(key::Backspace);
  Sim.Tick();
  EXPECT_EQ(Line(), "") << "Backspace on an empty line erases nothing";
}

// Everything typed between two ticks arrives in that tick, in order, Backspaces included.
TEST_F(ConsoleStepTest, ABurstWithinOneTickTypesEveryPressInOrder) {
  Sim.Input.FeedText("sa");
  Sim.Press(key::X);
  Sim.Release(key::X);
  Sim.Press(key::Backspace);
  Sim.Release(key::Backspace);
  Sim.Input.FeedText("y hello, world? 123");
  Sim.Tick();
  EXPECT_EQ(Line(), "say hello, world? 123");
}

TEST_F(ConsoleStepTest, TheLineStopsAt128) {
  Sim->Console.Line = std::string(126, 'x');
  Sim.Input.FeedText("abc");
  Sim.Tick();
  EXPECT_EQ(Line(), std::string(126, 'x') + "ab");
  Sim.Tap(key::Backspace);
  EXPECT_EQ(Line().size(), 127u);
}

TEST_F(ConsoleStepTest, TheGraveAccentTogglesOnceAndTypesNothing) {
  Sim->Console.Open = false;
  Sim->Console.Line = "abc";
  Sim.Press(key::Grave);
  Sim.Input.FeedText("`");  // what a US layout types for the key
  Sim.Tick();
  EXPECT_TRUE(Sim->Console.Open);
  EXPECT_EQ(Line(), "abc") << "the press that opens the console types nothing";
  Sim.Tick(9);
  EXPECT_TRUE(Sim->Console.Open) << "held, it toggles again only after ten ticks";
  Sim.Tick();
  EXPECT_FALSE(Sim->Console.Open);
  EXPECT_EQ(Line(), "abc");
}

// The Enter typed just before the key that closes the console, within one tick, still runs its
// line; the closing key's own character (and anything typed after that Enter) types nothing.
TEST_F(ConsoleStepTest, AnEnterInTheTickTheConsoleClosesRunsItsLine) {
  Sim.Input.FeedText("go");
  Sim.Tick();
  Sim.Input.FeedText("d");
  Sim.Tap(key::Enter);
  EXPECT_TRUE(Sim->Cheats.GodMode) << "typed and entered within one tick";
  Sim.Input.FeedText("ammo");
  Sim.Press(key::Enter);
  Sim.Release(key::Enter);
  Sim.Press(key::Grave);
  Sim.Input.FeedText("`");
  Sim.Tick();
  Sim.Release(key::Grave);
  EXPECT_FALSE(Sim->Console.Open);
  EXPECT_TRUE(Sim->Cheats.AmmoMode);
  EXPECT_EQ(Line(), "");
  Sim->Console.Line = "kept";
  Sim.Tick(10);
  Sim.Press(key::Grave);
  Sim.Tick();
  Sim.Release(key::Grave);
  Sim.Input.FeedText("ab");
  Sim.Tick(10);
  Sim.Press(key::Grave);
  Sim.Input.FeedText("c`");
  Sim.Tick();
  EXPECT_FALSE(Sim->Console.Open);
  EXPECT_EQ(Line(), "keptab") << "no Enter: the closing tick's typing is left out, the line kept";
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
  Sim.Release(key::Enter);
  Sim.Tap(key::Enter);
  EXPECT_TRUE(Sim->Cheats.GodMode) << "Enter on an empty line does nothing";
  // Two commands typed within one tick both run, each with its own line.
  Sim.Input.FeedText("god");
  Sim.Tap(key::KeypadEnter);
  Sim.Input.FeedText("ammo");
  Sim.Tap(key::Enter);
  EXPECT_FALSE(Sim->Cheats.GodMode);
  EXPECT_TRUE(Sim->Cheats.AmmoMode);
}

TEST_F(ConsoleStepTest, ETypedInTheConsoleDoesNotToggleTheEditor) {
  Sim.Press(key::E);
  // Fewer ticks than the repeat needs, so exactly one "e" is expected.
  Sim.Tick(3);
  EXPECT_EQ(Line(), "e");
  EXPECT_FALSE(Sim->Editor.Active);
}

TEST_F(ConsoleStepTest, KeypadMinusAndPlusAlsoDriveBulletTime) {
  // Bullet time does not switch on with an empty reserve.
  Sim->BulletTime.Energy = 500;
  Sim.Tap(key::NumMinus);
  EXPECT_EQ(Line(), "-");
  EXPECT_TRUE(Sim->BulletTime.Active);
  // Lets the delays started by the minus key run out; otherwise the plus could be ignored by the
  // console or by bullet time.
  Sim.Tick(5);
  Sim.Tap(key::NumPlus);
  EXPECT_EQ(Line(), "-+");
  EXPECT_FALSE(Sim->BulletTime.Active);
}

TEST_F(ConsoleStepTest, WithTheConsoleClosedNothingIsTyped) {
  Sim->Console.Open = false;
  Sim.Press(key::A);
  Sim.Input.FeedText("b");
  Sim.Tick(5);
  EXPECT_EQ(Line(), "");
}

// PageUp and PageDown scroll the panel ten lines a press, every fifth tick while held, between the
// newest line and the oldest page; closing the console forgets the place.
TEST_F(ConsoleStepTest, PageUpAndPageDownScrollThroughTheLog) {
  for (int i = 0; i < 45; ++i) Sim->Console.Log.push_back("line " + std::to_string(i));
  Sim.Tap(key::PageUp);
  EXPECT_EQ(Sim->Console.ScrollBack, 10);
  Sim.Tick();
  Sim.Tap(key::PageUp);
  EXPECT_EQ(Sim->Console.ScrollBack, 20) << "a new press scrolls at once";
  Sim.Press(key::PageUp);
  Sim.Tick(6);
  EXPECT_EQ(Sim->Console.ScrollBack, 25) << "held: never past the oldest page (45 - 20)";
  Sim.Release(key::PageUp);
  Sim.Tick();
  Sim.Tap(key::PageDown);
  EXPECT_EQ(Sim->Console.ScrollBack, 15);
  Sim.Press(key::PageDown);
  Sim.Tick(11);
  EXPECT_EQ(Sim->Console.ScrollBack, 0);
  Sim.Release(key::PageDown);
  Sim.Tick();
  Sim.Tap(key::PageUp);
  Sim.Tick(10);
  Sim.Tap(key::Grave);
  EXPECT_FALSE(Sim->Console.Open);
  EXPECT_EQ(Sim->Console.ScrollBack, 0);
}

// The chat prompt: the chat key opens it (its press types nothing), the keys then type and steer
// nothing, Enter says the line into one's own log and closes it; the match goes on meanwhile.
TEST(ChatPrompt, TheChatKeyOpensItAndEnterSaysTheLine) {
  TSim sim(test::FloorWorld());
  sim->Soldiers[1].Name = "Kaja";
  sim.Press(key::T);
  sim.Input.FeedText("t");  // what the layout types for the key
  sim.Tick();
  sim.Release(key::T);
  ASSERT_TRUE(sim->Chat.Open);
  EXPECT_EQ(sim->Chat.Line.Str(), "") << "the press that opens the prompt types nothing";
  const int32_t x = sim->Soldiers[1].X;
  const int32_t matchTick = sim->MatchTick;
  sim.Press(key::Left);  // steers nothing while the prompt is open
  sim.Input.FeedText("e");
  sim.Tick();
  sim.Release(key::Left);
  sim.Tap(key::E);  // nor does the editor's key toggle anything
  sim.Input.FeedText("ll? 1");
  sim.Tap(key::Backspace);
  sim.Input.FeedText("23");
  sim.Tick(5);
  EXPECT_EQ(sim->Chat.Line.Str(), "eell? 23");
  EXPECT_EQ(sim->Soldiers[1].X, x);
  EXPECT_FALSE(sim->Editor.Active);
  EXPECT_GT(sim->MatchTick, matchTick) << "the match goes on";
  sim.Tap(key::Enter);
  EXPECT_FALSE(sim->Chat.Open);
  ASSERT_FALSE(sim->Console.Log.empty());
  EXPECT_EQ(sim->Console.Log.back(), "\x01Kaja : eell? 23");
  // Closed, the keys steer again; an empty line says nothing.
  sim.Press(key::Left);
  sim.Tick(3);
  sim.Release(key::Left);
  EXPECT_LT(sim->Soldiers[1].X, x);
  const std::size_t lines = sim->Console.Log.size();
  sim.Tap(key::T);
  sim.Tap(key::Enter);
  EXPECT_FALSE(sim->Chat.Open);
  EXPECT_EQ(sim->Console.Log.size(), lines);
}

TEST(ChatPrompt, EscapeClosesItWithoutOpeningTheMenu) {
  TSim sim(test::RunningWorld());
  sim.Tap(key::T);
  sim.Input.FeedText("never said");
  sim.Tick();
  sim.Press(key::Escape);
  sim.Tick(30);  // held long after the prompt closed
  EXPECT_FALSE(sim->Chat.Open);
  EXPECT_FALSE(sim->Menu.Active) << "the Escape that closed the prompt opens nothing";
  sim.Release(key::Escape);
  sim.Tick();
  EXPECT_TRUE(sim->Console.Log.empty());
  sim.Tap(key::Escape);
  EXPECT_TRUE(sim->Menu.Active) << "pressed anew, Escape opens the menu";
  sim.Tap(key::T);
  EXPECT_FALSE(sim->Chat.Open) << "no chat prompt over the menu";
}

TEST(ChatPrompt, InTheOpenConsoleTheChatKeyTypes) {
  TSim sim(test::RunningWorld());
  sim->Console.Open = true;
  sim.Tap(key::T);
  EXPECT_FALSE(sim->Chat.Open);
  EXPECT_EQ(sim->Console.Line.Str(), "t");
}

// Commands against a temporary Data folder holding default.map: a map with a wall at (5, 5) and
// one respawn point at tile (10, 10).
struct CommandTest : ::testing::Test {
  // Must stay declared before Sim: members are initialised in order of declaration, and Sim's
  // initialiser calls Data.Paths().
  test::TTempData Data;
  TSim Sim{test::RunningWorld(), Data.Paths()};
  // Only the file gets this map, not the running world. A wall at (5, 5) in Sim is therefore the
  // sign that default.map was loaded.
  TMap Saved;

  void SetUp() override {
    PaintMap(Saved, 5, 5, {"#"});
    Saved.RespawnPoints[1] = {true, 10, 10};
    Data.WriteMap("default.map", Saved);
  }
  // Calls the interpreter directly, without keys or ticks, so an exception from a command arrives
  // straight in the test.
  void Run(std::string_view line) { ExecuteCommand(*Sim, Sim.Env, line); }
  // True if some log entry equals the whole text; a partial match does not count.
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
  // A score to lose, so that the reset to 0 can be seen.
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

// Missing or bad words answer the usage line; a map that is not there, nothing (as ever); a word
// that is no command says so. None of them starts a match.
TEST_F(CommandTest, MapCommandsThatStartNothing) {
  const std::string usage = "Usage: MAP FILE.map COUNT";
  const std::string unknown = " (HELP lists the commands)";
  struct Case {
    const char* Line;
    std::string Answer;  // empty: no line at all
  };
  for (const Case& c : {Case{"MAP default 3", ""},
                        {"map nosuch.map 2", ""},
                        {"MAP  default.map 3", usage},
                        {"map default.map", usage},
                        {"map", usage},
                        {"Map  2", usage},
                        {"map default.map many", usage},
                        {"map default.map 2x", usage},
                        {" map default.map 3", "Unknown command: " + unknown},
                        {"mapx default.map 2", "Unknown command: MAPX" + unknown},
                        {"hello", "Unknown command: HELLO" + unknown},
                        {"foo bar", "Unknown command: FOO" + unknown}}) {
    Sim->Console.Log.clear();
    Run(c.Line);
    EXPECT_FALSE(Sim->Map.Tiles[5][5].Wall) << c.Line;
    EXPECT_EQ(ActiveCount(), 1) << c.Line;
    EXPECT_FALSE(Sim->Soldiers[1].Dead) << c.Line;
    EXPECT_EQ(Sim->Console.Log, c.Answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Answer})
        << c.Line;
  }
}

TEST_F(CommandTest, HelpListsEveryCommandWithOneLineEach) {
  Run("help");
  const auto& log = Sim->Console.Log;
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Commands (a word in capitals is typed in any case):");
  for (const char* command : {"MAP", "FRAGLIMIT", "TIMELIMIT", "BOTSKILL", "SAVEMAP", "SETPOS", "GOD", "AMMO", "VOLUME", "BIND", "UNBIND", "BINDS", "HOST",
                              "CONNECT", "DISCONNECT", "SERVERS", "SAY", "HELP", "QUIT"}) {
    const auto lines = std::count_if(log.begin() + 1, log.end(), [&](const std::string& line) {
      return line.rfind(std::string(command) + " ", 0) == 0 || line.rfind(std::string(command) + ",", 0) == 0;
    });
    EXPECT_EQ(lines, 1) << command;
  }
  // Every command HELP names is known: none of them answers "Unknown command".
  for (std::size_t i = 1; i < log.size(); ++i) {
    const std::string name = log[i].substr(0, log[i].find_first_of(" ,"));
    if (name == "QUIT" || name == "HOST" || name == "CONNECT" || name == "SERVERS" || name == "DISCONNECT") continue;
    TSim other{test::RunningWorld(), Data.Paths()};
    try {
      ExecuteCommand(*other, other.Env, name);
    } catch (const TGameError&) {
    }
    for (const std::string& line : other->Console.Log) EXPECT_EQ(line.find("Unknown command"), std::string::npos) << name;
  }
}

// The count's word reaches the match set-up as typed; what each count gives is the match's own
// table (NewMatchTest.CountIsClampedToTheEightSoldiers).
TEST_F(CommandTest, MapPassesItsCountAsTyped) {
  Run("map default.map 12");
  EXPECT_EQ(ActiveCount(), 8);
  EXPECT_TRUE(Logged("Soldiers count: 12"));
}

TEST_F(CommandTest, AFailingCommandKeepsTheLineAndWaitsForEnterPressedAnew) {
  std::filesystem::remove_all(Data.Dir / "Maps");  // so the save fails
  Sim->Console.Open = true;
  Sim->Console.Line = "savemap arena";
  Sim.Press(key::Enter);
  EXPECT_THROW(Sim.Tick(), TGameError);
  EXPECT_EQ(Sim->Console.Line.View(), "savemap arena");
  // Enter still held: the failed command does not run again, however long Enter stays down.
  Sim->Console.Log.clear();
  EXPECT_NO_THROW(Sim.Tick(40));
  EXPECT_EQ(Sim->Console.Line.View(), "savemap arena");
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

// An absolute path, a parent folder, a backslash and a colon are each refused with one log line,
// unlike a name that is merely not found, which logs nothing.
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
  // From the Maps folder, "../x" would land here. Both spellings are checked because SAVEMAP puts
  // names into upper case.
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
  EXPECT_EQ(Sim->Console.Log, std::vector<std::string>{"Map saved: ARENA.map"});
  // The menu lists it at once, and the map chosen there stays chosen.
  EXPECT_EQ(Sim->Menu.MapCount, 2);
  EXPECT_EQ(Sim->Menu.Maps[1], "ARENA.map");
  EXPECT_EQ(Sim->Menu.Maps[2], "default.map");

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
  // Each Czech byte becomes two UTF-8 bytes, E8 to C4 8D and E1 to C3 A1. Only the plain letters
  // were put into upper case; the accented ones keep theirs.
  EXPECT_TRUE(std::filesystem::exists(Data.Dir / "Maps" / "\xC4\x8D\xC3\xA1RA.map"));
  ListMaps(*Sim, *Sim.Env.Files);
  std::vector<std::string> names;
  // Menu entries are numbered from 1, so the last one has the index MapCount.
  for (int i = 1; i <= Sim->Menu.MapCount; ++i) names.push_back(Sim->Menu.Maps[i].Str());
  EXPECT_NE(std::find(names.begin(), names.end(), "\xE8\xE1RA.map"), names.end());
  Sim->Map = TMap{};
  Run("map \xE8\xE1ra.map 2");
  EXPECT_TRUE(Sim->Map.RespawnPoints[5].Used);
}

TEST_F(CommandTest, SaveMapReplacesAFileOfTheSameNameInAnotherCase) {
  PaintMap(Sim->Map, 9, 9, {"#"});
  ListMaps(*Sim, *Sim.Env.Files);
  Run("savemap default");  // default.map exists in lower case
  EXPECT_EQ(Sim->Console.Log,
            std::vector<std::string>{"Map saved: DEFAULT.map (it replaced the map of that name)"});
  EXPECT_EQ(Sim->Menu.MapCount, 1);
  EXPECT_FALSE(std::filesystem::exists(Data.Dir / "Maps" / "DEFAULT.map"));
  TMap loaded;
  LoadMapFile((Data.Dir / "Maps" / "default.map").string(), loaded);
  EXPECT_TRUE(loaded.Tiles[9][9].Wall);
  Run("savemap");
  EXPECT_EQ(Sim->Console.Log.back(), "Usage: SAVEMAP NAME");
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
    bool Usage;  // answered with the usage line
  };
  for (const Case c : {Case{"setpos 2 100 200", 100, 200, false},
                       {"SETPOS 2 -5 +7", -5, 7, false},
                       {"setpos 2 50 x", 50, 7, true},  // stops at the y word; x stays
                       {"setpos 2 x 60", 50, 7, true},  // stops at the x word
                       {"setpos 2 1.5 3", 50, 7, true},
                       {"setpos 2 10", 50, 7, true},      // a missing word: nothing
                       {"setpos 2  10 20", 50, 7, true},  // an empty word: nothing
                       {"setpos 9 10 20", 50, 7, true},   // no soldier 9
                       {"setpos 0 10 20", 50, 7, true},
                       {"setpos -1 10 20", 50, 7, true},
                       {"setpos 2 99999999999 3", 50, 7, true},
                       // far coordinates are clamped to +-1,000,000 px
                       {"setpos 2 2147483647 -2147483648", 1000000, -1000000, false},
                       {"setpos 2 -1000001 1000000", -1000000, 1000000, false}}) {
    Sim->Console.Log.clear();
    Run(c.Line);
    EXPECT_EQ(s.X, c.X) << c.Line;
    EXPECT_EQ(s.Y, c.Y) << c.Line;
    EXPECT_EQ(Sim->Console.Log, c.Usage ? std::vector<std::string>{"Usage: SETPOS SOLDIER X Y"} : std::vector<std::string>{})
        << c.Line;
  }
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
    Sim->Console.Log.clear();
    Run(bad);
    EXPECT_EQ(Sim->Console.Log, std::vector<std::string>{"Usage: BOTSKILL [0..5]"}) << bad;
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
  // Compares the whole log, so order and count matter too: each line toggles its mode once, and
  // words after the command are ignored.
  EXPECT_EQ(Sim->Console.Log, (std::vector<std::string>{"God Mode enabled!", "God Mode disabled!",
                                                        "Ammo Mode enabled!", "Ammo Mode disabled!"}));
  EXPECT_FALSE(Sim->Cheats.GodMode);
  EXPECT_FALSE(Sim->Cheats.AmmoMode);
}

// Both commands leave by exception, which the caller of the interpreter has to let through or
// catch. The command word must match in full and start the line, so "quitx" and " quit" do
// nothing.
TEST_F(CommandTest, QuitAndExitEndTheProgram) {
  EXPECT_THROW(Run("quit"), TQuitRequest);
  EXPECT_THROW(Run("EXIT now"), TQuitRequest);
  EXPECT_NO_THROW(Run("quitx"));
  EXPECT_NO_THROW(Run(" quit"));
}

}  // namespace
}  // namespace vorlax
