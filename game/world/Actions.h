// The player's actions: what one soldier's controls ask for in one tick, whichever keys or pad
// buttons gave them. Bindings and pads stay on the player's machine; a tick reads only this set.
#pragma once

#include <cstdint>

namespace vorlax {

enum class TAction : uint8_t {
  Left, Right, Jump, Fire, NextWeapon, PrevWeapon, SelfKill,
  BulletTimeOn, BulletTimeOff, Console, Editor, Menu, BulletTimeToggle, Chat,
};
inline constexpr int ActionCount = 14;

// The actions held in one tick, one bit each (bit n is TAction n).
struct TActionSet {
  uint16_t Bits = 0;
  bool Held(TAction a) const { return (Bits >> static_cast<unsigned>(a)) & 1u; }
  void Set(TAction a, bool on) {
    const uint16_t bit = static_cast<uint16_t>(1u << static_cast<unsigned>(a));
    Bits = on ? static_cast<uint16_t>(Bits | bit) : static_cast<uint16_t>(Bits & ~bit);
  }
  friend bool operator==(TActionSet, TActionSet) = default;
};

}  // namespace vorlax
