// The headless runner's capturing display: it passes the drawing on, and reads back the frame of
// the present it was armed for, before that present (after it the back buffer means nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/CapturingDisplay.h"
#include "platform/headless/NullDisplay.h"

namespace vorlax {
namespace {

// A display whose back buffer holds one pixel: the number of frames presented so far, and nothing
// readable once presented.
class TCountingDisplay final : public NullDisplay {
 public:
  void Present() override {
    NullDisplay::Present();
    Readable = false;
  }
  void BeginScene() override {
    NullDisplay::BeginScene();
    Readable = true;
  }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
    if (!Readable) return false;
    rgba = {static_cast<uint8_t>(Counts.Presents), 0, 0, 255};
    w = h = 1;
    return true;
  }
  bool Readable = false;
};

TEST(CapturingDisplay, KeepsTheArmedFrameReadBeforeItsPresent) {
  TCountingDisplay inner;
  TCapturingDisplay capture(inner);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  auto frame = [&] {
    capture.BeginScene();
    capture.Clear({});
    capture.EndScene();
    capture.Present();
  };
  frame();
  EXPECT_FALSE(capture.ReadPixels(rgba, w, h)) << "nothing is read back before it is armed";
  capture.Arm();
  frame();  // the second frame: one presented before it
  frame();
  ASSERT_TRUE(capture.ReadPixels(rgba, w, h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{1, 0, 0, 255})) << "the armed frame, not a later one";
  EXPECT_EQ(inner.Counts.Presents, 3);
  EXPECT_EQ(inner.Counts.Clears, 3);
  capture.Arm();
  EXPECT_FALSE(capture.ReadPixels(rgba, w, h)) << "arming again forgets the frame kept";
}

TEST(CapturingDisplay, TheInnerDevicesEventsReachTheCapturesOwners) {
  TCountingDisplay inner;
  TCapturingDisplay capture(inner);
  int made = 0, released = 0;
  capture.OnInitDevice = [&] { return ++made, 0; };
  capture.OnDoneDevice = [&] { ++released; };
  ASSERT_EQ(capture.Initialize({}), 0);
  ASSERT_EQ(capture.CreateDevice(), 0);
  capture.Finalize();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(released, 1);
}

}  // namespace
}  // namespace vorlax
