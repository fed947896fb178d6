// A bitmap of the used slots of one object pool, so that the lowest free slot is found by scanning
// a few machine words instead of thousands of records. It mirrors the pool's Active flags: every
// write of a flag goes through the pool routines (game/world/Pools.h), and code that writes flags
// directly rebuilds the index afterwards.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace vorlax {

template <long N>
class TSlotIndex {
 public:
  static constexpr long Size = N;

  // Marks slot i (1..N) used or free; other indices are ignored.
  void Mark(long i, bool used) {
    if (i < 1 || i > N) return;
    const auto bit = static_cast<unsigned long>(i - 1);
    const uint64_t mask = uint64_t{1} << (bit % 64);
    uint64_t& word = Words[bit / 64];
    if (((word & mask) != 0) == used) return;
    word ^= mask;
    UsedSlots += used ? 1 : -1;
  }

  bool Used(long i) const {
    if (i < 1 || i > N) return false;
    const auto bit = static_cast<unsigned long>(i - 1);
    return (Words[bit / 64] >> (bit % 64)) & 1u;
  }

  // The lowest free slot 1..N, or 0 when every slot is used (a full pool answers at once: a full
  // effect pool is asked for a slot hundreds of times a tick).
  long FirstFree() const {
    if (UsedSlots == N) return 0;
    for (std::size_t w = 0; w < Words.size(); ++w) {
      const uint64_t freeBits = ~Words[w];
      if (freeBits == 0) continue;
      const long i = static_cast<long>(w * 64 + static_cast<std::size_t>(std::countr_zero(freeBits))) + 1;
      return i <= N ? i : 0;
    }
    return 0;
  }

  // The lowest used slot at or after `from`, or 0 when there is none: a walk over the used slots
  // skips the free ones a whole word at a time.
  long NextUsed(long from) const {
    if (from < 1) from = 1;
    if (from > N) return 0;
    const auto bit = static_cast<unsigned long>(from - 1);
    std::size_t w = bit / 64;
    uint64_t usedBits = Words[w] & (~uint64_t{0} << (bit % 64));
    while (usedBits == 0) {
      if (++w == Words.size()) return 0;
      usedBits = Words[w];
    }
    return static_cast<long>(w * 64 + static_cast<std::size_t>(std::countr_zero(usedBits))) + 1;
  }

  // Calls f(i) for each used slot in index order, following the index as it changes: after slot
  // i the walk goes on at the lowest slot above i used at that moment, so a slot f fills farther
  // on is visited too. The same walk as NextUsed from slot to slot, a word kept at hand.
  template <class F>
  void ForEachUsed(F&& f) const {
    for (std::size_t w = 0; w < Words.size(); ++w) {
      uint64_t bits = Words[w];
      while (bits != 0) {
        const int b = std::countr_zero(bits);
        f(static_cast<long>(w * 64 + static_cast<std::size_t>(b)) + 1);
        bits = Words[w] & ((~uint64_t{0} << b) << 1);
      }
    }
  }

  // The same walk for an f that tells whether it may have marked a slot used (it returns true
  // then) and frees no slot but the one it is given: the index is looked at again only after a
  // call that told, the walk otherwise going on from the word at hand. A word whose 64 slots are
  // all used when the walk reaches it is walked slot by slot without looking at all: no slot
  // above the one at hand can be freed before the walk reaches it, so a slot marked meanwhile is
  // one at or below it, which the walk would not visit either.
  template <class F>
  void ForEachUsedTelling(F&& f) const {
    for (std::size_t w = 0; w < Words.size(); ++w) {
      uint64_t bits = Words[w];
      const long first = static_cast<long>(w * 64) + 1;
      if (bits == ~uint64_t{0}) {
        for (long i = first; i < first + 64; ++i) f(i);
        continue;
      }
      while (bits != 0) {
        const int b = std::countr_zero(bits);
        if (f(first + b))
          bits = Words[w] & ((~uint64_t{0} << b) << 1);
        else
          bits &= bits - 1;
      }
    }
  }

  // How many slots are used.
  long UsedCount() const { return UsedSlots; }

  void Clear() {
    Words.fill(0);
    UsedSlots = 0;
  }

 private:
  std::array<uint64_t, (N + 63) / 64> Words{};
  long UsedSlots = 0;  // the set bits of Words, kept by Mark and Clear
};

}  // namespace vorlax
