// Tiles of pixels, angles, distances, compass points and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/sim/Geometry.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

// Pins down the number and grid helpers by comparing their results with values worked out by hand.
// Most tests walk a table of inputs and expected results and print the failing input, so a broken
// row can be found without a debugger. The tests share no state and can run in any order. Together
// they fix the conventions that callers lean on: ties round to even, results clamp at the ends of
// their range, tiles count from 1, and angles run clockwise from straight up.
TEST(Geometry, RoundGoesToNearestAndHalvesToEven) {
  struct Case {
    double In;
    int32_t Out;
  };
  for (const Case c : {Case{0.5, 0},
                       {1.5, 2},
                       {2.5, 2},
                       {-0.5, 0},
                       {-1.5, -2},
                       {-2.5, -2},
                       {2.4999, 2},
                       {2.5001, 3},
                       {-7.6, -8}}) {
    EXPECT_EQ(Round(c.In), c.Out) << c.In;
  }
  // Out of range and NaN never make an undefined conversion.
  EXPECT_EQ(Round(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Round(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Round(std::nan("")), 0);
  // Either side of 2^30, where the quick rounding hands over to the library's, and at the 32-bit
  // ends: the same nearest whole number, halves to even, saturating past the ends.
  constexpr double Edge = 1073741824.0;  // 2^30
  // Edge - 0.5 is 1073741823.5, a tie whose even neighbour is 1073741824, while Edge - 1.5 ties
  // down to 1073741822. At the top, 2147483647.5 would round to 2147483648, one more than fits, so
  // it is held at 2147483647. At the bottom, -2147483648.5 rounds to the even -2147483648, which
  // still fits.
  for (const Case c : {Case{Edge - 0.5, 1073741824},
                       {Edge - 1.5, 1073741822},
                       {Edge - 0.75, 1073741823},
                       {Edge, 1073741824},
                       {Edge + 0.5, 1073741824},
                       {Edge + 1.5, 1073741826},
                       {-Edge + 0.5, -1073741824},
                       {-Edge - 0.5, -1073741824},
                       {-Edge - 1.5, -1073741826},
                       {2147483646.5, 2147483646},
                       {2147483647.0, 2147483647},
                       {2147483647.5, 2147483647},
                       {-2147483648.5, -2147483647 - 1},
                       {std::numeric_limits<double>::infinity(), 2147483647},
                       {-std::numeric_limits<double>::infinity(), -2147483647 - 1}}) {
    // Without std::fixed the default six digits would print neighbouring inputs near 2^30 alike.
    EXPECT_EQ(Round(c.In), c.Out) << std::fixed << c.In;
  }
}

TEST(Geometry, NonNegative) {
  EXPECT_EQ(NonNegative(5), 5);
  EXPECT_EQ(NonNegative(0), 0);
  EXPECT_EQ(NonNegative(-3), 0);
}

TEST(Geometry, SaturatingAddHoldsAtThe32BitEnds) {
  struct Case {
    int32_t A, B, Sum;
  };
  // The last row but two stays in range: the two extremes cancel to -1, so opposite signs must not
  // trigger the clamp. INT32_MAX - 1 plus 1 reaches the end exactly, without passing it.
  for (const Case c : {Case{2, 3, 5},
                       {-2, -3, -5},
                       {INT32_MAX, 1, INT32_MAX},
                       {INT32_MAX - 1, 1, INT32_MAX},
                       {INT32_MIN, -1, INT32_MIN},
                       {INT32_MIN, INT32_MAX, -1},
                       {INT32_MAX, INT32_MAX, INT32_MAX}}) {
    EXPECT_EQ(SaturatingAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
  }
}

TEST(Geometry, PixelToTileTruncatesTowardsZero) {
  struct Case {
    int32_t Pixel;
    int Tile;
  };
  // The tile is pixel / 16 + 1 with the division truncating, so -15 / 16 is 0 and lands in tile 1,
  // whereas -16 gives -1 + 1 = 0. Results below 0 are held there: -1000 would otherwise give -61.
  for (const Case c : {Case{-1, 1},
                       {-15, 1},
                       {-16, 0},
                       {-17, 0},
                       {-1000, 0},
                       {0, 1},
                       {15, 1},
                       {16, 2},
                       {31, 2},
                       {2047, 128},
                       {2048, 129},
                       {1535, 96},
                       {1536, 97}}) {
    EXPECT_EQ(PixelToTile(c.Pixel), c.Tile) << c.Pixel;
  }
  // Far beyond the world the tile saturates instead of wrapping round into the grid.
  EXPECT_EQ(PixelToTile(4096), 255);
  EXPECT_EQ(PixelToTile(std::numeric_limits<int32_t>::max()), 255);
  EXPECT_EQ(PixelToTile(std::numeric_limits<int32_t>::min()), 0);
  // A position and an offset summed in 64 bits beyond the 32-bit range.
  EXPECT_EQ(PixelToTile(int64_t{std::numeric_limits<int32_t>::max()} + 12), 255);
  // Cut to 32 bits, this sum would wrap to a large positive pixel and give 255 instead of 0.
  EXPECT_EQ(PixelToTile(int64_t{std::numeric_limits<int32_t>::min()} - 12), 0);
}

TEST(Geometry, AddAngleWrapsOnce) {
  struct Case {
    double A, B, Sum;
  };
  // A sum below 0 gains 360 and one of 360 or more loses it: -90 becomes 270, 350 + 20 becomes 10,
  // and exactly 360 becomes 0.
  for (const Case c : {Case{-90, 0, 270},
                       {350, 20, 10},
                       {-0.0, 360, 0},
                       {10, 20, 30},
                       {359.5, 0.5, 0},
                       {-45, 360, 315},
                       {0, 0, 0}}) {
    EXPECT_DOUBLE_EQ(AddAngle(c.A, c.B), c.Sum) << c.A << " + " << c.B;
  }
}

TEST(Geometry, DistanceIsRounded) {
  EXPECT_EQ(Distance({0, 0}, {3, 4}), 5);
  EXPECT_EQ(Distance({0, 0}, {1, 1}), 1);
  // The root of 18 is about 4.24, so 4.
  EXPECT_EQ(Distance({0, 0}, {3, 3}), 4);
  EXPECT_EQ(Distance({10, 10}, {10, 10}), 0);
  EXPECT_EQ(Distance({-5, 0}, {5, 0}), 10);
  // Far-apart points do not overflow.
  EXPECT_EQ(Distance({std::numeric_limits<int32_t>::min(), 0}, {std::numeric_limits<int32_t>::max(), 0}),
            std::numeric_limits<int32_t>::max());
}

TEST(Geometry, PolarPointQuadrants) {
  struct Case {
    int32_t D, A;
    TIntPoint Out;
  };
  // Y grows downwards, so angle 0 subtracts from Y and 90 adds to X. For distance 100 at 30
  // degrees, X is 100 + 50 and Y is 100 - 86.6, rounded to 13. Angles 360 and -1 are not wrapped:
  // they give the centre itself.
  for (const Case c : {Case{10, 0, {100, 90}},
                       {10, 90, {110, 100}},
                       {10, 180, {100, 110}},
                       {10, 270, {90, 100}},
                       {10, 45, {107, 93}},
                       {10, 135, {107, 107}},
                       {10, 225, {93, 107}},
                       {10, 315, {93, 93}},
                       {100, 30, {150, 13}},
                       {100, 120, {187, 150}},
                       {10, 360, {100, 100}},
                       {10, -1, {100, 100}}}) {
    const TIntPoint p = PolarPoint(100, 100, c.D, c.A);
    EXPECT_EQ(p, c.Out) << "d " << c.D << " a " << c.A << " gave " << p.X << "," << p.Y;
  }
}

TEST(Geometry, IsWallOutsideTheGridIsFree) {
  auto W = test::RunningWorld();
  SetWall(W->Map, 1, 1, true);
  SetWall(W->Map, 128, 96, true);
  EXPECT_TRUE(IsWall(W->Map, 1, 1));
  EXPECT_TRUE(IsWall(W->Map, 128, 96));
  EXPECT_FALSE(IsWall(W->Map, 2, 1));
  // These include 0 and 255, the values PixelToTile clamps to, so a position far off the map reads
  // as free.
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {129, 96}, {128, 97}, {-5, -5}, {255, 255}})
    EXPECT_FALSE(IsWall(W->Map, x, y)) << x << "," << y;
}

TEST(Geometry, TurnSoldierMirrorsTheAim) {
  TSoldier s;
  s.Angle = 0;
  TurnSoldier(s, 1);
  EXPECT_EQ(s.Facing, 1);
  // The mirror of 0 has to stay 0, not become 360.
  EXPECT_DOUBLE_EQ(s.Angle, 0);
  s.Angle = 30;
  TurnSoldier(s, 0);
  EXPECT_EQ(s.Facing, 0);
  // Mirrored about the vertical: 360 - 30.
  EXPECT_DOUBLE_EQ(s.Angle, 330);
}

}  // namespace
}  // namespace vorlax
