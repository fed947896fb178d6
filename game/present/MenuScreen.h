// The menu screen, drawn instead of the world and the heads-up display while the menu is shown:
// the background picture, the title and credits line, and the main page or the new-game page.
#pragma once

#include <string_view>

#include "game/present/DrawRoutines.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class BitmapFont;

// The title line: the game's name and version, three spaces, then the credit.
inline constexpr std::string_view TitleLine = "Vorlax v1.0   Programming & Gfx : the Vorlax team";

void DrawMenuScreen(const TWorld& W, TPainter& p, const BitmapFont& bold);

}  // namespace vorlax
