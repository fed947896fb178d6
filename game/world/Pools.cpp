// Pool slots: searches through the slot indexes, and flag writes that keep them in step.
#include "game/world/Pools.h"

#include "game/world/SpawnMarks.h"

namespace vorlax {

namespace {

template <typename Pool, typename Index>
void Rebuild(const Pool& pool, Index& index) {
  // From an empty index, Mark raises the count of used slots by one for each active record.
  index.Clear();
  for (long i = Pool::Low; i <= Pool::High; ++i) index.Mark(i, pool[i].Active);
}

template <typename Pool, typename Index>
bool Agrees(const Pool& pool, const Index& index) {
  // Compares the slots' bits only, not the index's own count of used slots.
  for (long i = Pool::Low; i <= Pool::High; ++i)
    if (index.Used(i) != pool[i].Active) return false;
  return true;
}

}  // namespace

void SetProjectileActive(TWorld& W, int i, bool active) {
  W.Projectiles[i].Active = active;
  W.ProjectileSlots.Mark(i, active);
  // Set even when the slot was already in use: with a full pool FreeProjectile gives 1, the index
  // stays as it was, yet slot 1 is noted as holding a new shot. Freeing a slot leaves its mark
  // standing.
  if (active && W.SpawnMarks) W.SpawnMarks->Projectiles.Mark(i, true);
}

void SetGrenadeActive(TWorld& W, int i, bool active) {
  // Nothing here tests i, so a caller drops the spawn first when FreeGrenade gives 0.
  W.Grenades[i].Active = active;
  W.GrenadeSlots.Mark(i, active);
  if (active && W.SpawnMarks) W.SpawnMarks->Grenades.Mark(i, true);
}

void SetEffectActive(TWorld& W, int i, bool active) {
  W.Effects[i].Active = active;
  W.EffectSlots.Mark(i, active);
  if (active && W.SpawnMarks) W.SpawnMarks->Effects.Mark(i, true);
}

// Leaves the spawn marks alone, so rebuilt slots are not noted as new objects.
void RebuildSlotIndexes(TMatch& M) {
  Rebuild(M.Projectiles, M.ProjectileSlots);
  Rebuild(M.Grenades, M.GrenadeSlots);
  Rebuild(M.Effects, M.EffectSlots);
}

bool SlotIndexesAgree(const TMatch& M) {
  return Agrees(M.Projectiles, M.ProjectileSlots) && Agrees(M.Grenades, M.GrenadeSlots) &&
         Agrees(M.Effects, M.EffectSlots);
}

}  // namespace vorlax
