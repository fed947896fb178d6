// A display that passes every call on to another and, when armed, reads the next frame back just
// before it is presented (the back buffer is undefined after presenting): the headless runner's
// renders. ReadPixels gives that frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Display.h"

namespace vorlax {

// Wraps a display held by reference, so the wrapped one must outlive this object. A capture runs
// in a fixed order: Arm, then a Present, then ReadPixels; without Arm no frame is ever copied.
class TCapturingDisplay final : public Display {
 public:
  explicit TCapturingDisplay(Display& inner) : Inner(inner) {
    // Replaces whatever handlers the wrapped display had with forwarders to this object's own.
    // Those are looked up when the event fires, so they may be set after construction; with none
    // set, init reports 0. Both lambdas hold `this`, so this object must stay alive while the
    // wrapped display can still call them.
    Inner.OnInitDevice = [this] { return OnInitDevice ? OnInitDevice() : 0; };
    Inner.OnDoneDevice = [this] {
      if (OnDoneDevice) OnDoneDevice();
    };
  }
  int Initialize(const TDisplaySettings& s) override { return Inner.Initialize(s); }
  int CreateDevice() override { return Inner.CreateDevice(); }
  void Finalize() override { Inner.Finalize(); }
  int CreateTexture(int w, int h, const uint8_t* rgba) override { return Inner.CreateTexture(w, h, rgba); }
  void Clear(TColor c) override { Inner.Clear(c); }
  void BeginScene() override { Inner.BeginScene(); }
  void EndScene() override { Inner.EndScene(); }
  void Present() override {
    if (Armed) {
      // Has to come before Inner.Present, which leaves the back buffer undefined. Captured takes
      // the result of the read, and Armed drops either way, so a failed read isn't retried on the
      // next frame.
      Captured = Inner.ReadPixels(Pixels, Width, Height);
      Armed = false;
    }
    Inner.Present();
  }
  void Line(TPoint a, TPoint b, TColor ca, TColor cb) override { Inner.Line(a, b, ca, cb); }
  void PutPixel(TPoint p, TColor c) override { Inner.PutPixel(p, c); }
  void FillRect(TPoint topLeft, TPoint size, TColor c) override { Inner.FillRect(topLeft, size, c); }
  void TextureMap(const TImage& image, const TQuad& quad, const TColor colors[4], int pattern,
                  int blend) override {
    Inner.TextureMap(image, quad, colors, pattern, blend);
  }
  void TextureMapSubPixel(const TImage& image, const TQuadF& quad, const TColor colors[4], int pattern,
                          int blend) override {
    Inner.TextureMapSubPixel(image, quad, colors, pattern, blend);
  }
  void TextOutSubPixel(const BitmapFont& font, std::string_view text, double x, double y, TColor color) override {
    Inner.TextOutSubPixel(font, text, x, y, color);
  }
  void TextOut(const BitmapFont& font, std::string_view text, int x, int y, TColor color) override {
    Inner.TextOut(font, text, x, y, color);
  }
  // Hands out a copy of the stored frame without using it up, so repeated calls give the same
  // pixels until the next Arm. On false the arguments are left untouched.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
    if (!Captured) return false;
    rgba = Pixels, w = Width, h = Height;
    return true;
  }

  bool FullScreen() const override { return Inner.FullScreen(); }
  void SetFullScreen(bool on) override { Inner.SetFullScreen(on); }
  void SetVSync(bool on) override { Inner.SetVSync(on); }

  // Also drops the earlier frame, so ReadPixels returns false between this call and the next
  // Present.
  void Arm() { Armed = true, Captured = false; }

 private:
  Display& Inner;
  bool Armed = false;
  bool Captured = false;
  std::vector<uint8_t> Pixels;
  int Width = 0, Height = 0;
};

}  // namespace vorlax
