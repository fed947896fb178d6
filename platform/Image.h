// One loaded picture of the image list (or the glyph set of a bitmap font): its pixels cut into
// patterns, each pattern a rectangle in a texture of the display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry2D.h"

namespace vorlax {

struct TImage {
  int Index = -1;          // ImageIndex: position in the image list (-1 for font glyph sets)
  int PatternWidth = 0;    // nominal pattern size (glyphs may differ per pattern)
  int PatternHeight = 0;
  int Texture = -1;        // the display's texture holding the patterns, -1 before upload
  int TextureWidth = 0;
  int TextureHeight = 0;
  std::vector<TRect> Patterns;  // where each pattern lies in the texture, in texels

  int PatternCount() const { return static_cast<int>(Patterns.size()); }
  // The pattern number actually drawn: below 0 draws 0, above the last draws the last.
  int ClampPattern(int pattern) const {
    if (Patterns.empty()) return -1;
    if (pattern < 0) return 0;
    if (pattern >= PatternCount()) return PatternCount() - 1;
    return pattern;
  }
};

}  // namespace vorlax
