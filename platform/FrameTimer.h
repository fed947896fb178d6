// The frame timer: on every pass of the idle loop it renders once (if MayRender and the window
// is active), then runs as many whole process ticks as have fallen due at FPS ticks per second
// (if MayProcess). The fraction of a tick carries over; more than 8 due ticks run as 8 and the
// rest is dropped. Time is an input: the caller passes the clock's reading in seconds.
#pragma once

#include <functional>

namespace vorlax {

class FrameTimer {
 public:
  std::function<void()> OnRender;
  std::function<void()> OnProcess;
  bool MayRender = false;
  bool MayProcess = false;

  int Fps() const { return FpsValue; }
  void SetFps(int fps);  // kept within 1..240

  // One pass of the idle loop at clock time `now` (seconds).
  void Pass(double now, bool applicationActive);

  // Frames rendered per second, measured over the last whole second.
  int FrameRate() const { return MeasuredRate; }

  static constexpr int MaxTicksPerPass = 8;

 private:
  int FpsValue = 10;
  bool Started = false;
  double Last = 0;
  double Owed = 0;  // ticks due, fraction included
  double RateWindowStart = 0;
  int FramesInWindow = 0;
  int MeasuredRate = 0;
};

}  // namespace vorlax
