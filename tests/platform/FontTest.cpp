#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/Result.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A small font: 'A' sits on the line, 'g' hangs below it, blanks are empty, byte 0xE8 (c with
// caron) reaches highest; every other byte is an empty glyph 4 wide.
struct TSampleFont {
  TGlyph Glyphs[256];
  Bytes Pixels[256];

  TSampleFont() {
    for (TGlyph& g : Glyphs) g.Advance = 4;
    Set('A', 6, 0, 2, 5, 7);
    Set('g', 5, 0, 4, 4, 7);
    Set(' ', 3, 0, 0, 0, 0);
    Set(0xE8, 5, 1, -1, 4, 8);
  }
  void Set(uint8_t c, int advance, int offsetX, int offsetY, int width, int height) {
    TGlyph& g = Glyphs[c];
    g.Advance = advance;
    g.OffsetX = offsetX;
    g.OffsetY = offsetY;
    g.Width = width;
    g.Height = height;
    Pixels[c].resize(static_cast<size_t>(g.Width * g.Height));
    for (size_t i = 0; i < Pixels[c].size(); ++i) Pixels[c][i] = static_cast<uint8_t>(c + i * 17);
  }
  Bytes Encoded() const { return BitmapFont::Encode(Glyphs, Pixels); }
};

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vorlax_font_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Writes the entries into an archive and opens it.
  void OpenArchive(const std::vector<Archive::TEntry>& entries) {
    const std::string path = (Dir / "Fonts.vtd").string();
    ASSERT_TRUE(Archive::Write(path, ArchiveSignature, entries));
    ASSERT_EQ(Fonts.Open(path, ArchiveSignature), ResultOk);
  }

  fs::path Dir;
  Archive Fonts;
  TSampleFont Sample;
};

TEST_F(FontTest, LoadKeepsGlyphsAndPreparesTheGlyphImage) {
  const Bytes encoded = Sample.Encoded();
  ASSERT_FALSE(encoded.empty());
  OpenArchive({{"Verdana7", encoded}});
  BitmapFont font;
  ASSERT_EQ(font.Load(Fonts, "Verdana7"), ResultOk);
  EXPECT_TRUE(font.Loaded());
  for (int c = 0; c < 256; ++c) {
    const TGlyph& want = Sample.Glyphs[c];
    const TGlyph& got = font.Glyph(static_cast<uint8_t>(c));
    ASSERT_EQ(got.Advance, want.Advance) << c;
    ASSERT_EQ(got.OffsetX, want.OffsetX) << c;
    ASSERT_EQ(got.OffsetY, want.OffsetY) << c;
    ASSERT_EQ(got.Width, want.Width) << c;
    ASSERT_EQ(got.Height, want.Height) << c;
    ASSERT_EQ(got.CellHeight, want.OffsetY + want.Height) << c;
    ASSERT_EQ(font.GlyphPixels(static_cast<uint8_t>(c)), Sample.Pixels[c]) << c;
  }
  const TImage& image = font.GlyphImage();
  EXPECT_EQ(image.Index, -1);
  EXPECT_EQ(image.Texture, -1);
  EXPECT_EQ(image.PatternWidth, 5);
  EXPECT_EQ(image.PatternHeight, 8);
  EXPECT_EQ(image.PatternCount(), 256);

  font.Release();
  EXPECT_FALSE(font.Loaded());
  EXPECT_EQ(font.GlyphImage().PatternCount(), 0);
  EXPECT_TRUE(font.GlyphPixels('A').empty());
  EXPECT_EQ(font.TextWidth("AAA"), 0);
  EXPECT_EQ(font.TextHeight("A"), 0);
}

// A text is as tall as its tallest glyph from the text's top (its offset plus its height); how
// wide it is, with the scale and spacing, is shown with where the display draws its glyphs
// (DisplayTextOutTest).
TEST_F(FontTest, TextHeightIsTheTallestGlyph) {
  OpenArchive({{"Verdana7", Sample.Encoded()}});
  BitmapFont font;
  ASSERT_EQ(font.Load(Fonts, "Verdana7"), ResultOk);

  struct THeight {
    const char* Text;
    int Height;
  };
  const THeight heights[] = {
      {"", 0},
      {"   ", 0},
      {"A", 9},
      {"gA", 11},
      {"A g", 11},
      {"\xE8", 7},
      {"\xE8"
       "A",
       9},
  };
  for (const THeight& h : heights) EXPECT_EQ(font.TextHeight(h.Text), h.Height) << '"' << h.Text << '"';
}

TEST_F(FontTest, MissingKeyAndDamagedEntriesAreRefused) {
  const Bytes good = Sample.Encoded();
  std::vector<Archive::TEntry> entries = {{"Verdana7", good}, {"NotAFont", {'T', 'G', 'A', 0}}};
  // Every cut of the entry.
  for (size_t len = 0; len < good.size(); ++len)
    entries.push_back({"cut" + std::to_string(len), Bytes(good.begin(), good.begin() + len)});
  // One byte too many.
  Bytes longer = good;
  longer.push_back(0);
  entries.push_back({"longer", longer});
  // A wrong version, and glyph fields out of bounds (glyph 0 starts right after the header).
  auto patched = [&](const std::string& key, size_t at, Bytes with) {
    Bytes b = good;
    std::copy(with.begin(), with.end(), b.begin() + at);
    entries.push_back({key, b});
  };
  patched("version", 4, {2, 0});
  patched("advance", 6, {0xFF, 0xFF});   // -1
  patched("offsetX", 8, {0x00, 0x01});   // 256
  patched("offsetY", 10, {0x00, 0x80});  // -32768
  patched("width", 12, {65, 1});         // wider than any glyph may be
  patched("height", 12, {1, 200});
  patched("pixels", 12, {1, 1});  // glyph 0 claims a pixel: everything after it shifts
  OpenArchive(entries);

  BitmapFont font;
  EXPECT_EQ(font.Load(Fonts, "Verdana7bold"), ResultKeyNotFound);
  EXPECT_FALSE(font.Loaded());
  for (const auto& e : entries) {
    if (e.Key == "Verdana7") continue;
    EXPECT_EQ(font.Load(Fonts, e.Key), ResultBadFormat) << e.Key;
    EXPECT_FALSE(font.Loaded()) << e.Key;
  }

  // A failed load leaves a loaded font as it was.
  ASSERT_EQ(font.Load(Fonts, "Verdana7"), ResultOk);
  EXPECT_EQ(font.Load(Fonts, "width"), ResultBadFormat);
  EXPECT_EQ(font.Load(Fonts, "Verdana7bold"), ResultKeyNotFound);
  EXPECT_TRUE(font.Loaded());
  EXPECT_EQ(font.TextWidth("A"), 6);
}

TEST_F(FontTest, EncodeRefusesGlyphsTheFormatCannotHold) {
  TSampleFont bad;
  bad.Pixels['A'].pop_back();  // fewer pixels than Width * Height
  EXPECT_TRUE(bad.Encoded().empty());
  TSampleFont wide;
  wide.Set('W', 70, 0, 0, 70, 1);
  EXPECT_TRUE(wide.Encoded().empty());
}

// The fonts our tool made (built by the data target): both load, every printable byte has
// pixels, and each glyph fits between the text's top and the next line 15 px below.
TEST(BuiltFontsTest, BothFontsLoadAndFitTheLinePitch) {
  const std::string path = std::string(VORLAX_BINARY_DIR) + "/Data/Fonts.vtd";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not built (target data)";
  Archive fonts;
  ASSERT_EQ(fonts.Open(path, ArchiveSignature), ResultOk);
  BitmapFont regular, bold;
  ASSERT_EQ(regular.Load(fonts, "Verdana7"), ResultOk);
  ASSERT_EQ(bold.Load(fonts, "Verdana7bold"), ResultOk);
  for (const BitmapFont* font : {&regular, &bold}) {
    for (int c = 0; c < 256; ++c) {
      const TGlyph& g = font->Glyph(static_cast<uint8_t>(c));
      EXPECT_GT(g.Advance, 0) << c;
      EXPECT_GE(g.OffsetY, 0) << c;
      EXPECT_LE(g.CellHeight, 15) << c;
    }
    for (const uint8_t c : std::string("AZaz09!?\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9\xFA\xF9\xE5\xC8"))
      EXPECT_GT(font->Glyph(c).Width * font->Glyph(c).Height, 0) << int(c);
    EXPECT_EQ(font->Glyph(' ').Height, 0);
  }
  EXPECT_GE(bold.TextWidth("Glock 18"), regular.TextWidth("Glock 18"));
  EXPECT_GT(regular.Glyph('g').CellHeight, regular.Glyph('a').CellHeight) << "descenders hang below the line";
}

}  // namespace
}  // namespace vorlax
