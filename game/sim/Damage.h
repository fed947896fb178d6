// Deaths of soldiers and the hurt indicators.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// World steps of the tick.
void SoldierDeaths(TWorld& W, TTickEnv& env);  // living soldiers at 0 health or below die
void HurtIndicators(TWorld& W);                // hurt flags and health-bar fade

}  // namespace vorlax
