// The overlays of the modes that take the keyboard away from play: the console input line, the
// chat prompt and the
// map editor's mode lines, tile preview and cursor (its grid and respawn markers are world layers).
#pragma once

#include "game/present/DrawRoutines.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class BitmapFont;

// The console's input line under the log (and, scrolled back, how far).
void DrawConsoleLine(const TWorld& W, Display& d, const BitmapFont& regular);
// The chat prompt at the bottom of the screen, "Say: " and the line, while it is open.
inline constexpr int ChatPromptY = 620;  // above the status block
void DrawChatPrompt(const TWorld& W, Display& d, const BitmapFont& regular);
void DrawEditorModeLines(const TWorld& W, TPainter& p, const BitmapFont& regular, const BitmapFont& bold);
void DrawEditorCursor(const TWorld& W, Display& d, const TView& view);

}  // namespace vorlax
