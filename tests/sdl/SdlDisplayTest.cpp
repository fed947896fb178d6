// The SDL display drawing for real, through the OpenGL renderer on SDL's offscreen video driver
// (Mesa's software OpenGL), read back pixel by pixel before presenting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlProbe.h"

namespace vorlax {
namespace {

constexpr TColor Background{0, 255, 0, 255};

// An atlas texture of solid-coloured 4 x 4 patterns, each framed by a border of its own colour so
// filtering never mixes neighbours: pattern k lies at (1 + 6k, 1).
std::vector<uint8_t> AtlasPixels(const std::vector<TColor>& colors, int& width, int& height) {
  width = 6 * static_cast<int>(colors.size());
  height = 6;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TColor c = colors[x / 6];
      uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = c.A;
    }
  }
  return rgba;
}

TQuad Rect(int x, int y, int w, int h) { return TQuad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

const TColor White4[4] = {ColorWhite, ColorWhite, ColorWhite, ColorWhite};

class SdlDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    Screen = MakeSdlDisplay();
    TDisplaySettings settings;
    settings.Windowed = true;
    ASSERT_EQ(Screen->Initialize(settings), ResultOk);
    ASSERT_EQ(Screen->CreateDevice(), ResultOk);
    Screen->Clear(Background);
    Screen->BeginScene();
  }

  // An image of the given solid patterns, uploaded as one texture.
  TImage MakeImage(const std::vector<TColor>& colors) {
    int w = 0, h = 0;
    const std::vector<uint8_t> rgba = AtlasPixels(colors, w, h);
    TImage image;
    image.Texture = Screen->CreateTexture(w, h, rgba.data());
    EXPECT_GE(image.Texture, 0);
    image.TextureWidth = w;
    image.TextureHeight = h;
    image.PatternWidth = image.PatternHeight = 4;
    for (size_t k = 0; k < colors.size(); ++k)
      image.Patterns.push_back({1 + 6 * static_cast<int>(k), 1, 4, 4});
    return image;
  }

  // Reads the frame drawn so far (the scene ends first, as a screenshot would).
  void Read() {
    Screen->EndScene();
    int w = 0, h = 0;
    ASSERT_TRUE(Screen->ReadPixels(Frame, w, h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
  }
  TColor Px(int x, int y) const {
    const uint8_t* p = &Frame[(static_cast<size_t>(y) * 1024 + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Which pixels of the row (or column) from..to are not the background, as a string of 0 and 1.
  std::string RowMask(int y, int from, int to) const {
    std::string s;
    for (int x = from; x <= to; ++x) s += Px(x, y) == Background ? '0' : '1';
    return s;
  }
  std::string ColumnMask(int x, int from, int to) const {
    std::string s;
    for (int y = from; y <= to; ++y) s += Px(x, y) == Background ? '0' : '1';
    return s;
  }

  std::unique_ptr<Display> Screen;
  std::vector<uint8_t> Frame;
};

::testing::AssertionResult Near(TColor actual, TColor expected, int tolerance = 2) {
  const int d[3] = {actual.R - expected.R, actual.G - expected.G, actual.B - expected.B};
  for (int v : d) {
    if (v > tolerance || v < -tolerance) {
      return ::testing::AssertionFailure()
             << "(" << int(actual.R) << "," << int(actual.G) << "," << int(actual.B) << ") instead of ("
             << int(expected.R) << "," << int(expected.G) << "," << int(expected.B) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(SdlDisplayTest, DrawsWithOpenGlAndClearsTheWholeFrame) {
  EXPECT_EQ(SdlRendererName(*Screen), "opengl");
  EXPECT_TRUE(Screen->IsActive());
  Read();
  for (const auto& [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 384}}) {
    EXPECT_EQ(Px(x, y), Background) << x << "," << y;
  }
}

TEST_F(SdlDisplayTest, QuadFillsItsPixelsFromTopLeftUpToButNotIncludingBottomRight) {
  const TImage red = MakeImage({{255, 0, 0, 255}});
  Screen->TextureMap(red, Rect(10, 10, 10, 10), White4, 0, BlendOpaque);
  Read();
  EXPECT_EQ(RowMask(15, 8, 21), "00111111111100");
  EXPECT_EQ(ColumnMask(15, 8, 21), "00111111111100");
  EXPECT_EQ(Px(10, 10), (TColor{255, 0, 0, 255}));
  EXPECT_EQ(Px(19, 19), (TColor{255, 0, 0, 255}));
}

TEST_F(SdlDisplayTest, LinesIncludeBothEndPoints) {
  const TColor blue{0, 0, 255, 255};
  Screen->Line({30, 40}, {40, 40}, blue, blue);  // left to right
  Screen->Line({60, 40}, {50, 40}, blue, blue);  // right to left
  Screen->Line({70, 30}, {70, 50}, blue, blue);  // downwards
  Screen->Line({80, 30}, {90, 40}, blue, blue);  // diagonal
  Read();
  EXPECT_EQ(RowMask(40, 28, 42), "001111111111100");
  EXPECT_EQ(RowMask(40, 48, 62), "001111111111100");
  EXPECT_EQ(ColumnMask(70, 28, 52), "0011111111111111111111100");
  EXPECT_EQ(Px(80, 30), blue);
  EXPECT_EQ(Px(90, 40), blue);
  EXPECT_EQ(Px(85, 35), blue);
  EXPECT_EQ(Px(91, 41), Background);
}

TEST_F(SdlDisplayTest, LineColourRunsFromOneEndToTheOther) {
  Screen->Line({100, 60}, {110, 60}, {255, 0, 0, 255}, {0, 0, 255, 255});
  // Far off screen: clipped to what can show, without walking millions of points.
  Screen->Line({-2000000000, 70}, {2000000000, 70}, {255, 255, 255, 255}, {0, 0, 0, 255});
  Read();
  EXPECT_EQ(RowMask(60, 98, 112), "001111111111100");
  EXPECT_EQ(Px(100, 60), (TColor{255, 0, 0, 255}));
  EXPECT_EQ(Px(110, 60), (TColor{0, 0, 255, 255}));
  EXPECT_TRUE(Near(Px(105, 60), {128, 0, 128, 255}, 1));
  EXPECT_TRUE(Near(Px(0, 70), {128, 128, 128, 255}, 1));
  EXPECT_TRUE(Near(Px(1023, 70), {128, 128, 128, 255}, 1));
}

TEST_F(SdlDisplayTest, PutPixelSetsOnePixel) {
  Screen->PutPixel({5, 6}, {10, 20, 30, 255});
  Read();
  EXPECT_EQ(Px(5, 6), (TColor{10, 20, 30, 255}));
  EXPECT_EQ(RowMask(6, 3, 7), "00100");
  EXPECT_EQ(ColumnMask(5, 4, 8), "00100");
}

TEST_F(SdlDisplayTest, BlendZeroReplacesAndBlendFourMixesByTheImageAlpha) {
  const TImage image = MakeImage({{255, 0, 0, 128}, {0, 0, 255, 0}});
  Screen->TextureMap(image, Rect(10, 100, 10, 10), White4, 0, BlendOpaque);
  Screen->TextureMap(image, Rect(30, 100, 10, 10), White4, 0, BlendAlpha);
  Screen->TextureMap(image, Rect(50, 100, 10, 10), White4, 1, BlendAlpha);  // fully transparent
  Read();
  EXPECT_TRUE(Near(Px(15, 105), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Px(35, 105), {128, 127, 0, 255}));
  EXPECT_EQ(Px(55, 105), Background);
}

TEST_F(SdlDisplayTest, CornerColoursTintAndTheirAlphaIsNotUsed) {
  const TImage white = MakeImage({{255, 255, 255, 255}});
  const TColor red[4] = {{255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}};
  Screen->TextureMap(white, Rect(10, 130, 10, 10), red, 0, BlendAlpha);
  Read();
  EXPECT_TRUE(Near(Px(15, 135), {255, 0, 0, 255}));
}

TEST_F(SdlDisplayTest, PatternNumbersOutsideTheImageDrawTheFirstOrLastPattern) {
  const TImage image = MakeImage({{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}});
  Screen->TextureMap(image, Rect(10, 160, 10, 10), White4, 1, BlendOpaque);
  Screen->TextureMap(image, Rect(30, 160, 10, 10), White4, 7, BlendOpaque);
  Screen->TextureMap(image, Rect(50, 160, 10, 10), White4, -3, BlendOpaque);
  Read();
  EXPECT_EQ(Px(15, 165), (TColor{0, 0, 255, 255}));
  EXPECT_EQ(Px(35, 165), (TColor{255, 255, 0, 255}));
  EXPECT_EQ(Px(55, 165), (TColor{255, 0, 0, 255}));
  // Every pixel of the stretched pattern is its colour: nothing of the neighbours bleeds in.
  for (int x = 30; x < 40; ++x) EXPECT_EQ(Px(x, 160), (TColor{255, 255, 0, 255})) << x;
}

TEST_F(SdlDisplayTest, ImagesWithoutTextureOrPatternsDrawNothing) {
  TImage image = MakeImage({{255, 0, 0, 255}});
  TImage noTexture = image;
  noTexture.Texture = -1;
  TImage unknownTexture = image;
  unknownTexture.Texture = 99;
  TImage noPatterns = image;
  noPatterns.Patterns.clear();
  Screen->TextureMap(noTexture, Rect(10, 200, 10, 10), White4, 0, BlendOpaque);
  Screen->TextureMap(unknownTexture, Rect(10, 200, 10, 10), White4, 0, BlendOpaque);
  Screen->TextureMap(noPatterns, Rect(10, 200, 10, 10), White4, 0, BlendOpaque);
  Read();
  EXPECT_EQ(RowMask(205, 5, 25), std::string(21, '0'));
}

TEST_F(SdlDisplayTest, RotatedQuadCoversItsShape) {
  const TImage red = MakeImage({{255, 0, 0, 255}});
  // A diamond around (200, 300): its centre and the inside of its tips are covered, the corners of
  // its bounding box are not.
  const TQuad diamond{{{200, 280}, {220, 300}, {200, 320}, {180, 300}}};
  Screen->TextureMap(red, diamond, White4, 0, BlendOpaque);
  Read();
  EXPECT_EQ(Px(200, 300), (TColor{255, 0, 0, 255}));
  EXPECT_EQ(Px(200, 283), (TColor{255, 0, 0, 255}));
  EXPECT_EQ(Px(217, 300), (TColor{255, 0, 0, 255}));
  EXPECT_EQ(Px(182, 282), Background);
  EXPECT_EQ(Px(218, 318), Background);
}

// The atlas is sampled linearly: a pattern drawn larger than it is shades from texel to texel.
// SDL's own sampling hint, when the player sets it, chooses instead (nearest: hard texel edges).
TEST_F(SdlDisplayTest, PatternsAreSampledLinearlyUnlessSdlIsToldOtherwise) {
  struct TCase {
    const char* Hint;  // SDL_RENDER_SCALE_QUALITY; nullptr: not set
    bool Shaded;
  };
  const TColor red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  for (const TCase c : {TCase{nullptr, true}, TCase{"nearest", false}, TCase{"linear", true}}) {
    SCOPED_TRACE(c.Hint ? c.Hint : "no hint");
    if (c.Hint)
      setenv("SDL_RENDER_SCALE_QUALITY", c.Hint, 1);
    else
      unsetenv("SDL_RENDER_SCALE_QUALITY");
    TImage image = MakeImage({red, blue});  // made after the hint: SDL reads it for each texture
    unsetenv("SDL_RENDER_SCALE_QUALITY");
    // Ten texels across, five red then five blue, drawn ten times their size.
    image.Patterns = {{1, 1, 10, 4}};
    Screen->TextureMap(image, Rect(100, 400, 100, 20), White4, 0, BlendOpaque);
    Read();
    int between = 0;
    for (int x = 100; x < 200; ++x) between += Px(x, 410) != red && Px(x, 410) != blue;
    EXPECT_EQ(Px(105, 410), red);
    EXPECT_EQ(Px(195, 410), blue);
    if (c.Shaded) {
      EXPECT_GE(between, 8);
    } else {
      EXPECT_EQ(between, 0);
    }
  }
}

// Thousands of quads in alternating textures and blends with lines and pixels between them: the
// batches must give exactly the picture the calls describe in their order.
TEST_F(SdlDisplayTest, BatchedDrawsKeepTheirOrder) {
  const TImage a = MakeImage({{255, 0, 0, 255}, {0, 0, 255, 255}});
  const TImage b = MakeImage({{255, 255, 0, 255}, {255, 255, 255, 0}});
  // 64 x 48 cells of 16 px; cell (i, j) gets pattern (i + j) % 2 of a, and every seventh cell a
  // second, overlapping quad of b's first pattern over its lower half.
  for (int j = 0; j < 48; ++j) {
    for (int i = 0; i < 64; ++i) {
      Screen->TextureMap(a, Rect(16 * i, 16 * j, 16, 16), White4, (i + j) % 2, BlendOpaque);
      if ((i + 64 * j) % 7 == 0)
        Screen->TextureMap(b, Rect(16 * i, 16 * j + 8, 16, 8), White4, 0, BlendAlpha);
    }
  }
  // A transparent quad of the same texture as the batch before it must still blend (not replace).
  Screen->TextureMap(b, Rect(0, 0, 64, 64), White4, 1, BlendAlpha);
  // A quad still waiting in its batch, a line and a pixel on top, then a quad over the line.
  Screen->TextureMap(a, Rect(200, 490, 16, 16), White4, 0, BlendOpaque);
  const TColor black{0, 0, 0, 255};
  Screen->Line({0, 500}, {1023, 500}, black, black);
  Screen->PutPixel({700, 501}, black);
  Screen->TextureMap(a, Rect(100, 496, 16, 16), White4, 1, BlendOpaque);
  Read();

  int wrong = 0;
  for (int j = 0; j < 48; ++j) {
    for (int i = 0; i < 64; ++i) {
      for (const int dy : {4, 12}) {
        const int x = 16 * i + 8, y = 16 * j + dy;
        TColor want = (i + j) % 2 == 0 ? TColor{255, 0, 0, 255} : TColor{0, 0, 255, 255};
        if (dy == 12 && (i + 64 * j) % 7 == 0) want = {255, 255, 0, 255};
        if (x >= 200 && x < 216 && y >= 490 && y < 506) want = {255, 0, 0, 255};
        if (y == 500) want = black;
        if (x >= 100 && x < 116 && y >= 496 && y < 512) want = {0, 0, 255, 255};
        if (Px(x, y) != want) ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Px(50, 500), black);
  EXPECT_EQ(Px(108, 500), (TColor{0, 0, 255, 255}));
  EXPECT_EQ(Px(700, 501), black);
  EXPECT_EQ(Px(208, 500), black);
  EXPECT_EQ(Px(208, 495), (TColor{255, 0, 0, 255}));
}

TEST_F(SdlDisplayTest, CreateTextureRefusesBadInput) {
  const uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_EQ(Screen->CreateTexture(0, 1, pixel), -1);
  EXPECT_EQ(Screen->CreateTexture(1, -1, pixel), -1);
  EXPECT_EQ(Screen->CreateTexture(1, 1, nullptr), -1);
  EXPECT_EQ(Screen->CreateTexture(1 << 30, 1 << 30, pixel), -1);
  EXPECT_GE(Screen->CreateTexture(1, 1, pixel), 0);
}

// The device's life: the done event once per created (or attempted) device, never twice.
class SdlDeviceLifeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  TDisplaySettings Windowed() const {
    TDisplaySettings s;
    s.Windowed = true;
    return s;
  }
};

TEST_F(SdlDeviceLifeTest, FinalizeRaisesDoneDeviceOnce) {
  int inits = 0, dones = 0;
  {
    auto screen = MakeSdlDisplay();
    screen->OnInitDevice = [&] {
      ++inits;
      return 0;
    };
    screen->OnDoneDevice = [&] { ++dones; };
    screen->Finalize();  // nothing created yet: nothing to release
    EXPECT_EQ(dones, 0);
    ASSERT_EQ(screen->Initialize(Windowed()), ResultOk);
    ASSERT_EQ(screen->CreateDevice(), ResultOk);
    EXPECT_EQ(inits, 1);
    screen->Finalize();
    screen->Finalize();
    EXPECT_EQ(dones, 1);
  }
  EXPECT_EQ(dones, 1);  // destroying the display after Finalize raises nothing more

  {
    auto screen = MakeSdlDisplay();
    screen->OnDoneDevice = [&] { ++dones; };
    ASSERT_EQ(screen->Initialize(Windowed()), ResultOk);
    ASSERT_EQ(screen->CreateDevice(), ResultOk);
  }
  EXPECT_EQ(dones, 2);  // destroying a display with a device releases it
}

TEST_F(SdlDeviceLifeTest, InitDeviceCodeFailsTheCreation) {
  int dones = 0;
  auto screen = MakeSdlDisplay();
  screen->OnInitDevice = [] { return 42; };
  screen->OnDoneDevice = [&] { ++dones; };
  ASSERT_EQ(screen->Initialize(Windowed()), ResultOk);
  EXPECT_EQ(screen->CreateDevice(), 42);
  EXPECT_EQ(dones, 0);
  screen->Finalize();
  screen->Finalize();
  EXPECT_EQ(dones, 1);
}

TEST_F(SdlDeviceLifeTest, TexturesMadeInTheInitEventDrawAndDieWithTheDevice) {
  auto screen = MakeSdlDisplay();
  int texture = -1;
  const uint8_t pixel[4] = {255, 255, 255, 255};
  screen->OnInitDevice = [&] {
    texture = screen->CreateTexture(1, 1, pixel);
    return texture >= 0 ? 0 : ResultTextureFailed;
  };
  ASSERT_EQ(screen->Initialize(Windowed()), ResultOk);
  ASSERT_EQ(screen->CreateDevice(), ResultOk);
  EXPECT_EQ(texture, 0);
  // A second creation replaces the first device, raising the done event for it.
  int dones = 0;
  screen->OnDoneDevice = [&] { ++dones; };
  ASSERT_EQ(screen->CreateDevice(), ResultOk);
  EXPECT_EQ(dones, 1);
  EXPECT_EQ(texture, 0);  // ids start over on the new device
  screen->Finalize();
  // Without a device every drawing call does nothing and read-back fails.
  TImage image;
  image.Texture = 0;
  image.Patterns.push_back({0, 0, 1, 1});
  screen->TextureMap(image, Rect(0, 0, 4, 4), White4, 0, BlendOpaque);
  screen->Line({0, 0}, {5, 5}, ColorWhite, ColorWhite);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_FALSE(screen->ReadPixels(rgba, w, h));
  EXPECT_EQ(screen->CreateTexture(1, 1, pixel), -1);
}

// Full screen with a mode the display cannot give still opens: the settings are honoured where
// they can be and never make the creation fail.
TEST_F(SdlDeviceLifeTest, FullScreenNeverFailsBecauseOfTheMode) {
  auto screen = MakeSdlDisplay();
  TDisplaySettings settings;
  settings.Windowed = false;
  settings.RefreshRate = 999;
  settings.BitDepth = 16;
  settings.VSync = true;
  ASSERT_EQ(screen->Initialize(settings), ResultOk);
  ASSERT_EQ(screen->CreateDevice(), ResultOk);
  auto input = MakeSdlInput();
  EXPECT_EQ(input->Initialize(), ResultOk);
  screen->Clear({1, 2, 3, 255});
  screen->PutPixel({1023, 767}, {200, 100, 50, 255});
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(screen->ReadPixels(rgba, w, h));
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  EXPECT_EQ(rgba[0], 1);
  EXPECT_EQ(rgba[(767u * 1024 + 1023) * 4], 200);
  input->Finalize();
}

// Presenting waits for the refresh only where the driver itself waits: where it cannot (Xvfb),
// SDL's stand-in (whole-millisecond sleeps from the last frame) stays off, so the game's pacing
// alone sets the frame times. On the offscreen driver, which takes a swap interval, that is
// vertical sync as asked; the same cases run under Xvfb, whose driver takes none (the ctest
// sdl_refresh_under_xvfb, SDL_VIDEODRIVER=x11).
class SdlRefreshWaitTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

TEST_F(SdlRefreshWaitTest, PresentingWaitsForTheRefreshOnlyWhenTheDriverDoes) {
  // The offscreen driver's OpenGL takes a swap interval; the X11 driver's under Xvfb takes none.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool driverCanWait = driver && std::string(driver) == "offscreen";
  for (const bool vsync : {true, false}) {
    SCOPED_TRACE(vsync ? "vertical sync asked" : "vertical sync off");
    auto screen = MakeSdlDisplay();
    TDisplaySettings settings;
    settings.Windowed = true;
    settings.VSync = vsync;
    ASSERT_EQ(screen->Initialize(settings), ResultOk);
    ASSERT_EQ(screen->CreateDevice(), ResultOk);
    ASSERT_EQ(SdlRendererName(*screen), "opengl");
    const TSdlRefreshWait wait = SdlRefreshWait(*screen);
    EXPECT_EQ(wait.Present, wait.Driver);
    EXPECT_EQ(wait.Present, vsync && driverCanWait) << "on the " << (driver ? driver : "default") << " driver";
    screen->Finalize();
    EXPECT_FALSE(SdlRefreshWait(*screen).Present);
  }
}

TEST_F(SdlDeviceLifeTest, SetUpErrorsAreReported) {
  auto screen = MakeSdlDisplay();
  EXPECT_EQ(screen->CreateDevice(), ResultNotInitialized);
  TDisplaySettings bad = Windowed();
  bad.Width = 0;
  EXPECT_EQ(screen->Initialize(bad), ResultVideoInitFailed);
  EXPECT_EQ(screen->CreateDevice(), ResultNotInitialized);
}

}  // namespace
}  // namespace vorlax
