// The game's one random generator: xoshiro256** seeded through splitmix64. It lives in the world
// state so that a seeded run (tests, the headless runner's --seed) is reproducible bit for bit.
#pragma once

#include <cstdint>

namespace vorlax {

// Told of every draw the generator makes: what a test hangs on it to trace a match draw by draw.
// Nothing watches in play.
class TDrawWatch {
 public:
  virtual void Drew(int32_t k, int32_t result) = 0;

 protected:
  ~TDrawWatch() = default;
};

class TRandom {
 public:
  explicit TRandom(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed) {
    uint64_t x = seed;
    for (auto& s : State) {
      x += 0x9E3779B97F4A7C15ull;
      uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      s = z ^ (z >> 31);
    }
  }

  uint64_t NextU64() {
    const uint64_t result = Rotl(State[1] * 5, 7) * 9;
    const uint64_t t = State[1] << 17;
    State[2] ^= State[0];
    State[3] ^= State[1];
    State[1] ^= State[2];
    State[0] ^= State[3];
    State[2] ^= t;
    State[3] = Rotl(State[3], 45);
    return result;
  }

  // Uniform integer in 0..k-1 without modulo bias; 0 when k <= 0.
  int32_t Next(int32_t k) {
    if (k <= 0) {
      if (Watch) Watch->Drew(k, 0);
      return 0;
    }
    const uint64_t bound = static_cast<uint64_t>(k);
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t r;
    do r = NextU64();
    while (r >= limit);
    const int32_t result = static_cast<int32_t>(r % bound);
    if (Watch) Watch->Drew(k, result);
    return result;
  }

  // The draw watch, or null; not part of the generator's state (a copy of the match keeps it).
  TDrawWatch* Watch = nullptr;

  // The generator's state, for the replay's digest of the world and the match's byte form.
  uint64_t StateWord(int i) const { return State[i & 3]; }
  void SetStateWord(int i, uint64_t v) { State[i & 3] = v; }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t State[4];
};

}  // namespace vorlax
