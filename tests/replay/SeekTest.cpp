// Watching a replay and steering it: every seek, back or on, lands on its tick and on exactly the
// state of playing straight there; a seek back replays at most 5 s of ticks; the kept moments
// stay within their memory budget; following another soldier changes what is drawn, never what
// is replayed; the headless runner's watched replays and what they refuse.
#include <algorithm>
#include <array>

#include "game/replay/ReplaySeeker.h"
#include "game/world/StateDigest.h"
#include "platform/headless/RecordingDisplay.h"
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReplayTest;

uint64_t DigestOf(const TMainForm& form) { return StateDigest(form.W, form.PowerTimer.Fps()); }

// The digest after each tick of a replay played straight through (index 0: after start-up), the
// last one taken once the records that close the replay are read.
std::vector<uint64_t> StraightDigests(const std::string& file, const TGamePaths& paths) {
  test::TFormOnReplay f(file, paths);
  EXPECT_TRUE(f.Started);
  f.Player.Started();
  std::vector<uint64_t> digests{DigestOf(*f.Form)};
  while (f.Player.Step()) digests.push_back(DigestOf(*f.Form));
  digests.back() = DigestOf(*f.Form);
  EXPECT_EQ(f.Player.State, TReplayPlayer::TState::Finished) << f.Player.Message;
  EXPECT_EQ(f.Player.Mismatch, "");
  return digests;
}

TEST_F(ReplayTest, SeeksLandOnTheStateOfPlayingStraightThere) {
  ASSERT_EQ(Record(test::PlayedMatch(2000), "match.vrp").Status, 0);
  const std::vector<uint64_t> straight = StraightDigests(File("match.vrp"), Paths);
  const uint64_t length = straight.size() - 1;
  ASSERT_GT(length, 2000u);

  test::TFormOnReplay f(File("match.vrp"), Paths);
  ASSERT_TRUE(f.Started);
  f.Player.Started();
  TSoloReplaySource source(f.Player);
  TReplaySeeker seeker(f.Form->Stage(), source);
  EXPECT_EQ(seeker.Length(), length);
  // On past unplayed moments, back to kept ones and between them, onto the edges of the kept
  // moments, to the start, past the end and back from it.
  const uint64_t targets[] = {1400, 350, 1749, 1750, 1751, 0, 174, 175, 176, 999, 1000, 1001, length - 1,
                              length + 500, 20, length, 1200};
  for (const uint64_t target : targets) {
    const uint64_t before = seeker.Tick(), ran = seeker.TicksRun;
    seeker.SeekTo(target);
    const uint64_t expected = std::min(target, length);
    ASSERT_EQ(seeker.Tick(), expected) << "seek to " << target;
    EXPECT_EQ(DigestOf(*f.Form), straight[expected]) << "seek from " << before << " to " << target;
    // Back costs at most the 5 s since the kept moment before the target.
    if (expected < before) {
      EXPECT_LE(seeker.TicksRun - ran, TReplaySeeker::KeepEvery) << "seek from " << before << " to " << target;
    }
  }
  // Played on from a sought place, the ticks are the recorded ones, to the end.
  seeker.SeekTo(330);
  EXPECT_EQ(seeker.Play(70), 70u);
  EXPECT_EQ(DigestOf(*f.Form), straight[400]);
  EXPECT_EQ(seeker.Play(length), length - 400);
  EXPECT_TRUE(seeker.AtEnd());
  EXPECT_EQ(DigestOf(*f.Form), straight[length]);
  EXPECT_EQ(f.Player.State, TReplayPlayer::TState::Finished) << f.Player.Message;
  EXPECT_EQ(f.Player.Mismatch, "") << "every digest still matches after the seeks";
  EXPECT_EQ(seeker.Play(10), 0u);
}

// The kept moments of a match in play: one every 5 s, each within its budget.
TEST_F(ReplayTest, KeptMomentsStayWithinTheirBudget) {
  ASSERT_EQ(Record(test::PlayedMatch(6000), "budget.vrp").Status, 0);
  test::TFormOnReplay f(File("budget.vrp"), Paths);
  ASSERT_TRUE(f.Started);
  f.Player.Started();
  TSoloReplaySource source(f.Player);
  TReplaySeeker seeker(f.Form->Stage(), source);
  seeker.SeekTo(seeker.Length());
  EXPECT_EQ(seeker.KeptCount(), seeker.Length() / TReplaySeeker::KeepEvery + 1);
  EXPECT_LE(seeker.KeptBytes(), seeker.KeptCount() * TReplaySeeker::MomentBudget);
}

// Following another soldier draws his view and his heads-up display; what is replayed stays
// the same, tick for tick.
TEST_F(ReplayTest, FollowingASoldierChangesTheViewNotTheReplay) {
  ASSERT_EQ(Record(test::PlayedMatch(800), "follow.vrp").Status, 0);
  const std::vector<uint64_t> straight = StraightDigests(File("follow.vrp"), Paths);
  RecordingDisplay display;
  test::TFormOnReplay f(File("follow.vrp"), Paths, &display);
  ASSERT_TRUE(f.Started);
  f.Player.Started();
  TSoloReplaySource source(f.Player);
  TReplaySeeker seeker(f.Form->Stage(), source);
  TMainForm& form = *f.Form;
  seeker.SeekTo(400);
  const std::string own = ":: " + form.W.Soldiers[1].Name.Str() + " ::";
  const std::string third = ":: " + form.W.Soldiers[3].Name.Str() + " ::";
  ASSERT_NE(own, third);
  const double cameraX = form.W.CameraX, cameraY = form.W.CameraY;

  EXPECT_TRUE(seeker.SetFollow(3));
  EXPECT_FALSE(seeker.SetFollow(9));
  EXPECT_EQ(seeker.Follow(), 3);
  display.Forget();
  form.DrawFrame(1);
  EXPECT_NE(display.FindText(third), nullptr);
  EXPECT_EQ(display.FindText(own), nullptr);
  EXPECT_DOUBLE_EQ(form.DrawnCameraX, std::nearbyint(form.W.Soldiers[3].X - 512.0));
  // The world keeps its own soldier and camera; the replay runs on as recorded.
  EXPECT_EQ(form.W.LocalSoldier, 1);
  EXPECT_EQ(form.W.CameraX, cameraX);
  EXPECT_EQ(form.W.CameraY, cameraY);
  seeker.Play(200);
  EXPECT_EQ(DigestOf(form), straight[600]);
  seeker.SeekTo(100);
  EXPECT_EQ(DigestOf(form), straight[100]);

  EXPECT_TRUE(seeker.SetFollow(1));
  display.Forget();
  form.DrawFrame(1);
  EXPECT_NE(display.FindText(own), nullptr);
  EXPECT_EQ(display.FindText(third), nullptr);
}

// A soldier followed in the replay of a game played alone is told his own notices, as the
// recording's player was told his: each kill he makes, each time he falls.
TEST_F(ReplayTest, AFollowedSoldierIsToldHisOwnNotices) {
  ASSERT_EQ(Record(test::PlayedMatch(2000), "told.vrp").Status, 0);
  test::TFormOnReplay f(File("told.vrp"), Paths);
  ASSERT_TRUE(f.Started);
  f.Player.Started();
  TSoloReplaySource source(f.Player);
  TReplaySeeker seeker(f.Form->Stage(), source);
  TMainForm& form = *f.Form;
  const TWorld& W = form.W;
  // The bot with the most kills and deaths of the match, played straight (each at least one).
  std::array<int, SoldierCount + 1> deeds{};
  while (seeker.Play(1) == 1)
    for (int k = 2; k <= SoldierCount; ++k) deeds[k] = std::min(W.Soldiers[k].Frags, W.Soldiers[k].Deaths);
  const int bot = static_cast<int>(std::max_element(deeds.begin() + 2, deeds.end()) - deeds.begin());
  ASSERT_GT(deeds[bot], 0);

  seeker.SeekTo(0);
  ASSERT_TRUE(seeker.SetFollow(bot));
  int kills = 0, deaths = 0;
  for (;;) {
    const int frags = W.Soldiers[bot].Frags;
    const bool deadBefore = W.Soldiers[bot].Dead;
    if (seeker.Play(1) != 1) break;
    ASSERT_NE(form.Viewpoint, nullptr);
    const std::string told(form.Viewpoint->Notice.Text.View());
    // A death is booked at the hit and told when the soldier falls, at the next tick's deaths.
    const bool died = W.Soldiers[bot].Dead && !deadBefore, killed = W.Soldiers[bot].Frags > frags;
    deaths += died, kills += killed;
    // A kill and his own death in one tick: the notice is the one told last.
    if (died && !killed) EXPECT_EQ(told, "You have been killed!") << "tick " << seeker.Tick();
    if (killed && !died) EXPECT_EQ(told.rfind("You have killed ", 0), 0u) << told << " at tick " << seeker.Tick();
    if (died && killed)
      EXPECT_TRUE(told == "You have been killed!" || told.rfind("You have killed ", 0) == 0) << told;
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(deaths, 0);
}

// Headless: the script steers a watched replay from its tick 0; after `seek S` it stands at
// tick 35 x S and `tick N` plays N ticks on, whatever the speed, each dump the state of playing
// straight to its tick.
TEST_F(ReplayTest, AHeadlessWatchSeeksAndPlaysOnAtAnySpeed) {
  ASSERT_EQ(Record(test::PlayedMatch(2000), "watch.vrp").Status, 0);
  TReplayOptions watch{"", File("watch.vrp"), false};
  watch.Watch = true;
  const test::TRunResult steered =
      Run("seek 40\ndump\nseek 10\ndump\nspeed 4\ntick 100\ndump\nfollow 5\nspeed 0.25\ntick 1\ndump\n", watch);
  ASSERT_EQ(steered.Status, 0) << steered.Err;
  EXPECT_EQ(steered.Err, "");
  const test::TRunResult straight = Run("tick 1400\ndump\n", watch);
  const test::TRunResult straight2 = Run("tick 350\ndump\ntick 100\ndump\ntick 1\ndump\n", watch);
  ASSERT_EQ(straight.Status, 0) << straight.Err;
  ASSERT_EQ(straight2.Status, 0) << straight2.Err;
  auto dumps = [](const std::string& out) {
    std::vector<nlohmann::json> all;
    std::istringstream in(out);
    std::string text, line;
    while (std::getline(in, line)) {
      text += line + '\n';
      if (line == "}") all.push_back(nlohmann::json::parse(text)), text.clear();
    }
    return all;
  };
  const auto got = dumps(steered.Out);
  auto want = dumps(straight.Out);
  for (const auto& d : dumps(straight2.Out)) want.push_back(d);
  ASSERT_EQ(got.size(), 4u);
  ASSERT_EQ(want.size(), 4u);
  const uint64_t ticks[] = {1400, 350, 450, 451};
  const double speeds[] = {1, 1, 4, 0.25};
  const int follows[] = {1, 1, 1, 5};
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("dump " + std::to_string(i + 1));
    EXPECT_EQ(got[i]["Replay"]["Tick"], ticks[i]);
    EXPECT_EQ(got[i]["Replay"]["Length"], want[i]["Replay"]["Length"]);
    EXPECT_GT(got[i]["Replay"]["Length"].get<uint64_t>(), 2000u);
    EXPECT_EQ(got[i]["Replay"]["Speed"], speeds[i]);
    EXPECT_EQ(got[i]["Replay"]["Follow"], follows[i]);
    // The same world, apart from the sounds of the ticks run to get there (not heard).
    nlohmann::json a = got[i], b = want[i];
    for (auto* d : {&a, &b}) d->erase("SoundsPlayed"), d->erase("Replay");
    EXPECT_EQ(a, b);
  }
}

TEST_F(ReplayTest, AWatchedReplayTakesOnlyItsOwnCommands) {
  ASSERT_EQ(Record("tick 300\n", "short.vrp").Status, 0);
  TReplayOptions watch{"", File("short.vrp"), false};
  watch.Watch = true;
  const TReplayOptions plain{"", File("short.vrp"), false};
  struct TCase {
    const char* Script;
    bool Watched;
  } cases[] = {
      {"down 57\n", true},   {"up 57\n", true},      {"mouse 1 1\n", true}, {"button 0 down\n", true},
      {"pad a down\n", true}, {"exec GOD\n", true},   {"seek -1\n", true},   {"seek x\n", true},
      {"speed 3\n", true},   {"speed 16\n", true},   {"follow 0\n", true},  {"follow 9\n", true},
      {"seek 5\n", false},   {"speed 2\n", false},   {"follow 2\n", false},
  };
  for (const TCase& c : cases) {
    const test::TRunResult r = Run(std::string("tick 10\n") + c.Script + "dump\n", c.Watched ? watch : plain);
    EXPECT_EQ(r.Status, 2) << c.Script;
    EXPECT_NE(r.Err.find("script line 2"), std::string::npos) << c.Script << r.Err;
    EXPECT_EQ(r.Out, "") << c.Script;
  }
  // Past its end a seek stands at the end.
  const test::TRunResult end = Run("seek 1000\ndump\ntick 5\ndump\n", watch);
  ASSERT_EQ(end.Status, 0) << end.Err;
  EXPECT_EQ(end.LastDump()["Replay"]["Tick"], 300);
  EXPECT_EQ(end.LastDump()["Replay"]["Length"], 300);
}

}  // namespace
}  // namespace vorlax
