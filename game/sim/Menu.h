// The menu step of the tick: opening the menu during a match, its keys, pad and mouse.
#pragma once

#include <cstdint>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Where the menu's items lie on the screen: the item in the list's row (TMenu::Scroll) is drawn
// at y = 364 inside the fixed selection frame (361..381), the others 20 pixels apart above and
// below it; the mouse finds an item within that band and between x = 212 and 812.
inline constexpr int MenuSelectionY = 364;
inline constexpr int MenuFrameTop = 361, MenuFrameBottom = 381;
inline constexpr int MenuItemPitch = 20;
inline constexpr int MenuItemLeft = 212, MenuItemRight = 812;
inline int64_t MenuItemY(const TMenu& m, int item) {
  return MenuSelectionY + int64_t{MenuItemPitch} * (int64_t{item} - m.Scroll);
}
// The item under screen point (x, y), 0 for none.
int MenuItemAt(const TWorld& W, int x, int y);

// Throws TQuitRequest for "Exit"; a failing start command (TGameError) propagates with the menu
// already closed.
void MenuStep(TWorld& W, TTickEnv& env);

}  // namespace vorlax
