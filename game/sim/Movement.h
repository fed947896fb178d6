// Soldier movement made of MoveSoldier steps: walking, the walking animation, gravity and jumps.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// One walking tick: three steps (-2, -1, -1) to the left (direction < 0) or (+2, +1, +1) to the
// right, each tried on its own so that the soldier stops flush against a wall.
void WalkSoldier(TWorld& W, TSoldier& s, int direction);

// World steps of the tick, each over all eight soldier records.
void AnimateWalking(TWorld& W);  // WalkFrame 0..13 while Walking, else 0
void ApplyGravity(TWorld& W);    // falling steps of every soldier that is not jumping
void ApplyJumps(TWorld& W);      // rising steps of every jumping soldier

// The same for one soldier.
void GravityStep(TWorld& W, TSoldier& s);
void JumpStep(TWorld& W, TSoldier& s);

}  // namespace vorlax
