// The notice countdown and the cheats, applied after deaths have been handled.
#include "game/sim/Cheats.h"

namespace vorlax {

namespace {
constexpr int32_t GodHealth = 100;
}

void NoticeCountdown(TWorld& W) {
  if (W.Notice.Time > 0) W.Notice.Time -= 1;
}

// God mode gives the player his health back after the tick's damage. A hit that took him to 0
// before that has already scored for the attacker; the death it booked never happens, so it is
// forgotten with it, and whoever really kills him later still gets his frag.
void ApplyCheats(TWorld& W) {
  TSoldier& p = W.Soldiers[W.LocalSoldier];
  if (W.Cheats.GodMode) {
    p.Health = GodHealth;
    p.DeathCounted = false;
  }
  if (W.Cheats.AmmoMode && p.Weapons.InRange(p.CurWeapon)) {
    TWeapon& w = p.Weapons[p.CurWeapon];
    w.Loaded = w.Capacity;
  }
}

}  // namespace vorlax
