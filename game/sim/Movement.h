// Soldier movement made of MoveSoldier steps: walking, the walking animation, gravity and jumps.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// One walking tick: three steps (-2, -1, -1) to the left (direction < 0) or (+2, +1, +1) to the
// right, each tried on its own so that the soldier stops flush against a wall.
void WalkSoldier(TMatch& M, TSoldier& s, int direction);

// World steps of the tick, each over all eight soldier records.
void AnimateWalking(TMatch& M);  // WalkFrame 0..13 while Walking, else 0
void ApplyGravity(TMatch& M);    // falling steps of every soldier that is not jumping
void ApplyJumps(TMatch& M);      // rising steps of every jumping soldier

// The same for one soldier.
void GravityStep(TMatch& M, TSoldier& s);
void JumpStep(TMatch& M, TSoldier& s);

}  // namespace vorlax
