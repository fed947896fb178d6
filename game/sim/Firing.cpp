// Firing, projectiles, grenades and weapon cool-downs. Firing lands with the combat work; until
// then a shot does nothing and the pools stay still.
#include "game/sim/Firing.h"

namespace vorlax {

// Will spend a round of the current weapon and put its projectiles, flash, smoke and case out.
void Fire(TWorld&, TTickEnv&, TSoldier&, int) {}

// Will move every active projectile in four sub-steps against walls and soldiers.
void MoveProjectiles(TWorld&, TTickEnv&) {}

// Will fly, bounce and explode the active grenades.
void MoveGrenades(TWorld&, TTickEnv&) {}

// Will count down the cool-down of every weapon slot of every soldier.
void WeaponCooldowns(TWorld&) {}

}  // namespace vorlax
