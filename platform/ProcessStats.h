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
  // One line: first-frame-at T frames N seconds S cpu-seconds C (all after the first frame),
  // followed by `extra` (which starts with a space when not empty).
  void Print(std::ostream& out, const char* extra = "") const;

 private:
  bool Shown = false;
  double FirstFrameWall = 0;
  double FirstFrameCpu = 0;
  long Frames = 0;  // frames after the first
};

// How even a movement is from frame to frame: the steps (distances moved between consecutive
// frames) counted while the thing moves at constant speed, and their coefficient of variation
// (standard deviation over mean). A frame that shows no movement counts as a step of 0. A clock
// read once a frame, given as x, makes the steps the times between frames.
class TStepVariation {
 public:
  // A frame drew the thing at (x, y); `steady` tells whether it was moving at constant speed.
  // Only a step between two steady frames counts.
  void Frame(double x, double y, bool steady);
  long Steps() const { return Count; }
  // Standard deviation over mean of the counted steps; 0 with fewer than two or no movement.
  double Variation() const;

 private:
  bool Have = false;
  bool LastSteady = false;
  double LastX = 0, LastY = 0;
  long Count = 0;
  double Sum = 0, SumSquares = 0;
};

// Whether something sampled once a tick moves at constant speed: its last two steps are the same
// and not zero.
class TSteadyMotion {
 public:
  void Tick(double x, double y);
  bool Steady() const { return Steadiness >= 1; }

 private:
  int Samples = 0;
  int Steadiness = 0;
  double X = 0, Y = 0, StepX = 0, StepY = 0;
};

}  // namespace vorlax
