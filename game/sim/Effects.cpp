// Effects; they land with the effects work.
#include "game/sim/Effects.h"

namespace vorlax {

// Will advance the frames of the active effects and let explosions release smoke.
void AnimateEffects(TWorld&) {}

// Will move the active effects, let them collide and end them when they are old.
void MoveEffects(TWorld&) {}

}  // namespace vorlax
