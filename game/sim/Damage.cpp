// Deaths and hurt indicators; they land with the combat work.
#include "game/sim/Damage.h"

namespace vorlax {

// Will blow apart every living soldier whose health is 0 or less and start its respawn wait.
void SoldierDeaths(TWorld&, TTickEnv&) {}

// Will count down HurtTime, clear Hurt and fade the health bars.
void HurtIndicators(TWorld&) {}

}  // namespace vorlax
