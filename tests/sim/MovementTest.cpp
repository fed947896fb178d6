// Soldier steps against walls and the world's edges, walking, gravity and jumps.
#include <gtest/gtest.h>

#include <vector>

#include "game/sim/Geometry.h"
#include "game/sim/Movement.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TilePx;

// A floor along row 40 from column 11 to 40, so a soldier standing on it has Y = 624 - 35.
using test::FloorRow;
using test::StandingY;
using test::FloorWorld;


TEST(Movement, StandingOnAFloorStaysPut) {
  auto W = FloorWorld(300);
  TSoldier& s = W->Soldiers[1];
  for (int i = 0; i < 10; ++i) {
    ApplyGravity(*W);
    EXPECT_EQ(s.Y, StandingY);
    EXPECT_EQ(s.FallSpeed, 0);
    EXPECT_FALSE(s.State.Falling);
  }
}

TEST(Movement, WalkingIntoAWallClosesTheGapExactly) {
  // A wall column at 30 above the floor: its first pixel is 464, so the right edge (X + 16, tested
  // inclusively) stops at 463 and the soldier at X = 447. On the left a wall column at 15 ends at
  // pixel 239, so the soldier stops at X = 240.
  constexpr int32_t RightLimit = TilePx(30) - 17;
  constexpr int32_t LeftLimit = TilePx(16);
  struct Case {
    int Gap;
    bool WalkingAfter;
  };
  for (const Case c : {Case{0, false}, {1, false}, {2, false}, {3, false}, {4, true}, {7, true}}) {
    for (int dir : {+1, -1}) {
      auto W = FloorWorld(0);
      PaintMap(W->Map, 30, FloorRow - 3, {"#", "#", "#"});
      PaintMap(W->Map, 15, FloorRow - 3, {"#", "#", "#"});
      TSoldier& s = W->Soldiers[1];
      s.X = dir > 0 ? RightLimit - c.Gap : LeftLimit + c.Gap;
      const int32_t expected = dir > 0 ? std::min(s.X + 4, RightLimit) : std::max(s.X - 4, LeftLimit);
      WalkSoldier(*W, s, dir);
      EXPECT_EQ(s.X, expected) << "gap " << c.Gap << " dir " << dir;
      EXPECT_EQ(s.State.Walking, c.WalkingAfter) << "gap " << c.Gap << " dir " << dir;
      EXPECT_EQ(s.Health, 100);
    }
  }
}

TEST(Movement, FallingFromRestFollowsTheGravityBandsAndLandsExactly) {
  auto W = FloorWorld(300);
  TSoldier& s = W->Soldiers[1];
  s.Y = 100;
  std::vector<int32_t> distances;
  int32_t last = s.Y;
  for (int i = 0; i < 9; ++i) {
    ApplyGravity(*W);
    distances.push_back(s.Y - last);
    last = s.Y;
    EXPECT_TRUE(s.State.Falling);
  }
  EXPECT_EQ(distances, (std::vector<int32_t>{2, 2, 2, 4, 6, 6, 8, 8, 8}));
  for (int i = 0; i < 100; ++i) ApplyGravity(*W);
  EXPECT_EQ(s.Y, StandingY);
  EXPECT_EQ(s.FallSpeed, 0);
  EXPECT_FALSE(s.State.Falling);
}

TEST(Movement, WalkingOffALedgeFalls) {
  // The floor ends at column 40 (last pixel 639): from X = 636 the soldier walks right off it.
  auto W = FloorWorld(636);
  TSoldier& s = W->Soldiers[1];
  std::vector<int32_t> distances;
  for (int i = 0; i < 8; ++i) {
    WalkSoldier(*W, s, +1);
    const int32_t before = s.Y;
    ApplyGravity(*W);
    distances.push_back(s.Y - before);
  }
  // The first walk puts the left edge at 640, past the floor's last pixel 639.
  EXPECT_EQ(distances, (std::vector<int32_t>{2, 2, 2, 4, 6, 6, 8, 8}));
}

TEST(Movement, AnUnobstructedJumpRises81PixelsOver15Ticks) {
  auto W = FloorWorld(300);
  TSoldier& s = W->Soldiers[1];
  s.JumpTime = 15;
  s.State.Jumping = true;
  std::vector<int32_t> rises;
  for (int i = 0; i < 15; ++i) {
    const int32_t before = s.Y;
    ApplyGravity(*W);  // the world's order: gravity (skipped while jumping), then the rise
    ApplyJumps(*W);
    rises.push_back(before - s.Y);
  }
  EXPECT_EQ(rises, (std::vector<int32_t>{9, 9, 9, 9, 7, 7, 7, 7, 4, 4, 4, 2, 2, 1, 0}));
  EXPECT_EQ(s.Y, StandingY - 81);
  EXPECT_EQ(s.JumpTime, 0);
  EXPECT_FALSE(s.State.Jumping);
  // Gravity takes over on the next tick and brings the soldier back to the floor.
  ApplyGravity(*W);
  EXPECT_EQ(s.Y, StandingY - 79);
  for (int i = 0; i < 40; ++i) ApplyGravity(*W);
  EXPECT_EQ(s.Y, StandingY);
}

TEST(Movement, AJumpUnderALowCeilingStaysPutThenFalls) {
  auto W = FloorWorld(300);
  TSoldier& s = W->Soldiers[1];
  // A ceiling tile whose bottom pixel row is just above the head, and no floor under the feet
  // (taken away after take-off, as the editor may do).
  const int headRow = PixelToTile(s.Y);
  PaintMap(W->Map, PixelToTile(s.X), headRow - 1, {"##"});
  PaintMap(W->Map, 11, FloorRow, {"..............................."});
  s.Y = TilePx(headRow);  // flush under the ceiling
  const int32_t y0 = s.Y;
  s.JumpTime = 15;
  s.State.Jumping = true;
  for (int i = 0; i < 15; ++i) {
    ApplyGravity(*W);
    ApplyJumps(*W);
    EXPECT_EQ(s.Y, y0) << "tick " << i;
    EXPECT_EQ(s.JumpTime, 14 - i);
  }
  EXPECT_FALSE(s.State.Jumping);
  ApplyGravity(*W);
  EXPECT_EQ(s.Y, y0 + 2);
  EXPECT_TRUE(s.State.Falling);
}

TEST(Movement, LeavingTheWorldZeroesHealth) {
  auto W = test::RunningWorld();
  TSoldier& s = W->Soldiers[1];
  struct Case {
    int32_t X, Y, Dx, Dy;
    bool Dies;
  };
  for (const Case c : {Case{0, 500, -1, 0, true},   // left edge
                       {1, 500, -1, 0, false},      // reaches x 0: still inside
                       {2031, 500, 1, 0, false},    // right edge at pixel 2048: inside
                       {2032, 500, 1, 0, true},     // right edge at pixel 2049
                       {500, 0, 0, -1, true},       // top
                       {500, 1501, 0, 1, false},    // bottom edge at pixel 1536: inside
                       {500, 1502, 0, 1, true}}) {  // bottom edge at pixel 1537
    s.X = c.X;
    s.Y = c.Y;
    s.Health = 100;
    MoveSoldier(*W, s, c.Dx, c.Dy);
    EXPECT_EQ(s.Health, c.Dies ? 0 : 100) << c.X << "," << c.Y << " by " << c.Dx << "," << c.Dy;
    // Test points off the grid count as free: with no wall near, every step is made.
    EXPECT_EQ(s.X, c.X + c.Dx);
    EXPECT_EQ(s.Y, c.Y + c.Dy);
  }
}

TEST(Movement, AWallStillBlocksAStepThatLeavesTheWorld) {
  auto W = test::RunningWorld();
  TSoldier& s = W->Soldiers[1];
  // Column 1 of rows 31..34 is wall; a step to x -1 tests column 1 (-1 div 16 + 1 = 1).
  PaintMap(W->Map, 1, 31, {"#", "#", "#", "#"});
  s.X = 0;
  s.Y = TilePx(31);
  MoveSoldier(*W, s, -1, 0);
  EXPECT_EQ(s.Health, 0);
  EXPECT_EQ(s.X, 0);
  EXPECT_FALSE(s.State.Walking);
}

TEST(Movement, DiagonalAndUpwardStepsKeepTheFlags) {
  auto W = test::RunningWorld();
  TSoldier& s = W->Soldiers[1];
  s.State = {true, true, false};
  s.FallSpeed = 7;
  MoveSoldier(*W, s, 1, 1);
  MoveSoldier(*W, s, 0, -1);
  EXPECT_TRUE(s.State.Walking);
  EXPECT_TRUE(s.State.Falling);
  EXPECT_EQ(s.FallSpeed, 7);
  EXPECT_EQ(s.X, 501);
  EXPECT_EQ(s.Y, 500);
}

TEST(Movement, WalkingAnimationCyclesThroughFourteenFrames) {
  auto W = test::RunningWorld();
  TSoldier& s = W->Soldiers[1];
  s.State.Walking = true;
  s.WalkFrame = 12;
  AnimateWalking(*W);
  EXPECT_EQ(s.WalkFrame, 13);
  AnimateWalking(*W);
  EXPECT_EQ(s.WalkFrame, 0);
  AnimateWalking(*W);
  EXPECT_EQ(s.WalkFrame, 1);
  s.State.Walking = false;
  AnimateWalking(*W);
  EXPECT_EQ(s.WalkFrame, 0);
  // Every record is animated, inactive ones included (they were reset to frame 1).
  EXPECT_EQ(W->Soldiers[8].WalkFrame, 0);
}

}  // namespace
}  // namespace vorlax
