// Any bytes as the match's byte form, as a joiner or a replay would take them: reading them never
// goes wrong whatever they hold, a refusal always says why, and a match that is taken has its
// shortcuts rebuilt, writes bytes within the limit, reads back from them as the same match, and
// runs a few ticks of a game played together without a fault: no overflow, no index out of range.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/net/MatchCodec.h"
#include "game/net/NetMatch.h"
#include "game/world/StateDigest.h"
#include "game/world/Pools.h"

using namespace vorlax;

namespace {

constexpr int TicksEach = 4;

// The soldiers' actions of tick t, drawn from the input's own bytes so the fuzzer steers them too.
std::array<TActionSet, SessionSlots + 1> Actions(const uint8_t* data, std::size_t size, int t) {
  std::array<TActionSet, SessionSlots + 1> actions{};
  for (int n = 1; n <= SessionSlots; ++n) {
    const std::size_t at = (static_cast<std::size_t>(t) * SessionSlots + static_cast<std::size_t>(n)) * 2;
    const uint16_t bits = size == 0 ? 0 : static_cast<uint16_t>(data[at % size] | data[(at + 1) % size] << 8);
    actions[static_cast<std::size_t>(n)].Bits = bits;
  }
  return actions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const auto first = std::make_unique<TMatch>();
  static const auto second = std::make_unique<TMatch>();
  static const auto world = std::make_unique<TWorld>();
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

  TWorld& W = *world;
  static_cast<TMatch&>(W) = *first;
  W.Console.Log.clear();
  TTickEnv env;
  for (int t = 0; t < TicksEach; ++t) NetMatchTick(W, env, Actions(data, size, t));
  for (const std::string& line : W.Console.Log)
    if (line.starts_with("Internal error")) __builtin_trap();
  if (!SlotIndexesAgree(W) || !WallsAgree(W.Map) || !PickUpsIndexed(W.Map)) __builtin_trap();
  return 0;
}
