// Damage from projectiles and blasts, deaths and kills, and the hurt indicators.
#pragma once

#include "game/sim/Geometry.h"
#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Projectile p hits soldier j: the damage, the hurt mark, the frag booked once for the death it
// causes, the kill and death lines and the player's notice on every hit that finds the soldier
// at or below 0 health, and blood.
void HitSoldier(TWorld& W, TTickEnv& env, int j, const TProjectile& p);
// Whether soldier s is caught by a blast of radius r around centre: active, alive, and one of its
// eight body points within r.
bool InBlast(const TSoldier& s, TIntPoint centre, int32_t r);
// Grenade i's fuse has run out: it explodes, hurting everyone within 35 px by 35.
void ExplodeGrenade(TWorld& W, TTickEnv& env, int i);

// World steps of the tick.
void SoldierDeaths(TWorld& W, TTickEnv& env);  // living soldiers at 0 health or below die
void HurtIndicators(TMatch& M);                // hurt flags and health-bar fade

}  // namespace vorlax
