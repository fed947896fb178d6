#include <gtest/gtest.h>

#include <climits>

#include "platform/Input.h"

namespace vorlax {
namespace {

TEST(InputDevice, KeyWentDownAndUpAreReportedForOneUpdate) {
  InputDevice input;
  input.FeedKey(57, true);
  EXPECT_FALSE(input.KeyWentDown(57));  // nothing is published before the update
  EXPECT_TRUE(input.KeyHeld(57));
  ASSERT_TRUE(input.Update());
  EXPECT_TRUE(input.KeyWentDown(57));
  EXPECT_FALSE(input.KeyWentUp(57));
  EXPECT_FALSE(input.KeyWentDown(56));

  // Held across the next update: it did not go down again.
  input.Update();
  EXPECT_FALSE(input.KeyWentDown(57));
  EXPECT_TRUE(input.KeyHeld(57));

  input.FeedKey(57, false);
  input.Update();
  EXPECT_FALSE(input.KeyWentDown(57));
  EXPECT_TRUE(input.KeyWentUp(57));
  EXPECT_FALSE(input.KeyHeld(57));
  input.Update();
  EXPECT_FALSE(input.KeyWentUp(57));
}

TEST(InputDevice, KeyPressedAndReleasedBetweenTwoUpdatesReportsBoth) {
  InputDevice input;
  input.FeedKey(203, true);
  input.FeedKey(203, false);
  input.Update();
  EXPECT_TRUE(input.KeyWentDown(203));
  EXPECT_TRUE(input.KeyWentUp(203));
  EXPECT_FALSE(input.KeyHeld(203));

  // Released and pressed again between updates: the key is held afterwards, so it reports the new
  // press but no release, and a reader that applies downs and then ups still sees it held.
  input.FeedKey(1, true);
  input.Update();
  input.FeedKey(1, false);
  input.FeedKey(1, true);
  input.Update();
  EXPECT_TRUE(input.KeyWentDown(1));
  EXPECT_FALSE(input.KeyWentUp(1));
  EXPECT_TRUE(input.KeyHeld(1));
}

TEST(InputDevice, DownsThenUpsLeaveEveryKeyAsItIsHeld) {
  // Event sequences between two updates ('d' down, 'u' up), starting held or not.
  const struct {
    bool HeldBefore;
    const char* Events;
  } cases[] = {
      {false, "d"}, {false, "du"}, {false, "dud"}, {false, "dudu"},
      {true, "u"},  {true, "ud"},  {true, "udu"},  {true, "udud"},
  };
  for (const auto& c : cases) {
    InputDevice input;
    bool keys = false;  // the game's flag for the key, kept as its input step keeps it
    auto step = [&] {
      input.Update();
      if (input.KeyWentDown(57)) keys = true;
      if (input.KeyWentUp(57)) keys = false;
    };
    if (c.HeldBefore) input.FeedKey(57, true);
    step();
    for (const char* e = c.Events; *e; ++e) input.FeedKey(57, *e == 'd');
    step();
    EXPECT_EQ(keys, input.KeyHeld(57)) << c.HeldBefore << " " << c.Events;
  }
}

TEST(InputDevice, RepeatedEventsChangeNothing) {
  InputDevice input;
  // A key repeating while held, and a release of a key that was never down.
  input.FeedKey(30, true);
  input.Update();
  input.FeedKey(30, true);
  input.FeedKey(30, true);
  input.FeedKey(31, false);
  input.Update();
  EXPECT_FALSE(input.KeyWentDown(30));
  EXPECT_TRUE(input.KeyHeld(30));
  EXPECT_FALSE(input.KeyWentUp(31));
}

TEST(InputDevice, OutOfRangeCodesAreIgnored) {
  InputDevice input;
  for (int code : {-1, 256, 1000, INT_MIN, INT_MAX}) {
    input.FeedKey(code, true);
    input.FeedButton(code, true);
  }
  input.FeedButton(8, true);
  input.Update();
  for (int code : {-1, 256, 1000, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(input.KeyWentDown(code));
    EXPECT_FALSE(input.KeyHeld(code));
    EXPECT_FALSE(input.ButtonPressed(code));
  }
  EXPECT_FALSE(input.ButtonPressed(8));
  // The edges of the range are real keys and buttons.
  input.FeedKey(0, true);
  input.FeedKey(255, true);
  input.FeedButton(0, true);
  input.FeedButton(7, true);
  input.Update();
  EXPECT_TRUE(input.KeyWentDown(0));
  EXPECT_TRUE(input.KeyWentDown(255));
  EXPECT_TRUE(input.ButtonPressed(0));
  EXPECT_TRUE(input.ButtonPressed(7));
}

TEST(InputDevice, ButtonsReportTheirLastEventOfThePeriod) {
  const struct {
    const char* Events;  // 'p' press, 'r' release, in order
    bool Pressed, Released;
  } cases[] = {
      {"", false, false},  {"p", true, false},  {"r", false, true},
      {"pr", false, true}, {"rp", true, false}, {"prp", true, false},
  };
  for (const auto& c : cases) {
    InputDevice input;
    for (const char* e = c.Events; *e; ++e) input.FeedButton(1, *e == 'p');
    input.Update();
    EXPECT_EQ(input.ButtonPressed(1), c.Pressed) << c.Events;
    EXPECT_EQ(input.ButtonReleased(1), c.Released) << c.Events;
    EXPECT_FALSE(input.ButtonPressed(0)) << c.Events;
    // The next update without events reports nothing.
    input.Update();
    EXPECT_FALSE(input.ButtonPressed(1));
    EXPECT_FALSE(input.ButtonReleased(1));
  }
}

TEST(InputDevice, MotionIsSummedPerUpdate) {
  InputDevice input;
  input.FeedMotion(3, -2);
  input.FeedMotion(4, 10);
  input.Update();
  EXPECT_EQ(input.MouseDeltaX(), 7);
  EXPECT_EQ(input.MouseDeltaY(), 8);
  input.Update();
  EXPECT_EQ(input.MouseDeltaX(), 0);
  EXPECT_EQ(input.MouseDeltaY(), 0);
  // A flood of movement saturates instead of overflowing.
  input.FeedMotion(INT_MAX, INT_MIN);
  input.FeedMotion(INT_MAX, INT_MIN);
  input.Update();
  EXPECT_EQ(input.MouseDeltaX(), INT_MAX);
  EXPECT_EQ(input.MouseDeltaY(), INT_MIN);
}

}  // namespace
}  // namespace vorlax
