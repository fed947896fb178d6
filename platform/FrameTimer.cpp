#include "platform/FrameTimer.h"

#include <algorithm>
#include <cmath>

namespace vorlax {

void FrameTimer::SetFps(int fps) {
  if (fps < 1) fps = 1;
  if (fps > 240) fps = 240;
  FpsValue = fps;
}

void FrameTimer::Pass(double now, bool applicationActive) {
  if (!Started) {
    // The first pass only starts the clock: nothing has fallen due yet.
    Started = true;
    Last = now;
    RateWindowStart = now;
    return;
  }

  // The ticks due are settled at the start of the pass, so the time spent rendering below counts
  // towards the next pass. A clock that stands still or steps back (or reads NaN) adds nothing.
  double elapsed = now - Last;
  if (!(elapsed > 0)) elapsed = 0;
  if (now == now) Last = now;  // a NaN reading leaves the clock where it was
  Owed += elapsed * FpsValue;

  int due = 0;
  // A tick that is due to within rounding of the clock's readings counts as due (0.3 - 0.25
  // seconds at 10 per second is 0.49999... ticks in binary).
  const double whole = std::floor(Owed + 1e-9);
  if (whole > MaxTicksPerPass) {
    // The machine fell behind: run the most a pass may run and forget the rest.
    due = MaxTicksPerPass;
    Owed = 0;
  } else {
    due = static_cast<int>(whole);
    Owed -= whole;
  }

  // The measured frame rate: frames rendered over the last whole second.
  double window = now - RateWindowStart;
  if (window >= 1.0) {
    MeasuredRate = static_cast<int>(std::nearbyint(FramesInWindow / window));
    RateWindowStart = now;
    FramesInWindow = 0;
  } else if (window < 0) {
    RateWindowStart = now;  // the clock stepped back: start measuring afresh
    FramesInWindow = 0;
  }

  auto render = [&] {
    if (MayRender && applicationActive) {
      ++FramesInWindow;
      if (OnRender) OnRender();
    }
  };
  if (!TicksFirst) render();
  // Ticks that fall due while processing is held back are dropped, not saved up.
  if (MayProcess) {
    for (int i = 0; i < due; ++i) {
      if (OnProcess) OnProcess();
      // A handler may hold processing back (start-up failure, shutdown) in the middle of a pass.
      if (!MayProcess) break;
    }
  }
  if (TicksFirst) render();
}

double FramePacer::PassTime(double now) const {
  if (!Scheduled() || !(now == now)) return now;
  return std::fabs(now - Next) < 0.5 / CapValue ? Next : now;
}

void FramePacer::SetCap(int cap) {
  if (cap <= 0)
    cap = 0;
  else
    cap = std::clamp(cap, MinCap, MaxCap);
  if (cap != CapValue) Started = false;  // a new rate starts its own schedule
  CapValue = cap;
}

double FramePacer::Wait(double now) {
  if (CapValue == 0 || !(now == now)) return 0;
  const double period = 1.0 / CapValue;
  if (!Started) {
    Started = true;
    Next = now + period;
    return period;
  }
  // Passes are due on a fixed schedule, so the time a pass takes does not slow the rate down.
  Next += period;
  if (now - Next > period)
    Next = now;  // fell behind by more than a frame: run at once and count on from here
  else if (Next - now > period)
    Next = now + period;  // the clock stepped back
  return std::max(0.0, Next - now);
}

}  // namespace vorlax
