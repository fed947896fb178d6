// Deaths and hurt indicators.
#include "game/sim/Damage.h"

namespace vorlax {

// Every active, living soldier whose health has run out dies: the death sound, the 200-tick wait,
// an inventory holding only a fresh pistol, and for the player the notice. The gore of a death
// (body explosion, blood, gibs) lands with the effects work. A death itself books no frag: frags
// are booked by the hit that brought the health down.
void SoldierDeaths(TWorld& W, TTickEnv& env) {
  for (int i = 1; i <= SoldierCount; ++i) {
    TSoldier& s = W.Soldiers[i];
    if (!s.Active || s.Dead || s.Health > 0) continue;
    env.PlaySample(1);
    s.Dead = true;
    s.RespawnTime = 200;
    for (TWeapon& w : s.Weapons) w.Owned = false;
    s.Weapons[1] = W.WeaponCatalogue[1];
    s.CurWeapon = 1;
    if (i == 1) {
      W.Notice.Text = "You have been killed!";
      W.Notice.Time = 100;
    }
  }
}

// A hit keeps a soldier hurt for 100 ticks; while hurt its health bar fades in (BarFade falls
// towards 0), afterwards it fades out again (back up to 12, where the bar is no longer drawn).
void HurtIndicators(TWorld& W) {
  for (TSoldier& s : W.Soldiers) {
    if (s.HurtTime > 0) {
      --s.HurtTime;
      if (s.HurtTime <= 0) s.Hurt = false;
    }
    s.BarFade += s.Hurt ? -1 : 1;
    if (s.BarFade < 0) s.BarFade = 0;
    if (s.BarFade > 12) s.BarFade = 12;
  }
}

}  // namespace vorlax
