// Ticks of a running match allocate nothing: every table has a fixed size. The one structure
// that grows is the message log, so a tick that added log lines is left out of the count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "game/sim/Keys.h"
#include "sim/FullLoad.h"
#include "sim/SimSupport.h"

#include "ai/MatchSoak.h"
#include "support/CountingNew.h"

namespace {
auto& gCounting = vorlax::test::CountingAllocations;
auto& gAllocations = vorlax::test::AllocationCount;
}  // namespace

namespace vorlax {
namespace {

// Counts the allocations made while f runs.
template <typename F>
long Allocations(F&& f) {
  gAllocations = 0;
  gCounting = true;
  f();
  gCounting = false;
  return gAllocations.load();
}

TEST(NoAllocation, TheCounterSeesAllocations) {
  static volatile std::size_t size = 100;
  EXPECT_GE(Allocations([] {
              std::vector<char> v(size);
              ASSERT_EQ(v.size(), 100u);
            }),
            1);
  EXPECT_GE(Allocations([] {
              std::string s(size, 'x');
              ASSERT_EQ(s.size(), 100u);
            }),
            1);
}

TEST(NoAllocation, TicksOfARunningMatchAllocateNothing) {
  test::TSim sim(std::make_unique<TWorld>());
  sim.W = test::ArenaMatch(8, sim.Env);
  sim.Env.Music = [] {};
  sim->BulletTime.Energy = 1000;
  for (const TSoldier& s : sim->Soldiers) ASSERT_FALSE(s.Dead);

  // A script of keys over 600 ticks: walking both ways, jumping, firing, switching weapons,
  // bullet time, the console opened, typed into and closed, the editor in and out, and bots
  // dying and respawning (which writes log lines).
  struct TStep {
    int Tick, Code;
    bool Down;
  };
  const TStep script[] = {
      {0, key::Right, true},       {30, key::LeftAlt, true},     {31, key::LeftAlt, false},
      {60, key::Right, false},     {60, key::Left, true},        {90, key::Space, true},
      {100, key::Period, true},    {120, key::Period, false},    {130, key::NumMinus, true},
      {135, key::NumMinus, false}, {150, key::Left, false},      {160, key::Grave, true},
      {161, key::Grave, false},    {170, key::A, true},          {190, key::A, false},
      {190, key::Backspace, true}, {200, key::Backspace, false}, {210, key::Grave, true},
      {211, key::Grave, false},    {220, key::NumPlus, true},    {225, key::NumPlus, false},
      {240, key::E, true},         {241, key::E, false},         {260, key::E, true},
      {261, key::E, false},        {300, key::Comma, true},      {320, key::Comma, false},
      {330, key::Space, false},
  };
  long quietTicks = 0, noisyTicks = 0;
  for (int t = 0; t < 600; ++t) {
    for (const TStep& s : script)
      if (s.Tick == t) s.Down ? sim.Press(s.Code) : sim.Release(s.Code);
    if (t == 400) {
      // Two bots die and wait for a respawn (the combat step will do this itself).
      for (int i : {3, 6}) {
        sim->Soldiers[i].Dead = true;
        sim->Soldiers[i].RespawnTime = 50;
      }
    }
    sim.Move(t % 7 - 3, t % 5 - 2);
    const std::size_t logBefore = sim->Console.Log.size();
    const long n = Allocations([&] { sim.Tick(); });
    sim.Sound.Slots.clear();
    if (sim->Console.Log.size() == logBefore) {
      EXPECT_EQ(n, 0) << "tick " << t;
      ++quietTicks;
    } else {
      ++noisyTicks;
    }
  }
  EXPECT_GE(quietTicks, 590);
  EXPECT_GE(noisyTicks, 1) << "the respawn lines were written";
  EXPECT_FALSE(sim->Soldiers[3].Dead);
}

TEST(NoAllocation, FullLoadTicksAllocateNothingButLogLines) {
  test::TFullLoad load;
  long quietTicks = 0;
  for (int t = 0; t < 300; ++t) {
    const std::size_t logBefore = load.Sim->Console.Log.size();
    const long n = Allocations([&] { load.Run(); });
    load.Sim.Sound.Slots.clear();
    if (load.Sim->Console.Log.size() == logBefore) {
      EXPECT_EQ(n, 0) << "tick " << t;
      ++quietTicks;
    }
    load.Stage();
  }
  EXPECT_GE(quietTicks, 30) << "enough ticks without log lines to show anything";
  EXPECT_TRUE(SlotIndexesAgree(*load.Sim));
}

// The shared tick itself allocates nothing at all, log lines or not: what it has to say it tells
// in its fixed list, and only this machine's showing of that list writes the log.
TEST(NoAllocation, TheSharedTickAllocatesNothingEvenWhenItTellsOfLogLines) {
  test::TFullLoad load;
  TWorld& W = *load.Sim;
  TTickEnv& env = load.Sim.Env;
  int botLines = 0;
  for (int t = 0; t < 300; ++t) {
    for (int n = 2; n <= SoldierCount; ++n)
      if (W.Soldiers[n].Active && !W.Soldiers[n].Dead) Fire(W, env, W.Soldiers[n], n);
    EXPECT_EQ(Allocations([&] { WorldStep(W, env); }), 0) << "tick " << t;
    for (int i = 0; i < env.Events.Count; ++i)
      botLines += env.Events.List[static_cast<std::size_t>(i)].Kind == TEventKind::BotLine;
    EXPECT_EQ(env.Events.Dropped, 0) << "tick " << t;
    load.Sim.Show();
    load.Sim.Sound.Slots.clear();
    load.Stage();
  }
  EXPECT_GT(botLines, 0) << "the bots spoke, so log lines were told";
}

// Eight level-5 bots on every shipped map: their thinks (routes searched, the graph made at the
// first of them) allocate nothing in a tick that writes no log line.
TEST(NoAllocation, LevelFiveBotsAllocateNothing) {
  for (const auto& path : test::ShippedMapTexts(std::filesystem::path(VORLAX_SOURCE_DIR) / "assets" / "maps")) {
    SCOPED_TRACE(path.stem().string());
    test::TMatchSoak soak(test::ReadWholeFile(path), 3, false, HighestSkill);
    long quietTicks = 0;
    for (int t = 0; t < 3000; ++t) {
      const std::size_t logBefore = soak.World().Console.Log.size();
      const long n = Allocations([&] { ProcessTick(soak.World(), soak.Env()); });
      if (soak.World().Console.Log.size() == logBefore) {
        EXPECT_EQ(n, 0) << "tick " << t;
        ++quietTicks;
      }
    }
    EXPECT_GE(quietTicks, 2000);
    EXPECT_TRUE(soak.World().Nav.Built);
  }
}

}  // namespace
}  // namespace vorlax
