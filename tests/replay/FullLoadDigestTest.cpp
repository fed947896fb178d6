// The heaviest fight the game can see plays out exactly as it always has: the shortcuts the tick
// takes through a full load (the swept-box test before the body boxes, a full pool answering at
// once) change no result. The pin is the match digest after 3,200 ticks of the full load; a
// change to the rules or to the shared match's fields moves it, and it is then taken again.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/StateDigest.h"
#include "sim/FullLoad.h"

namespace vorlax {
namespace {

TEST(FullLoadDigest, ThreeThousandTwoHundredTicksEndInThePinnedMatch) {
  test::TFullLoad load;
  for (int t = 0; t < 3200; ++t) {
    load.Run();
    load.Stage();
  }
  EXPECT_EQ(MatchDigest(*load.Sim.W), uint64_t{10763236043260793467u});
}

}  // namespace
}  // namespace vorlax
