// The message log: start-up banner, console answers and the bots' lines, oldest first.
#pragma once

#include <string_view>

#include "game/world/TypesUnit.h"

namespace vorlax {

void AddMessage(TWorld& W, std::string_view text);
// A player's chat line: "NAME : text", as every machine of a game played together logs it.
void AddChatLine(TWorld& W, std::string_view name, std::string_view text);

}  // namespace vorlax
