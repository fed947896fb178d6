// Respawning: dead soldiers waiting out their time and coming back on the map's respawn points.
#pragma once

#include "game/world/TickEvents.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// World steps of the tick: countdowns of all eight soldiers, then the spawns that are due. Each
// spawn is told as a Respawn event (this machine's camera jumps to its own soldier's).
void RespawnCountdowns(TMatch& M);
void RespawnSoldiers(TMatch& M, TTickEvents& told);

}  // namespace vorlax
