// Drawing kit of our image generator: an RGBA canvas with pixel-exact primitives, a seeded random
// generator and value noise, a 5 x 7 pixel font, and the layout of patterns into a picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax::art {

struct TRgba {
  uint8_t R = 0, G = 0, B = 0, A = 0;
};

constexpr TRgba Rgb(int r, int g, int b, int a = 255) {
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

// Linear mix of two colours (alpha too); t = 0 gives a, t = 1 gives b.
TRgba Mix(TRgba a, TRgba b, float t);
// Colour with its brightness multiplied by f (alpha kept).
TRgba Scale(TRgba c, float f);
TRgba WithAlpha(TRgba c, float alpha);

// Small deterministic generator (SplitMix64): same seed, same pictures on every machine.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : State(seed) {}
  uint32_t Next();
  float Unit();          // 0 <= u < 1
  int Below(int n);      // 0 .. n - 1
  float Range(float a, float b) { return a + (b - a) * Unit(); }

 private:
  uint64_t State;
};

// Hash of a lattice point, 0 <= h < 1.
float Hash2(int x, int y, uint32_t seed);
// Smooth value noise (0..1) and its fractal sum over a few octaves (0..1).
float ValueNoise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves);

class TCanvas {
 public:
  TCanvas() = default;
  TCanvas(int width, int height, TRgba fill = {});

  int Width() const { return W; }
  int Height() const { return H; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  TRgba Get(int x, int y) const { return Inside(x, y) ? Px[Index(x, y)] : TRgba{}; }
  void Set(int x, int y, TRgba c) {
    if (Inside(x, y)) Px[Index(x, y)] = c;
  }
  // Source-over blending of c onto the pixel.
  void Blend(int x, int y, TRgba c);

  void FillRect(int x, int y, int w, int h, TRgba c);
  void BlendRect(int x, int y, int w, int h, TRgba c);
  void Line(int x0, int y0, int x1, int y1, TRgba c);  // both end points, Bresenham
  // A stroke of round pen of radius r (pixel centres within r of the segment).
  void Stroke(float x0, float y0, float x1, float y1, float r, TRgba c);
  void FillCircle(float cx, float cy, float r, TRgba c);
  void FillEllipse(float cx, float cy, float rx, float ry, TRgba c);
  // Even-odd fill of a polygon, pixel centres inside.
  void FillPolygon(const std::vector<float>& xy, TRgba c);

  // A one-pixel border of colour c around every opaque pixel (4-neighbourhood).
  void Outline(TRgba c, int alphaThreshold = 128);
  // Draws src with its top-left at (x, y), blended.
  void Draw(const TCanvas& src, int x, int y);
  void DrawScaled(const TCanvas& src, int x, int y, int factor);
  TCanvas Mirrored() const;
  TCanvas Cropped(int x, int y, int w, int h) const;
  // Multiplies every alpha by f.
  void Fade(float f);
  // Opaque pixels' extent; false when the canvas is empty.
  bool Bounds(int& x0, int& y0, int& x1, int& y1) const;

  const std::vector<TRgba>& Pixels() const { return Px; }
  std::vector<uint8_t> Bytes() const;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * W + x; }
  int W = 0, H = 0;
  std::vector<TRgba> Px;
};

// Text in our 5 x 7 pixel font (capitals, digits and a little punctuation; lower case is drawn
// as capitals), each font pixel a scale x scale block. Returns the width drawn.
int DrawText(TCanvas& canvas, int x, int y, std::string_view text, TRgba c, int scale = 1);
int TextWidth(std::string_view text, int scale = 1);
// Whether font pixel (col, row) of character ch is set (5 x 7 cell).
bool FontPixel(char ch, int col, int row);

// Lays equal-sized patterns out into one picture, row by row, with as many columns as fit the
// page width and divide the count, so the picture holds exactly that many whole patterns.
TCanvas PackPatterns(const std::vector<TCanvas>& patterns, int pageWidth);
int PackColumns(int count, int patternWidth, int pageWidth);

}  // namespace vorlax::art
