// The cheats, applied after deaths have been handled.
#include "game/sim/Cheats.h"

namespace vorlax {

namespace {
constexpr int32_t GodHealth = 100;
}

// God mode gives the soldier his health back after the tick's damage. A hit that took him to 0
// before that has already scored for the attacker; the death it booked never happens, so it is
// forgotten with it, and whoever really kills him later still gets his frag.
void ApplyCheats(TMatch& M, const TCheatInputs& cheats) {
  if (!M.Soldiers.InRange(cheats.Soldier)) return;
  TSoldier& p = M.Soldiers[cheats.Soldier];
  if (cheats.GodMode) {
    p.Health = GodHealth;
    p.DeathCounted = false;
  }
  if (cheats.AmmoMode && p.Weapons.InRange(p.CurWeapon)) {
    TWeapon& w = p.Weapons[p.CurWeapon];
    w.Loaded = w.Capacity;
  }
}

TCheatInputs LocalCheats(const TWorld& W) { return {W.LocalSoldier, W.Cheats.GodMode, W.Cheats.AmmoMode}; }

}  // namespace vorlax
