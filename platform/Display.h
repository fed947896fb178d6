// The display device: what the game draws with. The SDL backend draws through SDL's OpenGL
// renderer and batches consecutive texture maps of the one atlas; the recording backend keeps
// every call for tests; the null backend only counts (benchmarks of our own side of a frame).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Geometry2D.h"
#include "platform/Image.h"

namespace vorlax {

class BitmapFont;

struct TDisplaySettings {
  int Width = 1024;
  int Height = 768;
  bool Windowed = false;  // full screen unless asked otherwise (--windowed)
  int RefreshRate = 0;    // 0: the display's default rate
  bool VSync = true;
  int BitDepth = 32;  // 16 or 32
  // Full screen switches the display to the frame's own mode. Otherwise it covers the desktop at
  // the desktop's resolution and scales the frame to fit, unless a refresh rate or 16-bit colour
  // was asked for, which only a mode switch gives.
  bool ExclusiveMode = false;
};

class Display {
 public:
  virtual ~Display() = default;

  // Raised while the device is created; a non-zero result makes the creation fail with it.
  std::function<int()> OnInitDevice;
  // Raised whenever the device is released (also after a failed creation).
  std::function<void()> OnDoneDevice;

  virtual int Initialize(const TDisplaySettings& settings) = 0;  // "initialise graphics"
  virtual int CreateDevice() = 0;                                // raises OnInitDevice
  virtual void Finalize() = 0;  // releases the device (raising OnDoneDevice once) if it exists

  // Creates a texture from RGBA8 pixels (row-major, width * height * 4 bytes); returns its id
  // (>= 0) or -1 on failure.
  virtual int CreateTexture(int width, int height, const uint8_t* rgba) = 0;

  virtual void Clear(TColor color) = 0;
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Present() = 0;

  // One-pixel opaque line including both end points.
  virtual void Line(TPoint a, TPoint b, TColor ca, TColor cb) = 0;
  virtual void PutPixel(TPoint p, TColor color) = 0;
  // A rectangle of one colour, `size` pixels wide and high from its top-left corner, laid over
  // what is drawn by its alpha (255 covers).
  virtual void FillRect(TPoint topLeft, TPoint size, TColor color) = 0;
  // Stretches pattern `pattern` (clamped by the image) of `image` over the quadrilateral.
  virtual void TextureMap(const TImage& image, const TQuad& quad, const TColor colors[4], int pattern,
                          int blend) = 0;
  // The same with corners at sub-pixel precision (things drawn between two ticks). The default
  // rounds the corners to whole pixels; the SDL backend places them exactly.
  virtual void TextureMapSubPixel(const TImage& image, const TQuadF& quad, const TColor colors[4], int pattern,
                                  int blend);
  // Text with a bitmap font, top-left at (x, y), glyphs tinted with color, blend 4. The default
  // draws the font's glyphs through TextureMap; the recording backend keeps the text itself.
  virtual void TextOut(const BitmapFont& font, std::string_view text, int x, int y, TColor color);
  // Text at a sub-pixel position: the glyphs go through TextureMapSubPixel.
  virtual void TextOutSubPixel(const BitmapFont& font, std::string_view text, double x, double y, TColor color);

  // The frame just drawn as RGBA8 (width * height * 4), for screenshots; empty if unsupported.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    (void)rgba, (void)width, (void)height;
    return false;
  }
  // Whether the application window is in the foreground (rendering pauses while it is not).
  virtual bool IsActive() const { return true; }
  // The refresh rate of the screen the frames go to, in hertz; 0 when it is not known.
  virtual int RefreshRate() const { return 0; }
  // Full screen or a window, as Alt+Enter switches them; vertical sync at once (where the driver
  // can wait for the refresh). Displays without a window keep what they have.
  virtual bool FullScreen() const { return false; }
  virtual void SetFullScreen(bool on) { (void)on; }
  virtual void SetVSync(bool on) { (void)on; }
  // Brings the window to the front with the keyboard (after another program's window had it).
  virtual void TakeFocus() {}
};

}  // namespace vorlax
