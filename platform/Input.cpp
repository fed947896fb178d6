#include "platform/Input.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/KeyTable.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

// Sums mouse movement without overflowing, however much arrives between two updates.
int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace

std::size_t TTypedText::Append(std::string_view s) {
  const std::size_t n = std::min(s.size(), Bytes.size() - Length);
  if (n) std::memcpy(Bytes.data() + Length, s.data(), n);
  Length = static_cast<uint8_t>(Length + n);
  return n;
}

template <std::size_t N>
void InputDevice::TSwitches<N>::Feed(std::size_t i, bool down) {
  if (i >= N) return;
  // A switch goes down only from up and up only from down: a second "down" without a release in
  // between is the keyboard repeating and changes nothing.
  if (down == Held[i]) return;
  Held[i] = down;
  (down ? Down : Up)[i] = true;
}

template <std::size_t N>
void InputDevice::TSwitches<N>::Withdraw(std::size_t i) {
  if (i >= N || !Held[i]) return;
  if (Down[i] && !Up[i]) {
    Held[i] = false;
    Down[i] = false;
    return;
  }
  Feed(i, false);
}

template <std::size_t N>
void InputDevice::TSwitches<N>::Close(std::array<bool, N>& down, std::array<bool, N>& up) {
  for (std::size_t i = 0; i < N; ++i) {
    const bool tapped = Down[i] && Up[i] && !Held[i];
    down[i] = Down[i];
    up[i] = Up[i] && !Held[i] && !tapped;
    Down[i] = false;
    Up[i] = tapped;  // the tap's release belongs to the next update
  }
}

bool InputDevice::Update() {
  if (!LayoutText) SettleOwed();
  // As much of the typed text as one report holds; the rest waits, in order.
  Reported.Typed = TTypedText{};
  const std::size_t taken = Reported.Typed.Append(std::string_view(PendingText.data(), PendingLength));
  std::memmove(PendingText.data(), PendingText.data() + taken, PendingLength - taken);
  PendingLength -= taken;
  KeysFed.Close(Reported.Down, Reported.Up);
  ButtonsFed.Close(Reported.Pressed, Reported.Released);
  PadFed.Close(Reported.PadDown, Reported.PadUp);
  Reported.DeltaX = PendingDX;
  Reported.DeltaY = PendingDY;
  Reported.Wheel = PendingWheel;
  Reported.AxisMoved = PendingAxisMoved;
  Reported.Axes = PendingAxes;
  PendingDX = 0;
  PendingDY = 0;
  PendingWheel = 0;
  PendingAxisMoved.fill(false);
  return true;
}

void InputDevice::FeedKey(int code, bool down) {
  if (!InRange(code)) return;
  SettleOwed();
  const bool pressed = down && !KeysFed.Held[static_cast<std::size_t>(code)];
  KeysFed.Feed(static_cast<std::size_t>(code), down);
  if (pressed) Owe(code);
}

void InputDevice::FeedKeyRepeat(int code) {
  if (!InRange(code) || !KeysFed.Held[static_cast<std::size_t>(code)]) return;
  SettleOwed();
  Owe(code);
}

void InputDevice::FeedText(std::string_view cp1250) {
  Owed = {};  // the layout has spoken for the last press
  for (const char ch : cp1250)
    if (!IsControlByte(static_cast<uint8_t>(ch))) Type(std::string_view(&ch, 1));
}

void InputDevice::Owe(int code) {
  const std::string_view text = KeyTableText(code, KeysFed.Held);
  if (text.empty()) return;
  if (!LayoutText || TypesAtOnce(code)) {
    Type(text);
    return;
  }
  Owed = text;
}

void InputDevice::SettleOwed() {
  if (Owed.empty()) return;
  const std::string_view text = Owed;
  Owed = {};
  Type(text);
}

void InputDevice::Type(std::string_view text) {
  const std::size_t n = std::min(text.size(), PendingText.size() - PendingLength);
  if (n) std::memcpy(PendingText.data() + PendingLength, text.data(), n);
  PendingLength += n;
}

void InputDevice::WithdrawKey(int code) {
  if (InRange(code)) KeysFed.Withdraw(static_cast<std::size_t>(code));
}

void InputDevice::FeedButton(int button, bool pressed) {
  if (button >= 0 && button < 8) ButtonsFed.Feed(static_cast<std::size_t>(button), pressed);
}

void InputDevice::FeedWheel(int steps) { PendingWheel = SaturatingAdd(PendingWheel, steps); }

void InputDevice::FeedMotion(int dx, int dy) {
  PendingDX = SaturatingAdd(PendingDX, dx);
  PendingDY = SaturatingAdd(PendingDY, dy);
}

void InputDevice::FeedPadButton(int button, bool down) {
  if (button >= 0 && button < PadButtonCount) PadFed.Feed(static_cast<std::size_t>(button), down);
}

void InputDevice::FeedPadAxis(int axis, int value) {
  if (axis < 0 || axis >= PadAxisCount) return;
  PendingAxes[axis] = static_cast<int16_t>(std::clamp(value, -32768, 32767));
  PendingAxisMoved[axis] = true;
}

void InputDevice::ReleasePad() {
  for (int b = 0; b < PadButtonCount; ++b) FeedPadButton(b, false);
  for (int a = 0; a < PadAxisCount; ++a)
    if (PendingAxes[a] != 0) FeedPadAxis(a, 0);
}

template <std::size_t N>
void InputDevice::TSwitches<N>::Forget() {
  for (std::size_t i = 0; i < N; ++i) {
    // Whatever the reader may think held (reported down and not yet up) is held, went down or
    // went up since: each of those goes up.
    Up[i] = Held[i] || Down[i] || Up[i];
    Down[i] = Held[i] = false;
  }
}

void InputDevice::Forget() {
  KeysFed.Forget();
  ButtonsFed.Forget();
  PadFed.Forget();
  Owed = {};
  PendingLength = 0;
  PendingDX = PendingDY = PendingWheel = 0;
}

void InputDevice::ReleaseAll() {
  for (int code = 0; code < 256; ++code) FeedKey(code, false);
  for (int b = 0; b < 8; ++b) FeedButton(b, false);
  ReleasePad();
}

}  // namespace vorlax
