// The drawing routines, quad builders, number formats and the laser sight's walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/present/DrawRoutines.h"
#include "game/present/Hud.h"
#include "game/present/WorldLayers.h"
#include "game/sim/Geometry.h"
#include "present/PresentSupport.h"

namespace vorlax {
namespace {

using test::Rect;

TEST(AngleUnits, DegreesBecomeRoundedTwoHundredFiftyFifths) {
  EXPECT_EQ(AngleUnits(0), 0);
  EXPECT_EQ(AngleUnits(90), 64);    // 63.75
  EXPECT_EQ(AngleUnits(180), 128);  // 127.5, the tie goes to the even 128
  EXPECT_EQ(AngleUnits(270), 191);  // 191.25
  EXPECT_EQ(AngleUnits(359), 254);
  EXPECT_EQ(AngleUnits(1.0), 1);  // 0.708
  EXPECT_EQ(AngleUnits(0.7), 0);  // 0.496
}

// The fast double path gives exactly what the division in extended precision gives, on every
// kind of angle a sprite can carry: whole and half degrees (ties such as 12 degrees' 8.5 among
// them), the fractions drawn between two ticks, values a hair off a half, far-off values and NaN.
TEST(AngleUnits, AgreesWithTheExtendedDivisionEverywhere) {
  const auto extended = [](double d) { return RoundWideL(static_cast<long double>(d) / 360 * 255); };
  std::vector<double> angles;
  for (int i = -7200; i <= 7200; ++i) angles.push_back(i / 10.0);
  for (int i = -720; i <= 720; ++i) angles.push_back(i / 2.0);
  for (int k = -300; k <= 300; ++k) {
    const double tie = (k + 0.5) * 360 / 255;
    angles.insert(angles.end(), {tie, std::nextafter(tie, 1e9), std::nextafter(tie, -1e9)});
  }
  uint64_t x = 88172645463325252u;  // xorshift: arbitrary doubles of every exponent
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    angles.push_back(static_cast<double>(static_cast<int64_t>(x)) / static_cast<double>(uint64_t{1} << (x % 64)));
  }
  angles.insert(angles.end(), {1e15, -1e15, 1e300, std::nan(""), INFINITY, -INFINITY});
  for (const double d : angles) ASSERT_EQ(AngleUnits(d), extended(d)) << d;
}

TEST(RotatedScaledSquare, ExplosionAtAgeZeroIsTwelvePixelsAcross) {
  TQuad q;
  ASSERT_TRUE(RotatedScaledSquare(500, 400, 32, 32, 16, 16, 0, 100, q));
  EXPECT_EQ(q, Rect(494, 394, 12, 12));  // 32 x 100 div 256 = 12, centre 16 x 100 div 256 = 6
}

TEST(RotatedScaledSquare, TurnsClockwiseAboutTheRotationCentre) {
  TQuad q;
  // A 4 x 1 pattern about (2, 0): a quarter turn stands it up, the top-left corner going right.
  ASSERT_TRUE(RotatedScaledSquare(100, 100, 4, 1, 2, 0, 64, 256, q));
  EXPECT_EQ(q.P[0], (TPoint{100, 98}));
  EXPECT_EQ(q.P[1], (TPoint{100, 102}));
  EXPECT_EQ(q.P[2], (TPoint{99, 102}));
  EXPECT_EQ(q.P[3], (TPoint{99, 98}));
  // A half turn mirrors it about the centre; 256 units are a whole turn again.
  ASSERT_TRUE(RotatedScaledSquare(100, 100, 4, 1, 2, 0, 128, 256, q));
  EXPECT_EQ(q.P[0], (TPoint{102, 100}));
  EXPECT_EQ(q.P[2], (TPoint{98, 99}));
  ASSERT_TRUE(RotatedScaledSquare(100, 100, 4, 1, 2, 0, 256, 256, q));
  EXPECT_EQ(q, Rect(98, 100, 4, 1));
  // An eighth of a turn: corners rounded one by one.
  ASSERT_TRUE(RotatedScaledSquare(0, 0, 32, 32, 16, 16, 32, 256, q));
  EXPECT_EQ(q.P[0], (TPoint{0, -23}));
  EXPECT_EQ(q.P[1], (TPoint{23, 0}));
  EXPECT_EQ(q.P[2], (TPoint{0, 23}));
  EXPECT_EQ(q.P[3], (TPoint{-23, 0}));
}

TEST(RotatedScaledSquare, ScalesWithIntegerDivision) {
  TQuad q;
  // S = 50: 32 x 50 div 256 = 6, centre 16 x 50 div 256 = 3.
  ASSERT_TRUE(RotatedScaledSquare(10, 10, 32, 32, 16, 16, 0, 50, q));
  EXPECT_EQ(q, Rect(7, 7, 6, 6));
  // S = 300: 37 across, centre 18.
  ASSERT_TRUE(RotatedScaledSquare(10, 10, 32, 32, 16, 16, 0, 300, q));
  EXPECT_EQ(q, Rect(-8, -8, 37, 37));
}

TEST(RotatedScaledSquare, CullsOnlyWhatCannotReachTheScreen) {
  TQuad q;
  // A 32 px square centred 15 px left of the screen still shows its right edge.
  EXPECT_TRUE(RotatedScaledSquare(-15, 300, 32, 32, 16, 16, 0, 256, q));
  EXPECT_TRUE(RotatedScaledSquare(1024 + 15, 300, 32, 32, 16, 16, 0, 256, q));
  // Turned by an eighth, its corners reach about 23 px from the centre.
  EXPECT_TRUE(RotatedScaledSquare(-22, 300, 32, 32, 16, 16, 32, 256, q));
  EXPECT_FALSE(RotatedScaledSquare(-60, 300, 32, 32, 16, 16, 32, 256, q));
  EXPECT_FALSE(RotatedScaledSquare(300, 768 + 60, 32, 32, 16, 16, 0, 256, q));
  // A huge scale from a damaged effect is not placed at all.
  EXPECT_FALSE(RotatedScaledSquare(300, 300, 32, 32, 16, 16, 0, int64_t{1} << 40, q));
}

TEST(Visibility, RectanglesAndLines) {
  EXPECT_TRUE(RectVisible(0, 0, 16, 16));
  EXPECT_TRUE(RectVisible(-15, -15, 16, 16));
  EXPECT_TRUE(RectVisible(1023, 767, 16, 16));
  EXPECT_FALSE(RectVisible(-40, 0, 16, 16));
  EXPECT_FALSE(RectVisible(1030, 0, 16, 16));
  EXPECT_FALSE(RectVisible(0, -FarAway, 16, 16));
  EXPECT_TRUE(LineVisible(-100, 5, 5000, 5));
  EXPECT_FALSE(LineVisible(-100, -5, 5000, -5));
}

TEST(RoundWide, NearestEvenAndSaturating) {
  for (double v : {2.5, 3.5, -2.5, -3.5, 0.5, -0.5, 1.4999999999999998, 123456.5, -7.49, 1e11 + 0.5,
                   2e11 - 1.5, -3e11 + 0.5}) {
    EXPECT_EQ(RoundWide(v), static_cast<int64_t>(std::nearbyint(v))) << v;
    EXPECT_EQ(RoundWideL(v), static_cast<int64_t>(std::nearbyint(v))) << v;
  }
  EXPECT_EQ(RoundWideL(0.49999999999999999999L), 0);
  EXPECT_EQ(RoundWide(1e30), FarAway);
  EXPECT_EQ(RoundWide(-1e30), -FarAway);
  EXPECT_EQ(RoundWide(std::nan("")), -FarAway);
  EXPECT_EQ(RoundWideL(static_cast<long double>(std::nan(""))), -FarAway);
}

TEST(BarPattern, FillsNinetyNinthsOfTheMaximum) {
  struct Case {
    int32_t Value, Maximum, Pattern;
  };
  const Case cases[] = {
      {100, 100, 99},  {1, 100, 0}, {-20, 100, 0}, {1000, 1000, 99},
      {505, 1000, 49}, {5, 5, 99},  {4, 5, 79},    {0, 5, 0},
      {3, 0, 0},       {0, 0, 0},   {1, 3, 33},    {2000000000, 1, 1000000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarPattern(c.Value, c.Maximum), c.Pattern) << c.Value << "/" << c.Maximum;
}

TEST(FormatSeconds, OneDecimalWithAPoint) {
  struct Case {
    int32_t Ticks;
    int Fps;
    const char* Text;
  };
  const Case cases[] = {
      {200, 35, "5.7"}, {200, 15, "13.3"}, {0, 35, "0.0"},  {45, 10, "4.5"},
      {21, 20, "1.1"},  {1, 20, "0.1"},    {35, 35, "1.0"}, {2147483647, 1, "2147483647.0"},
  };
  for (const Case& c : cases) {
    char buf[32];
    EXPECT_EQ(FormatSeconds(c.Ticks, c.Fps, buf, sizeof buf), c.Text) << c.Ticks << "/" << c.Fps;
  }
  char buf[32];
  EXPECT_EQ(FormatSeconds(5, 0, buf, sizeof buf), "inf");  // no crash for a rate of 0
}

TEST(LaserSight, WalkMatchesPolarPointInEveryDirection) {
  for (int32_t dir = 0; dir < 360; ++dir) {
    TLaserSight s;
    ASSERT_TRUE(StartLaserSight(1000, 700, dir, s));
    for (int32_t d = 0; d <= 3000; d += (d < 40 ? 1 : 7)) {
      int32_t x, y;
      s.At(d, x, y);
      const TIntPoint p = PolarPoint(1000, 700, d, dir);
      ASSERT_EQ(x, p.X) << dir << " " << d;
      ASSERT_EQ(y, p.Y) << dir << " " << d;
    }
  }
}

TEST(LaserSight, DirectionsThatAreNoCompassAngle) {
  TLaserSight s;
  // 359.6 rounds to 360, the same direction as 0 (straight up).
  ASSERT_TRUE(StartLaserSight(100, 100, 359.6, s));
  EXPECT_EQ(s.Direction, 0);
  EXPECT_FALSE(StartLaserSight(100, 100, std::nan(""), s));
  EXPECT_FALSE(StartLaserSight(100, 100, 1e300, s));
  EXPECT_FALSE(StartLaserSight(int64_t{1} << 40, 100, 90, s));
}

TEST(LaserSight, StopsAtTheFirstWallOrTheWorldEdge) {
  auto W = std::make_unique<TWorld>();
  TLaserSight s;
  // From x = 100 going right, the first pixel of column 8 (x 112) is 12 px away.
  SetWall(W->Map, 8, 7, true);
  ASSERT_TRUE(StartLaserSight(100, 100, 90, s));
  EXPECT_EQ(WalkLaserSight(W->Map, s), 12);
  // Going left there is no wall: it stops at x = -16, whose tile number is 0.
  ASSERT_TRUE(StartLaserSight(100, 100, 270, s));
  EXPECT_EQ(WalkLaserSight(W->Map, s), 116);
  // A wall right at the origin stops the walk at the first distance looked at.
  ASSERT_TRUE(StartLaserSight(115, 100, 90, s));
  EXPECT_EQ(WalkLaserSight(W->Map, s), 5);
}

TEST(TextBuffer, CutsAtItsCapacity) {
  TTextBuffer<8> b;
  b << "abc" << int64_t{-42} << "xyz";
  EXPECT_EQ(b.View(), "abc-42xy");
}

TEST(RecordingDisplay, TexturesGetIncreasingIds) {
  RecordingDisplay d;
  const uint8_t px[4] = {1, 2, 3, 4};
  EXPECT_EQ(d.CreateTexture(1, 1, px), 0);
  EXPECT_EQ(d.CreateTexture(1, 1, px), 1);
  EXPECT_EQ(d.CreateTexture(0, 1, px), -1);
  int init = 0, done = 0;
  d.OnInitDevice = [&] { return ++init, 0; };
  d.OnDoneDevice = [&] { ++done; };
  EXPECT_EQ(d.CreateDevice(), 0);
  d.Finalize();
  d.Finalize();
  EXPECT_EQ(init, 1);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace vorlax
