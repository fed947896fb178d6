// A player at the keys for the net tests: runs right and left, jumps, fires in bursts, changes
// weapons and now and then kills himself, changing what he does every `every` ticks. Players with
// another `player` number do otherwise.
#pragma once

#include <cstdint>

#include "game/world/Actions.h"

namespace vorlax::test {

inline TActionSet PlayerActions(int32_t t, int every = 7, uint64_t player = 0) {
  uint64_t z = (static_cast<uint64_t>(t / every) + 977u * player) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
  z ^= z >> 29;
  TActionSet a;
  a.Set((z & 3) == 1 ? TAction::Left : TAction::Right, (z & 3) != 0);
  a.Set(TAction::Jump, (z >> 2 & 3) == 0);
  a.Set(TAction::Fire, (z >> 4 & 1) != 0);
  a.Set(TAction::NextWeapon, (z >> 5 & 15) == 0);
  a.Set(TAction::PrevWeapon, (z >> 9 & 15) == 0);
  a.Set(TAction::SelfKill, (z >> 13 & 255) == 0);
  return a;
}

}  // namespace vorlax::test
