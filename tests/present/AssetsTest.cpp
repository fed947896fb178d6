// The asset catalogue: the generated pictures load in ImageIndex order with the pattern counts the
// drawing code relies on; loading stops at the first unreadable file; a picture too small for one
// pattern keeps its place; both font keys must be present.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/present/Assets.h"
#include "game/world/MapText.h"
#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/ImageList.h"
#include "platform/ImageWrite.h"
#include "platform/Result.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// Patterns of every image, in ImageIndex order.
constexpr int PatternCounts[ImageCount] = {
    30, 2,                                           // soldier, hands
    4, 4, 4, 4, 4, 4, 4,                             // weapons
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // wall tiles
    1, 1, 1, 1,                                      // bullet, rocket, small rocket, grenade
    25, 25, 100,                                     // cases, progress bar
    17, 17, 17, 17, 17, 17,                          // health bars
    16, 10, 40, 20, 20, 10,                          // health, Explo1, Smoke1, Blood1, Smoke2, BodyExplo
    40, 40, 40, 5, 5,                                // Smoke3-5, gun flashes
    40, 40, 40, 40,                                  // Smoke6-9
    1, 1, 40, 1,                                     // laser spots, Blood2, MenuBG
    80, 60, 60, 20, 20, 20,                          // Blood3-8
    30, 30, 2, 2, 2,                                 // the soldier and hands in red and blue, flags
};

fs::path MakeTempDir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / stem).string() + "_XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
}

// The folder holding the game's generated pictures: the build's Data/Gfx, or, when the data has
// not been built, a fresh one drawn by the image tool.
class TGeneratedGfx {
 public:
  static const TGeneratedGfx& Get() {
    static TGeneratedGfx gfx;
    return gfx;
  }
  fs::path Gfx;
  std::string Problem;

  ~TGeneratedGfx() {
    std::error_code ec;
    if (!Temp.empty()) fs::remove_all(Temp, ec);
  }

 private:
  TGeneratedGfx() {
    const fs::path built = fs::path(VORLAX_BINARY_DIR) / "Data" / "Gfx";
    if (fs::exists(built / "Soldier.tga") && fs::exists(built / "Blood8.tga")) {
      Gfx = built;
      return;
    }
    const fs::path tool = fs::path(VORLAX_BINARY_DIR) / "make_images";
    Temp = MakeTempDir("vorlax_gfx");
    Gfx = Temp / "Gfx";
    fs::create_directories(Gfx);
    const std::string command = tool.string() + " " + Gfx.string() + " " + (Temp / "sheet.png").string();
    if (!fs::exists(tool) || std::system(command.c_str()) != 0) Problem = "cannot draw the pictures with " + tool.string();
  }
  fs::path Temp;
};

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TGeneratedGfx& gfx = TGeneratedGfx::Get();
    ASSERT_TRUE(gfx.Problem.empty()) << gfx.Problem;
    Dir = MakeTempDir("vorlax_assets");
    ASSERT_FALSE(Dir.empty());
    Paths.DataDir = (Dir / "Data").string();
    fs::create_directories(Paths.GfxDir());
    for (const TImageEntry& e : ImageCatalogue) fs::copy_file(gfx.Gfx / e.File, fs::path(Paths.GfxDir()) / e.File);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  fs::path Gfx(const char* file) const { return fs::path(Paths.GfxDir()) / file; }

  fs::path Dir;
  TGamePaths Paths;
};

TEST_F(AssetsTest, TheGeneratedPicturesLoadInImageIndexOrder) {
  ImageList images;
  std::string failed;
  ASSERT_EQ(LoadImages(images, Paths, failed), ResultOk);
  EXPECT_EQ(failed, "");
  ASSERT_EQ(images.Count(), ImageCount);
  for (int i = 0; i < ImageCount; ++i) {
    const TImageEntry& e = ImageCatalogue[static_cast<std::size_t>(i)];
    const TImage* image = images.Find(i);
    ASSERT_NE(image, nullptr) << i;
    EXPECT_EQ(image->Index, i);
    EXPECT_EQ(image->PatternWidth, e.PatternWidth) << e.File;
    EXPECT_EQ(image->PatternHeight, e.PatternHeight) << e.File;
    EXPECT_EQ(image->PatternCount(), PatternCounts[i]) << e.File;
    // Every picture is exactly its patterns: nothing left over at the right or bottom.
    TPicture picture;
    ASSERT_TRUE(ReadTga(Gfx(e.File).string(), picture)) << e.File;
    EXPECT_EQ(picture.Width % e.PatternWidth, 0) << e.File;
    EXPECT_EQ(picture.Height % e.PatternHeight, 0) << e.File;
    // The first pattern shows something.
    bool visible = false;
    for (int y = 0; y < e.PatternHeight && !visible; ++y)
      for (int x = 0; x < e.PatternWidth && !visible; ++x)
        visible = picture.Rgba[(static_cast<std::size_t>(y) * picture.Width + x) * 4 + 3] > 0;
    EXPECT_TRUE(visible) << e.File;
  }
  // Wall tile numbers of the editor map to the named files.
  EXPECT_STREQ(ImageCatalogue[10].File, "0000.tga");
  EXPECT_STREQ(ImageCatalogue[24].File, "0001.tga");
  EXPECT_STREQ(ImageCatalogue[56].File, "MenuBG.tga");
}

// Luminance of a picture's pixel, 0..255.
int Luminance(const TPicture& p, int x, int y) {
  const uint8_t* q = &p.Rgba[(static_cast<std::size_t>(y) * p.Width + x) * 4];
  return (q[0] * 299 + q[1] * 587 + q[2] * 114) / 1000;
}

TEST_F(AssetsTest, TheMenuBackgroundIsOpaqueAndLightWhereTheMenuTextsStand) {
  TPicture menu;
  ASSERT_TRUE(ReadTga(Gfx("MenuBG.tga").string(), menu));
  ASSERT_EQ(menu.Width, 1024);
  ASSERT_EQ(menu.Height, 637);
  for (std::size_t i = 3; i < menu.Rgba.size(); i += 4) ASSERT_EQ(menu.Rgba[i], 255) << "pixel " << i / 4;
  // Grey (119) menu texts stand at screen y 340-390, x 140-960; the picture starts at y 131. The
  // credits line (grey 136) stands at screen y 748.
  int darkest = 255;
  for (int y = 340 - 131; y < 390 - 131; ++y)
    for (int x = 140; x < 960; ++x) darkest = std::min(darkest, Luminance(menu, x, y));
  for (int y = 748 - 131; y < 760 - 131; ++y)
    for (int x = 300; x < 724; ++x) darkest = std::min(darkest, Luminance(menu, x, y));
  EXPECT_GE(darkest, 200);
}

// A missing picture, one that is not a picture and one cut short each stop the loading, which
// says which file and why.
TEST_F(AssetsTest, LoadingStopsAtTheFirstUnreadablePictureAndNamesIt) {
  struct TCase {
    const char* File;
    int Index;
    bool Garbage;
    bool CutShort;
    int Code;
  };
  for (TCase c : {TCase{"Smoke2.tga", 42, false, false, ResultFileNotFound},
                  TCase{"1111.tga", 9, true, false, ResultBadFormat},
                  TCase{"Blood8.tga", 62, true, false, ResultBadFormat},
                  TCase{"MenuBG.tga", 56, false, true, ResultBadFormat}}) {
    SCOPED_TRACE(c.File);
    const fs::path saved = Dir / "saved.tga";
    fs::copy_file(Gfx(c.File), saved, fs::copy_options::overwrite_existing);
    if (c.CutShort) {
      fs::resize_file(Gfx(c.File), fs::file_size(Gfx(c.File)) / 2);
    } else {
      fs::remove(Gfx(c.File));
    }
    if (c.Garbage) {
      FILE* f = std::fopen(Gfx(c.File).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("not a picture at all", f);
      std::fclose(f);
    }
    ImageList images;
    std::string failed;
    EXPECT_EQ(LoadImages(images, Paths, failed), c.Code);
    EXPECT_EQ(failed, Gfx(c.File).string());
    EXPECT_EQ(images.Count(), c.Index);
    EXPECT_EQ(images.Find(c.Index), nullptr);
    if (c.Index > 0) {
      EXPECT_NE(images.Find(c.Index - 1), nullptr);
    }
    fs::copy_file(saved, Gfx(c.File), fs::copy_options::overwrite_existing);
  }
}

TEST_F(AssetsTest, APictureTooSmallForOnePatternKeepsItsPlace) {
  // A soldier picture narrower than one 22 x 34 pattern, and hands shorter than one 24 x 16 one.
  const std::vector<uint8_t> rgba(21 * 40 * 4, 255);
  ASSERT_TRUE(WriteTga(Gfx("Soldier.tga").string(), rgba.data(), 21, 40));
  ASSERT_TRUE(WriteTga(Gfx("SoldierHands.tga").string(), rgba.data(), 48, 15));
  ImageList images;
  std::string failed;
  EXPECT_EQ(LoadImages(images, Paths, failed), ResultOk);
  ASSERT_EQ(images.Count(), ImageCount);
  EXPECT_EQ(images.Find(0)->PatternCount(), 0);
  EXPECT_EQ(images.Find(1)->PatternCount(), 0);
  EXPECT_EQ(images.Find(2)->PatternCount(), 4);  // the pistol is still ImageIndex 2
  EXPECT_EQ(images.Find(56)->PatternWidth, 1024);
}

TEST(LoadFonts, NeedsBothKeys) {
  const fs::path dir = MakeTempDir("vorlax_fonts");
  ASSERT_FALSE(dir.empty());
  TGlyph glyphs[256] = {};
  std::vector<uint8_t> pixels[256];
  for (int c = 0; c < 256; ++c) glyphs[c] = {5, 0, 0, 0, 0, 0};
  glyphs['A'] = {6, 0, 2, 2, 3, 5};
  pixels['A'] = {1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> entry = BitmapFont::Encode(glyphs, pixels);
  ASSERT_FALSE(entry.empty());

  struct TCase {
    std::vector<std::string> Keys;
    int Result;
    bool RegularLoaded, BoldLoaded;
  };
  const TCase cases[] = {
      {{"Verdana7", "Verdana7bold"}, ResultOk, true, true},
      {{"Verdana7"}, ResultKeyNotFound, true, false},
      {{"Verdana7bold"}, ResultKeyNotFound, false, false},  // the first failure ends it at once
      {{}, ResultKeyNotFound, false, false},
  };
  for (const TCase& c : cases) {
    std::vector<Archive::TEntry> entries;
    for (const std::string& key : c.Keys) entries.push_back({key, entry});
    const std::string path = (dir / "Fonts.vtd").string();
    ASSERT_TRUE(Archive::Write(path, ArchiveSignature, entries));
    Archive archive;
    ASSERT_EQ(archive.Open(path, ArchiveSignature), ResultOk);
    BitmapFont regular, bold;
    regular.Spacing = bold.Spacing = -1;
    EXPECT_EQ(LoadFonts(archive, regular, bold), c.Result) << c.Keys.size();
    EXPECT_EQ(regular.Loaded(), c.RegularLoaded);
    EXPECT_EQ(bold.Loaded(), c.BoldLoaded);
    if (c.Result == ResultOk) {
      EXPECT_EQ(regular.Scale, 256);
      EXPECT_EQ(regular.Spacing, 0);
      EXPECT_EQ(bold.Spacing, 0);
      EXPECT_EQ(regular.TextWidth("AA"), 12);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A wall tile shows a rim on each side that is open; the wall picture chosen for every one of the
// sixteen combinations is the one drawn with exactly those rims (its file is named by them, top,
// right, bottom, left, 1 for a rim).
TEST(Assets, EachRimCombinationChoosesThePictureDrawnWithIt) {
  for (int bits = 0; bits < 16; ++bits) {
    const bool top = bits & 8, right = bits & 4, bottom = bits & 2, left = bits & 1;
    const std::string rims = {top ? '1' : '0', right ? '1' : '0', bottom ? '1' : '0', left ? '1' : '0'};
    const int32_t image = WallImageFor(top, right, bottom, left);
    ASSERT_GE(image, 9) << rims;
    ASSERT_LE(image, 24) << rims;
    EXPECT_EQ(std::string(ImageCatalogue[static_cast<std::size_t>(image)].File), rims + ".tga");
  }
}

}  // namespace
}  // namespace vorlax
