#include "platform/Input.h"

#include <climits>
#include <cstdint>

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

bool InputDevice::Update() {
  Reported.Down = PendingDown;
  // A key released and pressed again since the last update is held now: it reports going down
  // but not going up, so a reader that applies downs and then ups still sees it held. A key
  // pressed and released in between reports both.
  for (std::size_t code = 0; code < Reported.Up.size(); ++code)
    Reported.Up[code] = PendingUp[code] && !Held[code];
  Reported.Pressed = PendingPressed;
  Reported.Released = PendingReleased;
  Reported.DeltaX = PendingDX;
  Reported.DeltaY = PendingDY;

  PendingDown.fill(false);
  PendingUp.fill(false);
  PendingPressed.fill(false);
  PendingReleased.fill(false);
  PendingDX = 0;
  PendingDY = 0;
  return true;
}

void InputDevice::FeedKey(int code, bool down) {
  if (!InRange(code)) return;
  // A key goes down only from up and up only from down: a second "down" without a release in
  // between is the keyboard repeating and changes nothing.
  if (down == Held[code]) return;
  Held[code] = down;
  if (down) {
    PendingDown[code] = true;
  } else {
    PendingUp[code] = true;
  }
}

void InputDevice::FeedButton(int button, bool pressed) {
  if (button < 0 || button >= 8) return;
  // The update reports each button's last event of the period.
  PendingPressed[button] = pressed;
  PendingReleased[button] = !pressed;
}

void InputDevice::FeedMotion(int dx, int dy) {
  PendingDX = SaturatingAdd(PendingDX, dx);
  PendingDY = SaturatingAdd(PendingDY, dy);
}

}  // namespace vorlax
