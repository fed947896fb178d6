// Matches with every field given a value through the match's own field list, for the tests of its
// byte form and of what a tick does with any match the byte form accepts. Every number stays
// within what its field accepts: its type and, where the list gives one, the range play keeps it in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "game/world/MatchFields.h"
#include "game/world/Pools.h"
#include "game/world/TypesUnit.h"

namespace vorlax::test {

// How the numbers are chosen:
//   Widest   the accepted value that takes the most bytes (the highest unsigned number; of the two
//            ends of a signed field the one farther from 0); doubles and floats with no zero byte
//   Lowest   the lowest accepted value; the most negative finite double and float
//   Highest  the highest accepted value; the largest finite double and float
//   Random   drawn: an end of the range, a small number, or any accepted number, and doubles
//            that are mostly points in and around the world, sometimes any bit pattern
// Flags are all set for Widest and drawn otherwise; texts are full of non-zero bytes for Widest,
// of drawn length and bytes otherwise.
enum class TFill { Widest, Lowest, Highest, Random };

class TFiller : public fields::TWalker<TFiller> {
 public:
  explicit TFiller(TFill fill, uint64_t seed = 1) : Fill(fill), Rng(seed) {}

  template <class T>
  void Int(const char* name, T& field) {
    Int(name, field, fields::TRange{std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), ""});
  }
  template <class T>
  void Int(const char*, T& field, const fields::TRange& range) {
    if constexpr (std::is_same_v<T, bool>) {
      field = Fill == TFill::Widest || Rng.Next(2) == 1;
    } else {
      const int64_t lo = std::max<int64_t>(range.Low, std::numeric_limits<T>::min());
      const int64_t hi = std::min<int64_t>(range.High, std::numeric_limits<T>::max());
      field = static_cast<T>(Pick(lo, hi, std::is_signed_v<T>));
    }
  }
  template <class F>
  void Real(const char*, F& v) {
    switch (Fill) {
      case TFill::Widest:
        if constexpr (sizeof(F) == 8)
          v = Bits<F>(0x7FF123456789ABCDull);
        else
          v = Bits<F>(0xFF812345u);
        break;
      case TFill::Lowest:
        v = std::numeric_limits<F>::lowest();
        break;
      case TFill::Highest:
        v = std::numeric_limits<F>::max();
        break;
      case TFill::Random:
        v = Drawn<F>();
        break;
    }
  }
  template <std::size_t N>
  void Text(const char*, FixedString<N>& text) {
    const bool full = Fill == TFill::Widest;
    std::string s(full ? N : static_cast<std::size_t>(Rng.Next(static_cast<int32_t>(N) + 1)), '\xFF');
    for (char& c : s)
      if (!full) c = static_cast<char>(Rng.Next(256));
    text = s;
  }
  void Random(const char*, TRandom& rng) {
    for (int i = 0; i < 4; ++i) rng.SetStateWord(i, Fill == TFill::Widest ? ~uint64_t{0} : Rng.NextU64() | 1);
  }

 private:
  int64_t Pick(int64_t lo, int64_t hi, bool isSigned) {
    switch (Fill) {
      case TFill::Widest: {
        if (!isSigned) return hi;
        // The zigzag form of a signed number grows with its distance from 0.
        const uint64_t zlo = lo < 0 ? ~(static_cast<uint64_t>(lo) << 1) : static_cast<uint64_t>(lo) << 1;
        const uint64_t zhi = hi < 0 ? ~(static_cast<uint64_t>(hi) << 1) : static_cast<uint64_t>(hi) << 1;
        return zlo > zhi ? lo : hi;
      }
      case TFill::Lowest:
        return lo;
      case TFill::Highest:
        return hi;
      case TFill::Random:
        break;
    }
    const auto span = static_cast<uint64_t>(hi - lo);
    switch (Rng.Next(4)) {
      case 0:
        return Rng.Next(2) == 1 ? lo : hi;
      case 1:
        return std::clamp<int64_t>(Rng.Next(200) - 50, lo, hi);
      default:
        return lo + static_cast<int64_t>((Rng.NextU64() >> Rng.Next(64)) % (span + 1));
    }
  }
  template <class F, class B>
  static F Bits(B bits) {
    static_assert(sizeof(F) == sizeof(B));
    F v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  template <class F>
  F Drawn() {
    if (Rng.Next(4) == 0) {
      if constexpr (sizeof(F) == 8)
        return Bits<F>(Rng.NextU64());
      else
        return Bits<F>(static_cast<uint32_t>(Rng.NextU64()));
    }
    return static_cast<F>(Rng.Next(WorldWidth + 200) - 100 + Rng.Next(1000) / 1000.0);
  }

  TFill Fill;
  TRandom Rng;
};

// A match filled by TFiller, its shortcuts (wall bits, pick-up cells, slot indexes) made to agree.
inline std::unique_ptr<TMatch> FilledMatch(TFill fill, uint64_t seed = 1) {
  auto m = std::make_unique<TMatch>();
  TFiller filler(fill, seed);
  fields::Match(filler, *m);
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) SetWall(m->Map, x, y, m->Map.Tiles[x][y].Wall);
  IndexPickUps(m->Map);
  RebuildSlotIndexes(*m);
  return m;
}

}  // namespace vorlax::test
