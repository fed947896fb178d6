#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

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

// Keys, mouse buttons and pad buttons follow one rule. Between two updates a switch may go down
// and up any number of times: the update reports it down when it was pressed at all, and up when
// it ends released; a tap (pressed and released in between) is reported down now and up at the
// next update, so a reader that applies downs and then ups sees it held for exactly one update.
TEST(InputDevice, SwitchesAreReportedSoThatATapIsHeldOnce) {
  struct TKind {
    const char* Name;
    void (InputDevice::*Feed)(int, bool);
    int Index;
    std::function<bool(const InputDevice&, int)> Down, Up;
  };
  const TKind kinds[] = {
      {"key", &InputDevice::FeedKey, 57, [](const InputDevice& d, int i) { return d.KeyWentDown(i); },
       [](const InputDevice& d, int i) { return d.KeyWentUp(i); }},
      {"mouse button", &InputDevice::FeedButton, 1, [](const InputDevice& d, int i) { return d.ButtonPressed(i); },
       [](const InputDevice& d, int i) { return d.ButtonReleased(i); }},
      {"pad button", &InputDevice::FeedPadButton, 20,
       [](const InputDevice& d, int i) { return d.LastReport().PadDown[i]; },
       [](const InputDevice& d, int i) { return d.LastReport().PadUp[i]; }},
  };
  const struct {
    bool HeldBefore;
    const char* Events;  // 'd' down, 'u' up, in order
    const char* First;   // what the next update reports: "D" down, "U" up, "" nothing
    const char* Second;  // and the one after, with no events in between
  } cases[] = {
      {false, "d", "D", ""},   {false, "du", "D", "U"}, {false, "dud", "D", ""}, {false, "dudu", "D", "U"},
      {true, "u", "U", ""},    {true, "ud", "D", ""},   {true, "udu", "D", "U"}, {true, "udud", "D", ""},
      {false, "u", "", ""},    {true, "d", "", ""},     {false, "", "", ""},
  };
  for (const TKind& k : kinds) {
    for (const auto& c : cases) {
      InputDevice input;
      if (c.HeldBefore) (input.*k.Feed)(k.Index, true);
      input.Update();
      for (const char* e = c.Events; *e; ++e) (input.*k.Feed)(k.Index, *e == 'd');
      auto seen = [&] { return std::string(k.Down(input, k.Index) ? "D" : "") + (k.Up(input, k.Index) ? "U" : ""); };
      input.Update();
      EXPECT_EQ(seen(), c.First) << k.Name << " " << c.HeldBefore << " " << c.Events;
      input.Update();
      EXPECT_EQ(seen(), c.Second) << k.Name << " " << c.HeldBefore << " " << c.Events;
      EXPECT_FALSE(k.Down(input, k.Index - 1)) << "a neighbour stays untouched";
    }
  }
}

// A key the platform takes for itself (the Alt of Alt+Enter) is withdrawn: pressed since the
// last update and not released in between, no update ever reports it; otherwise it goes up as a
// release would, and a tap before it is still reported.
TEST(InputDevice, AWithdrawnKeyThatNoUpdateSawIsNeverReported) {
  const struct {
    bool HeldBefore;
    const char* Events;  // 'd' down, 'u' up, in order, then the key is withdrawn
    const char* First;   // what the next update reports: "D" down, "U" up, "" nothing
    const char* Second;  // and the one after
  } cases[] = {
      {false, "d", "", ""},      // pressed and taken before any tick saw it
      {true, "", "U", ""},       // a tick saw it: it goes up
      {false, "dud", "D", "U"},  // the tap before the press still counts
      {true, "ud", "D", "U"},    // released and pressed again: as a tap would be
      {false, "", "", ""},       // not held: nothing to withdraw
      {false, "du", "D", "U"},   // released already: the tap stays
  };
  for (const auto& c : cases) {
    InputDevice input;
    if (c.HeldBefore) input.FeedKey(56, true);
    input.Update();
    for (const char* e = c.Events; *e; ++e) input.FeedKey(56, *e == 'd');
    input.WithdrawKey(56);
    EXPECT_FALSE(input.KeyHeld(56)) << c.HeldBefore << " " << c.Events;
    auto seen = [&] {
      return std::string(input.KeyWentDown(56) ? "D" : "") + (input.KeyWentUp(56) ? "U" : "");
    };
    input.Update();
    EXPECT_EQ(seen(), c.First) << c.HeldBefore << " " << c.Events;
    input.Update();
    EXPECT_EQ(seen(), c.Second) << c.HeldBefore << " " << c.Events;
  }
  InputDevice input;
  input.WithdrawKey(-1);  // out of range: ignored
  input.WithdrawKey(256);
  input.Update();
  EXPECT_FALSE(input.KeyWentUp(255));
}

TEST(InputDevice, PadAxesReportTheirLastPositionWhenMoved) {
  InputDevice input;
  input.FeedPadAxis(0, 100);
  input.FeedPadAxis(0, -40000);  // clamped
  input.FeedPadAxis(5, 40000);
  input.FeedPadAxis(6, 1);  // no such axis
  input.FeedPadAxis(-1, 1);
  input.Update();
  const TInputReport& r = input.LastReport();
  EXPECT_TRUE(r.AxisMoved[0]);
  EXPECT_EQ(r.Axes[0], -32768);
  EXPECT_TRUE(r.AxisMoved[5]);
  EXPECT_EQ(r.Axes[5], 32767);
  EXPECT_FALSE(r.AxisMoved[1]);
  input.Update();
  EXPECT_FALSE(input.LastReport().AxisMoved[0]) << "reported once";
  EXPECT_EQ(input.LastReport().Axes[0], -32768) << "the position stays";
}

TEST(InputDevice, ReleasingAllLetsGoOfEverythingHeld) {
  InputDevice input;
  input.FeedKey(30, true);
  input.FeedButton(1, true);
  input.FeedPadButton(3, true);
  input.FeedPadAxis(1, -30000);
  input.Update();
  input.ReleaseAll();
  input.Update();
  const TInputReport& r = input.LastReport();
  EXPECT_TRUE(r.Up[30]);
  EXPECT_FALSE(r.Up[31]) << "a key never held does not go up";
  EXPECT_TRUE(r.Released[1]);
  EXPECT_FALSE(r.Released[0]);
  EXPECT_TRUE(r.PadUp[3]);
  EXPECT_TRUE(r.AxisMoved[1]);
  EXPECT_EQ(r.Axes[1], 0);
  EXPECT_FALSE(r.AxisMoved[0]) << "an axis at rest does not move";
  EXPECT_FALSE(input.KeyHeld(30));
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

// ---- typed text ----

// An input device whose keyboard layout types text, as SDL's does.
struct TLayoutInput : InputDevice {
  TLayoutInput() { SetLayoutText(true); }
};

std::string TypedAfterUpdate(InputDevice& input) {
  input.Update();
  return std::string(input.LastReport().Typed.View());
}

// Key codes (DirectInput scan codes) the typing tests press.
constexpr int KeyA = 30, KeyT = 20, KeyTop2 = 3, KeyShift = 42, KeyBackspace = 14, KeyEnter = 28, KeyKp1 = 79,
              KeyKpMinus = 74, KeyGrave = 41;

TEST(InputDeviceTyping, ABurstOfPressesWithinOneUpdateTypesAllOfThemInOrder) {
  TLayoutInput input;
  const std::string text = "say hello, world? 123";
  for (const char ch : text) {
    input.FeedKey(KeyA, true);  // whichever key: the layout's text is what it types
    input.FeedText(std::string(1, ch));
    input.FeedKey(KeyA, false);
  }
  input.FeedKey(KeyBackspace, true);
  input.FeedKey(KeyBackspace, false);
  input.FeedKey(KeyEnter, true);
  input.FeedKey(KeyEnter, false);
  EXPECT_EQ(TypedAfterUpdate(input), text + "\b\r");
  EXPECT_EQ(TypedAfterUpdate(input), "") << "typed text is reported once";
}

TEST(InputDeviceTyping, AHeldKeyRepeatsOnlyAsTheTextEventsSay) {
  TLayoutInput input;
  input.FeedKey(KeyA, true);
  input.FeedText("a");
  EXPECT_EQ(TypedAfterUpdate(input), "a");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TypedAfterUpdate(input), "") << "held, with no repeat from the desktop";
  input.FeedKeyRepeat(KeyA);
  input.FeedText("a");
  input.FeedKeyRepeat(KeyA);
  input.FeedText("a");
  EXPECT_EQ(TypedAfterUpdate(input), "aa");
  // Backspace is no text: each of its repeats erases once.
  input.FeedKey(KeyBackspace, true);
  input.FeedKeyRepeat(KeyBackspace);
  input.FeedKeyRepeat(KeyBackspace);
  EXPECT_EQ(TypedAfterUpdate(input), "\b\b\b");
  input.FeedKey(KeyBackspace, false);
  input.FeedKeyRepeat(KeyBackspace);  // a key that is up repeats nothing
  EXPECT_EQ(TypedAfterUpdate(input), "");
}

// Where the layout gives no text for a press, the key table's text stands in: the keypad without
// Num Lock, Shift with the top row for the Czech letters. Where it gives text, that text alone.
TEST(InputDeviceTyping, TheKeyTableTypesWhereTheLayoutGivesNoText) {
  struct TPress {
    std::vector<int> Held;  // held before the press, in order
    int Key;
    const char* LayoutText;  // nullptr: the layout gives none
    std::string Typed;
  };
  const TPress presses[] = {
      {{}, KeyKp1, nullptr, "1"},          // Num Lock off
      {{}, KeyKp1, "1", "1"},              // Num Lock on: once, not twice
      {{}, KeyKpMinus, nullptr, "-"},      //
      {{KeyShift}, KeyTop2, nullptr, "\xEC"},  // a layout whose Shift-digits are no text: e-caron
      {{KeyShift}, KeyTop2, "@", "@"},     // a US layout
      {{}, KeyTop2, "\xEC", "\xEC"},       // a Czech layout types its own letter without Shift
      {{}, KeyTop2, nullptr, ""},          // the top row without Shift is not in the table
      {{}, KeyA, "a", "a"},                //
      {{}, KeyA, "", ""},                  // the layout typed a character the code page lacks
      {{}, KeyGrave, nullptr, ""},         // the console key is in no table
  };
  for (const TPress& p : presses) {
    TLayoutInput input;
    for (const int k : p.Held) input.FeedKey(k, true);
    input.FeedKey(p.Key, true);
    if (p.LayoutText) input.FeedText(p.LayoutText);
    const std::string first = TypedAfterUpdate(input);
    if (!p.LayoutText) EXPECT_EQ(first, "") << "a press with no text yet waits for the layout: key " << p.Key;
    input.FeedKey(p.Key, false);  // the next key event settles it
    EXPECT_EQ(first + TypedAfterUpdate(input), p.Typed) << "key " << p.Key;
  }
  // Without a layout (the headless runner) every press types the table's text at once.
  InputDevice headless;
  headless.FeedKey(KeyShift, true);
  headless.FeedKey(KeyA, true);
  headless.FeedKey(KeyTop2, true);
  headless.FeedKey(KeyShift, false);
  headless.FeedKey(KeyKp1, true);
  EXPECT_EQ(TypedAfterUpdate(headless), "A\xEC" "1");
  // A press owed its table text keeps its place among what follows it.
  TLayoutInput input;
  input.FeedKey(KeyKp1, true);
  input.FeedKey(KeyT, true);
  input.FeedText("t");
  EXPECT_EQ(TypedAfterUpdate(input), "1t");
}

TEST(InputDeviceTyping, ControlBytesAreLeftOutAndWhatDoesNotFitWaitsItsTurn) {
  InputDevice input;
  input.FeedText(std::string("a\x01\x1F\x7F\x81\x83\x88\x90\x98\x9A\rb", 13));
  EXPECT_EQ(TypedAfterUpdate(input), "a\x9A" "b") << "s-caron is a character; the rest, Enter among them, are not";
  const std::string longText(TypedPerUpdate * 2 + 10, 'x');
  input.FeedText(longText + "yz");
  EXPECT_EQ(TypedAfterUpdate(input), std::string(TypedPerUpdate, 'x'));
  EXPECT_EQ(TypedAfterUpdate(input), std::string(TypedPerUpdate, 'x'));
  EXPECT_EQ(TypedAfterUpdate(input), std::string(10, 'x') + "yz");
}
}  // namespace
}  // namespace vorlax
