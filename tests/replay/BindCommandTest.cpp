// The console's BIND, UNBIND and BINDS through the real program: the [Keys] lines are changed in
// the options file and nothing else of it, the next start plays with them, and a recording made
// with them verifies on a machine with the defaults without writing anything.
#include "game/sim/Keys.h"
#include "platform/IniText.h"
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::Logged;
using test::LogOf;
using test::ReadText;
using test::ReplayTest;
using test::TScript;
using test::WriteText;

TEST_F(ReplayTest, BindWritesOnlyTheKeysLinesAndTheNextStartUsesThem) {
  const std::string options = Paths.DataDir + "/Options.txt";
  const std::string original = "; my settings\r\n[Options]\r\nYourNick=Zed\r\nVSync = 0 ; no tearing\r\n\r\n";
  WriteText(options, original);
  TScript s;
  s.Exec("BIND Fire Left Ctrl, Space").Exec("bind selfkill").Tick().Line("dump");
  const test::TRunResult first = Record(s.Str(), "bind.vrp");
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_TRUE(Logged(LogOf(first), "Fire=Left Ctrl, Space"));
  EXPECT_TRUE(Logged(LogOf(first), "SelfKill="));

  // Every byte before stays; the new section holds exactly the two lines.
  const std::string bound = ReadText(options);
  ASSERT_EQ(bound.substr(0, original.size()), original);
  const std::optional<TIniText> ini = TIniText::Parse(bound);
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->Keys("Keys"), (std::vector<std::pair<std::string, std::string>>{{"Fire", "Left Ctrl, Space"},
                                                                               {"SelfKill", ""}}));
  EXPECT_EQ(ini->Get("Options", "VSync"), "0 ; no tearing");

  // The next start plays with them; a second BIND rewrites only its own value.
  const test::TRunResult next = Run("exec UNBIND Space\nexec binds\ndump\n", {});
  ASSERT_EQ(next.Status, 0) << next.Err;
  const nlohmann::json dump = next.LastDump();
  EXPECT_EQ(dump["Bindings"]["Keys"]["Fire"], nlohmann::json::array({"Left Ctrl"}));
  EXPECT_EQ(dump["Bindings"]["Keys"]["SelfKill"], nlohmann::json::array());
  const std::vector<std::string> log = LogOf(next);
  for (const char* line : {"Fire=Left Ctrl", "Left=Left", "SelfKill=", "Menu=Escape", "BulletTimeToggle="})
    EXPECT_TRUE(Logged(log, line)) << line;
  std::string expected = bound;
  expected.replace(expected.find("Left Ctrl, Space"), 16, "Left Ctrl");
  EXPECT_EQ(ReadText(options), expected);

  // The recording verifies on the defaults, and playing it writes nothing.
  WriteText(options, original);
  const test::TRunResult verified = Verify("bind.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  EXPECT_EQ(ReadText(options), original);
}

TEST_F(ReplayTest, BindRefusesWhatItCannotTake) {
  const std::string options = Paths.DataDir + "/Options.txt";
  const std::string before = ReadText(options);
  struct Case {
    const char* Command;
    const char* Line;  // the log line it gives
  };
  const Case cases[] = {
      {"BIND Dance Space", "BIND: unknown action \"Dance\""},
      {"BIND Fire Flux", "BIND Fire: unknown name \"Flux\""},
      {"BIND Fire A, B, C", "BIND Fire: more than 2 names"},
      {"BIND Menu", "BIND Menu: the menu needs a key"},
      {"UNBIND Flux", "UNBIND: unknown key \"Flux\""},
      {"UNBIND Escape", "UNBIND: Escape stays on Menu, which needs a key"},
  };
  for (const Case& c : cases) {
    const test::TRunResult r = Run("exec " + std::string(c.Command) + "\ndump\n", {});
    ASSERT_EQ(r.Status, 0) << c.Command << ": " << r.Err;
    EXPECT_TRUE(Logged(LogOf(r), c.Line)) << c.Command;
    EXPECT_EQ(r.LastDump()["Bindings"]["Keys"]["Menu"], nlohmann::json::array({"Escape"})) << c.Command;
    EXPECT_EQ(ReadText(options), before) << c.Command << ": nothing is saved";
  }
}

// A key on two actions leaves both with UNBIND, and both lines are saved.
TEST_F(ReplayTest, UnbindTakesTheKeyFromEveryAction) {
  const test::TRunResult r = Run("exec BIND Jump Space, Left Alt\nexec UNBIND space\ndump\n", {});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const nlohmann::json keys = r.LastDump()["Bindings"]["Keys"];
  EXPECT_EQ(keys["Jump"], nlohmann::json::array({"Left Alt"}));
  EXPECT_EQ(keys["Fire"], nlohmann::json::array());
  const std::optional<TIniText> ini = TIniText::Parse(ReadText(Paths.DataDir + "/Options.txt"));
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->Get("Keys", "Jump"), "Left Alt");
  EXPECT_EQ(ini->Get("Keys", "Fire"), "");
}

}  // namespace
}  // namespace vorlax
