// The display's own text drawing: one texture map per visible glyph, at the glyph's place, the pen
// moving as far as the text measures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/Result.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// Keeps the texture maps that the default TextOut makes; everything else is a no-op.
class TextureMapLog final : public Display {
 public:
  struct TCall {
    const TImage* Image;
    TQuad Quad;
    TColor Colors[4];
    int Pattern;
    int Blend;
  };
  std::vector<TCall> Calls;

  int Initialize(const TDisplaySettings&) override { return 0; }
  int CreateDevice() override { return 0; }
  void Finalize() override {}
  int CreateTexture(int, int, const uint8_t*) override { return 0; }
  void Clear(TColor) override {}
  void BeginScene() override {}
  void EndScene() override {}
  void Present() override {}
  void Line(TPoint, TPoint, TColor, TColor) override {}
  void PutPixel(TPoint, TColor) override {}
  void FillRect(TPoint, TPoint, TColor) override {}
  void TextureMap(const TImage& image, const TQuad& quad, const TColor colors[4], int pattern,
                  int blend) override {
    Calls.push_back({&image, quad, {colors[0], colors[1], colors[2], colors[3]}, pattern, blend});
  }
};

TQuad Rect(int x, int y, int w, int h) { return TQuad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

class DisplayTextOutTest : public testing::Test {
 protected:
  // A font where 'A' is 4 x 5 at (1, 2) advancing 6, 'j' hangs left and up at (-1, -2), the blank
  // and every other byte are empty glyphs advancing 3, and byte 0xE8 is 2 x 3 at (0, 0) advancing 5.
  void SetUp() override {
    TGlyph glyphs[256];
    std::vector<uint8_t> pixels[256];
    for (TGlyph& g : glyphs) g.Advance = 3;
    const auto set = [&](uint8_t c, int advance, int ox, int oy, int w, int h) {
      glyphs[c] = {advance, ox, oy, w, h, oy + h};
      pixels[c].assign(static_cast<size_t>(w * h), 200);
    };
    set('A', 6, 1, 2, 4, 5);
    set('j', 4, -1, -2, 3, 9);
    set(0xE8, 5, 0, 0, 2, 3);
    std::string dir = (fs::temp_directory_path() / "vorlax_textout_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
    const std::string path = (Dir / "Fonts.vtd").string();
    ASSERT_TRUE(Archive::Write(path, ArchiveSignature, {{"Font", BitmapFont::Encode(glyphs, pixels)}}));
    Archive archive;
    ASSERT_EQ(archive.Open(path, ArchiveSignature), ResultOk);
    ASSERT_EQ(Font.Load(archive, "Font"), ResultOk);
  }
  void TearDown() override { fs::remove_all(Dir); }

  fs::path Dir;
  BitmapFont Font;
  TextureMapLog Screen;
};

TEST_F(DisplayTextOutTest, EachVisibleGlyphIsItsPatternAtItsPlace) {
  const TColor color{119, 119, 119, 255};
  Screen.TextOut(Font, "A jA\xE8", 100, 50, color);
  // Pen: A at 100, blank at 106, j at 109, A at 113, 0xE8 at 119; the blank draws nothing.
  ASSERT_EQ(Screen.Calls.size(), 4u);
  const struct {
    int Pattern;
    TQuad Quad;
  } want[] = {{'A', Rect(101, 52, 4, 5)},
              {'j', Rect(108, 48, 3, 9)},
              {'A', Rect(114, 52, 4, 5)},
              {0xE8, Rect(119, 50, 2, 3)}};
  for (size_t i = 0; i < 4; ++i) {
    const auto& call = Screen.Calls[i];
    EXPECT_EQ(call.Pattern, want[i].Pattern) << i;
    EXPECT_EQ(call.Quad, want[i].Quad) << i;
    EXPECT_EQ(call.Image, &Font.GlyphImage()) << i;
    EXPECT_EQ(call.Blend, BlendAlpha) << i;
    for (const TColor& c : call.Colors) EXPECT_EQ(c, color) << i;
  }
}

// What a text measures and where its glyphs are drawn follow the same steps: each byte moves the
// pen by its advance * Scale / 256 (rounded down) plus Spacing, and a glyph is drawn at the pen
// moved by its offset. The font: 'A' advances 6, 0xE8 5, 'j' 4, the blank and every other byte 3.
TEST_F(DisplayTextOutTest, WidthAndPenFollowScaleAndSpacing) {
  struct TCase {
    const char* Text;
    int Scale, Spacing;
    std::vector<int> Pens;  // of the glyphs drawn, from the text's start
    int Width;
  };
  const TCase cases[] = {
      {"A\xE8j A", 256, 0, {0, 6, 11, 18}, 6 + 5 + 4 + 3 + 6},
      {"A\xE8j A", 256, -1, {0, 5, 9, 14}, 5 + 4 + 3 + 2 + 5},  // the frame's spacing: a pixel tighter a byte
      {"A\xE8j A", 256, 2, {0, 8, 15, 26}, 8 + 7 + 6 + 5 + 8},
      {"A\xE8j A", 300, 0, {0, 7, 12, 19}, 7 + 5 + 4 + 3 + 7},  // 7.03, 5.86, 4.69, 3.52 rounded down
      {"A\xE8j A", 128, 0, {0, 3, 5, 8}, 3 + 2 + 2 + 1 + 3},    // 5 * 128 / 256 = 2.5 -> 2, 1.5 -> 1
      {"A\xE8j A", 128, 2, {0, 5, 9, 16}, 5 + 4 + 4 + 3 + 5},   // the spacing is not scaled
      {"A\xE8j A", 512, 0, {0, 12, 22, 36}, 12 + 10 + 8 + 6 + 12},
      {"", 256, -1, {}, 0},
      {"A", 256, 0, {0}, 6},
      {"\x01\xFF", 256, -1, {}, 2 + 2},  // every byte has a glyph, here an empty one
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Text << "\" scale " << c.Scale << " spacing " << c.Spacing);
    Font.Scale = c.Scale;
    Font.Spacing = c.Spacing;
    EXPECT_EQ(Font.TextWidth(c.Text), c.Width);
    Screen.Calls.clear();
    Screen.TextOut(Font, c.Text, 100, 50, ColorWhite);
    ASSERT_EQ(Screen.Calls.size(), c.Pens.size());
    for (std::size_t i = 0; i < c.Pens.size(); ++i) {
      const auto& call = Screen.Calls[i];
      EXPECT_EQ(call.Quad.P[0].X, 100 + c.Pens[i] + Font.Glyph(static_cast<uint8_t>(call.Pattern)).OffsetX)
          << i;
    }
  }
}

TEST_F(DisplayTextOutTest, EmptyTextAndFarPlacesDrawSafely) {
  Screen.TextOut(Font, "", 10, 10, ColorWhite);
  EXPECT_TRUE(Screen.Calls.empty());
  // A long text starting near the largest coordinate: no overflow, the glyphs stay at the edge.
  const std::string text(1000, 'A');
  Screen.TextOut(Font, text, 2147483000, -2147483000, ColorWhite);
  ASSERT_EQ(Screen.Calls.size(), 1000u);
  EXPECT_EQ(Screen.Calls.back().Quad.P[1].X, 2147483647);
  EXPECT_EQ(Screen.Calls.front().Quad.P[0].Y, -2147482998);
}

}  // namespace
}  // namespace vorlax
