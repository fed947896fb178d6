// Reading TGA pictures: every true-colour kind the game's pictures may come in decodes to the
// same pixels, top row first; other kinds and damaged files are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ImageList.h"

namespace vorlax {
namespace {

const std::string FixtureDir = std::string(VORLAX_SOURCE_DIR) + "/tests/fixtures/tga/";

// The fixture picture (see tests/fixtures/tga/make.sh), RGBA, top row first.
const uint8_t Expected[3][5][4] = {
    {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{16, 32, 48, 64}, {80, 96, 112, 128}, {144, 160, 176, 192}, {208, 224, 240, 255}, {1, 2, 3, 0}},
    {{255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}},
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TTgaCase {
  const char* File;
  bool HasAlpha;
};

class TgaKinds : public ::testing::TestWithParam<TTgaCase> {};

TEST_P(TgaKinds, DecodesToTheSamePixelsTopRowFirst) {
  const TTgaCase& c = GetParam();
  TPicture picture;
  ASSERT_TRUE(ReadTga(FixtureDir + c.File, picture));
  ASSERT_EQ(picture.Width, 5);
  ASSERT_EQ(picture.Height, 3);
  ASSERT_EQ(picture.Rgba.size(), 5u * 3u * 4u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = &picture.Rgba[static_cast<std::size_t>((y * 5 + x) * 4)];
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(p[0], Expected[y][x][0]);
      EXPECT_EQ(p[1], Expected[y][x][1]);
      EXPECT_EQ(p[2], Expected[y][x][2]);
      // 24-bit pictures have no alpha: every pixel is opaque.
      EXPECT_EQ(p[3], c.HasAlpha ? Expected[y][x][3] : 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TgaKinds,
                         ::testing::Values(TTgaCase{"rgba32_None_BottomLeft.tga", true},
                                           TTgaCase{"rgba32_None_TopLeft.tga", true},
                                           TTgaCase{"rgba32_RLE_BottomLeft.tga", true},
                                           TTgaCase{"rgba32_RLE_TopLeft.tga", true},
                                           TTgaCase{"rgb24_None_BottomLeft.tga", false},
                                           TTgaCase{"rgb24_None_TopLeft.tga", false},
                                           TTgaCase{"rgb24_RLE_BottomLeft.tga", false},
                                           TTgaCase{"rgb24_RLE_TopLeft.tga", false}));

TEST(Tga, RefusesOtherKindsAndDamagedFiles) {
  for (const char* file : {"palette.tga", "grey.tga", "truncated_raw.tga", "truncated_rle.tga", "missing.tga"}) {
    TPicture picture;
    EXPECT_FALSE(ReadTga(FixtureDir + file, picture)) << file;
  }
}

TEST(Tga, RefusesEveryCutOfAGoodFile) {
  // Whatever length a file is cut to, the reader refuses it rather than inventing pixels.
  for (const char* file : {"rgba32_RLE_TopLeft.tga", "rgb24_None_BottomLeft.tga"}) {
    const std::vector<uint8_t> bytes = ReadBytes(FixtureDir + file);
    ASSERT_FALSE(bytes.empty()) << file;
    TPicture whole;
    EXPECT_TRUE(DecodeTga(bytes.data(), bytes.size(), whole)) << file;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      TPicture picture;
      EXPECT_FALSE(DecodeTga(bytes.data(), n, picture)) << file << " cut to " << n << " bytes";
    }
  }
}

TEST(Tga, RefusesHeadersOfKindsWeDoNotRead) {
  std::vector<uint8_t> bytes = ReadBytes(FixtureDir + "rgba32_None_TopLeft.tga");
  ASSERT_EQ(bytes.size(), 78u);
  struct TPatch {
    std::size_t Offset;
    uint8_t Value;
  };
  // 16-bit colour; a colour map on a true-colour picture; zero width; zero height; type 0.
  for (TPatch patch : {TPatch{16, 16}, TPatch{1, 1}, TPatch{12, 0}, TPatch{14, 0}, TPatch{2, 0}}) {
    std::vector<uint8_t> changed = bytes;
    changed[patch.Offset] = patch.Value;
    TPicture picture;
    EXPECT_FALSE(DecodeTga(changed.data(), changed.size(), picture)) << "byte " << patch.Offset;
  }
  TPicture picture;
  EXPECT_FALSE(DecodeTga(nullptr, 0, picture));
}

}  // namespace
}  // namespace vorlax
