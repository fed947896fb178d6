// The real match under the rollback session: two machines, the host's player driving soldier 1
// and the joiner hearing his actions late through a network that delays, jitters, drops and
// reorders. Both end every confirmed tick in the state of a game that knew each input at once,
// write the same log lines, show the host's soldier moving in the tick its key goes down, and
// allocate nothing while they play.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/net/NetMatch.h"
#include "game/world/StateDigest.h"
#include "game/sim/Control.h"
#include "game/sim/Tick.h"
#include "net/Loopback.h"
#include "net/PlayerActions.h"
#include "sim/SimSupport.h"
#include "support/CountingNew.h"

namespace vorlax {
namespace {

using test::TLinkSettings;
using test::TLoopbackNet;
using test::TSoundTrace;

// The host's player.
TActionSet HostActions(int32_t t) { return test::PlayerActions(t); }

const std::array<bool, SessionSlots + 1> TwoPlayers = {false, true, true};

// Rules that also keep the digest of every confirmed tick.
struct TRecordingRules : TNetMatchRules {
  using TNetMatchRules::TNetMatchRules;
  std::vector<uint64_t> Digests;
  void Confirmed(const TMatch& after, int32_t tick) override {
    TNetMatchRules::Confirmed(after, tick);
    Digests.push_back(MatchDigest(after));
  }
};

// A four-soldier match on the arena, everyone spawned; the log has room for every line it
// will get, so a line written in play does not grow it.
std::unique_ptr<TWorld> StartingMatch() {
  TTickEnv env;
  auto W = test::ArenaMatch(4, env);
  W->Console.Log.reserve(20000);
  return W;
}

// The match played with every input known at once: digest, log size and sounds played so far
// after each tick.
struct TReference {
  std::vector<uint64_t> Digests;
  std::vector<std::size_t> LogSize, SoundCount;
  TSoundTrace Sound;
  std::unique_ptr<TWorld> W;
  explicit TReference(int ticks) : W(StartingMatch()) {
    TTickEnv env;
    env.Sound = &Sound;
    for (int32_t t = 0; t < ticks; ++t) {
      const TSoldier& p = W->Soldiers[1];
      if (p.Active && !p.Dead) SoldierControl(*W, env, 1, HostActions(t));
      WorldStep(*W, env);
      test::ShowAtOnce(*W, env);
      Digests.push_back(MatchDigest(*W));
      LogSize.push_back(W->Console.Log.size());
      SoundCount.push_back(Sound.Slots.size());
    }
  }
};

// The host (peer 0, soldier 1) and one joiner (peer 1, soldier 2) over a loopback network.
struct TTwoMachines {
  TLoopbackNet Net;
  std::unique_ptr<TWorld> World[2];
  TSoundTrace Sound[2];
  TTickEnv Env[2];
  std::unique_ptr<TRecordingRules> Rules[2];
  std::unique_ptr<TMatchSession> Session[2];

  explicit TTwoMachines(TLinkSettings link) : Net(2, link, 11) {
    const int slotOf[] = {1, 2};
    for (int p = 0; p < 2; ++p) {
      World[p] = StartingMatch();
      World[p]->LocalSoldier = p + 1;
      Env[p].Sound = &Sound[p];
      Sound[p].Slots.reserve(100000);
      Rules[p] = std::make_unique<TRecordingRules>(*World[p], Env[p], nullptr);
      Rules[p]->Digests.reserve(4096);
      TSessionLink links[1];
      const int count = StarLinks(p, slotOf, 2, links);
      Session[p] = std::make_unique<TMatchSession>(*Rules[p], Net.Port(p), TwoPlayers, p + 1, links, count);
    }
  }
  // One frame on both machines: the host's player acts, the joiner's soldier is left alone.
  void Frame() {
    Session[0]->Advance(*World[0], HostActions(Session[0]->NextTick()));
    Session[1]->Advance(*World[1], TActionSet{});
    Net.Pass();
  }
  int32_t LeastConfirmed() const {
    return std::min(Session[0]->ConfirmedTicks(), Session[1]->ConfirmedTicks());
  }
};

const TLinkSettings Latencies[] = {
    {0, 0, 0, 0},  // the same machine
    {2, 1, 2, 0},  // ~150 ms round trip, 20-30 ms jitter, 2 % loss
    {5, 2, 5, 5},  // ~300 ms, loss and duplicates
};

TEST(NetMatch, BothMachinesConfirmTheMatchOfAGameThatKnewEveryInputAtOnce) {
  constexpr int Ticks = 600;
  const TReference reference(Ticks + 60);
  for (const TLinkSettings& link : Latencies) {
    SCOPED_TRACE(testing::Message() << "delay " << link.Delay << " jitter " << link.Jitter);
    TTwoMachines game(link);
    for (int f = 0; f < 2 * Ticks && game.LeastConfirmed() < Ticks; ++f) game.Frame();
    ASSERT_GE(game.LeastConfirmed(), Ticks);
    for (int p = 0; p < 2; ++p) {
      const auto& digests = game.Rules[p]->Digests;
      for (int t = 0; t < Ticks; ++t)
        ASSERT_EQ(digests[static_cast<std::size_t>(t)], reference.Digests[static_cast<std::size_t>(t)])
            << "machine " << p << " tick " << t;
      // The log holds the lines of the confirmed ticks, each once, and nothing rolled back.
      const auto& log = game.World[p]->Console.Log;
      const int32_t confirmed = game.Session[p]->ConfirmedTicks();
      ASSERT_EQ(log.size(), reference.LogSize[static_cast<std::size_t>(confirmed - 1)]) << "machine " << p;
      for (std::size_t i = 0; i < log.size(); ++i) ASSERT_EQ(log[i], reference.W->Console.Log[i]);
      // Every tick confirmed so far left the same world on both machines.
      EXPECT_EQ(game.Session[p]->Statistics().BadMessages, 0);
    }
    EXPECT_GT(reference.W->Console.Log.size(), StartingMatch()->Console.Log.size()) << "bots spoke";
    EXPECT_EQ(game.Session[0]->Statistics().Rollbacks, 0) << "the joiner's soldier has no input to mispredict";
    if (link.Delay > 0) {
      EXPECT_GT(game.Session[1]->Statistics().Rollbacks, 0);
    }
    // The host never mispredicts, so its sounds are the reference's, each tick's once: those of
    // every tick it has played, in order.
    const int32_t played = game.Session[0]->NextTick();
    ASSERT_GT(played, 0);
    ASSERT_LE(played, static_cast<int32_t>(reference.SoundCount.size()));
    const auto& heard = game.Sound[0].Slots;
    const std::vector<int> expected(reference.Sound.Slots.begin(),
                                    reference.Sound.Slots.begin() +
                                        static_cast<std::ptrdiff_t>(reference.SoundCount[static_cast<std::size_t>(played - 1)]));
    EXPECT_GT(expected.size(), 10u) << "the match made sounds to compare";
    EXPECT_EQ(heard, expected);
  }
}

// A game played together runs every tick without cheats: one switched on in a game played alone
// before stays with this machine and never reaches the shared match (it would part the machines).
TEST(NetMatch, NoCheatActsInAGamePlayedTogether) {
  for (const bool god : {false, true}) {
    auto W = StartingMatch();
    W->Cheats.GodMode = god;
    W->Cheats.AmmoMode = god;
    TSoldier& p = W->Soldiers[1];
    p.Health = 40;
    p.Weapons[p.CurWeapon].Loaded = 0;
    auto plain = std::make_unique<TWorld>(*W);
    plain->Cheats = TCheats{};
    TTickEnv env;
    std::array<TActionSet, SessionSlots + 1> actions{};
    NetMatchTick(*W, env, actions);
    NetMatchTick(*plain, env, actions);
    EXPECT_EQ(MatchDigest(*W), MatchDigest(*plain)) << "god " << god;
    EXPECT_LT(W->Soldiers[1].Health, 100) << "god " << god;
  }
}

TEST(NetMatch, TheHostsSoldierMovesInTheTickHisKeyGoesDown) {
  for (const TLinkSettings& link : Latencies) {
    TTwoMachines game(link);
    TWorld& host = *game.World[0];
    for (int f = 0; f < 30; ++f) {
      game.Session[0]->Advance(host, TActionSet{});
      game.Session[1]->Advance(*game.World[1], TActionSet{});
      game.Net.Pass();
    }
    const int32_t x = host.Soldiers[1].X, y = host.Soldiers[1].Y;
    TActionSet right;
    right.Set(TAction::Right, true);
    ASSERT_TRUE(game.Session[0]->Advance(host, right));
    EXPECT_GT(host.Soldiers[1].X, x) << "delay " << link.Delay;
    EXPECT_EQ(host.Soldiers[1].Y, y);
    EXPECT_EQ(host.Soldiers[1].Facing, 1);
  }
}

TEST(NetMatch, PlayingAllocatesNothing) {
  TTwoMachines game(TLinkSettings{2, 1, 2, 5});
  for (int f = 0; f < 100; ++f) game.Frame();
  const long rollbacksBefore = game.Session[1]->Statistics().Rollbacks;
  test::AllocationCount = 0;
  test::CountingAllocations = true;
  for (int f = 0; f < 400; ++f) game.Frame();
  test::CountingAllocations = false;
  EXPECT_EQ(test::AllocationCount, 0);
  EXPECT_GT(game.Session[1]->Statistics().Rollbacks, rollbacksBefore) << "rollbacks were part of it";
  EXPECT_GT(game.Session[1]->ConfirmedTicks(), 400);
}

// A net tick's actions steer exactly the soldiers a person plays who take part and are alive;
// every other soldier's actions are nothing to the tick. Self-kill shows it: the death step of
// the same tick takes a soldier whose control ran it.
TEST(NetMatch, ATicksActionsSteerOnlyTheLivingSoldiersAPersonPlays) {
  struct Case {
    const char* Name;
    bool Held, Active, Dead;
    bool Dies;
  };
  for (const Case c : {Case{"held, alive", true, true, false, true},
                       {"a bot", false, true, false, false},
                       {"held, waiting to respawn", true, true, true, false},
                       {"held, out of the match", true, false, false, false}}) {
    auto W = StartingMatch();
    TTickEnv env;
    TSoldier& s = W->Soldiers[3];
    W->HeldByPlayer[3] = c.Held;
    s.Active = c.Active;
    s.Dead = c.Dead;
    s.RespawnTime = 100;
    const int32_t health = s.Health, tick = W->MatchTick;
    TMatchSession::TInputs actions{};
    for (TActionSet& a : actions) a.Set(TAction::SelfKill, true);
    W->HeldByPlayer[1] = false;  // soldier 1 left to the bot brain: his self-kill is no one's
    NetMatchTick(*W, env, actions);
    EXPECT_EQ(!c.Dead && s.Dead, c.Dies) << c.Name;
    if (!c.Dies) {
      EXPECT_EQ(s.Health, health) << c.Name;
    }
    EXPECT_FALSE(W->Soldiers[1].Dead) << c.Name;
    EXPECT_EQ(W->MatchTick, tick + 1) << c.Name << ": the world moved one tick";
  }
}

// Sounds come from a tick's first simulation only; log lines, the notice and the kill feed wait
// for the tick to be confirmed.
TEST(NetMatch, ATicksSoundsPlayOnceAndItsWordsWaitForConfirmation) {
  auto W = StartingMatch();
  TSoundTrace sound;
  TTickEnv env;
  env.Sound = &sound;
  TRecordingRules rules(*W, env, nullptr);
  TMatchSession::TInputs fire{};
  fire[1].Set(TAction::Fire, true);
  TMatch before = *W;
  rules.Step(*W, fire, 0, false);
  EXPECT_TRUE(sound.Slots.empty()) << "a tick simulated again plays nothing";
  static_cast<TMatch&>(*W) = before;
  rules.Step(*W, fire, 0, true);
  EXPECT_EQ(sound.Count(5), 1) << "the pistol shot, once";

  // Soldier 1 kills himself: the death is in the match at once, the notice only when confirmed.
  TMatchSession::TInputs selfKill{};
  selfKill[1].Set(TAction::SelfKill, true);
  const std::size_t lines = W->Console.Log.size();
  rules.Step(*W, selfKill, 1, true);
  EXPECT_TRUE(W->Soldiers[1].Dead);
  EXPECT_EQ(W->Soldiers[1].Deaths, 1) << "his death counts in the match at once";
  EXPECT_EQ(W->Notice.Time, 0);
  EXPECT_EQ(W->KillFeed.Count, 0) << "the kill feed waits for the tick to be confirmed, as the log does";
  rules.Confirmed(*W, 0);
  EXPECT_EQ(W->Notice.Time, 0) << "tick 0 gave no notice";
  EXPECT_EQ(W->KillFeed.Count, 0);
  rules.Confirmed(*W, 1);
  EXPECT_EQ(W->Notice.Text, "You have been killed!");
  ASSERT_EQ(W->KillFeed.Count, 1);
  EXPECT_TRUE(W->KillFeed.Lines[1].Killer.empty()) << "by his own hand: the victim alone";
  EXPECT_EQ(W->KillFeed.Lines[1].Victim, W->Soldiers[1].Name);
  EXPECT_EQ(W->Console.Log.size(), lines);
}

}  // namespace
}  // namespace vorlax
