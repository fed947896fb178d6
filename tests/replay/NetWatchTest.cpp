// Watching a replay of a game played together: its states are read into the watcher's world and
// its ticks run as the net game ran them; every seek lands on the match of playing straight
// there; the soldier followed takes the camera and the heads-up display and leaves the match as
// it is; the headless runner watches one too.
#include <gtest/gtest.h>

#include "game/net/NetMatch.h"
#include "game/replay/NetReplay.h"
#include "game/replay/ReplaySeeker.h"
#include "game/world/StateDigest.h"
#include "net/PlayerActions.h"
#include "platform/headless/NullDisplay.h"
#include "replay/ReplaySupport.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::ReplayTest;

// Records three players on the arena for 1,500 ticks, a fourth taking a seat at tick 700 (the
// session starts again from the match as it stands). The match's digest after each tick.
std::vector<uint64_t> RecordNetMatch(const std::string& path) {
  TTickEnv env;
  std::unique_ptr<TWorld> W = test::ArenaMatch(8, env);
  for (int n = 1; n <= 3; ++n) W->HeldByPlayer[n] = true;
  TNetReplayWriter writer;
  std::string error;
  EXPECT_TRUE(writer.Open(path, error)) << error;
  writer.State(*W, SeatMask(*W));
  std::vector<uint64_t> digests{MatchDigest(*W)};
  for (int32_t t = 0; t < 1500; ++t) {
    if (t == 700) {
      W->HeldByPlayer[4] = true;
      writer.State(*W, SeatMask(*W));
    }
    std::array<TActionSet, SessionSlots + 1> actions{};
    for (int n = 1; n <= SoldierCount; ++n)
      if (W->HeldByPlayer[n]) actions[static_cast<std::size_t>(n)] = test::PlayerActions(t, 5 + n, n);
    NetMatchTick(*W, env, actions);
    writer.Tick(W->MatchTick, actions, SeatMask(*W));
    writer.Confirmed(*W);
    digests.push_back(MatchDigest(*W));
  }
  EXPECT_TRUE(writer.Finish());
  return digests;
}

TEST_F(ReplayTest, AWatchedGamePlayedTogetherSeeksAndFollowsItsPlayers) {
  const std::vector<uint64_t> straight = RecordNetMatch(File("together.vrp"));
  std::ostringstream verified;
  ASSERT_EQ(VerifyNetReplay(File("together.vrp"), verified), 0) << verified.str();

  NullDisplay display;
  InputDevice input;
  TPlatformServices services;
  services.PowerDraw = &display;
  services.PowerInput = &input;
  TMainForm form(services, Paths);
  ASSERT_TRUE(form.FormCreate());
  TNetReplaySource source(form.Stage());
  ASSERT_EQ(source.Open(File("together.vrp")), std::nullopt);
  EXPECT_FALSE(form.W.Menu.Active);
  TReplaySeeker seeker(form.Stage(), source);
  EXPECT_EQ(seeker.Length(), 1500u);
  EXPECT_EQ(seeker.Follow(), 1);
  EXPECT_EQ(MatchDigest(form.W), straight[0]);

  // On into the second state, back before it, across it and to the end.
  for (const uint64_t target : {900u, 100u, 699u, 700u, 701u, 1499u, 1500u, 350u, 1800u, 0u, 1200u}) {
    seeker.SeekTo(target);
    const uint64_t expected = std::min<uint64_t>(target, 1500);
    ASSERT_EQ(seeker.Tick(), expected);
    EXPECT_EQ(MatchDigest(form.W), straight[expected]) << "seek to " << target;
  }
  // Watched from soldier 3: his camera and display, the same match tick for tick.
  EXPECT_TRUE(seeker.SetFollow(3));
  EXPECT_EQ(form.W.LocalSoldier, 3);
  EXPECT_EQ(form.W.CameraX, form.W.Soldiers[3].X - 512.0);
  seeker.Play(100);
  EXPECT_EQ(MatchDigest(form.W), straight[1300]);
  EXPECT_EQ(form.W.LocalSoldier, 3);
  seeker.SeekTo(50);
  EXPECT_EQ(form.W.LocalSoldier, 3) << "a seek keeps the soldier followed";
  EXPECT_EQ(MatchDigest(form.W), straight[50]);
  seeker.Play(2000);
  EXPECT_TRUE(seeker.AtEnd());
  EXPECT_EQ(seeker.Mismatch(), "");
  EXPECT_EQ(seeker.EndMessage(), "");
}

TEST_F(ReplayTest, AGamePlayedTogetherIsWatchedHeadless) {
  RecordNetMatch(File("together.vrp"));
  TReplayOptions watch{"", File("together.vrp"), false};
  watch.Watch = true;
  const test::TRunResult r = Run("seek 20\nfollow 2\ntick 10\ndump\n", watch);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const nlohmann::json dump = r.LastDump();
  EXPECT_EQ(dump["Replay"]["Tick"], 710);
  EXPECT_EQ(dump["Replay"]["Length"], 1500);
  EXPECT_EQ(dump["Replay"]["Follow"], 2);
  EXPECT_FALSE(dump["Menu"]["Active"].get<bool>());
  // Without --watch (or --verify) it is refused as before.
  const test::TRunResult plain = Run("tick 1\n", {"", File("together.vrp"), false});
  EXPECT_EQ(plain.Status, 2);
  EXPECT_NE(plain.Err.find("--watch"), std::string::npos) << plain.Err;
}

}  // namespace
}  // namespace vorlax
