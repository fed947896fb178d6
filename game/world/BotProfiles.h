// Bot profiles: names and chat lines of the seven bots, and BotSay which puts one line into the
// message log.
#pragma once

#include <string_view>

#include "game/world/GameFiles.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

void LoadBotProfiles(TWorld& W, TGameFiles& files);
// Soldier is a bot's number 2..8; Event "DEAD", "KILL" or "RESPAWN" (any case).
void BotSay(TWorld& W, int soldier, std::string_view event);

}  // namespace vorlax
