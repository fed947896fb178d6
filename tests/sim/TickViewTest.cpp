// What a tick of the match tells this machine, and how the machine shows it: each event speaks to
// this machine's own soldier only, the kill feed takes the hits that booked a death, and the
// view's countdowns follow how far the tick ran.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/sim/KillFeed.h"
#include "game/sim/TickView.h"
#include "game/world/Weapons.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

std::unique_ptr<TWorld> NamedWorld(int local) {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  for (int n = 1; n <= SoldierCount; ++n) W->Soldiers[n].Name = "S" + std::to_string(n);
  for (int n = 2; n <= SoldierCount; ++n) W->BotChat[n - 1].Kill[3] = "got you";
  W->LocalSoldier = local;
  return W;
}

TEST(TickView, EachEventSpeaksToThisMachinesSoldierOnly) {
  const struct {
    const char* What;
    TTickEvent Event;
    int Local;
    const char* Notice;  // "" for none
    int FeedLines;
    const char* LogLine;  // "" for none
    double CameraX, CameraY;
  } cases[] = {
      {"my booked kill", {TEventKind::Kill, 3, 2, 1, 4, 0, 0}, 2, "You have killed S3!", 1, "", 0, 0},
      {"my kill of a dead one", {TEventKind::Kill, 3, 2, 0, 4, 0, 0}, 2, "You have killed S3!", 0, "", 0, 0},
      {"their kill", {TEventKind::Kill, 3, 2, 1, 4, 0, 0}, 5, "", 1, "", 0, 0},
      {"my own blast", {TEventKind::Kill, 2, 2, 1, 6, 0, 0}, 2, "", 1, "", 0, 0},
      {"a fall", {TEventKind::Kill, 2, 0, 1, 0, 0, 0}, 2, "", 1, "", 0, 0},
      {"my death", {TEventKind::Death, 4, 0, 0, 0, 0, 0}, 4, "You have been killed!", 0, "", 0, 0},
      {"their death", {TEventKind::Death, 4, 0, 0, 0, 0, 0}, 1, "", 0, "", 0, 0},
      {"my weapon", {TEventKind::PickUp, 1, 0, 0, 2, 0, 0}, 1, "You have got the Shotgun!", 0, "", 0, 0},
      {"my health", {TEventKind::PickUp, 1, 0, 0, 0, 0, 0}, 1, "You have got the Health!", 0, "", 0, 0},
      {"their health", {TEventKind::PickUp, 6, 0, 0, 0, 0, 0}, 1, "", 0, "", 0, 0},
      {"a row beyond the catalogue", {TEventKind::PickUp, 1, 0, 0, 99, 0, 0}, 1, "", 0, "", 0, 0},
      {"my respawn", {TEventKind::Respawn, 7, 0, 0, 0, 1600, 900}, 7, "", 0, "", 1600 - 512, 900 - 384},
      {"their respawn", {TEventKind::Respawn, 7, 0, 0, 0, 1600, 900}, 1, "", 0, "", 0, 0},
      {"a bot's line", {TEventKind::BotLine, 5, BotLineKill, 0, 3, 0, 0}, 1, "", 0, "S5 : got you", 0, 0},
      {"no bot's line", {TEventKind::BotLine, 1, BotLineKill, 0, 3, 0, 0}, 1, "", 0, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto W = NamedWorld(c.Local);
    auto told = std::make_unique<TTickEvents>();
    told->Add(c.Event);
    ShowTickEvents(*W, *told);
    EXPECT_EQ(W->Notice.Text.View(), c.Notice);
    EXPECT_EQ(W->Notice.Time, *c.Notice ? 100 : 0);
    ASSERT_EQ(W->KillFeed.Count, c.FeedLines);
    if (c.FeedLines) {
      const TKillLine& line = W->KillFeed.Lines[1];
      EXPECT_EQ(line.Victim.Str(), "S" + std::to_string(c.Event.Soldier));
      const bool killer = c.Event.Other != 0 && c.Event.Other != c.Event.Soldier;
      EXPECT_EQ(line.Killer.Str(), killer ? "S" + std::to_string(c.Event.Other) : "");
      EXPECT_EQ(line.Weapon, killer ? c.Event.Value : 0);
    }
    if (*c.LogLine) {
      ASSERT_EQ(W->Console.Log.size(), 1u);
      EXPECT_EQ(W->Console.Log[0], c.LogLine);
    } else {
      EXPECT_TRUE(W->Console.Log.empty());
    }
    EXPECT_EQ(W->CameraX, c.CameraX);
    EXPECT_EQ(W->CameraY, c.CameraY);
  }
}

// The notice counts down in a tick of play only; the kill feed in every tick that reached the
// match, so a line told in a tick shows one tick less than its full time, as the notice does.
TEST(TickView, TheViewCountsDownAsFarAsTheTickRan) {
  const struct {
    TTickRan Ran;
    int32_t Notice, Feed;
  } cases[] = {{TTickRan::Played, 99, KillLineTicks - 1},
               {TTickRan::StoodStill, 100, KillLineTicks - 1},
               {TTickRan::No, 100, KillLineTicks}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Ran));
    auto W = NamedWorld(1);
    auto told = std::make_unique<TTickEvents>();
    told->Add({TEventKind::Death, 1, 0, 0, 0, 0, 0});
    told->Add({TEventKind::Kill, 1, 0, 1, 0, 0, 0});
    told->Ran = c.Ran;
    ShowTickEvents(*W, *told);
    EXPECT_EQ(W->Notice.Time, c.Notice);
    ASSERT_EQ(W->KillFeed.Count, 1);
    EXPECT_EQ(W->KillFeed.Lines[1].Time, c.Feed);
  }
}

TEST(TickView, AFullListLeavesTheRestOutOfTheViewAndCountsIt) {
  auto told = std::make_unique<TTickEvents>();
  for (int i = 0; i < TTickEvents::Capacity + 5; ++i) told->Add({TEventKind::PickUp, 6, 0, 0, i, 0, 0});
  for (int i = 0; i < TTickEvents::SoundCapacity + 2; ++i) told->Sound(i % 10 + 1);
  EXPECT_EQ(told->Count, TTickEvents::Capacity);
  EXPECT_EQ(told->SoundCount, TTickEvents::SoundCapacity);
  EXPECT_EQ(told->Dropped, 7);
  EXPECT_EQ(told->List[TTickEvents::Capacity - 1].Value, TTickEvents::Capacity - 1) << "the first ones are kept";
  auto W = NamedWorld(1);
  ShowTickEvents(*W, *told);
  test::TSoundTrace heard;
  PlayTickSounds(*told, &heard);
  EXPECT_EQ(heard.Slots.size(), static_cast<std::size_t>(TTickEvents::SoundCapacity));
  EXPECT_EQ(told->SoundCount, 0) << "heard once";
  told->Clear();
  EXPECT_EQ(told->Count + told->Dropped, 0);
}

// A tick of play tells its kills, deaths and spawns instead of writing this machine's view: the
// view changes only when the tick is shown.
TEST(TickView, TheWorldStepWritesNothingOfTheViewItself) {
  test::TSim sim(test::RunningWorld(300, 500));
  TWorld& W = *sim;
  W.Map.RespawnPoints[1] = {true, 40, 20};
  W.Soldiers[1].Health = 0;  // dies in this tick's death step
  W.CameraX = 7;
  W.Notice.Time = 0;
  sim.Env.Events.Clear();
  WorldStep(W, sim.Env);
  EXPECT_TRUE(W.Soldiers[1].Dead);
  EXPECT_EQ(W.Notice.Time, 0);
  EXPECT_EQ(W.KillFeed.Count, 0);
  EXPECT_TRUE(sim.Sound.Slots.empty());
  sim.Show();
  EXPECT_EQ(W.Notice.Text.View(), "You have been killed!");
  EXPECT_EQ(W.Notice.Time, 99);
  EXPECT_EQ(W.KillFeed.Count, 1);
  EXPECT_EQ(sim.Sound.Slots, std::vector<int>{1});
  // 200 ticks later he is back, and the camera jumps to him when that tick is shown.
  for (int t = 0; t < 199; ++t) sim.Step();
  EXPECT_TRUE(W.Soldiers[1].Dead);
  WorldStep(W, sim.Env);
  ASSERT_FALSE(W.Soldiers[1].Dead);
  EXPECT_EQ(W.CameraX, 7);
  sim.Show();
  EXPECT_EQ(W.CameraX, test::TilePx(40) - ScreenWidth / 2);
}

}  // namespace
}  // namespace vorlax
