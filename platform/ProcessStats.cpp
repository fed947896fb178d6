/*
 * Measures a run from inside the process and judges how even a movement is. The render hook stamps
 * both clocks at the first frame, and the elapsed check and the printout subtract those stamps.
 * The two motion classes work apart from it, on differences between successive positions.
 */
#include "platform/ProcessStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>

namespace vorlax {

double WallClockSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double ProcessCpuSeconds() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void TRunMeasure::Hook(FrameTimer& timer) {
  // The lambda holds `this`, so the measure must outlive the handler; the old handler moves inside
  // and runs before the clocks are read.
  timer.OnRender = [this, render = std::move(timer.OnRender)] {
    if (render) render();
    if (!Shown) {
      Shown = true;
      FirstFrameWall = WallClockSeconds();
      FirstFrameCpu = ProcessCpuSeconds();
    } else {
      ++Frames;
    }
  };
}

bool TRunMeasure::Over(double seconds) const {
  return Shown && WallClockSeconds() - FirstFrameWall >= seconds;
}

void TRunMeasure::Print(std::ostream& out, const char* extra) const {
  char line[160];
  std::snprintf(line, sizeof line, "first-frame-at %.6f frames %ld seconds %.3f cpu-seconds %.3f",
                FirstFrameWall, Frames, Shown ? WallClockSeconds() - FirstFrameWall : 0.0,
                Shown ? ProcessCpuSeconds() - FirstFrameCpu : 0.0);
  out << line << extra << '\n' << std::flush;
}

void TStepVariation::Frame(double x, double y, bool steady) {
  if (Have && steady && LastSteady) {
    const double step = std::hypot(x - LastX, y - LastY);
    ++Count;
    Sum += step;
    SumSquares += step * step;
  }
  Have = true;
  LastSteady = steady;
  LastX = x, LastY = y;
}

double TStepVariation::Variation() const {
  if (Count < 2 || Sum <= 0) return 0;
  const double mean = Sum / Count;
  // Rounding can push the difference just below zero for equal steps, and the root would then be
  // NaN. Steps 1 and 3: mean 2, variance 10 / 2 - 4 = 1, result 0.5.
  const double variance = std::max(0.0, SumSquares / Count - mean * mean);
  return std::sqrt(variance) / mean;
}

void TSteadyMotion::Tick(double x, double y) {
  const double sx = x - X, sy = y - Y;
  // The first step is taken from the initial (0, 0), not a real position, so the third tick is the
  // earliest that can count.
  if (Samples >= 2 && std::fabs(sx - StepX) < 1e-9 && std::fabs(sy - StepY) < 1e-9 && (sx != 0 || sy != 0))
    ++Steadiness;
  else
    Steadiness = 0;
  if (Samples < 2) ++Samples;
  StepX = sx, StepY = sy;
  X = x, Y = y;
}

}  // namespace vorlax
