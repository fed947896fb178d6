// Watching a replay in the window: the replay's ticks come at the timer's rate on the watch's own
// clock, which Space stops, the Right arrow speeds up four times and Escape ends.
#include "game/MainUnit.h"
#include "game/replay/ReplayWatch.h"
#include "game/sim/Keys.h"
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReplayTest;

TEST(ReplayWatch, TimeIsMinutesAndSeconds) {
  EXPECT_EQ(FormatReplayTime(0), "0:00");
  EXPECT_EQ(FormatReplayTime(9.99), "0:09");
  EXPECT_EQ(FormatReplayTime(61), "1:01");
  EXPECT_EQ(FormatReplayTime(3600), "60:00");
}

TEST_F(ReplayTest, WatchingKeysPauseSpeedUpAndEnd) {
  ASSERT_EQ(Record("tick 2000\n", "watch.vrp").Status, 0);
  test::TFormOnReplay watched(File("watch.vrp"), Paths);
  ASSERT_TRUE(watched.Started);
  TMainForm& form = *watched.Form;
  TReplayPlayer& player = watched.Player;
  InputDevice& live = watched.Live;
  player.Started();
  TReplayWatch watch(form, player);

  double now = 50;
  // Ticks played over `seconds` of real time, sixty passes a second.
  auto watchFor = [&](double seconds) {
    const uint64_t before = player.Ticks;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      now += 1.0 / 60;
      form.PowerTimer.Pass(watch.Pass(now, live), true);
    }
    return player.Ticks - before;
  };
  watchFor(3);  // the rate climbs from 10 to 35 ticks a second
  EXPECT_EQ(form.PowerTimer.Fps(), 35);
  EXPECT_NEAR(static_cast<double>(watchFor(2)), 70, 2);
  EXPECT_EQ(form.Caption.rfind("Replay 0:0", 0), 0u) << form.Caption;

  live.FeedKey(key::Right, true);
  EXPECT_NEAR(static_cast<double>(watchFor(2)), 280, 4);
  EXPECT_NE(form.Caption.find("x4"), std::string::npos) << form.Caption;
  live.FeedKey(key::Right, false);

  live.FeedKey(key::Space, true);
  EXPECT_EQ(watchFor(2), 0u);  // held Space pauses once, not on every pass
  EXPECT_NE(form.Caption.find("paused"), std::string::npos) << form.Caption;
  live.FeedKey(key::Space, false);
  watchFor(0.1);
  live.FeedKey(key::Space, true);
  EXPECT_GT(watchFor(1), 30u);

  watchFor(60);  // to the end of the replay: it stays there
  EXPECT_EQ(player.Ticks, 2000u);
  EXPECT_EQ(player.State, TReplayPlayer::TState::Finished);
  EXPECT_NE(form.Caption.find("(end)"), std::string::npos) << form.Caption;
  EXPECT_FALSE(watch.Ended);
  live.FeedKey(key::Escape, true);
  watchFor(0.1);
  EXPECT_TRUE(watch.Ended);
}

}  // namespace
}  // namespace vorlax
