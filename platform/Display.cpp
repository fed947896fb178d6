#include "platform/Display.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/BitmapFont.h"

namespace vorlax {

namespace {

int ClampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A sub-pixel coordinate to the nearest whole pixel, saturated to the int range.
int RoundToInt(float v) {
  if (!(v > -2147483520.0f)) return INT_MIN;  // NaN too
  if (v >= 2147483520.0f) return INT_MAX;
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace

void Display::TextureMapSubPixel(const TImage& image, const TQuadF& quad, const TColor colors[4], int pattern,
                                 int blend) {
  TQuad q;
  for (int i = 0; i < 4; ++i) q.P[i] = {RoundToInt(quad.P[i].X), RoundToInt(quad.P[i].Y)};
  TextureMap(image, q, colors, pattern, blend);
}

void Display::TextOutSubPixel(const BitmapFont& font, std::string_view text, double x, double y, TColor color) {
  const TImage& glyphs = font.GlyphImage();
  const TColor colors[4] = {color, color, color, color};
  double pen = x;
  for (const char ch : text) {
    const uint8_t c = static_cast<uint8_t>(ch);
    const TGlyph& g = font.Glyph(c);
    if (g.Width > 0 && g.Height > 0) {
      const auto left = static_cast<float>(pen + g.OffsetX), top = static_cast<float>(y + g.OffsetY);
      const float right = left + static_cast<float>(g.Width), bottom = top + static_cast<float>(g.Height);
      const TQuadF quad{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
      TextureMapSubPixel(glyphs, quad, colors, c, BlendAlpha);
    }
    pen += static_cast<double>(static_cast<int64_t>(g.Advance) * font.Scale / 256 + font.Spacing);
  }
}

// Draws each byte's glyph (pattern c of the font's glyph image) at the pen, tinted with the text's
// colour and alpha-blended, then moves the pen by the glyph's scaled advance plus the spacing.
void Display::TextOut(const BitmapFont& font, std::string_view text, int x, int y, TColor color) {
  const TImage& glyphs = font.GlyphImage();
  const TColor colors[4] = {color, color, color, color};
  int64_t pen = x;  // wide, so a long text far off screen cannot overflow
  for (const char ch : text) {
    const uint8_t c = static_cast<uint8_t>(ch);
    const TGlyph& g = font.Glyph(c);
    if (g.Width > 0 && g.Height > 0) {
      const int left = ClampToInt(pen + g.OffsetX);
      const int top = ClampToInt(static_cast<int64_t>(y) + g.OffsetY);
      const int right = ClampToInt(static_cast<int64_t>(left) + g.Width);
      const int bottom = ClampToInt(static_cast<int64_t>(top) + g.Height);
      const TQuad quad{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
      TextureMap(glyphs, quad, colors, c, BlendAlpha);
    }
    pen += static_cast<int64_t>(g.Advance) * font.Scale / 256 + font.Spacing;
  }
}

}  // namespace vorlax
