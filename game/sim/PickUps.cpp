// Pick-ups; they land with the pick-up work.
#include "game/sim/PickUps.h"

namespace vorlax {

// Will advance the animation frame of every power-up on the map.
void AnimatePowerUps(TWorld&) {}

// Will count down WeaponTime and PowerUpTime of every cell.
void PickUpTimers(TWorld&) {}

// Will let living soldiers take the available weapon pick-ups they touch.
void WeaponPickUps(TWorld&, TTickEnv&) {}

// Will let living soldiers take the available health power-ups they touch.
void HealthPickUps(TWorld&, TTickEnv&) {}

}  // namespace vorlax
