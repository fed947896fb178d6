// The digest log (--digest-log FILE): one line per 35 ticks of a match, "TICK DIGEST", the tick
// counted from the start of the current match and the shared match's digest in 16 hex digits.
// Two machines playing the same match write the same lines, whatever each one's view of it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/world/TypesUnit.h"

namespace vorlax {

class TDigestLog {
 public:
  static constexpr int32_t Every = 35;

  TDigestLog() = default;
  ~TDigestLog();
  TDigestLog(const TDigestLog&) = delete;
  TDigestLog& operator=(const TDigestLog&) = delete;

  // Creates (or empties) the file; false with the reason in `error` when it cannot.
  bool Open(const std::string& path, std::string& error);
  // Called after every confirmed tick, and harmless after a tick that did not move the match: a
  // line is written when the match has just reached a multiple of 35 ticks.
  void Note(const TMatch& match);
  // Whether every line so far was written.
  bool Ok() const { return File && !Failed; }

 private:
  std::FILE* File = nullptr;
  int32_t Previous = 0;
  bool Failed = false;
};

}  // namespace vorlax
