// A frame on the SDL display allocates nothing of ours, however many texture maps it batches.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/Result.h"
#include "platform/sdl/SdlPlatform.h"

namespace {
std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};
}  // namespace

// Counts the program's heap allocations while a test asks for it. Every plain form of new and
// delete is replaced, all on malloc and free, because the OpenGL libraries loaded into this program
// allocate and free through each of them (the compiler cannot see that they belong together).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* CountedAllocation(std::size_t size) noexcept {
  if (Counting) ++Allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace
void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
