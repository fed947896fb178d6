// The input device: keys by DirectInput scan code (0..255), mouse buttons 0..7 and one gamepad
// (SDL's game-controller buttons and axes, by their numbers). Backends feed events as they
// arrive; Update() closes the current period, so a tick sees every key that went down or up
// since the previous update, even one pressed and released in between: such a tap is reported
// as going down now and as going up at the next update, so the tick sees it held once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlax {

inline constexpr int PadButtonCount = 21;  // a, b, x, y, back, guide, start, ... touchpad
inline constexpr int PadAxisCount = 6;     // leftx, lefty, rightx, righty, lefttrigger, righttrigger

// The text typed in one update's period, Windows-1250 characters and the edit keys' bytes
// (platform/KeyTable.h) in the order they were pressed. More than fits waits for the next update.
inline constexpr std::size_t TypedPerUpdate = 64;
struct TTypedText {
  std::array<char, TypedPerUpdate> Bytes{};
  uint8_t Length = 0;
  std::string_view View() const { return {Bytes.data(), Length}; }
  bool Empty() const { return Length == 0; }
  // Appends as much of `s` as fits; returns how much that was.
  std::size_t Append(std::string_view s);
};

// What one update reports: the keys that went down and up, the buttons pressed and released, the
// summed mouse movement of the period, the pad buttons that went down and up and the pad axes
// that moved, with their last positions, and the text typed.
struct TInputReport {
  std::array<bool, 256> Down{}, Up{};
  std::array<bool, 8> Pressed{}, Released{};
  int DeltaX = 0, DeltaY = 0;
  int Wheel = 0;  // wheel steps, away from the player positive
  std::array<bool, PadButtonCount> PadDown{}, PadUp{};
  std::array<bool, PadAxisCount> AxisMoved{};
  std::array<int16_t, PadAxisCount> Axes{};
  TTypedText Typed;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;

  virtual int Initialize() { return 0; }
  virtual void Finalize() {}

  // Closes the period; returns false when the devices could not be read (nothing changes then).
  virtual bool Update();

  bool KeyWentDown(int code) const { return InRange(code) && Reported.Down[code]; }
  bool KeyWentUp(int code) const { return InRange(code) && Reported.Up[code]; }
  bool ButtonPressed(int b) const { return b >= 0 && b < 8 && Reported.Pressed[b]; }
  bool ButtonReleased(int b) const { return b >= 0 && b < 8 && Reported.Released[b]; }
  int MouseDeltaX() const { return Reported.DeltaX; }
  int MouseDeltaY() const { return Reported.DeltaY; }
  int MouseWheel() const { return Reported.Wheel; }
  // Everything the last update reported.
  const TInputReport& LastReport() const { return Reported; }

  // Event feed (called by the backend between updates).
  void FeedKey(int code, bool down);
  // The desktop repeats a held key: it types again, as its press did.
  void FeedKeyRepeat(int code);
  // Text the keyboard's layout typed (Windows-1250; control bytes are left out). It belongs to
  // the key press before it: that press types this text instead of the key table's.
  void FeedText(std::string_view cp1250);
  void FeedButton(int button, bool pressed);
  void FeedMotion(int dx, int dy);
  void FeedWheel(int steps);
  void FeedPadButton(int button, bool down);
  void FeedPadAxis(int axis, int value);  // clamped to -32768..32767
  // The pad was unplugged: its buttons go up and its axes back to rest.
  void ReleasePad();
  // The window lost the keyboard: every key, button and pad input held goes up.
  void ReleaseAll();
  // A held key turns out to belong to the platform (the Alt of Alt+Enter). Pressed since the last
  // update and not released in between, it is forgotten as if it had never gone down, so no
  // tick sees it (not even as a tap); otherwise a tick has seen it, or a tap before it is still
  // owed to one, and it goes up as usual.
  void WithdrawKey(int code);
  // What was fed since the last update is forgotten and every key, button and pad button goes up
  // at the next one: its reader starts afresh (a game taken up again after another had the keys).
  // A key still held counts again once it is pressed anew.
  void Forget();

  // Keys currently held according to the events fed so far.
  bool KeyHeld(int code) const { return InRange(code) && KeysFed.Held[code]; }

 protected:
  // A device whose keyboard layout types text (SDL's) says so: a press then waits for its text
  // until the next key event, and types the key table's text only when none came. Without a
  // layout (the headless runner) every press types the table's text at once.
  void SetLayoutText(bool on) { LayoutText = on; }
  static bool InRange(int code) { return code >= 0 && code < 256; }
  // For devices whose reports come from elsewhere (a replay): what the next reader sees.
  void SetReport(const TInputReport& report) { Reported = report; }

 private:
  // Keys, buttons or pad buttons: what went down and up since the last update, and what is held.
  template <std::size_t N>
  struct TSwitches {
    std::array<bool, N> Down{}, Up{}, Held{};
    void Feed(std::size_t i, bool down);
    void Withdraw(std::size_t i);
    // Fills the report: a switch released and pressed again is held (down, not up); one pressed
    // and released is held for this update (down) and released at the next (up).
    void Close(std::array<bool, N>& down, std::array<bool, N>& up);
    void Forget();
  };

  // A press whose text is still owed: the key table's, typed unless the layout's text comes first.
  void Owe(int code);
  void SettleOwed();
  void Type(std::string_view text);

  bool LayoutText = false;
  std::string_view Owed;
  // Typed and not yet reported, oldest first; text past its end is dropped.
  std::array<char, 1024> PendingText{};
  std::size_t PendingLength = 0;
  TSwitches<256> KeysFed;
  TSwitches<8> ButtonsFed;
  TSwitches<PadButtonCount> PadFed;
  int PendingDX = 0, PendingDY = 0;
  int PendingWheel = 0;
  std::array<bool, PadAxisCount> PendingAxisMoved{};
  std::array<int16_t, PadAxisCount> PendingAxes{};
  // Reported by the last update.
  TInputReport Reported;
};

}  // namespace vorlax
