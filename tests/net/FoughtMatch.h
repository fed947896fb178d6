// A match the bots have fought: eight soldiers on a shipped map with the shipped bot files, the
// player played by the bot brain, run from a fixed seed. Its pools, frags, chat and log are what
// a real match holds after a while, so tests of the match's digest and byte form stand on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ai/MatchSoak.h"
#include "game/world/BotProfiles.h"
#include "game/world/GameFiles.h"

namespace vorlax::test {

inline std::unique_ptr<TMatchSoak> FoughtMatch(uint64_t seed, int64_t ticks,
                                               const std::string& map = "arena") {
  auto soak =
      std::make_unique<TMatchSoak>(ReadWholeFile(VORLAX_SOURCE_DIR "/assets/maps/" + map + ".txt"), seed);
  TDiskFiles files(TGamePaths{VORLAX_BINARY_DIR "/Data"});
  LoadBotProfiles(soak->World(), files);
  soak->Run(ticks);
  return soak;
}

}  // namespace vorlax::test
