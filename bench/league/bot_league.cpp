// bot_league: proves each bot level against the one below. Plays seeded headless one-on-one
// matches (two bots, the real tick, three minutes of play each by default) on every shipped map,
// for each pairing of levels, and prints a table: how often the higher level won on frags (a tie
// is no win), next to what it must reach (70 % for level k + 1 against k, 95 % for 5 against 1).
// Each match plays on a thread of its own world, several at a time.
//   bot_league [--seeds N] [--ticks T] [--jobs J] [--maps DIR] [--seed-base S] [--by-map] [--no-marks]
// Exit status 0 when every pairing reaches its mark (or with --no-marks), 1 when one does not or a
// map cannot be read, 2 on wrong arguments.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ai/MatchSoak.h"

namespace {

using namespace vorlax;
namespace fs = std::filesystem;

struct TPairing {
  int High, Low;
  double Mark;  // share of matches the higher level must win
};
constexpr TPairing Pairings[] = {{2, 1, 0.70}, {3, 2, 0.70}, {4, 3, 0.70}, {5, 4, 0.70}, {5, 1, 0.95}};
constexpr int PairingCount = sizeof Pairings / sizeof Pairings[0];

struct TOutcome {
  int HighFrags = 0, LowFrags = 0;
};

// One match: soldiers 1 and 2, both bots, on the map; the higher level plays soldier 1 in even
// seeds and soldier 2 in odd ones, so neither side of the soldier order favours a level.
TOutcome PlayMatch(const std::string& mapText, const TPairing& p, uint64_t seed, int64_t ticks) {
  auto W = test::MatchOnMap(mapText, seed);
  ResetSoldiers(*W, 2);
  for (bool& held : W->HeldByPlayer) held = false;
  const int high = seed % 2 == 0 ? 1 : 2, low = 3 - high;
  W->Soldiers[high].Skill = static_cast<uint8_t>(p.High);
  W->Soldiers[low].Skill = static_cast<uint8_t>(p.Low);
  TTickEnv env;
  for (int64_t t = 0; t < ticks; ++t) {
    ProcessTick(*W, env);
    if (W->Console.Log.size() > 200) W->Console.Log.clear();  // chatter nobody reads
  }
  return TOutcome{W->Soldiers[high].Frags, W->Soldiers[low].Frags};
}

struct TTally {
  int Matches = 0, HighWins = 0, LowWins = 0, Ties = 0;
  long HighFrags = 0, LowFrags = 0;
  void Add(const TOutcome& o) {
    ++Matches;
    HighFrags += o.HighFrags;
    LowFrags += o.LowFrags;
    if (o.HighFrags > o.LowFrags) ++HighWins;
    else if (o.LowFrags > o.HighFrags) ++LowWins;
    else ++Ties;
  }
  double Share() const { return Matches ? static_cast<double>(HighWins) / Matches : 0; }
};

int Usage() {
  std::cerr << "usage: bot_league [--seeds N] [--ticks T] [--jobs J] [--maps DIR] [--seed-base S] [--by-map] "
               "[--no-marks]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 20, jobs = 4;
  int64_t ticks = 3 * 60 * 35;
  uint64_t seedBase = 1;
  bool byMap = false, marks = true;
  fs::path mapsDir = fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool value = i + 1 < argc;
    if (arg == "--seeds" && value) seeds = std::atoi(argv[++i]);
    else if (arg == "--ticks" && value) ticks = std::atoll(argv[++i]);
    else if (arg == "--jobs" && value) jobs = std::atoi(argv[++i]);
    else if (arg == "--maps" && value) mapsDir = argv[++i];
    else if (arg == "--seed-base" && value) seedBase = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--by-map") byMap = true;
    else if (arg == "--no-marks") marks = false;
    else return Usage();
  }
  if (seeds <= 0 || ticks <= 0 || jobs <= 0) return Usage();

  std::vector<fs::path> maps;
  std::vector<std::string> texts;
  try {
    maps = test::ShippedMapTexts(mapsDir);
    for (const fs::path& m : maps) texts.push_back(test::ReadWholeFile(m));
  } catch (const std::exception& e) {
    std::cerr << "bot_league: " << e.what() << "\n";
    return 1;
  }
  if (maps.empty()) {
    std::cerr << "bot_league: no maps in " << mapsDir << "\n";
    return 1;
  }

  struct TJob {
    int Pairing, Map;
    uint64_t Seed;
  };
  std::vector<TJob> work;
  for (int p = 0; p < PairingCount; ++p)
    for (int m = 0; m < static_cast<int>(maps.size()); ++m)
      for (int s = 0; s < seeds; ++s) work.push_back({p, m, seedBase + static_cast<uint64_t>(s)});

  std::vector<std::vector<TTally>> tally(PairingCount, std::vector<TTally>(maps.size()));
  std::mutex lock;
  std::atomic<std::size_t> next{0};
  const auto start = std::chrono::steady_clock::now();
  auto worker = [&] {
    for (std::size_t i = next++; i < work.size(); i = next++) {
      const TJob& j = work[i];
      const TOutcome o = PlayMatch(texts[static_cast<std::size_t>(j.Map)], Pairings[j.Pairing], j.Seed, ticks);
      std::lock_guard<std::mutex> hold(lock);
      tally[static_cast<std::size_t>(j.Pairing)][static_cast<std::size_t>(j.Map)].Add(o);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("%zu maps, %d seeds a map, %lld ticks a match (%.1f minutes of play), %zu matches in %.1f s on %d threads\n\n",
              maps.size(), seeds, static_cast<long long>(ticks), static_cast<double>(ticks) / 35 / 60, work.size(),
              seconds, jobs);
  std::printf("| levels | matches | higher wins | lower wins | ties | higher won | needed | frags a match, higher : lower |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  bool all = true;
  for (int p = 0; p < PairingCount; ++p) {
    TTally sum;
    for (const TTally& t : tally[static_cast<std::size_t>(p)]) {
      sum.Matches += t.Matches, sum.HighWins += t.HighWins, sum.LowWins += t.LowWins, sum.Ties += t.Ties;
      sum.HighFrags += t.HighFrags, sum.LowFrags += t.LowFrags;
    }
    const TPairing& pr = Pairings[p];
    const bool ok = sum.Share() >= pr.Mark;
    all = all && ok;
    std::printf("| %d against %d | %d | %d | %d | %d | %.1f %% | %.0f %% %s | %.1f : %.1f |\n", pr.High, pr.Low, sum.Matches,
                sum.HighWins, sum.LowWins, sum.Ties, 100 * sum.Share(), 100 * pr.Mark, ok ? "(reached)" : "(MISSED)",
                static_cast<double>(sum.HighFrags) / sum.Matches, static_cast<double>(sum.LowFrags) / sum.Matches);
  }
  if (byMap) {
    std::printf("\n| levels | map | higher wins | lower wins | ties |\n|---|---|---|---|---|\n");
    for (int p = 0; p < PairingCount; ++p)
      for (std::size_t m = 0; m < maps.size(); ++m) {
        const TTally& t = tally[static_cast<std::size_t>(p)][m];
        std::printf("| %d against %d | %s | %d | %d | %d |\n", Pairings[p].High, Pairings[p].Low,
                    maps[m].stem().string().c_str(), t.HighWins, t.LowWins, t.Ties);
      }
  }
  return all || !marks ? 0 : 1;
}
