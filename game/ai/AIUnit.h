// The bot brain.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// One think of bot b, soldier number n (2..8): called once per tick for each active, living bot.
void BotThink(TWorld& W, TTickEnv& env, TSoldier& b, int n);

}  // namespace vorlax
