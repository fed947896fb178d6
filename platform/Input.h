// The input device: keys by DirectInput scan code (0..255) and mouse buttons 0..7. Backends feed
// events as they arrive; Update() closes the current period, so a tick sees every key that went
// down or up since the previous update, even one pressed and released in between.
#pragma once

#include <array>
#include <cstdint>

namespace vorlax {

// What one update reports: the keys that went down and up, each button's last event and the
// summed mouse movement of the period.
struct TInputReport {
  std::array<bool, 256> Down{}, Up{};
  std::array<bool, 8> Pressed{}, Released{};
  int DeltaX = 0, DeltaY = 0;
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
  // Everything the last update reported.
  const TInputReport& LastReport() const { return Reported; }

  // Event feed (called by the backend between updates).
  void FeedKey(int code, bool down);
  void FeedButton(int button, bool pressed);
  void FeedMotion(int dx, int dy);

  // Keys currently held according to the events fed so far.
  bool KeyHeld(int code) const { return InRange(code) && Held[code]; }

 protected:
  static bool InRange(int code) { return code >= 0 && code < 256; }
  // For devices whose reports come from elsewhere (a replay): what the next reader sees.
  void SetReport(const TInputReport& report) { Reported = report; }

 private:
  // Collected since the last update.
  std::array<bool, 256> PendingDown{}, PendingUp{}, Held{};
  std::array<bool, 8> PendingPressed{}, PendingReleased{};
  int PendingDX = 0, PendingDY = 0;
  // Reported by the last update.
  TInputReport Reported;
};

}  // namespace vorlax
