// What tests (and diagnostics) may ask of the SDL backends beyond the seams, without including SDL:
// which render driver a display draws with and how it waits for the refresh, and synthetic input
// events put into SDL's queue as if the user had typed, clicked or moved the mouse.
#pragma once

#include <string>
#include <string_view>

#include "platform/Display.h"

namespace vorlax {

// The SDL render driver ("opengl", "software", ...) of a display made by MakeSdlDisplay; empty for
// other displays and before the device exists.
std::string SdlRendererName(const Display& display);

// Whether a display made by MakeSdlDisplay waits for the display's refresh when it presents a
// frame (Present), and whether its OpenGL driver does that waiting itself (Driver). All false for
// other displays and before the device exists.
struct TSdlRefreshWait {
  bool Present = false;
  bool Driver = false;
};
TSdlRefreshWait SdlRefreshWait(const Display& display);

// Each returns false when SDL's event queue refuses the event (e.g. the video system is not up).
// altHeld: the key event says Left Alt is held with it (as for the Enter of Alt+Enter).
bool PushSdlKeyEvent(int sdlScancode, bool down, bool repeat, bool altHeld = false);
// A text event as a keyboard layout sends after a key press (UTF-8, at most 31 bytes).
bool PushSdlTextEvent(std::string_view utf8);
bool PushSdlButtonEvent(int sdlButton, bool pressed);
bool PushSdlMotionEvent(int dx, int dy);
bool PushSdlQuitEvent();
// The window lost the keyboard to another one.
bool PushSdlFocusLostEvent();

// SDL's own name of a scancode ("Left Ctrl"); empty for one it does not name.
std::string SdlScancodeName(int sdlScancode);
// SDL's names of its game-controller buttons and axes.
std::string SdlPadButtonName(int button);
std::string SdlPadAxisName(int axis);

// A virtual gamepad attached through SDL's joystick layer, which opens it as a game controller
// with every button and axis; SDL then sends the events a real pad would. Each returns false when
// SDL refuses.
bool AttachVirtualPad();
bool SetVirtualPadButton(int button, bool down);
bool SetVirtualPadAxis(int axis, int value);
bool DetachVirtualPad();

}  // namespace vorlax
