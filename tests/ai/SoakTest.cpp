// Eight soldiers play themselves on every shipped map: bots get round the map, shots are fired,
// kills happen and the world keeps its rules all the way. scripts/soak.sh runs the same matches
// far longer.
#include <gtest/gtest.h>

#include "ai/MatchSoak.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

constexpr int64_t SoakTicks = 20000;

class SoakTest : public testing::TestWithParam<fs::path> {};

TEST_P(SoakTest, EightSoldiersPlayAMatch) {
  test::TMatchSoak soak(test::ReadWholeFile(GetParam()), 1);
  soak.Run(SoakTicks);
  const test::TSoakFigures& f = soak.Results();
  for (const std::string& fault : soak.Faults()) ADD_FAILURE() << fault;
  for (int n = 2; n <= SoldierCount; ++n) {
    // Every bot spends time alive and gets about: at least a few screens' width in all.
    EXPECT_GT(f.Soldiers[n].AliveTicks, SoakTicks / 4) << "bot " << n;
    EXPECT_GT(f.Soldiers[n].Moved, 4 * ScreenWidth) << "bot " << n;
  }
  EXPECT_GT(f.Shots, 0);
  EXPECT_GT(f.Kills, 0);
  EXPECT_GT(f.Deaths, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedMaps, SoakTest,
    testing::ValuesIn(test::ShippedMapTexts(fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps")),
    [](const testing::TestParamInfo<fs::path>& info) { return info.param.stem().string(); });

}  // namespace
}  // namespace vorlax
