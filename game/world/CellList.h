// A list of map cells without repeats, kept beside the map so that the steps which touch only a
// few kinds of cell (pick-ups) walk those cells instead of all 12,288. Fixed size; never allocates.
#pragma once

#include <array>
#include <cstdint>

namespace vorlax {

template <int Columns, int Rows>
class TCellList {
 public:
  void Clear() {
    Count = 0;
    Member.fill(0);
  }

  // Adds cell (x, y) unless it is already listed; cells off the grid are ignored.
  void Add(int x, int y) {
    if (x < 1 || x > Columns || y < 1 || y > Rows) return;
    const auto i = static_cast<uint32_t>((x - 1) * Rows + (y - 1));
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (Member[i / 64] & bit) return;
    Member[i / 64] |= bit;
    Cells[Count++] = static_cast<uint16_t>(i);
  }

  bool Has(int x, int y) const {
    if (x < 1 || x > Columns || y < 1 || y > Rows) return false;
    const auto i = static_cast<uint32_t>((x - 1) * Rows + (y - 1));
    return (Member[i / 64] >> (i % 64)) & 1u;
  }

  // Calls f(x, y) for every listed cell, in the order they were added.
  template <typename F>
  void ForEach(F&& f) const {
    for (uint32_t k = 0; k < Count; ++k)
      f(static_cast<int>(Cells[k] / Rows) + 1, static_cast<int>(Cells[k] % Rows) + 1);
  }

 private:
  static constexpr uint32_t Size = static_cast<uint32_t>(Columns * Rows);
  static_assert(Size <= 65536);
  std::array<uint16_t, Size> Cells{};
  std::array<uint64_t, (Size + 63) / 64> Member{};
  uint32_t Count = 0;
};

}  // namespace vorlax
