// The menu step of the tick: opening the menu during a match and its keys.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Throws TQuitRequest for "Exit"; a failing start command (TGameError) propagates with the menu
// already closed.
void MenuStep(TWorld& W, TTickEnv& env);

}  // namespace vorlax
