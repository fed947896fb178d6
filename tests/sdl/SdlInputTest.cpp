// Keys and mouse buttons from SDL's event queue into the input device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

#include "game/world/Bindings.h"
#include "platform/Result.h"
#include "platform/sdl/ScanCodes.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlProbe.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

// SDL's scancodes are the USB keyboard usage numbers; these few are named here so the tests need
// no SDL header.
enum : int {
  UsbA = 4,
  UsbS = 22,
  UsbE = 8,
  Usb1 = 30,
  Usb0 = 39,
  UsbReturn = 40,
  UsbEscape = 41,
  UsbBackspace = 42,
  UsbSpace = 44,
  UsbLeftBracket = 47,
  UsbRightBracket = 48,
  UsbGrave = 53,
  UsbComma = 54,
  UsbPeriod = 55,
  UsbF1 = 58,
  UsbF10 = 67,
  UsbF11 = 68,
  UsbF12 = 69,
  UsbRight = 79,
  UsbLeft = 80,
  UsbDown = 81,
  UsbUp = 82,
  UsbKpDivide = 84,
  UsbKpMultiply = 85,
  UsbKpMinus = 86,
  UsbKpPlus = 87,
  UsbKpEnter = 88,
  UsbKp1 = 89,
  UsbKp7 = 95,
  UsbKp0 = 98,
  UsbKpPeriod = 99,
  UsbLCtrl = 224,
  UsbLShift = 225,
  UsbLAlt = 226,
  UsbRCtrl = 228,
  UsbRShift = 229,
  UsbRAlt = 230,
  UsbCapsLock = 57,
};

TEST(ScanCodes, KeysTranslateToDirectInputCodes) {
  const struct {
    int Sdl, Code;
  } keys[] = {
      {UsbEscape, 1},
      {Usb1, 2},
      {Usb0, 11},
      {UsbBackspace, 14},
      {UsbE, 18},
      {UsbLeftBracket, 26},
      {UsbRightBracket, 27},
      {UsbReturn, 28},
      {UsbLCtrl, 29},
      {UsbA, 30},
      {UsbS, 31},
      {UsbGrave, 41},
      {UsbLShift, 42},
      {UsbComma, 51},
      {UsbPeriod, 52},
      {UsbRShift, 54},
      {UsbKpMultiply, 55},
      {UsbLAlt, 56},
      {UsbSpace, 57},
      {UsbCapsLock, 58},
      {UsbF1, 59},
      {UsbF10, 68},
      {UsbKp7, 71},
      {UsbKpMinus, 74},
      {UsbKpPlus, 78},
      {UsbKp1, 79},
      {UsbKp0, 82},
      {UsbKpPeriod, 83},
      {UsbF11, 87},
      {UsbF12, 88},
      {UsbKpEnter, 156},
      {UsbRCtrl, 157},
      {UsbKpDivide, 181},
      {UsbRAlt, 184},
      {UsbUp, 200},
      {UsbLeft, 203},
      {UsbRight, 205},
      {UsbDown, 208},
  };
  for (const auto& k : keys) EXPECT_EQ(DirectInputScanCode(k.Sdl), k.Code) << "SDL scancode " << k.Sdl;
  // Unknown, absent and impossible scancodes have no code.
  for (const int sdl : {0, 1, 511, 512, -1, 100000}) EXPECT_EQ(DirectInputScanCode(sdl), 0) << sdl;
}

TEST(ScanCodes, EveryCodeBelongsToOneKeyAtMost) {
  int owners[256] = {};
  for (int sdl = 0; sdl < 512; ++sdl) {
    const int code = DirectInputScanCode(sdl);
    ASSERT_GE(code, 0);
    ASSERT_LT(code, 256);
    if (code > 0) ++owners[code];
  }
  for (int code = 1; code < 256; ++code) EXPECT_LE(owners[code], 1) << "code " << code;
}

TEST(ScanCodes, MouseButtons) {
  // SDL numbers its buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
  const struct {
    int Sdl, Game;
  } buttons[] = {{1, 0}, {3, 1}, {2, 2}, {4, 3}, {5, 4}, {0, -1}, {6, -1}, {-1, -1}};
  for (const auto& b : buttons) EXPECT_EQ(GameMouseButton(b.Sdl), b.Game) << b.Sdl;
}

class SdlEventPumpTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Screen = MakeSdlDisplay();
    TDisplaySettings settings;
    settings.Windowed = true;
    ASSERT_EQ(Screen->Initialize(settings), ResultOk);
    ASSERT_EQ(Screen->CreateDevice(), ResultOk);
    Input = MakeSdlInput();
    ASSERT_EQ(Input->Initialize(), ResultOk);
    PumpSdlEvents(nullptr);  // whatever the window's creation queued
  }
  void TearDown() override {
    if (Input) Input->Finalize();
  }
  std::unique_ptr<Display> Screen;
  std::unique_ptr<InputDevice> Input;
};

TEST_F(SdlEventPumpTest, KeysButtonsAndMotionReachTheInputDevice) {
  ASSERT_TRUE(PushSdlKeyEvent(UsbLAlt, true, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbSpace, true, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbSpace, false, false));          // down and up between two ticks
  ASSERT_TRUE(PushSdlKeyEvent(UsbCapsLock + 200, true, false));  // a key without a code
  ASSERT_TRUE(PushSdlButtonEvent(3, true));
  ASSERT_TRUE(PushSdlButtonEvent(6, true));  // a button the game has no number for
  ASSERT_TRUE(PushSdlMotionEvent(5, -3));
  ASSERT_TRUE(PushSdlMotionEvent(2, 1));
  EXPECT_TRUE(PumpSdlEvents(Input.get()));
  Input->Update();
  EXPECT_TRUE(Input->KeyWentDown(56));
  EXPECT_TRUE(Input->KeyWentDown(57));
  EXPECT_FALSE(Input->KeyWentUp(57)) << "a tap goes up at the next update";
  EXPECT_TRUE(Input->KeyHeld(56));
  EXPECT_FALSE(Input->KeyHeld(57));
  EXPECT_TRUE(Input->ButtonPressed(1));
  EXPECT_FALSE(Input->ButtonPressed(0));
  EXPECT_EQ(Input->MouseDeltaX(), 7);
  EXPECT_EQ(Input->MouseDeltaY(), -2);
}

// Alt+Enter belongs to the platform: the Enter reaches no one, and an Alt that no tick has seen
// yet never reaches the game (Alt jumps). An Alt a tick has seen goes up; the Alt keys stay away
// from the game until they are released.
TEST_F(SdlEventPumpTest, AltEnterKeepsItsKeysFromTheGame) {
  struct TKey {
    int Scancode;
    bool Down;
  };
  // The events that reach SDL before one tick's input update (Enter's say Alt is held with it).
  auto tick = [&](std::initializer_list<TKey> keys) {
    for (const TKey& k : keys)
      EXPECT_TRUE(PushSdlKeyEvent(k.Scancode, k.Down, false, k.Scancode == UsbReturn));
    PumpSdlEvents(Input.get());
    Input->Update();
  };
  // Alt, then Enter, before the next tick; then both let go.
  tick({{UsbLAlt, true}, {UsbReturn, true}});
  EXPECT_FALSE(Input->KeyWentDown(56));
  EXPECT_FALSE(Input->KeyWentDown(28));
  tick({{UsbReturn, false}, {UsbLAlt, false}});
  EXPECT_FALSE(Input->KeyWentDown(56));
  EXPECT_FALSE(Input->KeyWentUp(56));
  EXPECT_FALSE(Input->KeyWentUp(28));

  // Alt seen by a tick, then Enter: the Alt goes up at once.
  tick({{UsbLAlt, true}});
  EXPECT_TRUE(Input->KeyWentDown(56));
  tick({{UsbReturn, true}});
  EXPECT_TRUE(Input->KeyWentUp(56));
  EXPECT_FALSE(Input->KeyHeld(56));
  EXPECT_FALSE(Input->KeyWentDown(28));
  tick({{UsbReturn, false}, {UsbLAlt, false}});
  EXPECT_FALSE(Input->KeyWentUp(28));

  // Released, the Alt plays again.
  tick({{UsbLAlt, true}});
  EXPECT_TRUE(Input->KeyWentDown(56));
}

TEST_F(SdlEventPumpTest, KeyRepeatsAreNoNewPresses) {
  ASSERT_TRUE(PushSdlKeyEvent(UsbLeft, true, false));
  PumpSdlEvents(Input.get());
  Input->Update();
  EXPECT_TRUE(Input->KeyWentDown(203));
  // The key stays down, repeating, and is let go later.
  ASSERT_TRUE(PushSdlKeyEvent(UsbLeft, true, true));
  ASSERT_TRUE(PushSdlKeyEvent(UsbLeft, true, true));
  PumpSdlEvents(Input.get());
  Input->Update();
  EXPECT_FALSE(Input->KeyWentDown(203));
  EXPECT_TRUE(Input->KeyHeld(203));
  ASSERT_TRUE(PushSdlKeyEvent(UsbLeft, false, false));
  PumpSdlEvents(Input.get());
  Input->Update();
  EXPECT_TRUE(Input->KeyWentUp(203));
}

// SDL's text events type, converted to Windows-1250, in order with the edit keys; a held key
// types again only with the desktop's repeats; a keypad press without text (Num Lock off) types
// the key table's digit, one with text (Num Lock on) only that text.
TEST_F(SdlEventPumpTest, TextEventsTypeInOrderWithTheEditKeys) {
  auto typed = [&] {
    PumpSdlEvents(Input.get());
    Input->Update();
    return std::string(Input->LastReport().Typed.View());
  };
  ASSERT_TRUE(PushSdlKeyEvent(UsbA, true, false));
  ASSERT_TRUE(PushSdlTextEvent("a"));
  ASSERT_TRUE(PushSdlKeyEvent(UsbA, true, true));
  ASSERT_TRUE(PushSdlTextEvent("a"));
  ASSERT_TRUE(PushSdlKeyEvent(UsbA, false, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbBackspace, true, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbBackspace, false, false));
  ASSERT_TRUE(PushSdlKeyEvent(Usb1, true, false));
  ASSERT_TRUE(PushSdlTextEvent("\xC5\xA1?"));  // s-caron and a question mark from the layout
  ASSERT_TRUE(PushSdlKeyEvent(Usb1, false, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbKp1, true, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbKp1, false, false));
  ASSERT_TRUE(PushSdlKeyEvent(UsbKp7, true, false));
  ASSERT_TRUE(PushSdlTextEvent("7"));
  ASSERT_TRUE(PushSdlKeyEvent(UsbKp7, false, false));
  ASSERT_TRUE(PushSdlTextEvent("\xE4\xB8\xAD"));  // not in the code page
  ASSERT_TRUE(PushSdlKeyEvent(UsbReturn, true, false));
  EXPECT_EQ(typed(), "aa\b\x9A?17\r");
  EXPECT_EQ(typed(), "") << "Enter held types nothing more";
}

TEST_F(SdlEventPumpTest, CloseRequestEndsTheLoopAfterDrainingTheQueue) {
  ASSERT_TRUE(PushSdlQuitEvent());
  ASSERT_TRUE(PushSdlKeyEvent(UsbEscape, true, false));
  EXPECT_FALSE(PumpSdlEvents(Input.get()));
  Input->Update();
  EXPECT_TRUE(Input->KeyWentDown(1));
  EXPECT_TRUE(PumpSdlEvents(Input.get()));  // the queue is empty now
}

TEST_F(SdlEventPumpTest, LosingTheKeyboardReleasesEveryKey) {
  ASSERT_TRUE(PushSdlKeyEvent(UsbRight, true, false));
  PumpSdlEvents(Input.get());
  Input->Update();
  ASSERT_TRUE(PushSdlFocusLostEvent());
  PumpSdlEvents(Input.get());
  Input->Update();
  EXPECT_TRUE(Input->KeyWentUp(205));
  EXPECT_FALSE(Input->KeyHeld(205));
}

// The game's names of keys and pad inputs are SDL's (the comma key aside, written "Comma").
TEST(KeyNames, AreSdlsNames) {
  int named = 0;
  for (int sdl = 0; sdl < 512; ++sdl) {
    const int code = DirectInputScanCode(sdl);
    if (code == 0) continue;
    const std::string sdlName = SdlScancodeName(sdl);
    if (code == 51) {
      EXPECT_EQ(sdlName, ",");
      EXPECT_EQ(KeyName(code), "Comma");
      continue;
    }
    EXPECT_EQ(KeyName(code), sdlName) << "SDL scancode " << sdl;
    named += !sdlName.empty();
  }
  EXPECT_GT(named, 100);
  for (int b = 0; b < PadButtonCount; ++b) EXPECT_EQ(PadButtonName(b), SdlPadButtonName(b)) << b;
  for (int a = 0; a < PadAxisCount; ++a) EXPECT_EQ(PadAxisName(a), SdlPadAxisName(a)) << a;
}

// A pad on SDL's real path: a virtual joystick that SDL opens as a game controller. A makes the
// soldier jump, the stick walks him, and unplugging the pad mid-walk stops him.
TEST_F(SdlEventPumpTest, AVirtualPadPlays) {
  constexpr int FloorRow = 40;
  auto W = test::RunningWorld(300, test::TilePx(FloorRow) - 35);
  test::PaintMap(W->Map, 11, FloorRow, {"##############################"});
  TTickEnv env;
  env.Input = Input.get();
  auto tick = [&] {
    PumpSdlEvents(Input.get());
    ProcessTick(*W, env);
  };
  ASSERT_TRUE(AttachVirtualPad());
  tick();  // the pad is plugged in and opened
  const TSoldier& p = W->Soldiers[1];
  ASSERT_TRUE(SetVirtualPadButton(0, true));  // A
  tick();
  EXPECT_TRUE(p.State.Jumping);
  ASSERT_TRUE(SetVirtualPadButton(0, false));
  for (int i = 0; i < 60; ++i) tick();  // up and down again
  ASSERT_FALSE(p.State.Jumping || p.State.Falling);
  const int32_t x0 = p.X;
  ASSERT_TRUE(SetVirtualPadAxis(0, -30000));  // the left stick, leftwards
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(p.X, x0 - 20);
  EXPECT_EQ(p.Facing, 0);
  ASSERT_TRUE(DetachVirtualPad());
  tick();
  const int32_t stopped = p.X;
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(p.X, stopped) << "unplugged mid-walk: the walk stops";
  EXPECT_EQ(W->Pad.Axes[0], 0);
}

TEST(SdlInput, NeedsTheVideoSystem) {
  auto input = MakeSdlInput();
  EXPECT_EQ(input->Initialize(), ResultInputFailed);
}

TEST(SdlServices, ClockRunsForward) {
  const double a = NowSeconds();
  const double b = NowSeconds();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace vorlax
