// The display device on SDL's renderer with its OpenGL driver. Consecutive texture maps of the
// same texture and blend are collected into one vertex batch and drawn with one geometry call;
// anything else (a line, a pixel, a clear, the end of the scene, a read-back) draws the batch
// first, so the picture is exactly what the calls describe in their order.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Result.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlProbe.h"

namespace vorlax {

namespace {

constexpr const char* WindowTitle = "Vorlax v1.0";
// The window's class, which the desktop entry names (StartupWMClass), so the dock shows our icon.
constexpr const char* WindowClass = "vorlax";
// The 64 x 64 icon drawn by make_icons, as RGBA bytes.
constexpr int IconSide = 64;
constexpr unsigned char IconBytes[] = {
#include "WindowIcon.inc"
};
static_assert(sizeof IconBytes == IconSide * IconSide * 4);
constexpr int MaxFrameSide = 16384;
// A batch is drawn once it holds this many quads, which bounds the buffers' size.
constexpr std::size_t MaxBatchQuads = 16384;

struct TTexture {
  SDL_Texture* Handle = nullptr;
  int Width = 0;
  int Height = 0;
};

class SdlDisplay;
// The display whose window is open (Alt+Enter switches it), or nullptr.
SdlDisplay* ActiveDisplay = nullptr;

class SdlDisplay final : public Display {
 public:
  ~SdlDisplay() override {
    Finalize();
    if (VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  int Initialize(const TDisplaySettings& settings) override {
    if (settings.Width <= 0 || settings.Height <= 0 || settings.Width > MaxFrameSide ||
        settings.Height > MaxFrameSide) {
      return ResultVideoInitFailed;
    }
    Settings = settings;
    if (!VideoStarted) {
      // Read by SDL's X11 driver when it starts; a class set by the user is kept.
      setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 0);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return ResultVideoInitFailed;
      VideoStarted = true;
    }
    Headless = SdlIsHeadless();
    return ResultOk;
  }

  int CreateDevice() override {
    if (!VideoStarted) return ResultNotInitialized;
    if (DeviceAttempted) Finalize();  // a second creation replaces the first device
    DeviceAttempted = true;
    const int code = OpenWindowAndRenderer();
    if (code != ResultOk) return code;
    // Room for the largest batch, so no frame ever grows the buffers.
    Vertices.reserve(4 * MaxBatchQuads);
    Indices.reserve(6 * MaxBatchQuads);
    if (OnInitDevice) {
      const int result = OnInitDevice();
      if (result != 0) return result;  // released, with OnDoneDevice, by Finalize
    }
    return ResultOk;
  }

  void Finalize() override {
    if (!DeviceAttempted) return;
    DeviceAttempted = false;
    Vertices.clear();
    Indices.clear();
    BatchTexture = -1;
    if (OnDoneDevice) OnDoneDevice();
    for (TTexture& t : Textures) {
      if (t.Handle) SDL_DestroyTexture(t.Handle);
    }
    Textures.clear();
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    if (Window) {
      if (CurrentGameWindow() == Window) SetCurrentGameWindow(nullptr);
      if (ActiveDisplay == this) ActiveDisplay = nullptr;
      SDL_DestroyWindow(Window);
    }
    Window = nullptr;
    if (CursorHidden) SDL_ShowCursor(SDL_ENABLE);
    CursorHidden = false;
  }

  int CreateTexture(int width, int height, const uint8_t* rgba) override {
    if (!Renderer || !rgba || width <= 0 || height <= 0 || width > INT_MAX / 4) return -1;
    SDL_Texture* t =
        SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return -1;
    if (SDL_UpdateTexture(t, nullptr, rgba, width * 4) != 0) {
      SDL_DestroyTexture(t);
      return -1;
    }
    // Sampled linearly: the atlas is built for it (every pattern framed by its repeated edge
    // texels), the full screen scales the frame by uneven factors (1.40625 on a 1080-row desktop)
    // that nearest sampling draws as texels one and two pixels wide, and frames between ticks
    // place things at fractions of a pixel that nearest sampling would snap back to whole ones.
    // SDL's own sampling hint (SDL_RENDER_SCALE_QUALITY), when the player sets it, chooses instead.
    if (!SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY)) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    Textures.push_back({t, width, height});
    return static_cast<int>(Textures.size()) - 1;
  }

  void Clear(TColor color) override {
    if (!Renderer) return;
    Flush();
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(Renderer, &outW, &outH);
    if (outW != Settings.Width || outH != Settings.Height) {
      // The frame is scaled into a window of another size: the bars around it stay black and
      // only the frame itself takes the colour.
      SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
      SDL_RenderClear(Renderer);
      SDL_SetRenderDrawColor(Renderer, color.R, color.G, color.B, color.A);
      SDL_RenderFillRect(Renderer, nullptr);
    } else {
      SDL_SetRenderDrawColor(Renderer, color.R, color.G, color.B, color.A);
      SDL_RenderClear(Renderer);
    }
  }

  void BeginScene() override {}
  void EndScene() override { Flush(); }

  void Present() override {
    if (!Renderer) return;
    Flush();
    SDL_RenderPresent(Renderer);
  }

  void Line(TPoint a, TPoint b, TColor ca, TColor cb) override {
    if (!Renderer) return;
    Flush();
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    if (ca == cb) {
      SDL_SetRenderDrawColor(Renderer, ca.R, ca.G, ca.B, ca.A);
      SDL_RenderDrawLine(Renderer, a.X, a.Y, b.X, b.Y);
    } else {
      GradientLine(a, b, ca, cb);
    }
  }

  void PutPixel(TPoint p, TColor color) override {
    if (!Renderer) return;
    Flush();
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Renderer, color.R, color.G, color.B, color.A);
    SDL_RenderDrawPoint(Renderer, p.X, p.Y);
  }

  void FillRect(TPoint topLeft, TPoint size, TColor color) override {
    if (!Renderer || size.X <= 0 || size.Y <= 0) return;
    Flush();
    SDL_SetRenderDrawBlendMode(Renderer, color.A == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(Renderer, color.R, color.G, color.B, color.A);
    const SDL_Rect r{topLeft.X, topLeft.Y, size.X, size.Y};
    SDL_RenderFillRect(Renderer, &r);
  }

  void TextureMap(const TImage& image, const TQuad& quad, const TColor colors[4], int pattern,
                  int blend) override {
    TQuadF q;
    for (int i = 0; i < 4; ++i) q.P[i] = {static_cast<float>(quad.P[i].X), static_cast<float>(quad.P[i].Y)};
    TextureMapSubPixel(image, q, colors, pattern, blend);
  }

  void TextureMapSubPixel(const TImage& image, const TQuadF& quad, const TColor colors[4], int pattern,
                          int blend) override {
    if (!Renderer) return;
    if (image.Texture < 0 || image.Texture >= static_cast<int>(Textures.size())) return;
    const TTexture& texture = Textures[image.Texture];
    if (!texture.Handle) return;
    const int p = image.ClampPattern(pattern);
    if (p < 0) return;
    const TRect& r = image.Patterns[p];
    const SDL_BlendMode mode = blend == BlendOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (image.Texture != BatchTexture || mode != BatchBlend || Vertices.size() >= 4 * MaxBatchQuads) {
      Flush();
      BatchTexture = image.Texture;
      BatchBlend = mode;
    }

    const float u0 = static_cast<float>(r.X) / static_cast<float>(texture.Width);
    const float v0 = static_cast<float>(r.Y) / static_cast<float>(texture.Height);
    const float u1 = static_cast<float>(r.X + r.W) / static_cast<float>(texture.Width);
    const float v1 = static_cast<float>(r.Y + r.H) / static_cast<float>(texture.Height);
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const int base = static_cast<int>(Vertices.size());
    for (int i = 0; i < 4; ++i) {
      const TColor c = colors ? colors[i] : ColorWhite;
      SDL_Vertex v;
      v.position = {quad.P[i].X, quad.P[i].Y};
      // The image's own alpha decides the blend; the corner colour only tints.
      v.color = {c.R, c.G, c.B, 255};
      v.tex_coord = uv[i];
      Vertices.push_back(v);
    }
    for (const int i : {0, 1, 2, 0, 2, 3}) Indices.push_back(base + i);
  }

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    if (!Renderer) return false;
    Flush();
    const int w = Settings.Width, h = Settings.Height;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(Renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return false;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (outW == w && outH == h) {
      if (SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0)
        return false;
    } else if (!ReadScaledFrame(rgba, outW, outH)) {
      return false;
    }
    // What the screen shows is opaque, whatever alpha the drawing left in the back buffer.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    width = w;
    height = h;
    return true;
  }

  void TakeFocus() override {
    if (!Window || Headless) return;
    SDL_RaiseWindow(Window);
    SDL_SetWindowInputFocus(Window);
  }

  bool IsActive() const override {
    if (!Window || Headless) return true;
    const Uint32 flags = SDL_GetWindowFlags(Window);
    if (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return false;
    // A window on the desktop keeps drawing behind others; the full screen pauses once another
    // program takes the keyboard.
    return Settings.Windowed || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  int RefreshRate() const override {
    if (!Window || Headless) return 0;
    const int display = SDL_GetWindowDisplayIndex(Window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(0, mode.refresh_rate);
  }

  const char* RendererName() const {
    SDL_RendererInfo info;
    if (!Renderer || SDL_GetRendererInfo(Renderer, &info) != 0) return "";
    return info.name;
  }

  // Whether presenting a frame waits for the display's refresh, by the driver or by SDL's stand-in.
  bool PresentWaits() const {
    SDL_RendererInfo info;
    return Renderer && SDL_GetRendererInfo(Renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  bool DriverWaits() const { return Renderer && DriverWaitsForRefresh; }

 private:
  void SetIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(IconBytes), IconSide, IconSide,
                                                           32, IconSide * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // a window without our icon still plays
    SDL_SetWindowIcon(Window, icon);
    SDL_FreeSurface(icon);
  }

  int OpenWindowAndRenderer() {
    const int w = Settings.Width, h = Settings.Height;
    if (Settings.Windowed) {
      Window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!Window) return ResultDeviceFailed;
    } else {
      // Made over the whole display at once, so that the window has that size and place even
      // where no window manager carries out the full-screen request.
      SDL_Rect bounds{0, 0, w, h};
      const bool whole = !ModeSwitch() && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
      if (whole)
        Window = SDL_CreateWindow(WindowTitle, bounds.x, bounds.y, bounds.w, bounds.h,
                                  SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_BORDERLESS);
      else
        Window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_ALLOW_HIGHDPI);
      if (!Window) return ResultDeviceFailed;
      EnterFullScreen();
      SDL_ShowCursor(SDL_DISABLE);
      CursorHidden = true;
    }
    SetCurrentGameWindow(Window);
    ActiveDisplay = this;
    SetIcon();

    // SDL turns its own command batching off when a driver is named; ours needs it on.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const Uint32 vsync = Settings.VSync ? SDL_RENDERER_PRESENTVSYNC : 0;
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!Renderer && vsync) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer) return ResultDeviceFailed;
    // Where the driver cannot wait for the refresh itself (no swap interval to set: Xvfb, some
    // software drivers), SDL stands in by sleeping whole milliseconds counted from the last frame
    // (16 ms at 60 Hz). That beats against the game's own pacing, which already sleeps until each
    // frame is due at the display's rate, and makes frame times uneven (16, 15, 17 ms where
    // 16.7 is due) and caps every rate at about 62 a second; the game's pacing then rules alone.
    DriverWaitsForRefresh = vsync && IsOpenGl() && SDL_GL_GetSwapInterval() != 0;
    if (vsync && IsOpenGl() && !DriverWaitsForRefresh) SDL_RenderSetVSync(Renderer, 0);
    // The frame keeps its size; a window of another size shows it scaled, with bars.
    if (SDL_RenderSetLogicalSize(Renderer, w, h) != 0) return ResultDeviceFailed;
    return ResultOk;
  }

  // Full screen. Without a mode switch (the default) the window covers its display at the
  // desktop's own resolution and the frame is scaled to fit with bars; the window is first given
  // the display's whole area, so that with no window manager to honour the request it still
  // covers the screen and the frame is scaled to the window it really has. The display's mode is
  // switched only when asked (ExclusiveMode) or for what only a switch gives (a refresh rate,
  // 16-bit colour); where that mode is missing the desktop way is taken. Neither failing stops
  // the game: it then runs in the window.
  bool ModeSwitch() const {
    return Settings.ExclusiveMode || Settings.RefreshRate != 0 || Settings.BitDepth == 16;
  }

  void EnterFullScreen() {
    int display = SDL_GetWindowDisplayIndex(Window);
    if (display < 0) display = 0;
    if (ModeSwitch()) {
      SDL_DisplayMode want{};
      want.format = Settings.BitDepth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
      want.w = Settings.Width;
      want.h = Settings.Height;
      want.refresh_rate = std::max(0, Settings.RefreshRate);
      SDL_DisplayMode mode{};
      if (SDL_GetClosestDisplayMode(display, &want, &mode) && mode.w == want.w && mode.h == want.h &&
          SDL_SetWindowDisplayMode(Window, &mode) == 0 &&
          SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN) == 0) {
        return;
      }
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
      SDL_SetWindowBordered(Window, SDL_FALSE);
      SDL_SetWindowPosition(Window, bounds.x, bounds.y);
      SDL_SetWindowSize(Window, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (bounds.w > 0) SDL_SetWindowPosition(Window, bounds.x, bounds.y);
  }

 public:
  // Alt+Enter: from full screen to a window of the frame's size and back.
  bool FullScreen() const override {
    return Window && !Headless && (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  void SetFullScreen(bool on) override {
    if (on != FullScreen()) ToggleFullScreen();
  }
  // Where the driver cannot wait for the refresh, the game's own pacing stands in (see the device's
  // making): vertical sync stays off in SDL there.
  void SetVSync(bool on) override {
    Settings.VSync = on;
    if (!Renderer) return;
    if (!on) {
      SDL_RenderSetVSync(Renderer, 0);
      DriverWaitsForRefresh = false;
      return;
    }
    if (SDL_RenderSetVSync(Renderer, 1) != 0) return;
    DriverWaitsForRefresh = !IsOpenGl() || SDL_GL_GetSwapInterval() != 0;
    if (IsOpenGl() && !DriverWaitsForRefresh) SDL_RenderSetVSync(Renderer, 0);
  }

  void ToggleFullScreen() {
    if (!Window || Headless) return;
    if (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) {
      SDL_SetWindowFullscreen(Window, 0);
      SDL_SetWindowBordered(Window, SDL_TRUE);
      SDL_SetWindowResizable(Window, SDL_TRUE);
      SDL_SetWindowSize(Window, Settings.Width, Settings.Height);
      SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      if (CursorHidden) SDL_ShowCursor(SDL_ENABLE);
      CursorHidden = false;
      Settings.Windowed = true;
    } else {
      EnterFullScreen();
      SDL_ShowCursor(SDL_DISABLE);
      CursorHidden = true;
      Settings.Windowed = false;
    }
  }

 private:
  void Flush() {
    if (Vertices.empty()) return;
    if (Renderer && BatchTexture >= 0 && BatchTexture < static_cast<int>(Textures.size())) {
      SDL_Texture* t = Textures[BatchTexture].Handle;
      SDL_SetTextureBlendMode(t, BatchBlend);
      SDL_RenderGeometry(Renderer, t, Vertices.data(), static_cast<int>(Vertices.size()), Indices.data(),
                         static_cast<int>(Indices.size()));
    }
    Vertices.clear();
    Indices.clear();
  }

  // A line whose colour runs from one end to the other: drawn point by point over the part that
  // can be on screen, each point coloured by its place between the ends.
  void GradientLine(TPoint a, TPoint b, TColor ca, TColor cb) {
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    // Clip the segment to the frame (one pixel of margin) so the walk below stays short.
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.X + 1.0, Settings.Width - a.X + 0.0, a.Y + 1.0, Settings.Height - a.Y + 0.0};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;
        continue;
      }
      const double t = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
    if (t0 > t1) return;
    const long x0 = std::lround(a.X + t0 * dx), y0 = std::lround(a.Y + t0 * dy);
    const long x1 = std::lround(a.X + t1 * dx), y1 = std::lround(a.Y + t1 * dy);
    // Bresenham from (x0, y0) to (x1, y1), both ends included.
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const long ax = std::labs(x1 - x0), ay = std::labs(y1 - y0);
    const double length = std::max(std::fabs(dx), std::fabs(dy));
    long x = x0, y = y0, err = ax - ay;
    for (;;) {
      const double along = std::fabs(dx) >= std::fabs(dy) ? std::fabs(x - a.X) : std::fabs(y - a.Y);
      const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
      const auto mix = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::nearbyint(from + (to - from) * t));
      };
      SDL_SetRenderDrawColor(Renderer, mix(ca.R, cb.R), mix(ca.G, cb.G), mix(ca.B, cb.B), mix(ca.A, cb.A));
      SDL_RenderDrawPoint(Renderer, static_cast<int>(x), static_cast<int>(y));
      if (x == x1 && y == y1) break;
      const long e2 = 2 * err;
      if (e2 > -ay) {
        err -= ay;
        x += sx;
      }
      if (e2 < ax) {
        err += ax;
        y += sy;
      }
    }
  }

  // Reads the whole window and samples the frame out of the scaled, letterboxed picture in it.
  bool ReadScaledFrame(std::vector<uint8_t>& rgba, int outW, int outH) {
    const int w = Settings.Width, h = Settings.Height;
    std::vector<uint8_t> whole(static_cast<std::size_t>(outW) * outH * 4);
    SDL_RenderSetLogicalSize(Renderer, 0, 0);
    const int read = SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, whole.data(), outW * 4);
    SDL_RenderSetLogicalSize(Renderer, w, h);
    if (read != 0) return false;
    // Where the frame lies in the window: scaled to fit, centred, as the renderer places it.
    const double scale = std::min(static_cast<double>(outW) / w, static_cast<double>(outH) / h);
    const double frameW = w * scale, frameH = h * scale;
    const double left = (outW - frameW) / 2, top = (outH - frameH) / 2;
    for (int y = 0; y < h; ++y) {
      const int sy = std::clamp(static_cast<int>(top + (y + 0.5) * scale), 0, outH - 1);
      for (int x = 0; x < w; ++x) {
        const int sx = std::clamp(static_cast<int>(left + (x + 0.5) * scale), 0, outW - 1);
        const uint8_t* from = &whole[(static_cast<std::size_t>(sy) * outW + sx) * 4];
        std::copy(from, from + 4, &rgba[(static_cast<std::size_t>(y) * w + x) * 4]);
      }
    }
    return true;
  }

  bool IsOpenGl() const { return std::strcmp(RendererName(), "opengl") == 0; }

  TDisplaySettings Settings;
  // Vertical sync was asked for and the OpenGL driver took the swap interval.
  bool DriverWaitsForRefresh = false;
  bool VideoStarted = false;
  bool Headless = false;
  bool DeviceAttempted = false;
  bool CursorHidden = false;
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  std::vector<TTexture> Textures;
  // The batch being collected: quads of one texture in one blend.
  std::vector<SDL_Vertex> Vertices;
  std::vector<int> Indices;
  int BatchTexture = -1;
  SDL_BlendMode BatchBlend = SDL_BLENDMODE_NONE;
};

}  // namespace

std::unique_ptr<Display> MakeSdlDisplay() { return std::make_unique<SdlDisplay>(); }

void ToggleGameFullScreen() {
  if (ActiveDisplay) ActiveDisplay->ToggleFullScreen();
}

std::string SdlRendererName(const Display& display) {
  const auto* sdl = dynamic_cast<const SdlDisplay*>(&display);
  return sdl ? sdl->RendererName() : std::string();
}

TSdlRefreshWait SdlRefreshWait(const Display& display) {
  const auto* sdl = dynamic_cast<const SdlDisplay*>(&display);
  if (!sdl) return {};
  return {sdl->PresentWaits(), sdl->DriverWaits()};
}

}  // namespace vorlax
