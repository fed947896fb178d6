// The last world step of the tick: the notice countdown and the two cheats.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

void NoticeCountdown(TWorld& W);  // Notice.Time drops by 1 while above 0
void ApplyCheats(TWorld& W);      // god mode restores the player's health, ammo mode refills
                                  // the player's current weapon

}  // namespace vorlax
