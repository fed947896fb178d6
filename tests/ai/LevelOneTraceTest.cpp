// Level 1 is the brain the bots always had, draw for draw: long seeded matches of eight soldiers
// (the player played by the brain as well) are traced tick by tick (every draw from the match's
// random generator, with its bound and result, and every soldier's position and facing after
// the tick) and the trace, folded into one digest per block of ticks, is compared with the one
// recorded from the brain before skill levels were built (tests/fixtures/bots/level1_trace.txt).
//
// A rule change elsewhere in the match (firing, spawns, chatter) moves the trace as well; then the
// fixture is recorded again with the brain itself untouched:
//   VORLAX_RECORD_TRACE=1 build/test_ai --gtest_filter=LevelOneTrace.*
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/MatchSoak.h"
#include "game/world/BotProfiles.h"
#include "game/world/GameFiles.h"

namespace vorlax {
namespace {

constexpr int64_t TraceTicks = 30000;
constexpr int64_t TraceBlock = 500;
const char* const FixturePath = VORLAX_SOURCE_DIR "/tests/fixtures/bots/level1_trace.txt";

// FNV-1a over the trace's numbers.
class TTraceDigest : public TDrawWatch {
 public:
  void Drew(int32_t k, int32_t result) override {
    Feed(0xD7);
    Feed(k);
    Feed(result);
    ++Draws;
  }
  void Feed(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      Hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
      Hash *= 0x100000001B3ull;
    }
  }
  uint64_t Hash = 0xCBF29CE484222325ull;
  int64_t Draws = 0;
};

struct TTraceCase {
  const char* Map;
  uint64_t Seed;
};
const TTraceCase TraceCases[] = {{"arena", 31}, {"towers", 2027}, {"caverns", 5}};

// One line per block: map, seed, last tick of the block, draws so far, the running digest.
std::vector<std::string> TraceLines(const TTraceCase& c) {
  test::TMatchSoak soak(test::ReadWholeFile(std::string(VORLAX_SOURCE_DIR) + "/assets/maps/" + c.Map + ".txt"),
                        c.Seed);
  TDiskFiles files(TGamePaths{VORLAX_BINARY_DIR "/Data"});
  LoadBotProfiles(soak.World(), files);
  TTraceDigest trace;
  TWorld& W = soak.World();
  W.Rng.Watch = &trace;
  std::vector<std::string> lines;
  for (int64_t t = 1; t <= TraceTicks; ++t) {
    soak.Tick();
    trace.Feed(0x71C);
    for (const TSoldier& s : W.Soldiers) {
      trace.Feed(s.X);
      trace.Feed(s.Y);
      trace.Feed(s.Facing);
    }
    if (t % TraceBlock == 0) {
      std::ostringstream line;
      line << c.Map << ' ' << c.Seed << ' ' << t << ' ' << trace.Draws << ' ' << std::hex << trace.Hash;
      lines.push_back(line.str());
    }
  }
  W.Rng.Watch = nullptr;
  return lines;
}

TEST(LevelOneTrace, TheBrainDrawsAndMovesAsItAlwaysDid) {
  std::vector<std::string> now;
  for (const TTraceCase& c : TraceCases)
    for (std::string& line : TraceLines(c)) now.push_back(std::move(line));

  if (std::getenv("VORLAX_RECORD_TRACE")) {
    std::ofstream out(FixturePath);
    for (const std::string& line : now) out << line << '\n';
    GTEST_SKIP() << "recorded " << now.size() << " lines into " << FixturePath;
  }
  std::ifstream in(FixturePath);
  ASSERT_TRUE(in) << "no trace fixture at " << FixturePath;
  std::vector<std::string> recorded;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) recorded.push_back(line);
  ASSERT_EQ(recorded.size(), now.size());
  for (std::size_t i = 0; i < now.size(); ++i)
    ASSERT_EQ(now[i], recorded[i]) << "the trace first differs in this block (map seed tick draws digest)";
}

}  // namespace
}  // namespace vorlax
