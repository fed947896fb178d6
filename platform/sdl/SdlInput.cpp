// Keyboard, mouse and gamepad from SDL's event queue. The loop drains the queue into the input
// device on every pass; the tick's update then sees every key that went down or up in between.
// The first game controller plugged in plays; plugging and unplugging are said on standard error.
#include <SDL.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/Result.h"
#include "platform/TextEncoding.h"
#include "platform/sdl/ScanCodes.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlProbe.h"

namespace vorlax {

namespace {

class SdlInput final : public InputDevice {
 public:
  // The keyboard's layout types the text: a press types the key table's text only when the
  // layout gives none for it.
  SdlInput() { SetLayoutText(true); }
  ~SdlInput() override { Finalize(); }

  // Keyboard and mouse come with the video system, which the display has started. In full
  // screen the mouse is captured and reports movement only (the game draws its own cursor).
  int Initialize() override {
    if (Opened) return ResultOk;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return ResultInputFailed;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return ResultInputFailed;
    Opened = true;
    // Text events with the keyboard's own layout (on by default on a desktop; said here).
    SDL_StartTextInput();
    // Without the game-controller system the game plays on the keyboard alone. Pads already
    // plugged in announce themselves as added.
    Pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!Pads) std::cerr << "No gamepads: " << SDL_GetError() << '\n';
    SDL_Window* window = CurrentGameWindow();
    if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
      Relative = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    }
    return ResultOk;
  }

  void Finalize() override {
    if (!Opened) return;
    if (Relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    Relative = false;
    ClosePad();
    if (Pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Pads = false;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Opened = false;
  }

  // A pad was plugged in (SDL's device index): it plays when no other does.
  void PadAdded(int index) {
    if (!Pads || Pad) return;
    Pad = SDL_GameControllerOpen(index);
    if (!Pad) {
      std::cerr << "Gamepad " << index << " cannot be opened: " << SDL_GetError() << '\n';
      return;
    }
    PadId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad));
    std::cerr << "Gamepad connected: " << PadName() << '\n';
  }

  // A pad was unplugged (SDL's instance id). When it was the one playing, whatever it held is
  // released and the next pad still plugged in takes over.
  void PadRemoved(SDL_JoystickID id) {
    if (!Pad || id != PadId) return;
    std::cerr << "Gamepad disconnected: " << PadName() << '\n';
    ReleasePad();
    ClosePad();
    for (int i = 0; i < SDL_NumJoysticks() && !Pad; ++i)
      if (SDL_IsGameController(i) && SDL_JoystickGetDeviceInstanceID(i) != id) PadAdded(i);
  }

  bool Plays(SDL_JoystickID id) const { return Pad && id == PadId; }

 private:
  std::string PadName() const {
    const char* name = Pad ? SDL_GameControllerName(Pad) : nullptr;
    return name ? name : "unnamed pad";
  }
  void ClosePad() {
    if (Pad) SDL_GameControllerClose(Pad);
    Pad = nullptr;
    PadId = -1;
  }

  bool Opened = false;
  bool Relative = false;
  bool Pads = false;
  SDL_GameController* Pad = nullptr;
  SDL_JoystickID PadId = -1;
};

bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

}  // namespace

std::unique_ptr<InputDevice> MakeSdlInput() { return std::make_unique<SdlInput>(); }

namespace {
// Set by Alt+Enter until every Alt key is up again.
bool AltTaken = false;
}  // namespace

bool PumpSdlEvents(InputDevice* input) {
  bool keepRunning = true;
  SdlInput* sdl = dynamic_cast<SdlInput*>(input);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        if (sdl) sdl->PadAdded(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (sdl) sdl->PadRemoved(event.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (sdl && sdl->Plays(event.cbutton.which))
          sdl->FeedPadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (sdl && sdl->Plays(event.caxis.which)) sdl->FeedPadAxis(event.caxis.axis, event.caxis.value);
        break;
      case SDL_WINDOWEVENT:
        // Keys released while another window has the keyboard never reach us: let go of all.
        if (input && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input->ReleaseAll();
        break;
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Scancode sc = event.key.keysym.scancode;
        const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
        const bool alt = sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT;
        if (enter && event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT)) {
          // Alt+Enter belongs to the platform: the window goes full screen or back, the Enter
          // reaches no one, and the Alt is let go for the game until it is really released. An
          // Alt that no tick has seen yet is withdrawn, so it does not jump even as a tap; one
          // that a tick has seen has started its jump already, and simply goes up.
          if (!event.key.repeat) ToggleGameFullScreen();
          AltTaken = true;
          if (input) {
            input->WithdrawKey(DirectInputScanCode(SDL_SCANCODE_LALT));
            input->WithdrawKey(DirectInputScanCode(SDL_SCANCODE_RALT));
          }
          break;
        }
        if (enter && event.type == SDL_KEYUP && AltTaken) break;  // its release goes nowhere either
        if (alt && AltTaken) {
          if (event.type == SDL_KEYUP && !(SDL_GetModState() & KMOD_ALT)) AltTaken = false;
          break;
        }
        if (!input) break;
        const int code = DirectInputScanCode(sc);
        if (code <= 0) break;
        // A held key's repeats are no new presses; they only type again, as the desktop repeats.
        if (event.key.repeat)
          input->FeedKeyRepeat(code);
        else
          input->FeedKey(code, event.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        // The layout's text for the press before it, converted to Windows-1250; a character the
        // code page lacks is left out.
        if (input) input->FeedText(TypedUtf8ToCp1250(event.text.text));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (!input) break;
        const int button = GameMouseButton(event.button.button);
        if (button >= 0) input->FeedButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (input) input->FeedMotion(event.motion.xrel, event.motion.yrel);
        break;
      case SDL_MOUSEWHEEL:
        // A wheel turned away from the player is positive; a "flipped" wheel reports the other way.
        if (input)
          input->FeedWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
      default:
        break;
    }
  }
  return keepRunning;
}

bool PushSdlKeyEvent(int sdlScancode, bool down, bool repeat, bool altHeld) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
  event.key.keysym.mod = altHeld ? KMOD_LALT : KMOD_NONE;
  return Push(event);
}

bool PushSdlTextEvent(std::string_view utf8) {
  SDL_Event event{};
  if (utf8.size() >= sizeof event.text.text) return false;
  event.type = SDL_TEXTINPUT;
  utf8.copy(event.text.text, utf8.size());
  return Push(event);
}

bool PushSdlButtonEvent(int sdlButton, bool pressed) {
  if (sdlButton < 0 || sdlButton > 255) return false;
  SDL_Event event{};
  event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.button.button = static_cast<Uint8>(sdlButton);
  return Push(event);
}

bool PushSdlMotionEvent(int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  return Push(event);
}

bool PushSdlFocusLostEvent() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(event);
}

std::string SdlScancodeName(int sdlScancode) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return {};
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(sdlScancode));
}

std::string SdlPadButtonName(int button) {
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? name : "";
}

std::string SdlPadAxisName(int axis) {
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  return name ? name : "";
}

namespace {

// The test pad: its device index while attached and the joystick handle its values are set on.
int VirtualPadIndex = -1;
SDL_Joystick* VirtualPad = nullptr;

}  // namespace

bool AttachVirtualPad() {
  if (VirtualPad) return false;
  // A test's window never has the focus, without which SDL drops a pad's input.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // SDL maps only the buttons and axes named in these masks.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Vorlax test pad";
  VirtualPadIndex = SDL_JoystickAttachVirtualEx(&desc);
  if (VirtualPadIndex < 0) return false;
  VirtualPad = SDL_JoystickOpen(VirtualPadIndex);
  return VirtualPad != nullptr;
}

bool SetVirtualPadButton(int button, bool down) {
  return VirtualPad && SDL_JoystickSetVirtualButton(VirtualPad, button, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SetVirtualPadAxis(int axis, int value) {
  return VirtualPad && SDL_JoystickSetVirtualAxis(VirtualPad, axis, static_cast<Sint16>(value)) == 0;
}

bool DetachVirtualPad() {
  if (!VirtualPad) return false;
  SDL_JoystickClose(VirtualPad);
  VirtualPad = nullptr;
  const bool ok = SDL_JoystickDetachVirtual(VirtualPadIndex) == 0;
  VirtualPadIndex = -1;
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  return ok;
}

bool PushSdlQuitEvent() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return Push(event);
}

}  // namespace vorlax
