// The headless runner driven by small scripts on stand-in devices, and the sound log the main form
// keeps for its dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/HeadlessRunner.h"
#include "game/MainUnit.h"
#include "platform/Result.h"
#include "platform/headless/NullDisplay.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

class Headless : public testing::Test {
 protected:
  void SetUp() override { Paths.DataDir = (fs::path(VORLAX_BINARY_DIR) / "Data").string(); }

  TPlatformServices Services() {
    TPlatformServices s;
    s.PowerDraw = &DisplayDev;
    s.PowerInput = &InputDev;
    s.DesktopCursor = [](int& x, int& y) { x = 100, y = 100; };
    s.Seed = 7;
    return s;
  }

  // Runs the script and returns the last JSON object written to standard output.
  nlohmann::json Run(const std::string& lines) {
    std::istringstream script(lines);
    std::ostringstream out, err;
    const int status = RunHeadless(Services(), Paths, script, out, err);
    EXPECT_EQ(status, 0) << err.str();
    // Each dump is one indented object whose braces stand at the start of a line.
    const std::string text = out.str();
    const std::size_t at = text.rfind("\n{");
    return nlohmann::json::parse(text.substr(at == std::string::npos ? 0 : at + 1));
  }

  TGamePaths Paths;
  NullDisplay DisplayDev;
  InputDevice InputDev;
};

// A movement too large for an int still moves the cursor the way it was meant to go.
TEST_F(Headless, HugeMouseMovementsKeepTheirDirection) {
  const nlohmann::json right = Run("mouse 3000000000 -3000000000\ntick\ndump\n");
  EXPECT_EQ(right["MouseX"], 2048);
  EXPECT_EQ(right["MouseY"], 0);
  const nlohmann::json left = Run("mouse -5000000000 5000000000\ntick\ndump\n");
  EXPECT_EQ(left["MouseX"], 0);
  EXPECT_EQ(left["MouseY"], 1536);
}

// The runner hears every sound: the player's self-kill plays the death sound once.
TEST_F(Headless, DumpListsTheSoundsPlayedSinceThePreviousDump) {
  const nlohmann::json dump = Run(
      // New Game, the start column, Start Game: the menu closes on a match.
      "down 57\ntick\nup 57\ntick 5\n"
      "down 205\ntick\nup 205\ntick 5\n"
      "down 57\ntick\nup 57\n"
      "exec MAP default.map 1\n"
      "tick 50\n"
      "dump\n"
      "down 31\n"
      "tick\n"
      "dump\n");
  EXPECT_EQ(dump["SoundsPlayed"], nlohmann::json::array({1}));
  EXPECT_TRUE(dump["Soldiers"][0]["Dead"]);
}

// The dump gives each soldier's bot level, 0 for the one a person plays.
TEST_F(Headless, DumpGivesEachBotsLevel) {
  const nlohmann::json dump = Run("exec BOTSKILL 4\nexec MAP default.map 3\ntick\ndump\n");
  EXPECT_EQ(dump["Soldiers"][0]["Skill"], 0);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(dump["Soldiers"][i]["Skill"], 4) << i;
}

// Without a runner that takes the list, the game keeps no record of its sounds: a long session
// must not grow a list nobody reads.
TEST_F(Headless, WithoutARunnerTheSoundsAreNotKept) {
  TMainForm form(Services(), Paths);
  ASSERT_TRUE(form.FormCreate());
  for (int i = 0; i < 5000; ++i) form.Env.PlaySample(1 + i % 9);
  EXPECT_TRUE(form.Sounds.Take().empty());
}

// The runner's device waits for the first render: a script that renders nothing never touches the
// display, and a display that cannot start at the first render ends the run as start-up would.
TEST_F(Headless, TheDeviceIsMadeAtTheFirstRender) {
  class TCountingDisplay : public NullDisplay {
   public:
    int Code = ResultOk;
    int Initializations = 0;
    int Initialize(const TDisplaySettings& s) override {
      ++Initializations;
      return Code != ResultOk ? Code : NullDisplay::Initialize(s);
    }
  } display;
  TPlatformServices services = Services();
  services.PowerDraw = &display;
  services.DeferDevice = true;
  const std::string png =
      (fs::temp_directory_path() / ("vorlax-first-render-" + std::to_string(::getpid()) + ".png")).string();
  auto run = [&](const std::string& lines, std::string& err) {
    std::istringstream script(lines);
    std::ostringstream out, errors;
    const int status = RunHeadless(services, Paths, script, out, errors);
    err = errors.str();
    return status;
  };
  std::string err;
  EXPECT_EQ(run("tick 3\ndump\n", err), 0) << err;
  EXPECT_EQ(display.Initializations, 0);

  // The null display cannot read its frame back (status 3), but it was made and drew the frame.
  EXPECT_EQ(run("tick\nrender " + png + "\n", err), 3);
  EXPECT_EQ(display.Initializations, 1);
  EXPECT_EQ(display.Counts.Presents, 1);

  display.Code = ResultVideoInitFailed;
  EXPECT_EQ(run("tick\nrender " + png + "\ntick\n", err), 1);
  EXPECT_EQ(err, "PowerDraw error: " + ResultText(ResultVideoInitFailed) + "\n");
  EXPECT_FALSE(fs::exists(png));
}

}  // namespace
}  // namespace vorlax
