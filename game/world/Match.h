// Match set-up.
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

// A new match takes the limits in force (brought into 0..100 frags and 0..60 minutes): the time
// limit's ticks of play start to run, nothing has ended.
void StartLimits(TMatch& M, const TMatchLimits& limits);

// A new match takes the kind and friendly fire chosen for it: in a team mode soldiers 1, 3, 5, 7
// play for red and 2, 4, 6, 8 for blue (dealt alternately in soldier order), in the deathmatch for
// no team; the flags are in play in capture the flag on a map with both bases, each at home.
// Capture the flag on a map without both bases is played as the team deathmatch (said in the log).
void StartKind(TWorld& W, const TMatchLimits& next);

// Team t's flag back on its base: at home, carried by nobody, its box on the base's tile.
void SendFlagHome(TMatch& M, int team);

// The console's MAP command with its file word and count word (already upper-cased): a new
// match when both are present and the file exists; nothing otherwise. Throws TGameError when the
// file cannot be read or the count is not a whole number (map already replaced then).
void NewMatch(TWorld& W, TGameFiles& files, std::string_view fileWord, std::string_view countWord);

// The map file after the running match's in the menu's sorted list, wrapping after the last; the
// first of the list when the running match's map is not in it, the same map when the list is empty.
std::string NextMapName(const TWorld& W);

}  // namespace vorlax
