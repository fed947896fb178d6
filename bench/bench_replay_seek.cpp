// Watching a 30-minute replay of an eight-soldier match: the memory its kept moments take once it
// has been played through (one moment every 5 s), and what a seek costs: back 5 s from just
// before a kept moment (the longest way back, 174 ticks replayed), and on 30 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "game/HeadlessRunner.h"
#include "game/MainUnit.h"
#include "game/replay/ReplaySeeker.h"
#include "game/sim/Keys.h"
#include "platform/headless/NullDisplay.h"

namespace {

using namespace vorlax;
namespace fs = std::filesystem;

constexpr long MatchTicks = 30 * 60 * 35;

TGamePaths BenchPaths() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  TGamePaths paths;
  if (!ec) paths.DataDir = (exe.parent_path() / "Data").string();
  return paths;
}

// Half an hour on the default map with eight soldiers: the player walks one way and the other,
// jumps and fires in bursts, and now and then gives up a life.
std::string HalfHourScript() {
  std::ostringstream s;
  auto tap = [&](int code) { s << "down " << code << "\ntick\nup " << code << "\ntick 5\n"; };
  tap(key::Space), tap(key::Right), tap(key::Space);
  s << "tick 60\nexec MAP default.map 8\n";
  for (long t = 0; t < MatchTicks + 1000; t += 100) {
    const int way = (t / 100) % 2 ? key::Left : key::Right;
    s << "down " << way << "\ntick 30\ndown " << key::LeftAlt << "\ntick\nup " << key::LeftAlt << "\n";
    s << "down " << key::Space << "\ntick 40\nup " << key::Space << "\ntick 28\nup " << way << "\n";
    if ((t / 100) % 50 == 49) s << "down " << key::S << "\ntick\nup " << key::S << "\n";
  }
  return s.str();
}

// The recorded half hour, watched to its end once.
struct TWatched {
  TWatched() {
    File = (fs::temp_directory_path() / ("vorlax-bench-seek-" + std::to_string(::getpid()) + ".vrp")).string();
    TPlatformServices rec;
    NullDisplay recDisplay;
    InputDevice recInput;
    rec.PowerDraw = &recDisplay;
    rec.PowerInput = &recInput;
    rec.Seed = 4711;
    std::istringstream script(HalfHourScript());
    std::ostringstream out, err;
    if (RunHeadless(rec, BenchPaths(), script, out, err, {File, "", false}) != 0) {
      std::cerr << "the match could not be recorded: " << err.str();
      return;
    }
    TPlatformServices services;
    services.PowerDraw = &Display;
    services.PowerInput = &Live;
    if (auto error = Player.Open(File)) {
      std::cerr << *error << '\n';
      return;
    }
    Player.Prepare(services);
    Form = std::make_unique<TMainForm>(services, BenchPaths());
    Player.Attach(Form->Stage());
    if (!Form->FormCreate()) return;
    Player.Started();
    Source.emplace(Player);
    Seeker.emplace(Form->Stage(), *Source);
    Seeker->SeekTo(Seeker->Length());
  }
  ~TWatched() {
    Seeker.reset();
    Form.reset();
    std::error_code ec;
    fs::remove(File, ec);
  }
  std::string File;
  NullDisplay Display;
  InputDevice Live;
  TReplayPlayer Player;
  std::unique_ptr<TMainForm> Form;
  std::optional<TSoloReplaySource> Source;
  std::optional<TReplaySeeker> Seeker;
};

TWatched& Watched() {
  static TWatched w;
  return w;
}

void Report(benchmark::State& state, const TReplaySeeker& s) {
  state.counters["replay_min"] = static_cast<double>(s.Length()) / 35 / 60;
  state.counters["moments"] = static_cast<double>(s.KeptCount());
  state.counters["kept_MB"] = static_cast<double>(s.KeptBytes()) / (1024.0 * 1024.0);
  state.counters["KB_per_moment"] = static_cast<double>(s.KeptBytes()) / 1024.0 / static_cast<double>(s.KeptCount());
}

// The longest way back: from 5 s after a kept moment's last tick to that tick, 174 ticks after
// the moment.
void BM_SeekBack5s(benchmark::State& state) {
  TWatched& w = Watched();
  if (!w.Seeker) return state.SkipWithError("no replay to watch");
  TReplaySeeker& s = *w.Seeker;
  uint64_t at = 10 * TReplaySeeker::KeepEvery - 1;
  for (auto _ : state) {
    state.PauseTiming();
    s.SeekTo(at + TReplaySeeker::KeepEvery);
    const uint64_t ran = s.TicksRun;
    state.ResumeTiming();
    s.SeekTo(at);
    state.PauseTiming();
    if (s.Tick() != at || s.TicksRun - ran != TReplaySeeker::KeepEvery - 1) state.SkipWithError("the seek went astray");
    at = at + 37 * TReplaySeeker::KeepEvery < s.Length() ? at + 37 * TReplaySeeker::KeepEvery : 10 * TReplaySeeker::KeepEvery - 1;
    state.ResumeTiming();
  }
  Report(state, s);
}
BENCHMARK(BM_SeekBack5s)->Unit(benchmark::kMillisecond);

void BM_SeekOn30s(benchmark::State& state) {
  TWatched& w = Watched();
  if (!w.Seeker) return state.SkipWithError("no replay to watch");
  TReplaySeeker& s = *w.Seeker;
  uint64_t at = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    s.SeekTo(at);
    state.ResumeTiming();
    s.SeekBy(30);
    state.PauseTiming();
    at = at + 5000 + 30 * 35 < s.Length() ? at + 5000 : 1000;
    state.ResumeTiming();
  }
  Report(state, s);
}
BENCHMARK(BM_SeekOn30s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
