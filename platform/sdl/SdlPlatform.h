// The SDL2 backends of the platform seams, and the few SDL services the program's loop needs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/SoundLibrary.h"

namespace vorlax {

// Display on SDL's renderer with its OpenGL driver. With SDL_VIDEODRIVER=offscreen (set by the
// caller before Initialize) it draws without any window system.
std::unique_ptr<Display> MakeSdlDisplay();
// Keyboard (DirectInput scan codes from SDL scancodes) and mouse from SDL's event queue.
std::unique_ptr<InputDevice> MakeSdlInput();
// Sound through SDL2_mixer (the silent library is used when no audio device opens).
std::unique_ptr<SoundLibrary> MakeMixerSoundLibrary();

// Before a window is opened: unless SDL_VIDEODRIVER names a driver, only a real window system
// (X11 or Wayland) will do, never SDL's invisible fall-backs. Starts SDL's video on it and gives
// nothing, or, when there is none, the line for the player: "No display: DISPLAY and
// WAYLAND_DISPLAY are not set", or which of them could not be opened.
std::optional<std::string> OpenWindowSystem();
// Drains SDL's event queue into the input device (which may be null); returns false once the
// user asked the window to close.
bool PumpSdlEvents(InputDevice* input);
// A modal error box with one OK button; falls back to standard error without a display.
void ShowErrorBox(const std::string& title, const std::string& text);
// The desktop cursor position in screen pixels.
void DesktopCursor(int& x, int& y);
// Seconds from a steady clock.
double NowSeconds();

}  // namespace vorlax
