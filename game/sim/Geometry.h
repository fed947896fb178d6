// Geometry shared by the simulation and the drawing: tiles of pixels, compass angles, distances,
// one collision-checked soldier step, turning.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "game/world/TypesUnit.h"

namespace vorlax {

struct TIntPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TIntPoint&, const TIntPoint&) = default;
};

// v rounded to the nearest whole number, halves to even, for |v| < 2^51 (in the default rounding
// mode), inline for the hot loops: adding and taking away 1.5 x 2^52 leaves v rounded to a whole
// number, much faster than a library call. Needs doubles evaluated as doubles (no excess
// precision, no fast-math reassociation).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not carry excess precision");
inline double RoundToWhole(double v) {
  constexpr double Magic = 6755399441055744.0;  // 1.5 x 2^52
  return (v + Magic) - Magic;
}

// Round to nearest, ties to even (the game's one float-to-integer conversion). Values beyond the
// 32-bit range saturate and NaN gives 0, so no conversion is ever undefined. Inline for the values
// play meets (|v| < 2^30, where the whole-number rounding above is exact), the rest in RoundFar.
int32_t RoundFar(double v);
inline int32_t Round(double v) {
  if (v > -0x1p30 && v < 0x1p30) return static_cast<int32_t>(RoundToWhole(v));
  return RoundFar(v);
}

// The pixel of world coordinate v, rounded to nearest, ties to even (in the default rounding
// mode, as RoundToWhole); a value far off every grid for NaN and for |v| >= 2^51. On x86-64 one
// conversion instruction does all of it (NaN and values beyond 64 bits give its "indefinite"
// value, the lowest 64-bit number).
inline int64_t PixelOf(double v) {
#if defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(v));
#else
  if (!(v > -0x1p51 && v < 0x1p51)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(RoundToWhole(v));
#endif
}

// Whether the tile holding world point (x, y), once each coordinate is rounded to a pixel as
// PixelToTile(Round(x)), PixelToTile(Round(y)) take it, is a wall; points off the grid are free
// (NaN included). A rounded pixel p lies on the grid for -15 <= p <= 2047 across and -15 <= p <=
// 1535 down (tile 1 runs from -15 to 15, since p div 16 truncates towards zero), which is exactly
// -15.5 < x < 2047.5 (and -15.5 < y < 1535.5) before rounding halves to even. Inline because
// projectiles, grenades and effects ask it thousands of times a tick.
inline bool WallAtPoint(const TMap& map, double x, double y) {
  const int64_t px = PixelOf(x), py = PixelOf(y);
  constexpr int64_t Before = TileSize - 1;  // pixels -15..-1 still lie on the grid
  if (static_cast<uint64_t>(px + Before) > static_cast<uint64_t>(WorldWidth - 1 + Before) ||
      static_cast<uint64_t>(py + Before) > static_cast<uint64_t>(WorldHeight - 1 + Before))
    return false;
  return map.WallBits.AtPixel(px, py);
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
void MoveSoldier(TMatch& M, TSoldier& s, int32_t dx, int32_t dy);
void TurnSoldier(TSoldier& s, uint8_t facing);

}  // namespace vorlax
