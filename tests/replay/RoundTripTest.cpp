// Recordings played back digest for digest: a long scripted match, a map built in the editor and
// played on, console commands typed and run, and a replay that needs none of the data folder's
// maps and bots.
#include <algorithm>

#include "game/sim/Keys.h"
#include "game/world/MapFile.h"
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReplayTest;
using test::TScript;

TEST_F(ReplayTest, LongEightSoldierMatchRoundTrips) {
  const test::TRunResult rec = ExpectRoundTrip(test::PlayedMatch(20000), "long.vrp");
  ASSERT_EQ(rec.Status, 0);
  // A real fight: soldiers died and scored.
  const nlohmann::json dump = rec.LastDump();
  int frags = 0;
  for (const auto& soldier : dump["Soldiers"]) frags += soldier["Frags"].get<int>();
  EXPECT_GT(frags, 0);
  // Digests every thousand ticks: twenty of them, and the end.
  const auto records = test::Records(test::ReadAll(File("long.vrp")));
  int digests = 0;
  for (const auto& r : records) digests += r.Kind == TRecordKind::Digest;
  EXPECT_GE(digests, 20);
  EXPECT_EQ(records.back().Kind, TRecordKind::End);
}

// The editor builds a map, SAVEMAP stores it and MAP plays on it. Played back, the replay serves
// the saved map's bytes: the file is neither needed nor written.
TEST_F(ReplayTest, MapBuiltInTheEditorRoundTripsWithoutItsFile) {
  TScript s;
  s.StartFromMenu().Tap(key::E, 12).Mouse(-5000, -5000).Mouse(300, 400).Tick();
  s.Tap(key::Num1);
  for (int i = 0; i < 12; ++i) s.Mouse(16, 0).Click(0);  // a floor of walls
  s.Tap(key::Num2).Mouse(-64, -48).Click(0);             // a respawn point above it
  s.Tap(key::Num3).Mouse(32, 0).Click(0);                // a weapon
  s.Tap(key::Num4).Mouse(32, 0).Click(0).Click(1);       // health, placed and removed
  s.Tap(key::Num5).Mouse(32, 0).Click(0);                // the red flag base
  s.Tap(key::Num5).Mouse(32, 0).Click(0);                // the blue one
  s.Tap(key::E, 12).Exec("SAVEMAP mine").Exec("MAP mine.map 4").Tick(400).Line("dump");
  const test::TRunResult rec = ExpectRoundTrip(s.Str(), "editor.vrp");
  ASSERT_EQ(rec.Status, 0);
  const nlohmann::json log = rec.LastDump()["Console"]["Log"];
  EXPECT_NE(std::find(log.begin(), log.end(), "Map: mine.map"), log.end());  // the match on it started
  const nlohmann::json bases = rec.LastDump()["Map"]["FlagBases"];
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_TRUE(bases[0]["Used"].get<bool>() && bases[1]["Used"].get<bool>()) << bases;
  EXPECT_EQ(bases[1]["X"].get<int>(), bases[0]["X"].get<int>() + 2) << bases;
  const test::fs::path saved = Maps() / "MINE.map";
  ASSERT_TRUE(test::fs::exists(saved));
  EXPECT_EQ(test::fs::file_size(saved), MapWithBasesSize);
  test::fs::remove(saved);
  const test::TRunResult verified = Verify("editor.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  EXPECT_FALSE(test::fs::exists(saved));  // SAVEMAP wrote nothing while playing
}

// Commands typed into the console run inside the tick, those of the runner between ticks; both
// come back at their places, with a map that is missing and one that cannot be read.
TEST_F(ReplayTest, ConsoleCommandsRoundTrip) {
  test::WriteAll((Maps() / "broken.map").string(), {1, 2, 3});
  TScript s;
  s.StartFromMenu().Tap(key::Grave, 12);
  s.Type({key::G, key::O, key::D});
  s.Type({key::A, key::M, key::M, key::O});
  s.Type({key::S, key::E, key::T, key::P, key::O, key::S, key::Space, key::Num1, key::Space, key::Num3,
          key::Num0, key::Num0, key::Space, key::Num2, key::Num0, key::Num0});
  s.Type({key::S, key::A, key::V, key::E, key::M, key::A, key::P, key::Space, key::T, key::Y, key::P, key::E,
          key::D});
  s.Tap(key::Grave, 12).Tick(100);
  s.Exec("MAP towers.map 3").Tick(200).Exec("SETPOS 2 500 300").Exec("GOD").Exec("AMMO").Tick(300);
  s.Exec("MAP nowhere.map 2").Exec("MAP broken.map 5").Exec("SETPOS 1 x 5").Tick(100).Line("dump");
  const test::TRunResult rec = ExpectRoundTrip(s.Str(), "console.vrp");
  ASSERT_EQ(rec.Status, 0);
  // Typed GOD and AMMO switched the cheats on, the runner's switched them off again.
  const nlohmann::json log = rec.LastDump()["Console"]["Log"];
  auto logged = [&](const std::string& part) {
    return std::any_of(log.begin(), log.end(), [&](const nlohmann::json& line) {
      return line.get<std::string>().find(part) != std::string::npos;
    });
  };
  for (const char* line : {"God Mode enabled!", "God Mode disabled!", "Ammo Mode enabled!", "Map: towers.map",
                           "broken.map is too short"})
    EXPECT_TRUE(logged(line)) << line;
  EXPECT_TRUE(test::fs::exists(Maps() / "TYPED.map"));
}

// Text typed through the text input is part of each tick's input: a replay of it verifies and
// plays back to the same log. A character outside Windows-1250 was left out when typed.
TEST_F(ReplayTest, TypedTextRoundTrips) {
  TScript s;
  s.StartFromMenu().Tap(key::Grave, 12);
  s.Line("text say hello, world? 123").Tick().Tap(key::Enter, 3);
  s.Line("text say \xC4\x8C" "au \xE2\x82\xAC\xE4\xB8\xAD!").Tap(key::Enter, 3);  // C-caron, euro, a CJK sign
  s.Line("text help").Down(key::Enter).Line("text ammo").Up(key::Enter).Tick().Tap(key::Enter, 3);
  s.Tap(key::Grave, 12).Tick(50).Line("dump");
  const test::TRunResult rec = ExpectRoundTrip(s.Str(), "typed.vrp");
  ASSERT_EQ(rec.Status, 0);
  const std::vector<std::string> log = test::LogOf(rec);
  const std::string nick = rec.LastDump()["Soldiers"][0]["Name"].get<std::string>();
  EXPECT_TRUE(test::Logged(log, nick + " : hello, world? 123"));
  EXPECT_TRUE(test::Logged(log, nick + " : \xC4\x8C" "au \xE2\x82\xAC!")) << "the euro is in the code page, the CJK sign is not";
  EXPECT_TRUE(test::Logged(log, "Commands (a word in capitals is typed in any case):"));
  EXPECT_TRUE(test::Logged(log, "Ammo Mode enabled!")) << "typed after the Enter that ran HELP, within one tick";
}

// Everything the start-up and the commands read from the data folder is in the replay, texts
// far longer than the game uses among them.
TEST_F(ReplayTest, PlaysTheSameWithoutTheMapsAndBots) {
  const std::string huge(20000, 'N');
  const std::string options = "[Options]\nYourNick=" + huge + "\nRefreshRate=" + huge + "0\n";
  test::WriteAll(Paths.DataDir + "/Options.txt", std::vector<uint8_t>(options.begin(), options.end()));
  const std::string bot = "[Bot]\nName=" + huge + "\n[BotChat]\nRespawn1=" + huge + "\n";
  test::WriteAll(Paths.DataDir + "/Bots/Bot1.txt", std::vector<uint8_t>(bot.begin(), bot.end()));
  TScript s;
  s.StartFromMenu().Tick(300).Exec("MAP caverns.map 8").Tick(1200).Line("dump");
  const test::TRunResult rec = Record(s.Str(), "nodata.vrp");
  ASSERT_EQ(rec.Status, 0) << rec.Err;
  test::fs::remove_all(Maps());
  test::fs::remove_all(test::fs::path(Paths.DataDir) / "Bots");
  const test::TRunResult verified = Verify("nodata.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  const test::TRunResult played = Play("nodata.vrp", "dump\n");
  ASSERT_EQ(played.Status, 0) << played.Err;
  EXPECT_EQ(played.LastDump()["Soldiers"], rec.LastDump()["Soldiers"]);
  EXPECT_EQ(played.LastDump()["Console"], rec.LastDump()["Console"]);
  EXPECT_FALSE(test::fs::exists(Maps()));  // nothing was written
  EXPECT_EQ(played.LastDump()["Soldiers"][0]["Name"], std::string(32, 'N'));
}

// A recording made with rebound keys and a pad plays identically on a machine with the default
// keys and no pad: the bindings and the pad's input are in the replay.
TEST_F(ReplayTest, ReboundKeysAndThePadRoundTripOnTheDefaults) {
  const std::string options = Paths.DataDir + "/Options.txt";
  const std::vector<uint8_t> defaults = test::ReadAll(options);
  const std::string rebound = "[Options]\nYourNick=Player\n[Keys]\nFire=Left Ctrl\nLeft=A, Left\nBlink=Q\n";
  test::WriteAll(options, std::vector<uint8_t>(rebound.begin(), rebound.end()));
  TScript s;
  s.StartFromMenu().Exec("MAP default.map 1").Tick(60);  // alone, so nothing refills or kills him
  // Left Ctrl, then the pad's X, each held for less than the weapon's fire delay: one shot each.
  s.Line("dump").Down(key::LeftCtrl).Tick(4).Up(key::LeftCtrl).Tick(10).Line("dump");
  s.Line("pad x down").Tick(4).Line("pad x up").Tick(10).Line("dump");
  s.Down(key::A).Tick(20).Up(key::A).Tick(5);
  s.Line("pad leftx 30000").Tick(15).Line("pad leftx 0").Line("pad a down").Line("pad a up").Tick(10).Line("dump");
  const test::TRunResult rec = Record(s.Str(), "rebound.vrp");
  ASSERT_EQ(rec.Status, 0) << rec.Err;
  const std::vector<nlohmann::json> dumps = rec.Dumps();
  ASSERT_EQ(dumps.size(), 4u);
  const nlohmann::json& dump = dumps.back();
  EXPECT_EQ(dump["Bindings"]["Keys"]["Fire"], nlohmann::json::array({"Left Ctrl"}));
  EXPECT_EQ(dump["Bindings"]["Keys"]["Left"], nlohmann::json::array({"A", "Left"}));
  // Each fired on its own: Left Ctrl, then the pad's X, took a round from the loaded weapon.
  const auto loaded = [&](std::size_t i) { return dumps[i]["Soldiers"][0]["Weapons"][0]["Loaded"].get<int>(); };
  EXPECT_EQ(loaded(1), loaded(0) - 1) << "Left Ctrl fired";
  EXPECT_EQ(loaded(2), loaded(1) - 1) << "the pad fired";

  test::WriteAll(options, defaults);
  const test::TRunResult verified = Verify("rebound.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  const test::TRunResult played = Play("rebound.vrp", "dump\n");
  ASSERT_EQ(played.Status, 0) << played.Err;
  for (const char* key : {"Soldiers", "Bindings", "Pad", "Keys"}) EXPECT_EQ(played.LastDump()[key], dump[key]) << key;
}

// A QUIT in the recording ends the playback there, and the script after it is not read.
TEST_F(ReplayTest, QuitEndsThePlayback) {
  TScript s;
  s.Tick(30).Exec("GOD").Tick(10).Exec("QUIT").Tick(10);
  ASSERT_EQ(Record(s.Str(), "quit.vrp").Status, 0);
  EXPECT_EQ(Verify("quit.vrp").Status, 0);
  const test::TRunResult played = Play("quit.vrp", "dump\n");
  EXPECT_EQ(played.Status, 0) << played.Err;
  EXPECT_TRUE(played.Out.empty());
}

}  // namespace
}  // namespace vorlax

namespace vorlax {
namespace {

// Through the menu only: a match paused with Escape and resumed, the wheel and the pointer moving
// through the pages, a volume changed on the Sound page and a new match with other settings,
// which the options file then remembers. Played back, the replay serves the remembered choices it
// started with, and writes nothing.
TEST_F(ReplayTest, AMatchPausedAndStartedAgainThroughTheMenuRoundTrips) {
  TScript s;
  s.StartFromMenu().Tick(100).Tap(key::Escape, 40).Tap(key::Escape, 20);  // paused, resumed
  s.Tap(key::Escape, 12).Line("wheel -4").Tick(6).Line("wheel 2").Tick(6);  // to "Play Together"
  s.Mouse(0, -50).Tick(3).Mouse(0, 50).Tick(3);                        // the pointer points
  s.Tap(key::Up, 6).Tap(key::Up, 6).Tap(key::Space, 6);                 // back up to "New Game"
  s.Tap(key::Up, 6).Tap(key::Right, 6);                     // the bots' level up to 4
  s.Tap(key::Up, 6).Tap(key::Right, 6).Tap(key::Right, 6);  // the soldiers, then the limits
  s.Tap(key::Up, 6).Tap(key::Right, 6).Tap(key::Up, 6).Tap(key::Right, 6);  // the time and frag limits
  s.Tap(key::Up, 6).Tap(key::Right, 6).Tap(key::Up, 6).Tap(key::Right, 6);  // friendly fire on, the team deathmatch
  s.Tap(key::Up, 6).Tap(key::Right, 6);                                     // the next map
  for (int i = 0; i < 7; ++i) s.Tap(key::Down, 6);
  s.Tap(key::Space, 100).Line("dump");
  const test::TRunResult rec = ExpectRoundTrip(s.Str(), "menu.vrp");
  ASSERT_EQ(rec.Status, 0);
  const nlohmann::json dump = rec.LastDump();
  EXPECT_FALSE(dump["Menu"]["Active"]);
  EXPECT_EQ(dump["Menu"]["SoldierCount"], 4);
  EXPECT_EQ(dump["Menu"]["SelectedMap"], 2);
  EXPECT_TRUE(dump["Soldiers"][3]["Active"]);
  EXPECT_FALSE(dump["Soldiers"][4]["Active"]);
  EXPECT_EQ(dump["Match"]["FragLimit"], 1);
  EXPECT_EQ(dump["Match"]["TimeLimit"], 1);
  EXPECT_EQ(dump["Soldiers"][2]["Skill"], 4);
  EXPECT_EQ(dump["Match"]["Mode"], "TDM");
  EXPECT_EQ(dump["Match"]["FriendlyFire"], true);
  EXPECT_EQ(dump["Soldiers"][1]["Team"], BlueTeam);
  const std::vector<uint8_t> options = test::ReadAll(Paths.DataDir + "/Options.txt");
  const std::string text(options.begin(), options.end());
  EXPECT_NE(text.find("[Menu]\nMap=caverns.map\nMode=Team deathmatch\nFriendlyFire=on\nFragLimit=1\nTimeLimit=1 "
                      "min\nSoldiers=4\nBots=4\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace vorlax
