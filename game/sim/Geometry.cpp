// Geometry shared by the simulation and the drawing: tiles of pixels, compass angles, distances,
// one collision-checked soldier step and turning a soldier round.
#include "game/sim/Geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorlax {

namespace {

constexpr double DegToRad = 3.14159265358979323846 / 180.0;

// The box of a soldier: 16 px wide and 34 px high, right and bottom edges tested inclusively.
constexpr int32_t BoxWidth = 16;
constexpr int32_t BoxHeight = 34;

// Tile column or row of a pixel for the collision test: p div 16 + 1, truncating towards zero.
// Done in 64 bits so that no position, however far off the world, can overflow.
int64_t TileOf(int64_t p) { return p / TileSize + 1; }

bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// Round for values at or beyond 2^30 and NaN: nearest, halves to even (the default rounding mode).
int32_t RoundFar(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t NonNegative(int32_t x) { return x > 0 ? x : 0; }

// The 1-based tile of pixel p: p div 16 + 1 truncating towards zero, negative results raised to 0,
// so pixels -15..15 give 1 and -16 gives 0. Pixels far beyond the world saturate at 255 instead of
// wrapping round to a tile inside the grid: every result above 128 (or 96 for rows) names no tile.
uint8_t PixelToTile(int64_t p) {
  const int64_t t = TileOf(p);
  if (t < 0) return 0;
  if (t > 255) return 255;
  return static_cast<uint8_t>(t);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t v = static_cast<int64_t>(a) + b;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// a + b wrapped into 0..360 by exactly one correction.
double AddAngle(double a, double b) {
  const double s = a + b;
  if (s < 0) return 360 - std::fabs(s);
  if (s >= 360) return s - 360;
  return s;
}

int32_t Distance(TIntPoint p, TIntPoint q) {
  const double dx = static_cast<double>(p.X) - q.X;
  const double dy = static_cast<double>(p.Y) - q.Y;
  return Round(std::sqrt(dx * dx + dy * dy));
}

// The point at distance d and compass angle a (0 up, 90 right, clockwise) from (x, y), built
// quadrant by quadrant with each offset rounded on its own.
TIntPoint PolarPoint(int32_t x, int32_t y, int32_t d, int32_t a) {
  const double dd = d;
  auto sinD = [](int32_t deg) { return std::sin(deg * DegToRad); };
  auto cosD = [](int32_t deg) { return std::cos(deg * DegToRad); };
  // Offsets are added saturating, so extreme arguments cannot overflow.
  if (a >= 0 && a < 90)
    return {SaturatingAdd(x, Round(dd * sinD(a))), SaturatingAdd(y, -Round(dd * cosD(a)))};
  if (a >= 90 && a < 180) {
    const int32_t b = a - 90;
    return {SaturatingAdd(x, Round(dd * cosD(b))), SaturatingAdd(y, Round(dd * sinD(b)))};
  }
  if (a >= 180 && a < 270) {
    const int32_t b = a - 180;
    return {SaturatingAdd(x, -Round(dd * sinD(b))), SaturatingAdd(y, Round(dd * cosD(b)))};
  }
  if (a >= 270 && a < 360) {
    const int32_t b = a - 270;
    return {SaturatingAdd(x, -Round(dd * cosD(b))), SaturatingAdd(y, -Round(dd * sinD(b)))};
  }
  return {x, y};
}

bool IsWall(const TMap& map, int x, int y) {
  if (x < 1 || x > MapWidth || y < 1 || y > MapHeight) return false;
  return map.WallBits.At(x - 1, y - 1);
}

// One step of a soldier: the whole step is made or, when any of the eight test points of the
// moved box lies in a wall tile, refused. A step that takes the box out of the world zeroes
// Health (the soldier dies on the next tick) but is still tested like any other; test points off
// the grid count as free, so a soldier can leave the world where no wall stands in the way.
// Pure vertical and pure horizontal steps keep Falling/FallSpeed and Walking up to date.
void MoveSoldier(TMatch& M, TSoldier& s, int32_t dx, int32_t dy) {
  const int64_t nx = static_cast<int64_t>(s.X) + dx;
  const int64_t ny = static_cast<int64_t>(s.Y) + dy;
  if (nx < 0 || nx + BoxWidth > WorldWidth || ny < 0 || ny + BoxHeight > WorldHeight) s.Health = 0;

  const int64_t xs[2] = {nx, nx + BoxWidth};
  const int64_t ys[4] = {ny, ny + 16, ny + 32, ny + BoxHeight};
  // A position beyond the 32-bit range (only reachable after months of falling) is refused.
  bool blocked = !FitsInt32(nx) || !FitsInt32(ny);
  for (int row = 0; row < 4 && !blocked; ++row) {
    for (int col = 0; col < 2 && !blocked; ++col) {
      const int64_t tx = TileOf(xs[col]);
      const int64_t ty = TileOf(ys[row]);
      if (tx >= 1 && tx <= MapWidth && ty >= 1 && ty <= MapHeight &&
          IsWall(M.Map, static_cast<int>(tx), static_cast<int>(ty)))
        blocked = true;
    }
  }
  if (!blocked) {
    s.X = static_cast<int32_t>(nx);
    s.Y = static_cast<int32_t>(ny);
  }

  if (dy > 0 && dx == 0) {
    if (!blocked) {
      s.State.Falling = true;
      if (s.FallSpeed < std::numeric_limits<int32_t>::max()) s.FallSpeed += 1;
    } else {
      s.State.Falling = false;
      s.FallSpeed = 0;
    }
  } else if (dx != 0 && dy == 0) {
    s.State.Walking = !blocked;
  }
}

// Faces the soldier to `facing` and mirrors its aim (360 - Angle, and 0 stays 0).
void TurnSoldier(TSoldier& s, uint8_t facing) {
  s.Facing = facing;
  s.Angle = AddAngle(-s.Angle, 360);
}

}  // namespace vorlax
