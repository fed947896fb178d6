// A display that draws nothing and only counts what it was asked to do: benchmarks measure the
// game's own side of a frame with it (walking the state, culling, building the draws).
#pragma once

#include <cstdint>

#include "platform/Display.h"

namespace vorlax {

struct TDisplayCounts {
  int64_t Clears = 0;
  int64_t Scenes = 0;  // begin-scene calls
  int64_t Presents = 0;
  int64_t Lines = 0;
  int64_t Pixels = 0;
  int64_t Rects = 0;
  int64_t TextureMaps = 0;
  int64_t Texts = 0;  // text-out calls (glyphs are not expanded)
};

class NullDisplay : public Display {
 public:
  int Initialize(const TDisplaySettings& settings) override;
  int CreateDevice() override;
  void Finalize() override;
  int CreateTexture(int width, int height, const uint8_t* rgba) override;

  void Clear(TColor) override { ++Counts.Clears; }
  void BeginScene() override { ++Counts.Scenes; }
  void EndScene() override {}
  void Present() override { ++Counts.Presents; }
  void Line(TPoint, TPoint, TColor, TColor) override { ++Counts.Lines; }
  void PutPixel(TPoint, TColor) override { ++Counts.Pixels; }
  void FillRect(TPoint, TPoint, TColor) override { ++Counts.Rects; }
  void TextureMap(const TImage&, const TQuad&, const TColor[4], int, int) override { ++Counts.TextureMaps; }
  void TextOut(const BitmapFont&, std::string_view, int, int, TColor) override { ++Counts.Texts; }
  void TextureMapSubPixel(const TImage&, const TQuadF&, const TColor[4], int, int) override {
    ++Counts.TextureMaps;
  }
  void TextOutSubPixel(const BitmapFont&, std::string_view, double, double, TColor) override { ++Counts.Texts; }

  TDisplayCounts Counts;

 private:
  bool DeviceCreated = false;
  int NextTexture = 0;
};

}  // namespace vorlax
