// Any bytes as the match's byte form, as a joiner or a replay would take them: reading them never
// goes wrong whatever they hold, a refusal always says why, and a match that is taken has its
// shortcuts rebuilt, writes bytes within the limit, and reads back from them as the same match.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/net/MatchCodec.h"
#include "game/replay/StateDigest.h"
#include "game/world/Pools.h"

using namespace vorlax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const auto first = std::make_unique<TMatch>();
  static const auto second = std::make_unique<TMatch>();
  static std::vector<uint8_t> bytes;
  std::string why;
  if (!DecodeMatch(data, size, *first, why)) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  if (!SlotIndexesAgree(*first) || !WallsAgree(first->Map) || !PickUpsIndexed(first->Map)) __builtin_trap();
  EncodeMatch(*first, bytes);
  if (bytes.size() > MaxEncodedMatch) __builtin_trap();
  if (!DecodeMatch(bytes.data(), bytes.size(), *second, why)) __builtin_trap();
  if (MatchDigest(*second) != MatchDigest(*first)) __builtin_trap();
  return 0;
}
