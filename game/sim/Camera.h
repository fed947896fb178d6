// The camera step of the tick.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// In the editor the view centres on the cursor exactly; otherwise it eases towards the player
// while the player is alive and holds still while the player is dead.
void CameraStep(TWorld& W);

// A watcher's own view of another soldier than the one the world's camera follows: that soldier,
// a camera of its own that the camera step moves as it moves the world's, and a notice of its own
// (the world's speaks to its own player). Swapped into the world for the camera step and for
// drawing and swapped out again at once, so the world is the same before and after.
struct TViewpoint {
  int Soldier = 1;
  int32_t CameraTargetX = 0, CameraTargetY = 0;
  double CameraX = 0, CameraY = 0;
  double CameraSpeedX = 0, CameraSpeedY = 0;
  TNotice Notice;
};

// Exchanges the viewpoint's soldier, camera and notice with the world's; twice is no change.
void SwapViewpoint(TWorld& W, TViewpoint& v);
// The viewpoint's camera straight on its soldier, at rest.
void AimViewpoint(const TWorld& W, TViewpoint& v);
// One camera step of the viewpoint, after a tick of the world.
void StepViewpoint(TWorld& W, TViewpoint& v);

// The viewpoint swapped into the world for as long as this lives (nothing when null).
class TViewSwap {
 public:
  TViewSwap(TWorld& W, TViewpoint* v) : World(W), View(v) {
    if (View) SwapViewpoint(World, *View);
  }
  ~TViewSwap() {
    if (View) SwapViewpoint(World, *View);
  }
  TViewSwap(const TViewSwap&) = delete;
  TViewSwap& operator=(const TViewSwap&) = delete;

 private:
  TWorld& World;
  TViewpoint* View;
};

}  // namespace vorlax
