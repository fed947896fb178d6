// One frame of a game played together at full load, on the host: the rollback session's Advance
// with the heaviest match the game can see (tests/sim/FullLoad.h) in a session of 2 or of 8
// players, the other players' actions arriving `late` ticks after the tick they belong to and
// one of them changing every tick, so that every frame goes back `late` ticks and simulates
// them again before it runs its own. Every tick simulated (again or for the first time) is a
// full-load tick: the pools are put back to full and everyone is armed at its start.
//
// Reported per frame: the median, 99th percentile and slowest frame, the same median without the
// refilling of the pools (work of the fixture, not of the game), the rollbacks and ticks simulated
// again, the bytes sent, and the heap allocations made inside Advance (the benchmark fails when
// there is one). Also what saving the shared match costs: the session copies it before every tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "game/net/NetMatch.h"
#include "game/world/DigestLog.h"
#include "game/world/StateDigest.h"
#include "game/sim/Firing.h"
#include "sim/FullLoad.h"
#include "support/CountingNew.h"

namespace {

using namespace vorlax;
using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Sounds are counted, not played: the mixer is not the session's cost.
struct TSoundCount : SoundOutput {
  long Played = 0;
  void PlaySample(int) override { ++Played; }
};

// The host's player: fires all the time and runs right and left, turning every 20 ticks.
TActionSet HostActions(int32_t tick) {
  TActionSet a;
  a.Set(TAction::Fire, true);
  a.Set((tick / 20) % 2 ? TAction::Left : TAction::Right, true);
  return a;
}

// Joiner `k` (0..joiners-1) changes what he does in ticks k, k + joiners, k + 2 joiners...: in
// every tick exactly one joiner's action differs from his action of the tick before. He fires
// all the time, turns at every change and jumps at every third.
TActionSet JoinerActions(int k, int joiners, int32_t tick) {
  const int32_t changes = tick < k ? 0 : (tick - k) / joiners + 1;
  TActionSet a;
  a.Set(TAction::Fire, true);
  a.Set(changes % 2 ? TAction::Left : TAction::Right, true);
  a.Set(TAction::Jump, changes % 3 == 0);
  return a;
}

// The host's links in a game of `players` with a link k per joiner (soldier k + 2). What the host
// sends is counted and dropped; what it receives is each joiner's message as the joiner writes it
// (game/net/Rollback.h): his actions up to `late` ticks ago, from the tick the host last
// acknowledged as he heard it, with his acknowledgement of the host's actions.
class TJoinerFeed : public TTransport {
 public:
  TJoinerFeed(int players, int late) : Joiners(players - 1), Late(late) {}

  // The messages the joiners' datagrams bring in the frame that runs tick `now`.
  void Arrive(int32_t now) {
    Waiting = 0;
    const int32_t newest = now - Late;  // the joiners' latest action that has reached the host
    if (newest < 0) return;
    // A round trip of two `late` delays: the host's acknowledgement of a joiner's actions, and
    // the joiner's of the host's, are that old when they arrive.
    const int32_t first = std::max(0, newest - 2 * Late);
    const int32_t ack = std::max(0, now - 2 * Late);
    const int count = std::min<int32_t>(newest - first + 1, TMatchSession::MaxRun);
    for (int k = 0; k < Joiners; ++k) {
      uint8_t* m = Messages[static_cast<std::size_t>(k)].data();
      m[0] = TMatchSession::InputMessage;
      Put32(m + 1, ack);
      m[5] = 1;  // one run: the joiner's own soldier
      m[6] = static_cast<uint8_t>(k + 2);
      Put32(m + 7, newest - count + 1);
      m[11] = static_cast<uint8_t>(count);
      for (int i = 0; i < count; ++i)
        TInputWire<TActionSet>::Write(JoinerActions(k, Joiners, newest - count + 1 + i),
                                      m + 12 + i * TInputWire<TActionSet>::Size);
      Sizes[static_cast<std::size_t>(k)] = 12 + count * TInputWire<TActionSet>::Size;
    }
    Waiting = Joiners;
  }

  void Send(int, const uint8_t*, int size) override { BytesSent += size; }
  int Receive(int& from, uint8_t* buffer, int capacity) override {
    if (Waiting == 0) return -1;
    const int k = Joiners - Waiting--;
    from = k;
    const int size = std::min(Sizes[static_cast<std::size_t>(k)], capacity);
    std::copy_n(Messages[static_cast<std::size_t>(k)].data(), size, buffer);
    return size;
  }

  long BytesSent = 0;

 private:
  static void Put32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }

  int Joiners, Late;
  int Waiting = 0;
  std::array<std::array<uint8_t, TMatchSession::MessageCapacity>, SessionSlots> Messages{};
  std::array<int, SessionSlots> Sizes{};
};

// The match's rules under the session as the game runs them, on the full load: each tick starts
// with the pools full and everyone armed, the bots fire as the full load has them fire, then the
// net tick runs; a confirmed tick that ends a 35-tick span has its digest taken, as the host does
// to compare it with the joiners'.
class TFullLoadRules : public TNetMatchRules {
 public:
  TFullLoadRules(test::TFullLoad& load, const TTickEnv& env)
      : TNetMatchRules(*load.Sim, env, nullptr), Load(load), Sound(env.Sound) {}

  void Step(TWorld& W, const TMatchSession::TInputs& inputs, int32_t tick, bool first) override {
    const TClock::time_point began = TClock::now();
    Load.Tick = tick;
    Load.Stage();
    StagingSeconds += Seconds(began, TClock::now());
    TTickEnv env;
    env.Sound = first ? Sound : nullptr;
    for (int n = 1; n <= SoldierCount; ++n) {
      TSoldier& s = W.Soldiers[n];
      if (!W.HeldByPlayer[n] && s.Active && !s.Dead) Fire(W, env, s, n);
    }
    TNetMatchRules::Step(W, inputs, tick, first);
  }
  void Confirmed(const TMatch& after, int32_t tick) override {
    TNetMatchRules::Confirmed(after, tick);
    if (after.MatchTick % TDigestLog::Every == 0) Digest ^= MatchDigest(after);
  }

  double StagingSeconds = 0;
  uint64_t Digest = 0;

 private:
  test::TFullLoad& Load;
  SoundOutput* Sound;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const auto at = static_cast<std::ptrdiff_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + at, v.end());
  return v[static_cast<std::size_t>(at)];
}

void BM_NetFrameFullLoad(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const int late = static_cast<int>(state.range(1));

  test::TFullLoad load;
  TWorld& W = *load.Sim;
  for (int n = 1; n <= SoldierCount; ++n) W.HeldByPlayer[n] = n <= players;
  W.LocalSoldier = 1;
  // Room for every line the bots will say, so the log's growth is not what is measured.
  W.Console.Log.reserve(100000);
  TSoundCount sound;
  TTickEnv env;
  env.Sound = &sound;
  TFullLoadRules rules(load, env);
  TJoinerFeed feed(players, late);
  std::array<bool, SessionSlots + 1> slots{};
  std::array<int, SessionSlots> slotOf{};
  for (int p = 0; p < players; ++p) {
    slots[static_cast<std::size_t>(p + 1)] = true;
    slotOf[static_cast<std::size_t>(p)] = p + 1;
  }
  std::array<TSessionLink, SessionSlots> links{};
  const int linkCount = StarLinks(0, slotOf.data(), players, links.data());
  TMatchSession session(rules, feed, slots, 1, links.data(), linkCount);

  auto frame = [&] {
    const int32_t now = session.NextTick();
    feed.Arrive(now);
    return session.Advance(W, HostActions(now));
  };
  // Until the ring of saved matches has gone round twice, and the rollbacks are all `late` deep.
  for (int f = 0; f < 3 * TMatchSession::StateRing; ++f) frame();

  const TSessionStats before = session.Statistics();
  const long bytesBefore = feed.BytesSent;
  std::vector<double> times, withoutStaging;
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  withoutStaging.reserve(static_cast<std::size_t>(state.max_iterations));
  long allocations = 0, waits = 0;
  for (auto _ : state) {
    if (W.Console.Log.size() > 90000) W.Console.Log.clear();
    const int32_t now = session.NextTick();
    feed.Arrive(now);
    const TActionSet mine = HostActions(now);
    rules.StagingSeconds = 0;
    test::AllocationCount = 0;
    test::CountingAllocations = true;
    const TClock::time_point began = TClock::now();
    const bool ran = session.Advance(W, mine);
    const TClock::time_point ended = TClock::now();
    test::CountingAllocations = false;
    allocations += test::AllocationCount;
    waits += !ran;
    const double spent = Seconds(began, ended);
    state.SetIterationTime(spent);
    times.push_back(spent);
    withoutStaging.push_back(spent - rules.StagingSeconds);
  }
  const TSessionStats& after = session.Statistics();
  const double frames = static_cast<double>(times.size());
  state.counters["median_ms"] = Percentile(times, 0.5) * 1e3;
  state.counters["p99_ms"] = Percentile(times, 0.99) * 1e3;
  state.counters["max_ms"] = Percentile(times, 1) * 1e3;
  state.counters["median_ms_no_refill"] = Percentile(withoutStaging, 0.5) * 1e3;
  state.counters["rollbacks_per_frame"] = static_cast<double>(after.Rollbacks - before.Rollbacks) / frames;
  state.counters["resimulated_per_frame"] =
      static_cast<double>(after.Resimulated - before.Resimulated) / frames;
  state.counters["bytes_sent_per_frame"] = static_cast<double>(feed.BytesSent - bytesBefore) / frames;
  state.counters["allocations"] = static_cast<double>(allocations);
  benchmark::DoNotOptimize(rules.Digest);
  // The figures are only worth their name when every frame ran a tick, went back `late` ticks
  // and allocated nothing.
  if (waits != 0) return state.SkipWithError("a frame waited instead of running a tick");
  if (after.BadMessages != 0) return state.SkipWithError("the session refused a joiner's message");
  if (after.Resimulated - before.Resimulated != static_cast<long>(late) * static_cast<long>(times.size()))
    return state.SkipWithError("a frame did not go back exactly `late` ticks");
  if (allocations != 0) return state.SkipWithError("a frame allocated on the heap");
}
BENCHMARK(BM_NetFrameFullLoad)
    ->ArgNames({"players", "late"})
    ->ArgsProduct({{2, 8}, {0, 3, 6, 12}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the session does before every tick it simulates: the shared match of the full load
// (684,080 bytes) copied into the next slot of its ring of saved matches. Restoring one for a
// rollback is the same copy the other way.
void BM_SaveMatch(benchmark::State& state) {
  test::TFullLoad load;
  load.Run();
  const TMatch& live = *load.Sim;
  auto ring = std::make_unique<TMatch[]>(TMatchSession::StateRing);
  int slot = 0;
  test::AllocationCount = 0;
  test::CountingAllocations = true;
  for (auto _ : state) {
    ring[static_cast<std::size_t>(slot)] = live;
    slot = (slot + 1) % TMatchSession::StateRing;
    benchmark::ClobberMemory();
  }
  test::CountingAllocations = false;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(TMatch)));
  state.counters["allocations"] = static_cast<double>(test::AllocationCount);
  if (test::AllocationCount != 0) state.SkipWithError("saving the match allocated on the heap");
}
BENCHMARK(BM_SaveMatch)->Unit(benchmark::kMicrosecond);

// Refilling the full load's pools and arming everyone, which each tick of the frame benchmark
// starts with: the fixture's share of its figures.
void BM_FullLoadRefill(benchmark::State& state) {
  test::TFullLoad load;
  for (auto _ : state) {
    state.PauseTiming();
    load.Run();
    state.ResumeTiming();
    load.Stage();
  }
}
BENCHMARK(BM_FullLoadRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
