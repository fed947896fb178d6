// The pool slots that took a new object since the frame code last looked. The frame code draws a
// moving object between its place at the previous tick and its place now; a slot that was freed
// and taken again within one tick holds a different object, whose old place says nothing, so the
// pools note every new object here. The table lives beside the world, never in it: it is not part
// of the game's state, and the simulation only writes it.
#pragma once

#include "game/world/SlotIndex.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

struct TSpawnMarks {
  TSlotIndex<ProjectilePool> Projectiles;
  TSlotIndex<GrenadePool> Grenades;
  TSlotIndex<EffectPool> Effects;

  void Clear() {
    Projectiles.Clear();
    Grenades.Clear();
    Effects.Clear();
  }
};

}  // namespace vorlax
