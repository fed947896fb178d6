// The grid's size and its walls as bits, apart from the rest of the world so that what is made
// from the walls alone (the bots' navigation graph) can name them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlax {

inline constexpr int TileSize = 16;
inline constexpr int MapWidth = 128;   // columns
inline constexpr int MapHeight = 96;   // rows

// Which tiles are walls, one bit per tile, column after column (64 tiles to a word; the grid
// fills whole words): 1.5 KB that the steps asking thousands of times a tick read instead of the
// 344 KB of tile records. Cells are 0-based here (column 0..127, row 0..95).
class TWallBits {
 public:
  bool At(int col, int row) const {
    const std::size_t i = Bit(col, row);
    return (Words[i / 64] >> (i % 64)) & 1u;
  }
  void Set(int col, int row, bool wall) {
    const std::size_t i = Bit(col, row);
    const uint64_t mask = uint64_t{1} << (i % 64);
    Words[i / 64] = wall ? Words[i / 64] | mask : Words[i / 64] & ~mask;
  }

 private:
  static std::size_t Bit(int col, int row) { return static_cast<std::size_t>(col * MapHeight + row); }
  static_assert(MapWidth * MapHeight % 64 == 0);
  std::array<uint64_t, MapWidth * MapHeight / 64> Words{};

 public:
  friend bool operator==(const TWallBits&, const TWallBits&) = default;
};

}  // namespace vorlax
