// The effects pool: blood, smoke, explosions, cases, flashes and body parts. Every spawn takes the
// lowest free slot and is dropped, with none of its own random draws, when the pool is full;
// fields a spawn does not write keep what the slot's previous effect left there.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// Spawns made by firing: shooter s with number n and its current weapon.
void SpawnMuzzleFlash(TWorld& W, const TSoldier& s, int n);
void SpawnGunSmoke(TWorld& W, const TSoldier& s, const TWeapon& w);
void SpawnCase(TWorld& W, const TSoldier& s, const TWeapon& w);
// One puff behind an explosive shot at its position.
void SpawnRocketSmoke(TWorld& W, double x, double y);
// An explosive shot or a grenade goes off at (x, y).
void SpawnExplosion(TWorld& W, double x, double y);
// Gore of one projectile hit on soldier t: a blood drop, a blood splash and a gib by chance.
void SpawnHitGore(TWorld& W, const TSoldier& t);
// The single blood drop of a grenade blast on soldier t.
void SpawnGrenadeBlood(TWorld& W, const TSoldier& t);
// The gore of soldier s dying: body explosion, 15 blood drops, 10 splashes, up to 5 gibs.
void SpawnDeathGore(TWorld& W, const TSoldier& s);

// World steps of the tick.
void AnimateEffects(TWorld& W);  // animation frames, smoke released by explosions
void MoveEffects(TWorld& W);     // motion and end of life

}  // namespace vorlax
