// Translation of SDL's key and button numbers into the ones the game uses: DirectInput keyboard
// scan codes (1..255, the PC set-1 codes, with 0xE0-prefixed keys at code + 128) and mouse
// buttons 0..4.
#pragma once

namespace vorlax {

// The DirectInput scan code of an SDL scancode (SDL_Scancode value); 0 for a key without one.
int DirectInputScanCode(int sdlScancode);
// The game's mouse button (0 left, 1 right, 2 middle, 3 and 4 the side buttons) of an SDL button
// number (SDL_BUTTON_LEFT ...); -1 for any other.
int GameMouseButton(int sdlButton);

}  // namespace vorlax
