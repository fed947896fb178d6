// Weapon and health pick-ups lying on the map.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// World steps of the tick.
void AnimatePowerUps(TMatch& M);               // power-up frames 0..15
void PickUpTimers(TMatch& M);                  // countdowns of every cell's pick-ups
void WeaponPickUps(TMatch& M, TTickEnv& env);  // soldiers 1..8 take weapons
void HealthPickUps(TMatch& M, TTickEnv& env);  // soldiers 1..8 take health

}  // namespace vorlax
