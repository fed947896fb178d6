// The notice countdown and the cheats, applied after deaths have been handled.
#include "game/sim/Cheats.h"

namespace vorlax {

namespace {
constexpr int32_t GodHealth = 100;
}

void NoticeCountdown(TWorld& W) {
  if (W.Notice.Time > 0) W.Notice.Time -= 1;
}

void ApplyCheats(TWorld& W) {
  TSoldier& p = W.Soldiers[W.LocalSoldier];
  if (W.Cheats.GodMode) p.Health = GodHealth;
  if (W.Cheats.AmmoMode && p.Weapons.InRange(p.CurWeapon)) {
    TWeapon& w = p.Weapons[p.CurWeapon];
    w.Loaded = w.Capacity;
  }
}

}  // namespace vorlax
