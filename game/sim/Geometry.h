// Geometry shared by the simulation and the drawing: tiles of pixels, compass angles, distances,
// one collision-checked soldier step, turning.
#pragma once

#include <cstdint>

#include "game/world/TypesUnit.h"

namespace vorlax {

struct TIntPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TIntPoint&, const TIntPoint&) = default;
};

// Round to nearest, ties to even (the game's one float-to-integer conversion).
int32_t Round(double v);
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
