// What the SDL backends share among themselves (never seen outside platform/sdl).
#pragma once

#include <SDL.h>

namespace vorlax {

// The window of the display device that exists now, or nullptr: the input device needs it to
// decide on relative mouse mode, the error box to stay above it.
SDL_Window* CurrentGameWindow();
void SetCurrentGameWindow(SDL_Window* window);

// Alt+Enter: the open display's window from full screen to a window and back.
void ToggleGameFullScreen();

// Whether SDL runs (or, before it starts, is asked to run) without a window system: the headless
// drivers "offscreen" and "dummy".
bool SdlIsHeadless();

}  // namespace vorlax
