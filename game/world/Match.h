// Match set-up and respawning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/world/GameFiles.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Lower case of a Windows-1250 text: ASCII letters and the code page's accented capitals.
std::string LowerCp1250(std::string_view text);

void ResetSoldiers(TWorld& W, uint8_t count);
void ClearProjectiles(TWorld& W);

// The console's MAP command with its file word and count word (already upper-cased): a new
// match when both are present and the file exists; nothing otherwise. Throws TGameError when the
// file cannot be read or the count is not a whole number (map already replaced then).
void NewMatch(TWorld& W, TGameFiles& files, std::string_view fileWord, std::string_view countWord);

// World steps of the tick: countdowns of all eight soldiers, then the spawns that are due.
void RespawnCountdowns(TWorld& W);
void RespawnSoldiers(TWorld& W);

}  // namespace vorlax
