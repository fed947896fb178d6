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

// Which tiles are walls, one bit per tile: 2 KB that the steps asking thousands of times a tick
// read instead of the 344 KB of tile records. Cells are 0-based here (column 0..127, row 0..95).
//
// The bits are laid out for the look-up by pixel: a pixel p of the grid (-15..2047 across,
// -15..1535 down) lies in tile (p + 16) / 16 - 1, except that pixels -15..-1 lie in the first tile
// too (a pixel's tile truncates towards zero). So every column and row is kept one place on, and
// the first column and row once more in front of them: (p + 16) / 16 then names the kept place
// of every pixel's tile, with no test for the pixels before 0. A column holds 128 places (the 97
// rows padded to a power of two), so a place is column * 128 + row.
class TWallBits {
 public:
  bool At(int col, int row) const { return Bit(col + 1, row + 1); }
  void Set(int col, int row, bool wall) {
    for (const int c : {col + 1, col == 0 ? 0 : col + 1})
      for (const int r : {row + 1, row == 0 ? 0 : row + 1}) Write(c, r, wall);
  }
  // The wall of the tile holding pixel (px, py), a pixel on the grid: -15 <= px <= 2047 and
  // -15 <= py <= 1535.
  bool AtPixel(int64_t px, int64_t py) const {
    return Bit(static_cast<int>(static_cast<uint64_t>(px + TileSize) / TileSize),
               static_cast<int>(static_cast<uint64_t>(py + TileSize) / TileSize));
  }

 private:
  static constexpr int Rows = 128;  // places a column holds
  static_assert(MapHeight + 1 <= Rows);
  static std::size_t Place(int c, int r) {
    return static_cast<std::size_t>(c) * Rows + static_cast<std::size_t>(r);
  }
  bool Bit(int c, int r) const {
    const std::size_t i = Place(c, r);
    return (Words[i / 64] >> (i % 64)) & 1u;
  }
  void Write(int c, int r, bool wall) {
    const std::size_t i = Place(c, r);
    const uint64_t mask = uint64_t{1} << (i % 64);
    Words[i / 64] = wall ? Words[i / 64] | mask : Words[i / 64] & ~mask;
  }
  std::array<uint64_t, (MapWidth + 1) * Rows / 64> Words{};

 public:
  friend bool operator==(const TWallBits&, const TWallBits&) = default;
};

}  // namespace vorlax
