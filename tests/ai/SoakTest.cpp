// Eight soldiers play themselves on every shipped map: bots get round the map, shots are fired,
// kills happen and the world keeps its rules all the way. scripts/soak.sh runs the same matches
// far longer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/MatchSoak.h"
#include "game/world/BotProfiles.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

constexpr int64_t SoakTicks = 20000;

class SoakTest : public testing::TestWithParam<fs::path> {};

// How many lines of the message log are a bot's line for `event` ("Dead", "Kill", "Respawn").
int ChatLines(const TWorld& W, const char* event) {
  std::set<std::string> said;
  for (int k = 1; k <= BotProfileCount; ++k) {
    const TBotChat& chat = W.BotChat[k];
    const auto& lines = std::string(event) == "Dead"   ? chat.Dead
                        : std::string(event) == "Kill" ? chat.Kill
                                                       : chat.Respawn;
    for (const TLine& line : lines) said.insert(W.Soldiers[k + 1].Name.Str() + " : " + line.Str());
  }
  int n = 0;
  for (const std::string& line : W.Console.Log) n += said.count(line) > 0;
  return n;
}

TEST_P(SoakTest, EightSoldiersPlayAMatch) {
  test::TMatchSoak soak(test::ReadWholeFile(GetParam()), 1);
  TDiskFiles files(TGamePaths{VORLAX_BINARY_DIR "/Data"});
  LoadBotProfiles(soak.World(), files);
  soak.Run(SoakTicks);
  const test::TSoakFigures& f = soak.Results();
  for (const std::string& fault : soak.Faults()) ADD_FAILURE() << fault;
  for (int n = 2; n <= SoldierCount; ++n) {
    // Every bot spends time alive and gets about: at least a few screens' width in all.
    EXPECT_GT(f.Soldiers[n].AliveTicks, SoakTicks / 4) << "bot " << n;
    EXPECT_GT(f.Soldiers[n].Moved, 4 * ScreenWidth) << "bot " << n;
  }
  // Nobody hangs in one spot for long (a jump under a ceiling that starts again at once, a pit).
  EXPECT_LT(f.WorstBotStuckShare(), 0.05);
  EXPECT_GT(f.Shots, 0);
  EXPECT_GT(f.Kills, 0);
  EXPECT_GT(f.Deaths, 0);
  // The bots speak: on every spawn, on every kill they make and every death they suffer.
  EXPECT_GE(ChatLines(soak.World(), "Respawn"), 7);
  EXPECT_GT(ChatLines(soak.World(), "Kill"), 0);
  EXPECT_GT(ChatLines(soak.World(), "Dead"), 0);
}

// Eight bots of level 5, no one playing: they get round the map with no one stuck for long, every
// death is a kill booked to a killer (no one falls out of the world or into a pit for ever), and
// the world keeps its rules.
TEST_P(SoakTest, EightLevelFiveBotsPlayAMatch) {
  test::TMatchSoak soak(test::ReadWholeFile(GetParam()), 1, false, HighestSkill);
  soak.Run(SoakTicks);
  const test::TSoakFigures& f = soak.Results();
  for (const std::string& fault : soak.Faults()) ADD_FAILURE() << fault;
  for (int n = 1; n <= SoldierCount; ++n) {
    EXPECT_GT(f.Soldiers[n].AliveTicks, SoakTicks / 4) << "bot " << n;
    EXPECT_GT(f.Soldiers[n].Moved, 4 * ScreenWidth) << "bot " << n;
  }
  EXPECT_LT(f.WorstBotStuckShare(), 0.05);
  EXPECT_LT(f.StuckShare(1), 0.05);
  EXPECT_GT(f.Kills, 20);
  EXPECT_EQ(f.Kills, f.Deaths);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedMaps, SoakTest,
    testing::ValuesIn(test::ShippedMapTexts(fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps")),
    [](const testing::TestParamInfo<fs::path>& info) { return info.param.stem().string(); });

}  // namespace
}  // namespace vorlax
