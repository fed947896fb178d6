// The three object pools (projectiles, grenades, effects): the lowest-free-slot searches and the
// writes of the Active flags, which keep each pool's slot index in step with its records.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

// The lowest free slot. A full projectile pool gives 1 (the new shot overwrites projectile 1);
// full grenade and effect pools give 0 (no slot: the spawn is dropped).
// (Inline: a full effect pool is asked hundreds of times a tick.)
inline int FreeProjectile(const TWorld& W) {
  const long i = W.ProjectileSlots.FirstFree();
  return i ? static_cast<int>(i) : 1;
}
inline int FreeGrenade(const TWorld& W) { return static_cast<int>(W.GrenadeSlots.FirstFree()); }
inline int FreeEffect(const TWorld& W) { return static_cast<int>(W.EffectSlots.FirstFree()); }

// Sets a record's Active flag and its bit in the pool's index.
void SetProjectileActive(TWorld& W, int i, bool active);
void SetGrenadeActive(TWorld& W, int i, bool active);
void SetEffectActive(TWorld& W, int i, bool active);

// After Active flags were written directly (a match reset, a test fixture): rebuild the indexes.
void RebuildSlotIndexes(TMatch& M);
// Whether every pool's index agrees with its records' Active flags.
bool SlotIndexesAgree(const TMatch& M);

}  // namespace vorlax
