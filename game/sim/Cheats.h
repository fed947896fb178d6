// The last world step of the tick: the two cheats, inputs of the tick like the soldiers' actions.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// God mode restores the cheating soldier's health, ammo mode refills his current weapon.
void ApplyCheats(TMatch& M, const TCheatInputs& cheats);

// The cheats this machine's player has switched on, for his soldier: what a tick of a game played
// alone applies.
TCheatInputs LocalCheats(const TWorld& W);

}  // namespace vorlax
