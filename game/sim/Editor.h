// The map editor step of the tick.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// E switches the editor (menu hidden, console closed); while it is on, the numpad chooses what
// the left button places and the right button removes at the cursor's cell.
void EditorStep(TWorld& W);

}  // namespace vorlax
