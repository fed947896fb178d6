// Keyboard and mouse from SDL's event queue. The loop drains the queue into the input device on
// every pass; the tick's update then sees every key that went down or up in between.
#include <SDL.h>

#include <memory>

#include "platform/Result.h"
#include "platform/sdl/ScanCodes.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlProbe.h"

namespace vorlax {

namespace {

class SdlInput final : public InputDevice {
 public:
  ~SdlInput() override { Finalize(); }

  // Keyboard and mouse come with the video system, which the display has started. In full
  // screen the mouse is captured and reports movement only (the game draws its own cursor).
  int Initialize() override {
    if (Opened) return ResultOk;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return ResultInputFailed;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return ResultInputFailed;
    Opened = true;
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
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Opened = false;
  }

 private:
  bool Opened = false;
  bool Relative = false;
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
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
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
          // reaches no one, and the Alt is let go for the game until it is really released.
          if (!event.key.repeat) ToggleGameFullScreen();
          AltTaken = true;
          if (input) {
            input->FeedKey(DirectInputScanCode(SDL_SCANCODE_LALT), false);
            input->FeedKey(DirectInputScanCode(SDL_SCANCODE_RALT), false);
          }
          break;
        }
        if (enter && event.type == SDL_KEYUP && AltTaken) break;  // its release goes nowhere either
        if (alt && AltTaken) {
          if (event.type == SDL_KEYUP && !(SDL_GetModState() & KMOD_ALT)) AltTaken = false;
          break;
        }
        if (!input || event.key.repeat) break;  // a held key's repeats are no new presses
        const int code = DirectInputScanCode(sc);
        if (code > 0) input->FeedKey(code, event.type == SDL_KEYDOWN);
        break;
      }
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
      default:
        break;
    }
  }
  return keepRunning;
}

bool PushSdlKeyEvent(int sdlScancode, bool down, bool repeat) {
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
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

bool PushSdlQuitEvent() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return Push(event);
}

}  // namespace vorlax
