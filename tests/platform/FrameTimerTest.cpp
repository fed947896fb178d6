#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/FrameTimer.h"
#include "platform/ProcessStats.h"

namespace vorlax {
namespace {

// A timer wired to counters, driven by a fake clock given in seconds.
struct TimerFixture : testing::Test {
  FrameTimer Timer;
  int Renders = 0;
  int Ticks = 0;
  std::vector<char> Order;  // 'r' for a render, 'p' for a process tick, in call order

  void SetUp() override {
    Timer.OnRender = [this] {
      ++Renders;
      Order.push_back('r');
    };
    Timer.OnProcess = [this] {
      ++Ticks;
      Order.push_back('p');
    };
    Timer.MayRender = true;
    Timer.MayProcess = true;
  }
  // Runs one pass and returns how many ticks it ran.
  int PassAt(double now, bool active = true) {
    const int before = Ticks;
    Timer.Pass(now, active);
    return Ticks - before;
  }
};

TEST_F(TimerFixture, FirstPassOnlyStartsTheClock) {
  Timer.SetFps(10);
  EXPECT_EQ(PassAt(100.0), 0);
  EXPECT_EQ(Renders, 0);
  // From then on time counts from the first reading, not from zero.
  EXPECT_EQ(PassAt(100.25), 2);
  EXPECT_EQ(Renders, 1);
}

TEST_F(TimerFixture, RendersOnceThenRunsTheTicksDue) {
  Timer.SetFps(10);
  PassAt(0);
  EXPECT_EQ(PassAt(0.35), 3);
  EXPECT_EQ(Order, (std::vector<char>{'r', 'p', 'p', 'p'}));
}

// Drawing between ticks: the due ticks run first, then the frame, which sees how far the clock has
// gone into the next tick, at the tick rate of the pass (bullet time lengthens the tick).
TEST_F(TimerFixture, TicksFirstRunsTheTicksThenRendersAtTheFraction) {
  Timer.TicksFirst = true;
  Timer.SetFps(10);
  std::vector<double> seen;
  Timer.OnRender = [&] {
    Order.push_back('r');
    seen.push_back(Timer.Fraction());
  };
  PassAt(0);
  EXPECT_EQ(PassAt(0.25), 2);
  EXPECT_EQ(Order, (std::vector<char>{'p', 'p', 'r'}));
  struct TStep {
    double At;
    int Fps;
    double Fraction;
  };
  const TStep steps[] = {
      {0.30, 10, 0.0},   // 0.5 + 0.5: one tick, nothing left over
      {0.32, 10, 0.2},
      {0.34, 10, 0.4},
      {0.36, 20, 0.8},   // twice the rate: 0.02 s is 0.4 of a tick
      {0.38, 20, 0.2},   // 0.8 + 0.4 = 1.2
      {0.48, 5, 0.7},    // a long tick: 0.1 s is half of one
  };
  for (const TStep& s : steps) {
    Timer.SetFps(s.Fps);
    PassAt(s.At);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), s.Fraction, 1e-9) << s.At;
    EXPECT_NEAR(Timer.Fraction(), s.Fraction, 1e-9) << s.At;
  }
  // Dropped ticks leave no part of one owed.
  PassAt(10.0);
  EXPECT_EQ(seen.back(), 0.0);
}

TEST_F(TimerFixture, FractionOfATickCarriesOver) {
  Timer.SetFps(10);
  PassAt(0);
  // 0.25 s at 10 per second is 2.5 ticks: 2 now, the half joins the next pass.
  EXPECT_EQ(PassAt(0.25), 2);
  EXPECT_EQ(PassAt(0.30), 1);  // 0.5 + 0.5
  EXPECT_EQ(PassAt(0.34), 0);  // 0.4 owed
  EXPECT_EQ(PassAt(0.40), 1);  // 0.4 + 0.6
  // Over many uneven passes no tick is lost or invented.
  Timer.SetFps(35);
  int total = 0;
  double t = 0.40;
  for (int i = 0; i < 1000; ++i) {
    t += 0.0137;
    total += PassAt(t);
  }
  EXPECT_NEAR(total, 1000 * 0.0137 * 35, 1.0);
}

TEST_F(TimerFixture, MoreThanEightDueRunsEightAndDropsTheRest) {
  Timer.SetFps(10);
  PassAt(0);
  EXPECT_EQ(PassAt(0.85), 8);  // 8.5 due: eight whole ticks, not more than 8, the half carries
  EXPECT_EQ(PassAt(0.90), 1);  // 0.5 + 0.5
  EXPECT_EQ(PassAt(2.95), 8);  // 20.5 due: eight run, the rest is forgotten
  EXPECT_EQ(PassAt(3.00), 0);  // only this pass's own 0.5 is owed
  EXPECT_EQ(PassAt(3.05), 1);
}

TEST_F(TimerFixture, FpsChangeAppliesFromTheNextPass) {
  Timer.SetFps(10);
  PassAt(0);
  // A tick that raises the rate (as the game does, one per tick) affects the following passes.
  Timer.OnProcess = [this] {
    ++Ticks;
    Timer.SetFps(Timer.Fps() + 10);
  };
  EXPECT_EQ(PassAt(0.5), 5);
  EXPECT_EQ(Timer.Fps(), 60);
  EXPECT_EQ(PassAt(0.6), 6);  // 0.1 s at 60 per second
}

TEST_F(TimerFixture, FpsIsKeptWithinOneTo240) {
  const struct {
    int Asked, Kept;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {35, 35}, {240, 240}, {241, 240}, {100000, 240}};
  for (const auto& c : cases) {
    Timer.SetFps(c.Asked);
    EXPECT_EQ(Timer.Fps(), c.Kept) << c.Asked;
  }
}

TEST_F(TimerFixture, RenderingPausesWhileInactiveButTicksGoOn) {
  Timer.SetFps(10);
  PassAt(0);
  EXPECT_EQ(PassAt(0.2, false), 2);
  EXPECT_EQ(Renders, 0);
  EXPECT_EQ(PassAt(0.3, true), 1);
  EXPECT_EQ(Renders, 1);
}

TEST_F(TimerFixture, MayRenderAndMayProcessHoldTheEventsBack) {
  Timer.SetFps(10);
  Timer.MayRender = false;
  Timer.MayProcess = false;
  PassAt(0);
  EXPECT_EQ(PassAt(0.5), 0);
  EXPECT_EQ(Renders, 0);
  // Ticks that fell due while processing was held back are not made up afterwards.
  Timer.MayProcess = true;
  EXPECT_EQ(PassAt(0.6), 1);
  EXPECT_EQ(Renders, 0);
  Timer.MayRender = true;
  Timer.MayProcess = false;
  EXPECT_EQ(PassAt(0.7), 0);
  EXPECT_EQ(Renders, 1);
}

TEST_F(TimerFixture, ATickThatStopsProcessingEndsThePass) {
  Timer.SetFps(10);
  PassAt(0);
  Timer.OnProcess = [this] {
    ++Ticks;
    Timer.MayProcess = false;
  };
  EXPECT_EQ(PassAt(0.5), 1);
}

TEST_F(TimerFixture, ClockSteppingBackOrBrokenAddsNoTicks) {
  Timer.SetFps(10);
  PassAt(10);
  EXPECT_EQ(PassAt(5), 0);
  EXPECT_EQ(PassAt(5.1), 1);  // counts on from the new reading
  EXPECT_EQ(PassAt(std::nan("")), 0);
  EXPECT_EQ(PassAt(5.2), 1);
  EXPECT_EQ(PassAt(std::numeric_limits<double>::infinity()), 8);
}

TEST_F(TimerFixture, MeasuresFramesRenderedOverTheLastSecond) {
  // Clock readings in 1/64 s steps are exact in binary, so the windows close exactly on time.
  Timer.SetFps(10);
  PassAt(0);
  for (int k = 1; k <= 63; ++k) PassAt(k / 64.0);
  EXPECT_EQ(Timer.FrameRate(), 0);  // the first second is not over yet
  PassAt(1.0);
  EXPECT_EQ(Timer.FrameRate(), 63);
  // The frame of the closing pass belongs to the next second: 1 + 31 frames.
  for (int k = 1; k <= 31; ++k) PassAt(1.0 + k / 32.0);
  PassAt(2.0);
  EXPECT_EQ(Timer.FrameRate(), 32);
  // Passes while the window is inactive render nothing and count nothing.
  for (int k = 1; k <= 16; ++k) PassAt(2.0 + k / 16.0, false);
  EXPECT_EQ(Timer.FrameRate(), 1);
  for (int k = 1; k <= 16; ++k) PassAt(3.0 + k / 16.0, false);
  EXPECT_EQ(Timer.FrameRate(), 0);
  // A long stall is measured as the rate over the time it took, not as a burst.
  PassAt(4.25);
  PassAt(4.5);
  PassAt(4.75);
  PassAt(6.0);
  EXPECT_EQ(Timer.FrameRate(), 2);  // three frames in two seconds, 1.5 rounded to even
}

// The idle loop as the program runs it, on a fake clock: a pass, the time the frame took, then
// the pacer's wait. Returns the frames drawn and ticks run over `seconds`.
struct TLoopRun {
  int Frames = 0;
  int Ticks = 0;
};
TLoopRun RunLoop(int cap, int ticksPerSecond, double frameCost, double seconds) {
  FrameTimer timer;
  FramePacer pacer(cap);
  TLoopRun run;
  timer.SetFps(ticksPerSecond);
  timer.OnRender = [&] { ++run.Frames; };
  timer.OnProcess = [&] { ++run.Ticks; };
  timer.MayRender = timer.MayProcess = true;
  double now = 0;
  timer.Pass(now, true);  // starts the clock
  while (now < seconds) {
    now += pacer.Wait(now);
    if (now >= seconds) break;
    timer.Pass(now, true);
    now += frameCost;
  }
  return run;
}

TEST(FramePacer, FramesComeAtTheCappedRateAndTicksFollowTheClock) {
  const struct {
    int Cap;
    double FrameCost;
    int Frames;  // over 10 seconds, give or take one
  } cases[] = {
      {30, 0.002, 300},                    // a cheap frame: the cap decides
      {60, 0.002, 600}, {60, 0.010, 600},  // the frame's own time does not slow the schedule down
      {5, 0.002, 50},                      // the slowest cap allowed still runs every tick due
      {60, 0.025, 400},  // slower than the cap: as fast as the frames go, no burst afterwards
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << c.Cap << ", frame " << c.FrameCost);
    const TLoopRun run = RunLoop(c.Cap, 35, c.FrameCost, 10.0);
    EXPECT_NEAR(run.Frames, c.Frames, 1);
    EXPECT_NEAR(run.Ticks, 350, 1);  // 35 per second whatever the cap
  }
}

TEST(FramePacer, NoCapNeverWaits) {
  FramePacer pacer(0);
  for (double now : {0.0, 0.001, 5.0}) EXPECT_EQ(pacer.Wait(now), 0.0);
}

TEST(FramePacer, CapIsZeroOrWithinFiveToAThousand) {
  const struct {
    int Asked, Kept;
  } cases[] = {{0, 0}, {-3, 0}, {1, 5}, {4, 5}, {5, 5}, {30, 30}, {1000, 1000}, {5000, 1000}};
  for (const auto& c : cases) EXPECT_EQ(FramePacer(c.Asked).Cap(), c.Kept) << c.Asked;
}

TEST(FramePacer, ALongStallOrAClockSteppingBackStartsTheScheduleAfresh) {
  FramePacer pacer(50);  // 20 ms a frame
  EXPECT_NEAR(pacer.Wait(1.000), 0.020, 1e-9);
  EXPECT_NEAR(pacer.Wait(1.030), 0.010, 1e-9);  // due at 1.040
  EXPECT_NEAR(pacer.Wait(2.000), 0.0, 1e-9);    // a stall: run at once...
  EXPECT_NEAR(pacer.Wait(2.001), 0.019, 1e-9);  // ...and count on from there, no burst
  EXPECT_NEAR(pacer.Wait(0.500), 0.020, 1e-9);  // the clock stepped back
  EXPECT_EQ(pacer.Wait(std::nan("")), 0.0);
}

}  // namespace
}  // namespace vorlax

namespace vorlax {
namespace {

// A pass woken near its due time stands for the due time, so frames drawn between ticks advance
// evenly; one far off, or any pass without a cap, stands for the clock.
TEST(FramePacer, PassTimeIsTheDueTimeForAPassNearIt) {
  FramePacer free(0);
  EXPECT_EQ(free.PassTime(3.25), 3.25);
  FramePacer pacer(100);  // due every 10 ms
  EXPECT_EQ(pacer.PassTime(1.0), 1.0);  // no schedule yet
  pacer.Wait(1.0);                      // the next pass is due at 1.010
  struct TCase {
    double Now, Stands;
  };
  const TCase cases[] = {{1.0102, 1.010}, {1.0098, 1.010}, {1.0149, 1.010}, {1.0151, 1.0151}, {1.003, 1.003}};
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(pacer.PassTime(c.Now), c.Stands) << c.Now;
}

// The camera-step-cv figure: steps between steady frames, their spread over their mean.
TEST(StepVariation, EvenStepsGiveNoneAndJudderGivesMuch) {
  TStepVariation even, judder, unsteady;
  for (int i = 0; i < 60; ++i) {
    even.Frame(2.5 * i, 100, true);
    judder.Frame(4.0 * ((i * 7) / 12), 100, true);  // 0 or 4 px a frame, as whole ticks at 60 Hz
    unsteady.Frame(i * (i % 2 ? 1.0 : 3.0), 0, i % 2 == 0);
  }
  EXPECT_EQ(even.Steps(), 59);
  EXPECT_NEAR(even.Variation(), 0, 1e-12);
  EXPECT_GT(judder.Variation(), 0.5);
  EXPECT_EQ(unsteady.Steps(), 0);  // a step counts only between two steady frames
  EXPECT_EQ(unsteady.Variation(), 0);
}

TEST(StepVariation, SteadyMotionNeedsTwoEqualStepsThatMove) {
  TSteadyMotion m;
  const double xs[] = {0, 4, 8, 12, 12, 12, 16, 21, 26};
  const bool steady[] = {false, false, true, true, false, false, false, false, true};
  for (int i = 0; i < 9; ++i) {
    m.Tick(xs[i], 7);
    EXPECT_EQ(m.Steady(), steady[i]) << i;
  }
}

}  // namespace
}  // namespace vorlax
