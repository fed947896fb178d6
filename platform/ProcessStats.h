// What a run of the game costs the machine, measured from inside the process for benchmarks:
// when the first frame was shown, how many frames followed and how much processor time they took.
#pragma once

#include <iosfwd>

#include "platform/FrameTimer.h"

namespace vorlax {

// Seconds since the epoch from the wall clock (comparable with a shell's clock at exec).
double WallClockSeconds();
// Processor time (user and system) the process has used so far, in seconds.
double ProcessCpuSeconds();

class TRunMeasure {
 public:
  // Counts the timer's rendered frames; the timer's own render event still runs first.
  void Hook(FrameTimer& timer);
  // Whether `seconds` have passed since the first frame.
  bool Over(double seconds) const;
  // One line: first-frame-at T frames N seconds S cpu-seconds C (all after the first frame).
  void Print(std::ostream& out) const;

 private:
  bool Shown = false;
  double FirstFrameWall = 0;
  double FirstFrameCpu = 0;
  long Frames = 0;  // frames after the first
};

}  // namespace vorlax
