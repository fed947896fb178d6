// The digests of fought matches, pinned: a replay and every machine of a game played together
// compare these values, so a change to what is fed, or in which order, must show here.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/world/StateDigest.h"
#include "net/FoughtMatch.h"

namespace vorlax {
namespace {

TEST(StateDigest, FoughtMatchesKeepTheirDigests) {
  const struct {
    uint64_t Seed;
    int64_t Ticks;
    const char* Map;
    uint64_t Match, State;
  } cases[] = {
      {7, 3000, "arena", 0x4983e1fa7afc541e, 0x269a370dd1a98c88},
      {20240611, 1500, "towers", 0x814862694acb93ea, 0x9dc20315ab37d30e},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Map << " seed " << c.Seed);
    const auto soak = test::FoughtMatch(c.Seed, c.Ticks, c.Map);
    const TWorld& W = soak->World();
    EXPECT_GT(soak->Results().Kills, 0) << "the match was fought";
    std::printf("%s: match %#llx state %#llx\n", c.Map, static_cast<unsigned long long>(MatchDigest(W)),
                static_cast<unsigned long long>(StateDigest(W, 35)));
    EXPECT_EQ(MatchDigest(W), c.Match);
    EXPECT_EQ(StateDigest(W, 35), c.State);
  }
}

}  // namespace
}  // namespace vorlax
