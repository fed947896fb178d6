// The camera step of the tick.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// In the editor the view centres on the cursor exactly; otherwise it eases towards the player
// while the player is alive and holds still while the player is dead.
void CameraStep(TWorld& W);

}  // namespace vorlax
