// Firing and the flight of projectiles and grenades.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Fires soldier s's current weapon if it can; n is the shooter's number 1..8.
void Fire(TWorld& W, TTickEnv& env, TSoldier& s, int n);

// World steps of the tick.
void MoveProjectiles(TWorld& W, TTickEnv& env);  // the 256 projectiles, in slot order
void MoveGrenades(TWorld& W, TTickEnv& env);     // the 128 grenades: flight, fuse, explosion
void WeaponCooldowns(TMatch& M);                 // every inventory slot of every soldier

}  // namespace vorlax
