// The world, layer by layer (world border, editor grid, walls, weapon pick-ups, power-ups, respawn
// markers, projectiles, grenades, soldiers with hands, laser sights and weapons, names, health
// bars, effects): each layer finished before the next starts, so later layers cover earlier ones.
#pragma once

#include <cstdint>

#include "game/present/DrawRoutines.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class BitmapFont;

class TMotionHistory;

struct TWorldPainter {
  TPainter& Paint;
  const BitmapFont& Font1;  // regular
  const BitmapFont& Font2;  // bold
  TView View;
  // Drawing between two ticks: the previous places and how far along from them (0 the previous
  // tick, 1 the current one). Without a history, or at 1, the frame shows the current tick.
  const TMotionHistory* Motion = nullptr;
  double Fraction = 1;
};

void DrawWorldLayers(const TWorld& W, TWorldPainter& wp);

// The laser sight's walk from origin (ox, oy) in whole-degree compass direction `dir`: the first
// distance d = 5, 6, ... whose point lies off the grid or in a wall, and the points at 7, 14, ...
// short of it. Gives the same points as PolarPoint, with the sine and cosine taken once per sight.
struct TLaserSight {
  int32_t OriginX = 0, OriginY = 0;
  int32_t Direction = 0;  // 0..359
  int32_t StopDistance = 0;
  // Point at distance d along the sight (PolarPoint (origin, d, direction)).
  void At(int32_t d, int32_t& x, int32_t& y) const;
  double SinB = 0, CosB = 0;
  int Quadrant = 0;
};

// Sets up the walk; false when the direction is no compass angle (NaN or beyond one turn) or the
// origin lies too far off the world to walk from.
bool StartLaserSight(int64_t originX, int64_t originY, double degrees, TLaserSight& sight);
// Walks until the first point off the grid or in a wall; sets and returns StopDistance.
int32_t WalkLaserSight(const TMap& map, TLaserSight& sight);

}  // namespace vorlax
