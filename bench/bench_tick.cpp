// One process tick of a running match: eight soldiers on an arena like the ones we ship, the
// player walking back and forth and jumping; the heaviest tick of a full-load fight; and a typical
// match on a shipped map with the bots thinking.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ai/MatchSoak.h"
#include "game/MainUnit.h"
#include "game/ai/NavBuild.h"
#include "game/replay/ReplayRecorder.h"
#include "game/sim/Keys.h"
#include "sim/FullLoad.h"
#include "sim/SimSupport.h"

namespace {

using namespace vorlax;

// The player's keys at a tick: every 40 ticks he turns round, every 25 he jumps.
void WalkAndJump(test::TSim& sim, int64_t tick) {
  if (tick % 40 == 0) {
    const bool right = (tick / 40) % 2 == 0;
    sim.Release(right ? key::Left : key::Right);
    sim.Press(right ? key::Right : key::Left);
  }
  if (tick % 25 == 0) sim.Press(key::LeftAlt);
  if (tick % 25 == 1) sim.Release(key::LeftAlt);
}

void BM_ProcessTick(benchmark::State& state) {
  test::TSim sim(std::make_unique<TWorld>());
  sim.W = test::ArenaMatch(8, sim.Env);
  int64_t tick = 0;
  for (auto _ : state) {
    WalkAndJump(sim, tick);
    ProcessTick(*sim.W, sim.Env);
    ++tick;
  }
  benchmark::DoNotOptimize(sim->Soldiers[1].X);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessTick);

// The heaviest tick: eight soldiers firing, 256 projectiles, 128 grenades and 3000 effects in
// flight, a death every four ticks. Refilling the pools between ticks is not timed.
void BM_ProcessTickFullLoad(benchmark::State& state) {
  test::TFullLoad load;
  for (auto _ : state) {
    load.Run();
    state.PauseTiming();
    load.Stage();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(load.Sim->Soldiers[1].X);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessTickFullLoad);

// The same heaviest tick with all eight soldiers bots of one level (the argument): the bots'
// think budget is what level 5 costs over level 1 here. The navigation graph is made before the
// timing starts, as a map loaded for such a match makes it.
void BM_FullLoadEightBots(benchmark::State& state) {
  test::TFullLoad load;
  for (bool& held : load.Sim->HeldByPlayer) held = false;
  for (TSoldier& s : load.Sim->Soldiers) s.Skill = static_cast<uint8_t>(state.range(0));
  EnsureNavGraph(*load.Sim.W);
  for (auto _ : state) {
    load.Run();
    state.PauseTiming();
    load.Stage();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(load.Sim->Soldiers[1].X);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullLoadEightBots)->Arg(1)->Arg(5);


// ---- matches with the bots thinking ----

std::string ShippedMap(const char* name) {
  return test::ReadWholeFile(std::filesystem::path(VORLAX_SOURCE_DIR) / "assets" / "maps" / name);
}

// A typical match: eight soldiers on the default map, 3000 ticks into the match, the seven bots
// thinking and the player played by the same brain. One iteration is one tick.
void BM_TypicalMatchWithBots(benchmark::State& state) {
  auto W = test::MatchOnMap(ShippedMap("default.txt"), 7);
  TTickEnv env;
  for (int i = 0; i < 3000; ++i) {
    test::PlayerThinks(*W, env);
    ProcessTick(*W, env);
  }
  for (auto _ : state) {
    test::PlayerThinks(*W, env);
    ProcessTick(*W, env);
  }
  benchmark::DoNotOptimize(W->Soldiers[2].X);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypicalMatchWithBots)->Unit(benchmark::kMicrosecond);

// Making the navigation graph of a shipped map, as loading it for bots above level 1 does.
void BM_BuildNavGraph(benchmark::State& state) {
  auto W = test::MatchOnMap(ShippedMap("towers.txt"), 1);
  for (auto _ : state) BuildNavGraph(*W);
  state.counters["places"] = W->Nav.NodeCount;
  state.counters["moves"] = W->Nav.EdgeCount;
}
BENCHMARK(BM_BuildNavGraph)->Unit(benchmark::kMillisecond);

// The same match with a replay being recorded, the mouse moving every tick as it does in the
// window (every tick then has input to write). Reports what a minute of play at 35 ticks per
// second adds to the replay.
void BM_ProcessTickRecording(benchmark::State& state) {
  test::TSim sim(std::make_unique<TWorld>());
  sim.W = test::ArenaMatch(8, sim.Env);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vorlax-bench-" + std::to_string(::getpid()) + ".vrp"))
          .string();
  TReplayRecording recording;
  TPlatformServices services;
  services.Seed = 1;
  if (auto error = recording.Open(path, services)) {
    state.SkipWithError(error->c_str());
    return;
  }
  recording.Attach(*sim.W, sim.Env, &sim.Timer);
  recording.Started();
  const uint64_t start = recording.Writer.Size();
  int64_t tick = 0;
  for (auto _ : state) {
    WalkAndJump(sim, tick);
    sim.Move(static_cast<int>(tick % 7) - 3, static_cast<int>(tick % 5) - 2);
    ProcessTick(*sim.W, sim.Env);
    ++tick;
  }
  const double bytesPerTick =
      static_cast<double>(recording.Writer.Size() - start) / static_cast<double>(tick);
  state.counters["replay_KB_per_minute"] = bytesPerTick * 35 * 60 / 1024;
  recording.Finish();
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessTickRecording);

}  // namespace

BENCHMARK_MAIN();
