#include "game/world/DigestLog.h"

#include <cinttypes>

#include "game/world/StateDigest.h"

namespace vorlax {

TDigestLog::~TDigestLog() {
  if (File) std::fclose(File);
}

bool TDigestLog::Open(const std::string& path, std::string& error) {
  if (File) std::fclose(File);
  File = std::fopen(path.c_str(), "w");
  if (!File) {
    error = "cannot write the digest log '" + path + "'";
    return false;
  }
  Previous = 0;
  Failed = false;
  return true;
}

void TDigestLog::Note(const TMatch& match) {
  const int32_t tick = match.MatchTick;
  const bool moved = tick != Previous;
  Previous = tick;
  if (!File || !moved || tick <= 0 || tick % Every != 0) return;
  // Written whole and flushed at once, so a game that is killed loses no line it reached.
  if (std::fprintf(File, "%" PRId32 " %016" PRIx64 "\n", tick, MatchDigest(match)) < 0 || std::fflush(File) != 0)
    Failed = true;
}

}  // namespace vorlax
