#include "platform/Display.h"

#include <climits>
#include <cstdint>

#include "platform/BitmapFont.h"

namespace vorlax {

namespace {

int ClampToInt(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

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
