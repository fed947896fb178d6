// Input, player control and bullet time: steps 1 to 3 of the tick.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Whether the key with DirectInput scan code `code` is held (false outside 1..256).
bool KeyDown(const TWorld& W, int code);

// Step 1: update the input device, the key and button flags and the cursor.
void InputStep(TWorld& W, TTickEnv& env);
// Whether the player may act: editor off, console closed, player alive, menu hidden.
bool PlayerMayAct(const TWorld& W);
// Step 2 (the caller checks PlayerMayAct): walking, jumping, firing, weapon switching, self-kill.
void PlayerControl(TWorld& W, TTickEnv& env);
// Step 3: bullet-time keys, energy and switching off, then the tick rate.
void BulletTimeStep(TWorld& W);
void TickRateStep(const TWorld& W, TTickEnv& env);

}  // namespace vorlax
