// Input, player control and bullet time: steps 1 to 3 of the tick.
#pragma once

#include "game/world/Actions.h"
#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Whether the key with DirectInput scan code `code` is held (false outside 1..256).
bool KeyDown(const TWorld& W, int code);

// The player's actions from the keys and pad the world holds, through his bindings: the one place
// that answers "is Fire held". None while the chat prompt is open (its keys type).
TActionSet LocalActions(const TWorld& W);

// Step 1: update the input device, the key, button and pad flags and the cursor, then keep this
// tick's actions in W.Actions.
void InputStep(TWorld& W, TTickEnv& env);
// Whether the player may act: editor off, console closed, player alive, menu hidden.
bool PlayerMayAct(const TWorld& W);
// One soldier's controls for one tick: walking, jumping, firing, weapon switching, self-kill.
// That soldier's weapon-switch delay counts down here.
// Whether a jump may start: a wall under the soldier's left foot (X + 4) or right foot (X + 16),
// one pixel below the box.
bool StandsOnWall(const TWorld& W, const TSoldier& s);
void SoldierControl(TWorld& W, TTickEnv& env, int soldier, TActionSet actions);
// Step 2 (the caller checks PlayerMayAct): the player's soldier under his own actions.
void PlayerControl(TWorld& W, TTickEnv& env);
// Step 3: bullet-time actions (on, off, and the toggle acting on its press), energy and
// switching off, then the tick rate.
void BulletTimeStep(TWorld& W);
void TickRateStep(const TWorld& W, TTickEnv& env);

}  // namespace vorlax
