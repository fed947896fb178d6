// Watching a replay in the window: the replay's ticks come at the timer's rate on the watch's own
// clock, which Space stops, Up and Down speed up and slow down; Left, Right, Page Up and Page
// Down seek; `.` steps one tick while paused; 1 to 8 and Tab pick the soldier watched from;
// Escape ends. The bar says where the replay stands.
#include "game/MainUnit.h"
#include "game/replay/ReplaySeeker.h"
#include "game/replay/ReplayWatch.h"
#include "game/sim/Keys.h"
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReplayTest;

TEST(ReplayWatch, TimeIsMinutesAndSecondsAndSpeedIsATimes) {
  EXPECT_EQ(FormatReplayTime(0), "0:00");
  EXPECT_EQ(FormatReplayTime(9.99), "0:09");
  EXPECT_EQ(FormatReplayTime(61), "1:01");
  EXPECT_EQ(FormatReplayTime(3600), "60:00");
  EXPECT_EQ(FormatReplaySpeed(0.25), "x0.25");
  EXPECT_EQ(FormatReplaySpeed(1), "x1");
  EXPECT_EQ(FormatReplaySpeed(8), "x8");
}

TEST_F(ReplayTest, WatchingKeysPauseSeekChangeSpeedFollowAndEnd) {
  ASSERT_EQ(Record(test::PlayedMatch(3000), "watch.vrp").Status, 0);
  test::TFormOnReplay watched(File("watch.vrp"), Paths);
  ASSERT_TRUE(watched.Started);
  TMainForm& form = *watched.Form;
  InputDevice& live = watched.Live;
  watched.Player.Started();
  TSoloReplaySource source(watched.Player);
  TReplaySeeker seeker(form.Stage(), source);
  TReplayWatch watch(form.Stage(), seeker);
  EXPECT_EQ(form.Bar, &watch.Bar());

  double now = 50;
  // Ticks played over `seconds` of real time, sixty passes a second.
  auto watchFor = [&](double seconds) {
    const uint64_t before = seeker.Tick();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      now += 1.0 / 60;
      form.PowerTimer.Pass(watch.Pass(now, live), true);
    }
    return static_cast<int64_t>(seeker.Tick()) - static_cast<int64_t>(before);
  };
  auto tap = [&](int code) {
    live.FeedKey(code, true);
    watch.Pass(now, live);
    live.FeedKey(code, false);
    watch.Pass(now, live);
  };
  watchFor(3);  // the rate climbs from 10 to 35 ticks a second
  EXPECT_EQ(form.PowerTimer.Fps(), 35);
  EXPECT_NEAR(static_cast<double>(watchFor(2)), 70, 2);
  EXPECT_EQ(watch.Bar().Text.rfind("Replay 0:0", 0), 0u) << watch.Bar().Text;
  EXPECT_NE(watch.Bar().Text.find(" / 1:"), std::string::npos) << watch.Bar().Text;
  EXPECT_NE(watch.Bar().Text.find("x1"), std::string::npos) << watch.Bar().Text;

  // Up twice: four times as fast; Down once: twice.
  tap(key::Up), tap(key::Up);
  EXPECT_EQ(seeker.Speed(), 4);
  EXPECT_NEAR(static_cast<double>(watchFor(2)), 280, 4);
  EXPECT_NE(watch.Bar().Text.find("x4"), std::string::npos) << watch.Bar().Text;
  tap(key::Down), tap(key::Down), tap(key::Down);
  EXPECT_EQ(seeker.Speed(), 0.5);
  EXPECT_NEAR(static_cast<double>(watchFor(2)), 35, 2);
  tap(key::Up);

  // A held Space pauses once, not on every pass; `.` then steps one tick.
  live.FeedKey(key::Space, true);
  EXPECT_EQ(watchFor(2), 0);
  EXPECT_NE(watch.Bar().Text.find("paused"), std::string::npos) << watch.Bar().Text;
  live.FeedKey(key::Space, false);
  const uint64_t pausedAt = seeker.Tick();
  tap(key::Period);
  EXPECT_EQ(seeker.Tick(), pausedAt + 1);
  EXPECT_EQ(watchFor(1), 0);

  // Seeks while paused: 5 s on and back, 30 s on and back.
  const struct {
    int Key;
    int64_t Ticks;
  } seeks[] = {{key::Right, 175}, {key::PageDown, 1050}, {key::Left, -175}, {key::PageUp, -1050}};
  for (const auto& s : seeks) {
    const uint64_t before = seeker.Tick();
    tap(s.Key);
    EXPECT_EQ(static_cast<int64_t>(seeker.Tick()) - static_cast<int64_t>(before), s.Ticks) << s.Key;
  }
  tap(key::PageUp), tap(key::PageUp);  // never before the start
  EXPECT_EQ(seeker.Tick(), 0u);

  // In the match, 3 follows soldier 3, Tab the next one in it.
  tap(key::PageDown);
  ASSERT_TRUE(form.W.Soldiers[4].Active);
  tap(key::Top1 + 2);
  EXPECT_EQ(seeker.Follow(), 3);
  EXPECT_NE(watch.Bar().Text.find("3: " + form.W.Soldiers[3].Name.Str()), std::string::npos) << watch.Bar().Text;
  tap(key::Tab);
  EXPECT_EQ(seeker.Follow(), 4);

  tap(key::Space);
  for (int i = 0; i < 6; ++i) tap(key::Up);
  EXPECT_EQ(seeker.Speed(), 8);
  watchFor(30);  // to the end of the replay: it stays there
  EXPECT_EQ(seeker.Tick(), seeker.Length());
  EXPECT_EQ(watched.Player.State, TReplayPlayer::TState::Finished);
  EXPECT_EQ(watched.Player.Mismatch, "");
  EXPECT_NE(watch.Bar().Text.find("(end)"), std::string::npos) << watch.Bar().Text;
  EXPECT_EQ(watch.Bar().Tick, watch.Bar().Length);
  EXPECT_FALSE(watch.Ended);
  tap(key::Escape);
  EXPECT_TRUE(watch.Ended);
}

}  // namespace
}  // namespace vorlax

namespace vorlax {
namespace {

using test::ReplayTest;
using test::TRunResult;

// Which script commands a watched replay takes: none that feeds the game input or commands (it
// plays only its recorded ones), and only it takes the commands that steer it.
TEST_F(ReplayTest, AWatchedReplayRefusesTheGamesInputAndOnlyItTakesItsSteering) {
  ASSERT_EQ(Record("tick 40\n", "steer.vrp").Status, 0);
  TReplayOptions watched;
  watched.Play = File("steer.vrp");
  watched.Watch = true;
  for (const std::string line : {"down 30", "up 30", "mouse 1 1", "button 0 down", "pad a down", "exec god",
                                 "text hello", "net wait-players 2"}) {
    const TRunResult r = Run("tick 2\n" + line + "\n", watched);
    EXPECT_EQ(r.Status, 2) << line;
    EXPECT_EQ(r.Err, "script line 2: a watched replay plays only its recorded input: " + line + "\n") << line;
  }
  const TRunResult steered = Run("seek 0.5\nspeed 2\nfollow 1\ntick 3\nwheel 1\nwait 0\ndump\n", watched);
  EXPECT_EQ(steered.Status, 0) << steered.Err;
  EXPECT_NE(steered.Out.find("\"Speed\": 2"), std::string::npos) << steered.Out;

  for (const std::string line : {"seek 1", "speed 2", "follow 1"}) {
    const TRunResult r = Run(line + "\n", {});
    EXPECT_EQ(r.Status, 2) << line;
    EXPECT_EQ(r.Err, "script line 1: seek, speed and follow steer a replay watched with --watch: " + line + "\n");
  }
  struct TCase {
    std::string Line, Why;
  } bad[] = {{"bogus 1", "unknown command"},
             {"tick x", "expected tick [N] with N >= 0"},
             {"down 256", "expected a scan code 0..255"},
             {"wait -1", "expected wait MS with MS >= 0"},
             {"dump a b", "expected dump [FILE]"},
             {"net wait-alone", "net wait-alone is for a host"}};
  for (const TCase& c : bad) {
    const TRunResult r = Run("# a comment\n\n" + c.Line + "\r\n", {});
    EXPECT_EQ(r.Status, 2) << c.Line;
    EXPECT_EQ(r.Err, "script line 3: " + c.Why + ": " + c.Line + "\r\n") << c.Line;
  }
}

}  // namespace
}  // namespace vorlax
