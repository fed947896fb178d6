// A bitmap font loaded from an archive entry: one glyph for each of the 256 Windows-1250 bytes.
// Metrics: the width of a text is the sum over its bytes of (advance * Scale / 256 + Spacing);
// its height is the tallest glyph in it. Text is drawn from its top-left corner.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Geometry2D.h"
#include "platform/Image.h"

namespace vorlax {

class Archive;
class Display;

// A glyph's place in its cell: the bitmap is drawn at (x + OffsetX, y + OffsetY) of the pen.
struct TGlyph {
  int Advance = 0;
  int OffsetX = 0;
  int OffsetY = 0;
  int Width = 0;
  int Height = 0;
  int CellHeight = 0;  // OffsetY + Height: how far the glyph reaches below the text's top
};

class BitmapFont {
 public:
  int Scale = 256;  // 256 = 1 : 1
  int Spacing = 0;

  // Loads the font stored under `key`; returns a result code. The glyph pixels wait in memory
  // until UploadTo puts them into a texture (the asset loader may pack them into its atlas).
  int Load(const Archive& archive, std::string_view key);
  void Release();
  bool Loaded() const { return IsLoaded; }

  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

  const TGlyph& Glyph(uint8_t c) const { return Glyphs[c]; }
  // Glyph c is pattern c of this image (filled in once the glyphs sit in a texture).
  TImage& GlyphImage() { return Image; }
  const TImage& GlyphImage() const { return Image; }
  // Glyph c's coverage (0..255), Width * Height bytes row by row.
  const std::vector<uint8_t>& GlyphPixels(uint8_t c) const { return Pixels[c]; }

  // Serialised form stored in the archive (written by the font tool).
  static std::vector<uint8_t> Encode(const TGlyph (&glyphs)[256], const std::vector<uint8_t> (&pixels)[256]);

 private:
  bool IsLoaded = false;
  TGlyph Glyphs[256] = {};
  std::vector<uint8_t> Pixels[256];
  TImage Image;
};

}  // namespace vorlax
