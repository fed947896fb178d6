// The frame timer: on every pass of the idle loop it renders once (if MayRender and the window
// is active), then runs as many whole process ticks as have fallen due at FPS ticks per second
// (if MayProcess). The fraction of a tick carries over; more than 8 due ticks run as 8 and the
// rest is dropped. Time is an input: the caller passes the clock's reading in seconds.
//
// With TicksFirst the pass runs the due ticks first and renders after them, so a frame can be
// drawn at Fraction(): how much of the next tick has passed on the game's clock.
#pragma once

#include <functional>

namespace vorlax {

class FrameTimer {
 public:
  std::function<void()> OnRender;
  std::function<void()> OnProcess;
  bool MayRender = false;
  bool MayProcess = false;
  bool TicksFirst = false;

  int Fps() const { return FpsValue; }
  void SetFps(int fps);  // kept within 1..240

  // One pass of the idle loop at clock time `now` (seconds).
  void Pass(double now, bool applicationActive);

  // The part of the next tick already due (0 <= f < 1), at the rate of the last pass: a frame drawn
  // now lies that far between the last tick and the next.
  double Fraction() const { return Owed < 0 ? 0 : (Owed < 1 ? Owed : 1); }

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

// Paces the idle loop so that it does not spin: a pass is due every 1/cap seconds, and between
// passes the loop sleeps for the time this returns. The timer above still settles the ticks
// from the clock on every pass, so the cap changes how often frames are drawn, never how many
// ticks run. A pass that comes late is run at once; a loop that falls more than a whole period
// behind starts counting afresh instead of racing to catch up.
class FramePacer {
 public:
  // 0: no cap, the loop runs as fast as it can. A cap must leave no pass owing more ticks than
  // the timer runs at once at the game's fastest rate (35 per second): 5 passes per second or more.
  static constexpr int MinCap = 5;
  static constexpr int MaxCap = 1000;
  static constexpr int UnknownRefreshRate = 60;

  explicit FramePacer(int cap = 0) { SetCap(cap); }
  void SetCap(int cap);  // 0, or kept within MinCap..MaxCap
  int Cap() const { return CapValue; }

  // Seconds to wait, after a pass that ended at clock time `now`, until the next pass is due.
  double Wait(double now);
  // The clock time the next pass is due at, once the schedule runs (a cap and one Wait made).
  bool Scheduled() const { return Started && CapValue > 0; }
  double Due() const { return Next; }
  // The time a pass woken at `now` stands for: the time it was due at when it comes within
  // half a period of it, so frames drawn between ticks advance by even steps although the sleep before
  // each wakes it a little early or late; `now` itself otherwise (no cap, or a pass far off).
  double PassTime(double now) const;

 private:
  int CapValue = 0;
  bool Started = false;
  double Next = 0;  // when the next pass is due
};

}  // namespace vorlax
