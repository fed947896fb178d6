// The rollback session on a small state of its own: peers over a lossy, late, reordering network
// end with the same confirmed states as a run that knew every input at once; each tick is
// simulated for the first time exactly once; nobody runs more than twelve ticks ahead of the
// slowest input heard; bad messages change nothing.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "game/net/Rollback.h"
#include "net/Loopback.h"

namespace vorlax {
namespace {

using test::TLinkSettings;
using test::TLoopbackNet;

// Each soldier's position and a running mix of every input in order: any tick run with a wrong
// input leaves a different mix.
struct TToy {
  uint64_t Mix = 0x1234;
  std::array<int32_t, SessionSlots + 1> Pos{};
};
using TToySession = TRollbackSession<TToy, TToy, TActionSet>;

void ToyStep(TToy& s, const TToySession::TInputs& in, int32_t tick) {
  for (int n = 1; n <= SessionSlots; ++n) {
    s.Pos[n] += in[n].Held(TAction::Right) - in[n].Held(TAction::Left);
    s.Mix = (s.Mix ^ (uint64_t{in[n].Bits} << 8 | static_cast<uint64_t>(n))) * 0x100000001B3ull;
  }
  s.Mix ^= static_cast<uint64_t>(tick) * 0x9E3779B97F4A7C15ull;
}

struct TToyRules : TToySession::TRules {
  static constexpr int MaxTicks = 4096;
  std::vector<int> FirstRuns = std::vector<int>(MaxTicks);
  std::vector<uint64_t> ConfirmedMix;
  TToyRules() { ConfirmedMix.reserve(MaxTicks); }
  void Step(TToy& s, const TToySession::TInputs& in, int32_t tick, bool first) override {
    ToyStep(s, in, tick);
    if (first) ++FirstRuns[static_cast<std::size_t>(tick)];
  }
  void Confirmed(const TToy& after, int32_t tick) override {
    EXPECT_EQ(tick, static_cast<int32_t>(ConfirmedMix.size())) << "confirmed in order, once";
    ConfirmedMix.push_back(after.Mix);
  }
};

// Soldier n's actions in tick t: they change every few ticks, differently for each soldier.
TActionSet ScriptedInput(int n, int32_t t) {
  uint64_t z = static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(t / (3 + n));
  z = (z ^ (z >> 29)) * 0xBF58476D1CE4E5B9ull;
  return TActionSet{static_cast<uint16_t>((z >> 32) & ((1u << ActionCount) - 1))};
}

// The mix after each tick when every input is known at once.
std::vector<uint64_t> Reference(int peers, int ticks) {
  TToy s;
  std::vector<uint64_t> mix;
  for (int32_t t = 0; t < ticks; ++t) {
    TToySession::TInputs in{};
    for (int n = 1; n <= peers; ++n) in[n] = ScriptedInput(n, t);
    ToyStep(s, in, t);
    mix.push_back(s.Mix);
  }
  return mix;
}

// `peers` machines in a star, machine p playing soldier p + 1.
struct TToyGame {
  TLoopbackNet Net;
  std::vector<std::unique_ptr<TToyRules>> Rules;
  std::vector<std::unique_ptr<TToySession>> Sessions;
  std::vector<TToy> States;
  int Peers;
  std::vector<bool> Still;  // a peer whose session does not run (a test speaks for it)

  // `decides`: the host decides the ticks of a joiner too late to wait for.
  TToyGame(int peers, TLinkSettings settings, uint64_t seed, bool decides = false)
      : Net(peers, settings, seed), Peers(peers) {
    std::array<bool, SessionSlots + 1> slots{};
    int slotOf[SessionSlots];
    for (int p = 0; p < peers; ++p) slots[p + 1] = true, slotOf[p] = p + 1;
    States.resize(static_cast<std::size_t>(peers));
    Still.resize(static_cast<std::size_t>(peers));
    for (int p = 0; p < peers; ++p) {
      TSessionLink links[SessionSlots];
      const int count = StarLinks(p, slotOf, peers, links);
      if (decides)
        for (int k = 0; k < count; ++k) links[k].Decided = p == 0 ? slotOf[k + 1] : p + 1;
      Rules.push_back(std::make_unique<TToyRules>());
      Sessions.push_back(std::make_unique<TToySession>(*Rules.back(), Net.Port(p), slots, p + 1, links, count));
    }
  }
  TToySession& Session(int p) { return *Sessions[static_cast<std::size_t>(p)]; }
  TToyRules& RulesOf(int p) { return *Rules[static_cast<std::size_t>(p)]; }

  // One frame: every machine runs its tick (with its soldier's scripted input), then time passes.
  void Frame() {
    for (int p = 0; p < Peers; ++p) {
      if (Still[static_cast<std::size_t>(p)]) {
        uint8_t scrap[TLoopbackNet::MaxSize];
        for (int from; Net.Port(p).Receive(from, scrap, TLoopbackNet::MaxSize) >= 0;) {
        }
        continue;
      }
      TToySession& s = Session(p);
      s.Advance(States[static_cast<std::size_t>(p)], ScriptedInput(p + 1, s.NextTick()));
      for (int n = 1; n <= Peers; ++n) {
        if (n != p + 1) {
          EXPECT_LE(s.NextTick() - s.KnownTicks(n), MaxAheadTicks) << "peer " << p;
        }
      }
    }
    Net.Pass();
  }
  int32_t LeastConfirmed() {
    int32_t least = INT32_MAX;
    for (int p = 0; p < Peers; ++p)
      if (!Still[static_cast<std::size_t>(p)]) least = std::min(least, Session(p).ConfirmedTicks());
    return least;
  }
};

TEST(RollbackSession, PeersConfirmTheSameTicksAsAGameThatKnewEveryInputAtOnce) {
  struct Case {
    int Peers;
    TLinkSettings Link;  // one frame is one tick, 28.6 ms
  };
  const Case cases[] = {
      {2, {0, 0, 0, 0}},   // no latency at all
      {2, {2, 1, 2, 0}},   // ~150 ms round trip, 2 % loss, jitter
      {4, {2, 0, 0, 0}},   // ~100 ms between joiners and host
      {3, {1, 4, 10, 10}}, // heavy jitter (overtaking), loss and duplicates
      {8, {1, 1, 5, 5}},
  };
  constexpr int Ticks = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Peers << " peers, delay " << c.Link.Delay << " jitter "
                                    << c.Link.Jitter << " loss " << c.Link.DropPct);
    TToyGame game(c.Peers, c.Link, 7);
    for (int f = 0; f < 3 * Ticks && game.LeastConfirmed() < Ticks; ++f) game.Frame();
    ASSERT_GE(game.LeastConfirmed(), Ticks);
    const std::vector<uint64_t> reference = Reference(c.Peers, Ticks);
    for (int p = 0; p < c.Peers; ++p) {
      const TToyRules& r = game.RulesOf(p);
      const TSessionStats& st = game.Session(p).Statistics();
      for (int t = 0; t < Ticks; ++t) {
        ASSERT_EQ(r.ConfirmedMix[static_cast<std::size_t>(t)], reference[static_cast<std::size_t>(t)])
            << "peer " << p << " tick " << t;
      }
      for (int32_t t = 0; t < game.Session(p).NextTick(); ++t)
        ASSERT_EQ(r.FirstRuns[static_cast<std::size_t>(t)], 1) << "peer " << p << " tick " << t;
      EXPECT_LE(st.DeepestRollback, MaxAheadTicks);
      EXPECT_EQ(st.BadMessages, 0);
      if (c.Link.Delay == 0 && c.Link.Jitter == 0) {
        // Heard in the same frame, or the next one by a machine that ran before its sender.
        EXPECT_LE(st.DeepestRollback, 1) << "peer " << p;
      } else {
        EXPECT_GT(st.Rollbacks, 0) << "late inputs that changed must roll back";
      }
    }
  }
}

TEST(RollbackSession, AMachineWaitsTwelveTicksAheadOfASilentPeerAndCatchesUp) {
  TLinkSettings cut{0, 0, 100, 0};
  TToyGame game(2, cut, 3);
  for (int f = 0; f < 40; ++f) game.Frame();
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(game.Session(p).NextTick(), MaxAheadTicks) << "peer " << p;
    EXPECT_EQ(game.Session(p).ConfirmedTicks(), 0);
    EXPECT_EQ(game.Session(p).Statistics().Waits, 40 - MaxAheadTicks);
  }
  game.Net.Settings = TLinkSettings{1, 0, 0, 0};
  for (int f = 0; f < 200; ++f) game.Frame();
  EXPECT_GE(game.LeastConfirmed(), 150);
  const std::vector<uint64_t> reference = Reference(2, 150);
  for (int p = 0; p < 2; ++p)
    for (int t = 0; t < 150; ++t)
      ASSERT_EQ(game.RulesOf(p).ConfirmedMix[static_cast<std::size_t>(t)], reference[static_cast<std::size_t>(t)]);
}

// A run of one soldier's inputs, each its own segment of one tick; `countDelta` makes the count
// in its head differ from the inputs it has.
struct TRun {
  int Soldier;
  int32_t First;
  std::vector<uint16_t> Inputs;
  int CountDelta = 0;
};
TRun InputRun(int soldier, int32_t first, std::vector<uint16_t> inputs, int countDelta = 0) {
  return TRun{soldier, first, std::move(inputs), countDelta};
}
// A message as the session writes it: the sender's tick, its acknowledgement, and runs.
std::vector<uint8_t> InputMessage(int32_t ack, const std::vector<TRun>& runs, int32_t tick = 0) {
  std::vector<uint8_t> m(TSessionWire::MaxHeadSize);
  m.resize(static_cast<std::size_t>(TSessionWire::PutHead(m.data(), tick, ack)));
  m.back() = static_cast<uint8_t>(runs.size());
  for (const TRun& r : runs) {
    uint8_t head[TSessionWire::RunHeadSize];
    EXPECT_TRUE(TSessionWire::PutRun(head, r.Soldier, int64_t{r.First} - tick,
                                     static_cast<int>(r.Inputs.size()) + r.CountDelta));
    m.insert(m.end(), head, head + TSessionWire::RunHeadSize);
    for (uint16_t in : r.Inputs) m.insert(m.end(), {1, static_cast<uint8_t>(in), static_cast<uint8_t>(in >> 8)});
  }
  return m;
}

TEST(RollbackSession, BadMessagesAreCountedAndChangeNothing) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  std::vector<uint8_t> trailing = InputMessage(0, {InputRun(1, 0, {5})});
  trailing.push_back(0);
  std::vector<uint8_t> cut = InputMessage(0, {InputRun(1, 0, {5, 6, 7})});
  cut.pop_back();
  const std::vector<uint16_t> tooMany(TToySession::MaxRun + 1, 1);
  std::vector<uint8_t> zeroSegment = InputMessage(0, {InputRun(1, 0, {5})});
  zeroSegment[zeroSegment.size() - 3] = 0;
  std::vector<uint8_t> longSegment = InputMessage(0, {InputRun(1, 0, {5})});
  longSegment[longSegment.size() - 3] = 2;
  const Case cases[] = {
      {"short", {1, 0}},
      {"empty", {}},
      {"a head cut short", {0x80}},
      {"this machine's own soldier", InputMessage(0, {InputRun(2, 0, {5})})},
      {"a soldier outside the game", InputMessage(0, {InputRun(3, 0, {5})})},
      {"soldier 0", InputMessage(0, {InputRun(0, 0, {5})})},
      {"soldier 9", InputMessage(0, {InputRun(9, 0, {5})})},
      {"soldier 15", InputMessage(0, {InputRun(15, 0, {5})})},
      {"a negative tick", InputMessage(0, {InputRun(1, -4, {5})})},
      {"more inputs than a run holds", InputMessage(0, {InputRun(1, 0, tooMany)})},
      {"a count longer than the message", InputMessage(0, {InputRun(1, 0, {5}, 2)})},
      {"cut short", cut},
      {"a byte too many", trailing},
      {"an action that does not exist", InputMessage(0, {InputRun(1, 0, {1u << ActionCount})})},
      {"more runs than soldiers", InputMessage(0, std::vector<TRun>(9, InputRun(1, 0, {5})))},
      {"a run of no ticks", InputMessage(0, {InputRun(1, 0, {}, 0)})},
      {"a segment of no ticks", zeroSegment},
      {"a segment past the run's count", longSegment},
      // A good run followed by a bad one: nothing of the message is taken.
      {"a good run, then a bad one", InputMessage(0, {InputRun(1, 0, {5}), InputRun(2, 0, {5})})},
  };
  TToyGame game(2, TLinkSettings{0, 0, 100, 0}, 1);  // the peers hear nothing from each other
  TToyGame untouched(2, TLinkSettings{0, 0, 100, 0}, 1);  // the same game, sent no message
  TToySession& joiner = game.Session(1);
  long bad = 0;
  for (const Case& c : cases) {
    game.Net.Inject(0, 1, c.Bytes.data(), static_cast<int>(c.Bytes.size()));
    game.Frame();
    untouched.Frame();
    EXPECT_EQ(joiner.Statistics().BadMessages, ++bad) << c.What;
    // Nothing of it is known of any soldier: every soldier's known ticks are those of the game
    // that never got the message (the host's none, the joiner's own its frames').
    for (int n = 1; n <= SessionSlots; ++n)
      EXPECT_EQ(joiner.KnownTicks(n), untouched.Session(1).KnownTicks(n)) << c.What << ", soldier " << n;
  }
  EXPECT_EQ(joiner.KnownTicks(1), 0);
  // A good message is taken: three inputs of the host's soldier from tick 0.
  const std::vector<uint8_t> good = InputMessage(0, {InputRun(1, 0, {5, 6, 7})});
  game.Net.Inject(0, 1, good.data(), static_cast<int>(good.size()));
  game.Frame();
  EXPECT_EQ(joiner.Statistics().BadMessages, bad);
  EXPECT_EQ(joiner.KnownTicks(1), 3);
  EXPECT_EQ(joiner.ConfirmedTicks(), 3);
  // A message from a peer the machine has no link to is refused too.
  game.Net.Inject(1, 1, good.data(), static_cast<int>(good.size()));
  game.Frame();
  EXPECT_EQ(joiner.Statistics().BadMessages, bad + 1);
}

// A joiner that pushes its actions far ahead of the match (eight runs of 64 ticks a message,
// each run starting where the host's known ticks of him end) neither stalls the other joiner nor
// changes what anybody confirms: the host keeps no input past its window and relays every tick
// the honest joiner has not acknowledged.
TEST(RollbackSession, ActionsFarAheadAreRefusedAndStallNobody) {
  TToyGame game(3, TLinkSettings{1, 0, 0, 0}, 5);
  game.Still[1] = true;  // peer 1 (soldier 2) speaks only through the messages below
  TToySession& host = game.Session(0);
  int32_t sent = 0;      // soldier 2's honest inputs sent so far, one tick a frame
  int32_t lead = 0;      // the most the host ever knew of soldier 2 past its own tick
  for (int f = 0; f < 600; ++f) {
    std::vector<TRun> runs;
    std::vector<uint16_t> honest = {ScriptedInput(2, sent).Bits};
    runs.push_back(InputRun(2, sent, honest));
    ++sent;
    for (int r = 0; r < 7; ++r) {
      const int32_t first = host.KnownTicks(2) + r * TToySession::MaxRun;
      std::vector<uint16_t> ahead;
      for (int i = 0; i < TToySession::MaxRun; ++i) ahead.push_back(ScriptedInput(2, first + i).Bits);
      // A hostile message of its own: all of it far ahead, the inputs themselves honest-looking.
      const std::vector<uint8_t> far = InputMessage(0, {InputRun(2, first, ahead)});
      game.Net.Inject(1, 0, far.data(), static_cast<int>(far.size()));
    }
    const std::vector<uint8_t> m = InputMessage(0, runs);
    game.Net.Inject(1, 0, m.data(), static_cast<int>(m.size()));
    game.Frame();
    lead = std::max(lead, host.KnownTicks(2) - host.NextTick());
  }
  EXPECT_LE(lead, MaxAheadTicks + InputSlackTicks);
  EXPECT_GT(host.Statistics().TooFarAhead, 0);
  TToySession& honest = game.Session(2);
  ASSERT_GE(honest.ConfirmedTicks(), 500) << "the honest joiner kept confirming ticks";
  ASSERT_GE(host.ConfirmedTicks(), 500);
  const std::vector<uint64_t> reference = Reference(3, 500);
  for (int p : {0, 2})
    for (int t = 0; t < 500; ++t)
      ASSERT_EQ(game.RulesOf(p).ConfirmedMix[static_cast<std::size_t>(t)], reference[static_cast<std::size_t>(t)])
          << "peer " << p << " tick " << t;
}

// A joiner whose real actions come honestly, one tick a frame, but who also sends an input for a
// tick 127 past his known ones, into the ring row of a tick still relayed and predicted from:
// nobody takes that row for the tick it used to hold, so every machine confirms what a game that
// knew every input at once confirms.
TEST(RollbackSession, AnInputForATickFarAheadOverwritesNoRowStillInUse) {
  TToyGame game(3, TLinkSettings{2, 1, 0, 0}, 11);
  TToySession& host = game.Session(0);
  for (int f = 0; f < 900 && game.LeastConfirmed() < 600; ++f) {
    const int32_t far = host.KnownTicks(2) + TToySession::Window - 1;
    const uint16_t bogus = static_cast<uint16_t>(ScriptedInput(2, far).Bits ^ 1u);
    const std::vector<uint8_t> m = InputMessage(0, {InputRun(2, far, {bogus})});
    game.Net.Inject(1, 0, m.data(), static_cast<int>(m.size()));
    game.Frame();
  }
  ASSERT_GE(game.LeastConfirmed(), 600);
  const std::vector<uint64_t> reference = Reference(3, 600);
  for (int p = 0; p < 3; ++p)
    for (int t = 0; t < 600; ++t)
      ASSERT_EQ(game.RulesOf(p).ConfirmedMix[static_cast<std::size_t>(t)], reference[static_cast<std::size_t>(t)])
          << "peer " << p << " tick " << t;
}

// An honest joiner at about 150 ms round trip with 2 % loss and jitter keeps up: the host never
// has to decide one of his ticks, nobody is overruled, and every machine confirms what a game
// that knew every input at once confirms.
TEST(RollbackSession, AnHonestJoinerAt150msWithLossIsNeverOverruled) {
  for (const int peers : {2, 4}) {
    SCOPED_TRACE(testing::Message() << peers << " peers");
    TToyGame game(peers, TLinkSettings{2, 1, 2, 0}, 17, true);
    constexpr int Ticks = 3000;
    for (int f = 0; f < 2 * Ticks && game.LeastConfirmed() < Ticks; ++f) game.Frame();
    ASSERT_GE(game.LeastConfirmed(), Ticks);
    const std::vector<uint64_t> reference = Reference(peers, Ticks);
    for (int p = 0; p < peers; ++p) {
      EXPECT_EQ(game.Session(p).Statistics().Decided, 0) << "peer " << p;
      EXPECT_EQ(game.Session(p).Statistics().Overruled, 0) << "peer " << p;
      for (int t = 0; t < Ticks; ++t)
        ASSERT_EQ(game.RulesOf(p).ConfirmedMix[static_cast<std::size_t>(t)], reference[static_cast<std::size_t>(t)])
            << "peer " << p << " tick " << t;
    }
  }
}

// A joiner that stops for two seconds holds nobody up: the host decides his ticks from his last
// known actions and plays on, the other joiner with it; the stopped one, coming back, takes
// what was decided for him, and every machine confirms the same ticks.
TEST(RollbackSession, TheHostDecidesTheTicksOfAJoinerThatStops) {
  TToyGame game(3, TLinkSettings{1, 1, 0, 0}, 23, true);
  for (int f = 0; f < 100; ++f) game.Frame();
  const int32_t before = game.Session(0).NextTick();
  game.Still[1] = true;  // peer 1 stops calling its session: a machine held up
  for (int f = 0; f < 70; ++f) game.Frame();
  EXPECT_GE(game.Session(0).NextTick(), before + 60) << "the host played on";
  EXPECT_GT(game.Session(0).Statistics().Decided, 40);
  game.Still[1] = false;
  for (int f = 0; f < 400; ++f) game.Frame();
  const int32_t ticks = game.LeastConfirmed();
  ASSERT_GE(ticks, 400);
  EXPECT_GT(game.Session(1).Statistics().Overruled, 0);
  for (int p = 1; p < 3; ++p)
    for (int32_t t = 0; t < ticks; ++t)
      ASSERT_EQ(game.RulesOf(p).ConfirmedMix[static_cast<std::size_t>(t)],
                game.RulesOf(0).ConfirmedMix[static_cast<std::size_t>(t)])
          << "peer " << p << " tick " << t;
}

// A joiner whose own messages are lost for a second while it still hears the host: the host
// decides his ticks meanwhile, and the joiner, which ran on with its own actions, takes those
// decisions; it confirms none of its ticks before the host has acknowledged them, so every
// machine confirms the same ticks.
TEST(RollbackSession, AJoinerUnheardForASecondTakesTheHostsDecisions) {
  TToyGame game(3, TLinkSettings{1, 1, 0, 0}, 29, true);
  game.Net.Muted.assign(3, false);
  for (int f = 0; f < 100; ++f) game.Frame();
  game.Net.Muted[1] = true;
  for (int f = 0; f < 35; ++f) game.Frame();
  game.Net.Muted[1] = false;
  for (int f = 0; f < 400; ++f) game.Frame();
  EXPECT_GT(game.Session(0).Statistics().Decided, 0);
  EXPECT_GT(game.Session(1).Statistics().Overruled, 0);
  const int32_t ticks = game.LeastConfirmed();
  ASSERT_GE(ticks, 400);
  for (int p = 1; p < 3; ++p)
    for (int32_t t = 0; t < ticks; ++t)
      ASSERT_EQ(game.RulesOf(p).ConfirmedMix[static_cast<std::size_t>(t)],
                game.RulesOf(0).ConfirmedMix[static_cast<std::size_t>(t)])
          << "peer " << p << " tick " << t;
}

}  // namespace
}  // namespace vorlax
