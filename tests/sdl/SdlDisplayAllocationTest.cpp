// A frame on the SDL display allocates nothing of ours, however many texture maps it batches.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/Result.h"
#include "platform/sdl/SdlPlatform.h"

#include "support/CountingNew.h"

namespace {
auto& Counting = vorlax::test::CountingAllocations;
auto& Allocations = vorlax::test::AllocationCount;
}  // namespace

namespace vorlax {
namespace {

TEST(SdlDisplayAllocation, ABusyFrameBatchesWithoutGrowingItsBuffers) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Display> screen = MakeSdlDisplay();
  TDisplaySettings settings;
  settings.Windowed = true;
  ASSERT_EQ(screen->Initialize(settings), ResultOk);
  ASSERT_EQ(screen->CreateDevice(), ResultOk);

  const std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  TImage image;
  image.Texture = screen->CreateTexture(4, 4, rgba.data());
  ASSERT_GE(image.Texture, 0);
  image.TextureWidth = image.TextureHeight = 4;
  image.PatternWidth = image.PatternHeight = 4;
  image.Patterns.push_back({0, 0, 4, 4});
  const TColor white[4] = {ColorWhite, ColorWhite, ColorWhite, ColorWhite};

  // As many sprites as a crowded frame holds (every effect slot and more), all in one batch.
  Allocations = 0;
  Counting = true;
  for (int i = 0; i < 6000; ++i) {
    const int x = (i * 7) % 1000, y = (i * 13) % 740;
    screen->TextureMap(image, TQuad{{{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}}}, white, 0, BlendAlpha);
  }
  Counting = false;
  screen->EndScene();
  EXPECT_EQ(Allocations.load(), 0);
  screen->Finalize();
}

}  // namespace
}  // namespace vorlax
