// The overlays of the modes that take the keyboard away from play: the console input line and the
// map editor's mode lines, tile preview and cursor (its grid and respawn markers are world layers).
#pragma once

#include "game/present/DrawRoutines.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class BitmapFont;

void DrawConsoleLine(const TWorld& W, Display& d, const BitmapFont& regular);
void DrawEditorModeLines(const TWorld& W, TPainter& p, const BitmapFont& regular, const BitmapFont& bold);
void DrawEditorCursor(const TWorld& W, Display& d, const TView& view);

}  // namespace vorlax
