// Effects; they land with the effects work.
#include "game/sim/Effects.h"

namespace vorlax {

void SpawnMuzzleFlash(TWorld&, const TSoldier&, int) {}
void SpawnGunSmoke(TWorld&, const TSoldier&, const TWeapon&) {}
void SpawnCase(TWorld&, const TSoldier&, const TWeapon&) {}
void SpawnRocketSmoke(TWorld&, double, double) {}
void SpawnExplosion(TWorld&, double, double) {}
void SpawnHitGore(TWorld&, const TSoldier&) {}
void SpawnGrenadeBlood(TWorld&, const TSoldier&) {}
void SpawnDeathGore(TWorld&, const TSoldier&) {}

// Will advance the frames of the active effects and let explosions release smoke.
void AnimateEffects(TWorld&) {}

// Will move the active effects, let them collide and end them when they are old.
void MoveEffects(TWorld&) {}

}  // namespace vorlax
