// The effects pool: blood, smoke, explosions, cases, flashes and body parts.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// World steps of the tick.
void AnimateEffects(TWorld& W);  // animation frames, smoke released by explosions
void MoveEffects(TWorld& W);     // motion and end of life

}  // namespace vorlax
