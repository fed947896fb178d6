#include "platform/ProcessStats.h"

#include <sys/resource.h>

#include <chrono>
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

void TRunMeasure::Print(std::ostream& out) const {
  char line[160];
  std::snprintf(line, sizeof line, "first-frame-at %.6f frames %ld seconds %.3f cpu-seconds %.3f\n",
                FirstFrameWall, Frames, Shown ? WallClockSeconds() - FirstFrameWall : 0.0,
                Shown ? ProcessCpuSeconds() - FirstFrameCpu : 0.0);
  out << line << std::flush;
}

}  // namespace vorlax
