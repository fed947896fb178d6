// Geometry shared by the simulation and the drawing: tiles of pixels, compass angles, distances,
// one collision-checked soldier step, turning.
#pragma once

#include <cfloat>
#include <cstdint>

#include "game/world/TypesUnit.h"

namespace vorlax {

struct TIntPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TIntPoint&, const TIntPoint&) = default;
};

// Round to nearest, ties to even (the game's one float-to-integer conversion).
int32_t Round(double v);

// The same rounding for |v| < 2^51 (in the default rounding mode), inline for the hot loops:
// adding and taking away 1.5 x 2^52 leaves v rounded to a whole number, much faster than a library
// call. Needs doubles evaluated as doubles (no excess precision, no fast-math reassociation).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not carry excess precision");
inline double RoundToWhole(double v) {
  constexpr double Magic = 6755399441055744.0;  // 1.5 x 2^52
  return (v + Magic) - Magic;
}

// The grid cell holding world point (x, y) once each coordinate is rounded to a pixel, as
// PixelToTile(Round(x)), PixelToTile(Round(y)) give it, but 0-based (column 0..127, row 0..95);
// false when the point lies off the grid (NaN included). Inline because projectiles, grenades and
// effects ask it thousands of times a tick. A rounded pixel p lies on the grid for -15 <= p <=
// 2047 (tile 1 runs from -15 to 15, since p div 16 truncates towards zero), which is exactly
// -15.5 < x < 2047.5 before rounding halves to even.
inline bool CellOfPoint(double x, double y, int& col, int& row) {
  if (!(x > -15.5 && x < WorldWidth - 0.5 && y > -15.5 && y < WorldHeight - 0.5)) return false;
  const int px = static_cast<int>(RoundToWhole(x));
  const int py = static_cast<int>(RoundToWhole(y));
  col = (px > 0 ? px : 0) / TileSize;
  row = (py > 0 ? py : 0) / TileSize;
  return true;
}

// Whether the tile holding world point (x, y) is a wall; points off the grid are free.
inline bool WallAtPoint(const TMap& map, double x, double y) {
  int col, row;
  if (!CellOfPoint(x, y, col, row)) return false;
  return map.WallBits.At(col, row);
}

int32_t NonNegative(int32_t x);
// The 1-based tile of pixel p (0 and 255 for pixels far before or beyond the grid); p may be a sum
// made in 64 bits of a position and an offset, which no position can overflow.
uint8_t PixelToTile(int64_t p);
// a + b, held at the 32-bit ends instead of overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b);
double AddAngle(double a, double b);
int32_t Distance(TIntPoint p, TIntPoint q);
TIntPoint PolarPoint(int32_t x, int32_t y, int32_t d, int32_t a);
// Whether tile (x, y) lies inside the grid and is a wall; outside the grid is free.
bool IsWall(const TMap& map, int x, int y);
void MoveSoldier(TWorld& W, TSoldier& s, int32_t dx, int32_t dy);
void TurnSoldier(TSoldier& s, uint8_t facing);

}  // namespace vorlax
