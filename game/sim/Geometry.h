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

// The tile column or row holding world coordinate p once rounded to a pixel, PixelToTile(Round(p)),
// for every coordinate near the world; coordinates far off it, and NaN, give 0, which names no
// tile. Inline because projectiles, grenades and effects ask it thousands of times a tick.
inline int TileOfPoint(double p) {
  if (!(p > -1e6 && p < 1e6)) return 0;
  const int t = static_cast<int>(RoundToWhole(p)) / TileSize + 1;
  return t < 0 ? 0 : t;
}

// Whether the tile holding world point (x, y) is a wall; points off the grid are free.
inline bool WallAtPoint(const TMap& map, double x, double y) {
  const int cx = TileOfPoint(x);
  const int cy = TileOfPoint(y);
  if (cx < 1 || cx > MapWidth || cy < 1 || cy > MapHeight) return false;
  return map.Tiles.Items[static_cast<std::size_t>(cx - 1)].Items[static_cast<std::size_t>(cy - 1)].Wall;
}
int32_t NonNegative(int32_t x);
uint8_t PixelToTile(int32_t p);
double AddAngle(double a, double b);
int32_t Distance(TIntPoint p, TIntPoint q);
TIntPoint PolarPoint(int32_t x, int32_t y, int32_t d, int32_t a);
// Whether tile (x, y) lies inside the grid and is a wall; outside the grid is free.
bool IsWall(const TMap& map, int x, int y);
void MoveSoldier(TWorld& W, TSoldier& s, int32_t dx, int32_t dy);
void TurnSoldier(TSoldier& s, uint8_t facing);

}  // namespace vorlax
