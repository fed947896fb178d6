// soak_matches: eight soldiers play themselves on every shipped map (or the maps named) for a
// number of ticks each; prints one table row of figures per map and every fault the checks found.
//   soak_matches [--ticks N] [--seed S] [--maps DIR] [--idle-player] [--skill N] [--mode DM|TDM|CTF] [--unreached] [name.txt ...]
// Exit status 0 when no check found a fault, 1 otherwise, 2 on wrong arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ai/MatchSoak.h"
#include "game/sim/TeamCommands.h"

namespace {

using namespace vorlax;
namespace fs = std::filesystem;

// Writes to stderr, so a redirected table stays free of it, and hands back the exit status so that
// main can end with `return Usage()`.
int Usage() {
  std::cerr << "usage: soak_matches [--ticks N] [--seed S] [--maps DIR] [--idle-player] [--skill N] [--mode DM|TDM|CTF] [--unreached] "
               "[name.txt ...]\n";
  return 2;
}

// Takes a share as a fraction of one and keeps one decimal: 0.1234 becomes "12.3 %".
std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", share * 100);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t ticks = 20000;
  uint64_t seed = 1;
  fs::path mapsDir = fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps";
  bool playerPlays = true, unreached = false;
  int skill = 1;
  TMode mode = TMode::Deathmatch;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last matches none of the value branches. It starts
    // with '-', so it isn't taken for a map name either and ends in the usage line.
    const bool hasValue = i + 1 < argc;
    if (arg == "--ticks" && hasValue) {
      // Text without leading digits reads as 0, which the range check after the loop refuses. A
      // seed read the same way is accepted as 0.
      ticks = std::atoll(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--maps" && hasValue) {
      mapsDir = argv[++i];
    } else if (arg == "--skill" && hasValue) {
      skill = std::atoi(argv[++i]);
    } else if (arg == "--mode" && hasValue) {
      if (!ModeByName(argv[++i], mode)) return Usage();
    } else if (arg == "--idle-player") {
      playerPlays = false;
    } else if (arg == "--unreached") {
      unreached = true;
    } else if (!arg.empty() && arg[0] != '-') {
      // Kept as typed and joined to the directory only after the loop, so --maps may also follow
      // the names.
      names.push_back(arg);
    } else {
      return Usage();
    }
  }
  if (ticks <= 0 || skill < LowestSkill || skill > HighestSkill) return Usage();

  std::vector<fs::path> maps;
  try {
    if (names.empty()) maps = test::ShippedMapTexts(mapsDir);
    // An absolute name replaces mapsDir in this join, so a map outside the directory can be given
    // by its full path.
    for (const std::string& name : names) maps.push_back(mapsDir / name);
  } catch (const std::exception& e) {
    std::cerr << "soak_matches: " << e.what() << "\n";
    return 1;
  }

  std::cout << "| map | ticks | kills | deaths | shots | stuck, mean of bots | stuck, worst bot "
               "| player spawns with a bot in view | floor reached | seconds |\n"
               "|---|---|---|---|---|---|---|---|---|---|\n";
  bool clean = true;
  for (const fs::path& map : maps) {
    const auto start = std::chrono::steady_clock::now();
    // Caught per map: an exception costs this map's row if it comes before the printing, and fails
    // the run, but the remaining maps are still played.
    try {
      // Each map gets a new soak from the same seed; nothing is carried over from the soak before
      // it.
      test::TMatchSoak soak(test::ReadWholeFile(map), seed, playerPlays, skill);
      // The mode is applied to the world the soak has built, so this must come before Run plays
      // the ticks.
      StartKind(soak.World(), TMatchLimits{0, 0, mode, false});
      soak.Run(ticks);
      if (soak.World().FlagsInPlay)
        std::cerr << map.stem().string() << ": captures red " << soak.World().Captures[RedTeam] << ", blue "
                  << soak.World().Captures[BlueTeam] << " in " << ticks << " ticks\n";
      const test::TSoakFigures& f = soak.Results();
      // Covers reading the map and setting up the match as well as the ticks.
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      char time[32];
      std::snprintf(time, sizeof time, "%.1f", seconds);
      // The row ends in std::endl, which flushes it, so a long run shows each map as it finishes.
      std::cout << "| " << map.stem().string() << " | " << f.Ticks << " | " << f.Kills << " | " << f.Deaths
                << " | " << f.Shots << " | " << Percent(f.MeanBotStuckShare()) << " | "
                << Percent(f.WorstBotStuckShare()) << " | " << f.PlayerSpawnsWithBotInView << " of "
                << f.PlayerSpawns << " (" << Percent(f.SpawnInViewShare()) << ") | "
                << Percent(f.ReachedShare()) << " | " << time << " |" << std::endl;
      for (const std::string& fault : soak.Faults())
        std::cerr << map.stem().string() << ": " << fault << "\n";
      // Once false it stays false, so a later map without faults can't hide an earlier one's.
      clean = clean && soak.Faults().empty();
      if (unreached)
        std::cerr << map.stem().string() << ", floor never stood on (x):\n" << soak.UnreachedPicture();
    } catch (const std::exception& e) {
      std::cerr << map.stem().string() << ": " << e.what() << "\n";
      clean = false;
    }
  }
  return clean ? 0 : 1;
}
