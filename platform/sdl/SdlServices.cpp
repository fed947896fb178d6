// The SDL services of the program's loop: the error box, the desktop cursor and the clock.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/TextEncoding.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlPlatform.h"

namespace vorlax {

namespace {

SDL_Window* GameWindow = nullptr;

bool IsHeadlessDriver(const char* name) {
  return name && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0);
}

}  // namespace

SDL_Window* CurrentGameWindow() { return GameWindow; }
void SetCurrentGameWindow(SDL_Window* window) { GameWindow = window; }

bool SdlIsHeadless() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  return IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"));
}

std::optional<std::string> OpenWindowSystem() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return std::nullopt;  // whoever names a driver gets it, offscreen included
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
  if (!hasX11 && !hasWayland) return std::string("No display: DISPLAY and WAYLAND_DISPLAY are not set");
  // Left to itself, SDL would fall back to a driver that draws nowhere and run unseen.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, hasX11 && hasWayland ? "x11,wayland" : hasX11 ? "x11" : "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return std::nullopt;
  std::string text = "No display: cannot open ";
  if (hasX11) text += std::string("DISPLAY=") + x11;
  if (hasX11 && hasWayland) text += " nor ";
  if (hasWayland) text += std::string("WAYLAND_DISPLAY=") + wayland;
  return text + " (" + SDL_GetError() + ")";
}

// The game's texts are Windows-1250; the box and the terminal take UTF-8.
void ShowErrorBox(const std::string& title, const std::string& text) {
  const std::string utf8Title = Cp1250ToUtf8(title);
  const std::string utf8Text = Cp1250ToUtf8(text);
  if (!SdlIsHeadless() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Title.c_str(), utf8Text.c_str(),
                                                   CurrentGameWindow()) == 0) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
  std::fflush(stderr);
}

void DesktopCursor(int& x, int& y) {
  x = 0;
  y = 0;
  // The cursor is asked for before the display starts, so the video system may have to be
  // started for the question. It is left running for the display, which starts it next: starting
  // it twice would open the window system (and its input-method and session-bus look-ups) twice
  // on the way to the first frame. It ends with the process.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  SDL_GetGlobalMouseState(&x, &y);
}

double NowSeconds() {
  static const Uint64 start = SDL_GetPerformanceCounter();
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
}

}  // namespace vorlax
