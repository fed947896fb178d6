// The image list: cutting pictures into patterns row by row, the pattern clamp, load failures,
// and packing every pattern and glyph into one atlas framed by repeated edge texels.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"
#include "platform/ImageWrite.h"
#include "platform/Result.h"
#include "platform/headless/NullDisplay.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// A display that keeps the pixels of every texture created on it.
class TTextureCatcher : public NullDisplay {
 public:
  struct TTexture {
    int Width, Height;
    std::vector<uint8_t> Rgba;
  };
  std::vector<TTexture> Textures;
  bool FailTextures = false;

  int CreateTexture(int width, int height, const uint8_t* rgba) override {
    if (FailTextures) return -1;
    Textures.push_back(
        {width, height, std::vector<uint8_t>(rgba, rgba + static_cast<std::size_t>(width) * height * 4)});
    return static_cast<int>(Textures.size()) + 6;  // ids need not start at 0
  }
  const TTexture& Last() const { return Textures.back(); }
  TColor Texel(int x, int y) const {
    const TTexture& t = Last();
    const uint8_t* p = &t.Rgba[(static_cast<std::size_t>(y) * t.Width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// A picture whose every pixel tells where it came from: red = x, green = y, blue = a tag.
std::vector<uint8_t> Coded(int w, int h, uint8_t tag) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = tag;
      p[3] = 255;
    }
  return rgba;
}

class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vorlax_images_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Picture(const std::string& name, int w, int h, uint8_t tag) {
    const std::string path = (Dir / name).string();
    const std::vector<uint8_t> rgba = Coded(w, h, tag);
    EXPECT_TRUE(WriteTga(path, rgba.data(), w, h));
    return path;
  }
  fs::path Dir;
};

TEST_F(ImageListTest, CutsWholePatternsRowByRowAndIgnoresTheRemainder) {
  ImageList images;
  // 50 x 25 with 16 x 10 patterns: 3 across (2 columns left over), 2 down (5 rows left over).
  ASSERT_EQ(images.Load(Picture("a.tga", 50, 25, 1), 16, 10, 64, 64), ResultOk);
  const TImage* image = images.Find(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Index, 0);
  ASSERT_EQ(image->PatternCount(), 6);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(image->Patterns[static_cast<std::size_t>(k)], (TRect{(k % 3) * 16, (k / 3) * 10, 16, 10})) << k;

  TTextureCatcher display;
  ASSERT_EQ(images.Upload(display, {}), ResultOk);
  image = images.Find(0);
  for (int k = 0; k < 6; ++k) {
    const TRect r = image->Patterns[static_cast<std::size_t>(k)];
    ASSERT_EQ(r.W, 16);
    ASSERT_EQ(r.H, 10);
    for (int j = 0; j < r.H; ++j)
      for (int i = 0; i < r.W; ++i) {
        const TColor t = display.Texel(r.X + i, r.Y + j);
        ASSERT_EQ(t, (TColor{static_cast<uint8_t>((k % 3) * 16 + i), static_cast<uint8_t>((k / 3) * 10 + j),
                             1, 255}))
            << "pattern " << k << " texel " << i << "," << j;
      }
  }
}

TEST_F(ImageListTest, ClampsPatternNumbers) {
  ImageList images;
  ASSERT_EQ(images.Load(Picture("a.tga", 48, 10, 1), 16, 10, 64, 64), ResultOk);
  const TImage* image = images.Find(0);
  ASSERT_NE(image, nullptr);
  struct TCase {
    int Asked, Drawn;
  };
  for (TCase c :
       {TCase{-1, 0}, TCase{-1000, 0}, TCase{0, 0}, TCase{1, 1}, TCase{2, 2}, TCase{3, 2}, TCase{99, 2}})
    EXPECT_EQ(image->ClampPattern(c.Asked), c.Drawn) << c.Asked;
}

TEST_F(ImageListTest, LoadFailuresAppendNothing) {
  ImageList images;
  const std::string garbage = (Dir / "garbage.tga").string();
  const std::vector<uint8_t> bytes(100, 0x5A);
  {
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const std::string small = Picture("small.tga", 15, 40, 1);
  const std::string good = Picture("good.tga", 16, 16, 1);
  EXPECT_EQ(images.Load((Dir / "missing.tga").string(), 16, 16, 16, 16), ResultFileNotFound);
  EXPECT_EQ(images.Load(garbage, 16, 16, 16, 16), ResultBadFormat);
  EXPECT_EQ(images.Load(small, 16, 10, 16, 16), ResultBadFormat);  // narrower than one pattern
  EXPECT_EQ(images.Load(good, 0, 16, 16, 16), ResultBadFormat);
  EXPECT_EQ(images.Load(good, 16, -1, 16, 16), ResultBadFormat);
  EXPECT_EQ(images.Load(Dir.string(), 16, 16, 16, 16), ResultFileUnreadable);  // a folder
  // A picture cut short is refused by the check, before anything is decoded.
  const std::string cut = Picture("cut.tga", 16, 16, 1);
  fs::resize_file(cut, fs::file_size(cut) - 5);
  EXPECT_EQ(images.Load(cut, 16, 16, 16, 16), ResultBadFormat);
  EXPECT_EQ(images.Count(), 0);
  EXPECT_EQ(images.Load(good, 16, 16, 16, 16), ResultOk);
  EXPECT_EQ(images.Count(), 1);
}

TEST_F(ImageListTest, FindsOnlyImagesInTheList) {
  ImageList images;
  ASSERT_EQ(images.Load(Picture("a.tga", 16, 16, 1), 16, 16, 16, 16), ResultOk);
  images.AddPlaceholder(8, 8);
  ASSERT_EQ(images.Load(Picture("b.tga", 16, 16, 2), 16, 16, 16, 16), ResultOk);
  EXPECT_EQ(images.Find(-1), nullptr);
  EXPECT_EQ(images.Find(3), nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(images.Find(i), nullptr);
    EXPECT_EQ(images.Find(i)->Index, i);
  }
  // The placeholder keeps its place and draws nothing.
  EXPECT_EQ(images.Find(1)->PatternCount(), 0);
  EXPECT_EQ(images.Find(1)->ClampPattern(0), -1);
  images.Clear();
  EXPECT_EQ(images.Count(), 0);
  EXPECT_EQ(images.Find(0), nullptr);
}

// A font with three glyphs: 'A' 3 x 2, 'b' 1 x 1 and a zero-size space.
bool MakeFont(const fs::path& dir, BitmapFont& font) {
  TGlyph glyphs[256] = {};
  std::vector<uint8_t> pixels[256];
  glyphs['A'] = {4, 0, 1, 3, 2, 3};
  pixels['A'] = {0, 64, 128, 192, 255, 10};
  glyphs['b'] = {2, 0, 0, 1, 1, 1};
  pixels['b'] = {77};
  glyphs[' '] = {3, 0, 0, 0, 0, 0};
  const std::string path = (dir / "fonts.vtd").string();
  if (!Archive::Write(path, ArchiveSignature, {{"Test", BitmapFont::Encode(glyphs, pixels)}})) return false;
  Archive archive;
  return archive.Open(path, ArchiveSignature) == ResultOk && font.Load(archive, "Test") == ResultOk;
}

TEST_F(ImageListTest, PacksImagesAndGlyphsIntoOneAtlasWithRepeatedEdges) {
  ImageList images;
  ASSERT_EQ(images.Load(Picture("wide.tga", 1024, 3, 1), 1024, 3, 1024, 1024), ResultOk);
  ASSERT_EQ(images.Load(Picture("tiles.tga", 64, 32, 2), 16, 16, 64, 64), ResultOk);
  images.AddPlaceholder(4, 4);
  ASSERT_EQ(images.Load(Picture("dot.tga", 1, 1, 3), 1, 1, 8, 8), ResultOk);
  BitmapFont font;
  ASSERT_TRUE(MakeFont(Dir, font));

  TTextureCatcher display;
  ASSERT_EQ(images.Upload(display, {&font}), ResultOk);
  ASSERT_EQ(display.Textures.size(), 1u);
  const auto& atlas = display.Last();
  EXPECT_GE(atlas.Width, 1024);

  // Every rectangle with its one-texel frame lies inside the atlas, and no two frames overlap.
  std::vector<TRect> framed;
  auto check = [&](const TImage& image, int texture) {
    EXPECT_EQ(image.Texture, texture);
    EXPECT_EQ(image.TextureWidth, atlas.Width);
    EXPECT_EQ(image.TextureHeight, atlas.Height);
    for (const TRect& r : image.Patterns) {
      if (r.W == 0) continue;
      EXPECT_GE(r.X - 1, 0);
      EXPECT_GE(r.Y - 1, 0);
      EXPECT_LE(r.X + r.W + 1, atlas.Width);
      EXPECT_LE(r.Y + r.H + 1, atlas.Height);
      framed.push_back({r.X - 1, r.Y - 1, r.W + 2, r.H + 2});
    }
  };
  const int texture = images.Find(0)->Texture;
  EXPECT_GE(texture, 0);
  for (int i = 0; i < images.Count(); ++i) check(*images.Find(i), texture);
  check(font.GlyphImage(), texture);
  for (std::size_t a = 0; a < framed.size(); ++a)
    for (std::size_t b = a + 1; b < framed.size(); ++b) {
      const TRect p = framed[a], q = framed[b];
      const bool apart = p.X + p.W <= q.X || q.X + q.W <= p.X || p.Y + p.H <= q.Y || q.Y + q.H <= p.Y;
      EXPECT_TRUE(apart) << "frames " << a << " and " << b << " overlap";
    }

  // The frame repeats the pattern's own edge texels, corners included.
  for (int k = 0; k < images.Find(1)->PatternCount(); ++k) {
    const TRect r = images.Find(1)->Patterns[static_cast<std::size_t>(k)];
    for (int j = -1; j <= r.H; ++j)
      for (int i = -1; i <= r.W; ++i) {
        const int si = std::clamp(i, 0, r.W - 1), sj = std::clamp(j, 0, r.H - 1);
        ASSERT_EQ(display.Texel(r.X + i, r.Y + j), display.Texel(r.X + si, r.Y + sj))
            << k << ": " << i << "," << j;
      }
  }
  const TRect dot = images.Find(3)->Patterns[0];
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) EXPECT_EQ(display.Texel(dot.X + i, dot.Y + j), (TColor{0, 0, 3, 255}));

  // The placeholder still has no patterns.
  EXPECT_EQ(images.Find(2)->PatternCount(), 0);

  // Glyph c is pattern c: white texels whose alpha is the glyph's coverage; a zero-size glyph
  // gets an empty rectangle.
  const TImage& glyphs = font.GlyphImage();
  ASSERT_EQ(glyphs.PatternCount(), 256);
  const TRect a = glyphs.Patterns['A'];
  ASSERT_EQ(a.W, 3);
  ASSERT_EQ(a.H, 2);
  const uint8_t coverage[6] = {0, 64, 128, 192, 255, 10};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(display.Texel(a.X + i, a.Y + j), (TColor{255, 255, 255, coverage[j * 3 + i]}));
  EXPECT_EQ(display.Texel(glyphs.Patterns['b'].X, glyphs.Patterns['b'].Y), (TColor{255, 255, 255, 77}));
  EXPECT_EQ(glyphs.Patterns[' '].W, 0);
  EXPECT_EQ(glyphs.Patterns[' '].H, 0);

  // The pictures now live only in the texture: a second upload has nothing of theirs to send,
  // and their patterns keep the places the first upload gave them.
  const std::vector<TRect> before = images.Find(1)->Patterns;
  ASSERT_EQ(images.Upload(display, {}), ResultOk);
  EXPECT_EQ(display.Textures.size(), 1u);
  EXPECT_EQ(images.Find(1)->Patterns, before);
  EXPECT_EQ(images.Find(0)->Texture, texture);
}

// Pictures are checked at load and decoded at upload: one that changed on disk in between keeps
// its place and draws nothing; the others upload as usual.
TEST_F(ImageListTest, APictureChangedAfterItsCheckDrawsNothing) {
  ImageList images;
  const std::string first = Picture("first.tga", 32, 16, 1);
  ASSERT_EQ(images.Load(first, 16, 16, 16, 16), ResultOk);
  ASSERT_EQ(images.Load(Picture("second.tga", 16, 16, 2), 16, 16, 16, 16), ResultOk);
  for (const int width : {48, 0}) {
    SCOPED_TRACE(width ? "another size" : "gone");
    if (width)
      Picture("first.tga", width, 16, 1);
    else
      fs::remove(first);
    ImageList copy = images;
    TTextureCatcher display;
    ASSERT_EQ(copy.Upload(display, {}), ResultOk);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Find(0)->ClampPattern(0), -1);
    const TRect r = copy.Find(1)->Patterns[0];
    EXPECT_EQ(display.Texel(r.X, r.Y), (TColor{0, 0, 2, 255}));
  }
}

TEST_F(ImageListTest, AFailedTextureIsReported) {
  ImageList images;
  ASSERT_EQ(images.Load(Picture("a.tga", 16, 16, 1), 16, 16, 16, 16), ResultOk);
  TTextureCatcher display;
  display.FailTextures = true;
  EXPECT_EQ(images.Upload(display, {}), ResultTextureFailed);
  EXPECT_EQ(images.Find(0)->Texture, -1);
  // The pixels were kept: a later upload can still succeed.
  display.FailTextures = false;
  EXPECT_EQ(images.Upload(display, {}), ResultOk);
  EXPECT_EQ(display.Textures.size(), 1u);
  EXPECT_GE(images.Find(0)->Texture, 0);
}

}  // namespace
}  // namespace vorlax
