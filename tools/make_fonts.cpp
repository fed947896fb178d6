// make_fonts <Fonts.vtd> <Gfx.vtd>
//
// Rasterises DejaVu Sans and DejaVu Sans Bold at 9 pixels into the game's two bitmap fonts, one
// glyph for each Windows-1250 byte, and writes them into the font archive under "Verdana7" and
// "Verdana7bold". Also writes the graphics archive, which holds no entries. The output depends
// only on the font files, so every build makes the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/TextEncoding.h"

namespace {

using vorlax::TGlyph;

constexpr const char* RegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int PixelSize = 9;
constexpr int LinePitch = 15;  // lines of the message log, score table and editor overlay

struct TFont {
  TGlyph Glyphs[256];
  std::vector<uint8_t> Pixels[256];
};

// A byte that stands for no printable character: control bytes and the code page's holes.
bool IsBlankByte(uint8_t b) {
  const char32_t cp = vorlax::Cp1250ToCodePoint(b);
  return b < 0x20 || b == 0x7F || cp == 0;
}

bool Rasterise(FT_Library library, const char* file, TFont& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, 0, &face) != 0) {
    std::fprintf(stderr, "make_fonts: cannot open %s\n", file);
    return false;
  }
  bool ok = FT_Set_Pixel_Sizes(face, 0, PixelSize) == 0;
  // Every glyph hangs from one line cell whose top row is the font's ascender, raised where a
  // glyph reaches higher (the acute of l-acute stands a pixel above it), so no glyph is drawn
  // above the text's top.
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  int bitmapTop[256] = {};

  int spaceAdvance = 0;
  if (ok && FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0)
    spaceAdvance = static_cast<int>((face->glyph->advance.x + 32) >> 6);

  for (int b = 0; ok && b < 256; ++b) {
    TGlyph& g = font.Glyphs[b];
    std::vector<uint8_t>& px = font.Pixels[b];
    g = TGlyph{};
    px.clear();
    if (IsBlankByte(static_cast<uint8_t>(b))) {
      g.Advance = spaceAdvance;  // shown as a blank of a space's width
      continue;
    }
    const char32_t cp = vorlax::Cp1250ToCodePoint(static_cast<uint8_t>(b));
    if (FT_Get_Char_Index(face, cp) == 0)
      std::fprintf(stderr, "make_fonts: %s lacks U+%04X\n", file, unsigned(cp));
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
      std::fprintf(stderr, "make_fonts: cannot render U+%04X from %s\n", unsigned(cp), file);
      ok = false;
      break;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows != 0 && bm.width != 0) {
      std::fprintf(stderr, "make_fonts: U+%04X did not render in grey levels\n", unsigned(cp));
      ok = false;
      break;
    }
    g.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.Width = static_cast<int>(bm.width);
    g.Height = static_cast<int>(bm.rows);
    if (g.Width > 0 && g.Height > 0) {
      g.OffsetX = slot->bitmap_left;
      bitmapTop[b] = slot->bitmap_top;
      px.resize(static_cast<size_t>(g.Width * g.Height));
      for (int y = 0; y < g.Height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
        std::copy(row, row + g.Width, px.begin() + static_cast<long>(y) * g.Width);
      }
    } else {
      g.Width = g.Height = 0;  // a blank glyph (space, no-break space) reaches no height
    }
  }
  int cellTop = ascent;
  for (int b = 0; b < 256; ++b)
    if (font.Glyphs[b].Height > 0) cellTop = std::max(cellTop, bitmapTop[b]);
  for (int b = 0; b < 256; ++b) {
    TGlyph& g = font.Glyphs[b];
    if (g.Height > 0) g.OffsetY = cellTop - bitmapTop[b];
    g.CellHeight = g.OffsetY + g.Height;
  }
  std::printf("%s: ascender %d px, cell top %d px above the baseline\n", file, ascent, cellTop);
  FT_Done_Face(face);
  return ok;
}

// Prints what the layout relies on: the tallest glyph against the line pitch, a sample width.
bool Report(const char* name, const TFont& font) {
  int top = 0, cell = 0, tallestByte = 0, widest = 0;
  for (int b = 0; b < 256; ++b) {
    const TGlyph& g = font.Glyphs[b];
    if (g.Width == 0) continue;
    top = std::min(top, g.OffsetY);
    if (g.CellHeight > cell) {
      cell = g.CellHeight;
      tallestByte = b;
    }
    widest = std::max(widest, g.Width);
  }
  int glock = 0, glockHeight = 0;
  for (const char ch : std::string("Glock 18")) {
    const TGlyph& g = font.Glyphs[static_cast<uint8_t>(ch)];
    glock += g.Advance - 1;  // the frame draws with spacing -1
    glockHeight = std::max(glockHeight, g.CellHeight);
  }
  std::printf(
      "%s: tallest cell %d px (byte 0x%02X), highest top %d, widest glyph %d px; "
      "\"Glock 18\" is %d x %d px at spacing -1\n",
      name, cell, tallestByte, top, widest, glock, glockHeight);
  if (cell > LinePitch || top < 0) {
    std::fprintf(stderr, "make_fonts: %s does not fit the %d px line pitch\n", name, LinePitch);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fonts <Fonts.vtd> <Gfx.vtd>\n");
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "make_fonts: FreeType did not start\n");
    return 1;
  }
  static TFont regular, bold;
  const bool rendered = Rasterise(library, RegularFile, regular) && Rasterise(library, BoldFile, bold);
  FT_Done_FreeType(library);
  if (!rendered) return 1;
  if (!Report("Verdana7", regular) || !Report("Verdana7bold", bold)) return 1;

  const std::vector<uint8_t> regularData = vorlax::BitmapFont::Encode(regular.Glyphs, regular.Pixels);
  const std::vector<uint8_t> boldData = vorlax::BitmapFont::Encode(bold.Glyphs, bold.Pixels);
  if (regularData.empty() || boldData.empty()) {
    std::fprintf(stderr, "make_fonts: a glyph does not fit the font format\n");
    return 1;
  }
  if (!vorlax::Archive::Write(argv[1], vorlax::ArchiveSignature,
                              {{"Verdana7", regularData}, {"Verdana7bold", boldData}})) {
    std::fprintf(stderr, "make_fonts: cannot write %s\n", argv[1]);
    return 1;
  }
  if (!vorlax::Archive::Write(argv[2], vorlax::ArchiveSignature, {})) {
    std::fprintf(stderr, "make_fonts: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
