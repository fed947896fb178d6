// Fixed-size building blocks of the world state: arrays indexed from a chosen lower bound and
// texts with a fixed capacity. Neither ever allocates, so the whole world lives in one flat struct.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlax {

// Thrown when game code indexes outside an array's bounds. The process tick treats it like any
// other run-time error of a tick: it is reported and the rest of that tick is skipped.
struct TBoundsError : std::out_of_range {
  using std::out_of_range::out_of_range;
};

[[noreturn]] void ThrowBoundsError(long index, long lo, long hi);

// An array whose valid indices are Lo..Hi, as the game's tables are numbered (Soldiers 1..8,
// MouseButtons 0..7). Every access is checked; `At0` gives raw 0-based access for loops.
template <typename T, long Lo, long Hi>
struct Array1 {
  static_assert(Hi >= Lo);
  static constexpr long Low = Lo;
  static constexpr long High = Hi;
  static constexpr std::size_t Count = static_cast<std::size_t>(Hi - Lo + 1);

  std::array<T, Count> Items{};

  static constexpr bool InRange(long i) { return i >= Lo && i <= Hi; }

  T& operator[](long i) {
    if (!InRange(i)) ThrowBoundsError(i, Lo, Hi);
    return Items[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator[](long i) const {
    if (!InRange(i)) ThrowBoundsError(i, Lo, Hi);
    return Items[static_cast<std::size_t>(i - Lo)];
  }

  T* begin() { return Items.data(); }
  T* end() { return Items.data() + Count; }
  const T* begin() const { return Items.data(); }
  const T* end() const { return Items.data() + Count; }
  static constexpr std::size_t size() { return Count; }
};

// A text of at most N bytes (Windows-1250). Assignment cuts longer text to N; nothing allocates.
template <std::size_t N>
class FixedString {
 public:
  static constexpr std::size_t Capacity = N;

  FixedString() = default;
  FixedString(std::string_view s) { Assign(s); }  // NOLINT: implicit like a Pascal string
  FixedString(const char* s) { Assign(s ? std::string_view(s) : std::string_view()); }  // NOLINT

  FixedString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  FixedString& operator=(const char* s) {
    Assign(s ? std::string_view(s) : std::string_view());
    return *this;
  }

  void Assign(std::string_view s) {
    Len = std::min(s.size(), N);
    if (Len) std::memmove(Buf, s.data(), Len);
    Buf[Len] = '\0';
  }
  // Appends as much of s as still fits.
  void Append(std::string_view s) {
    const std::size_t n = std::min(s.size(), N - Len);
    if (n) std::memcpy(Buf + Len, s.data(), n);
    Len += n;
    Buf[Len] = '\0';
  }
  void Clear() { Assign({}); }
  void PopBack() {
    if (Len) Buf[--Len] = '\0';
  }

  std::string_view View() const { return {Buf, Len}; }
  operator std::string_view() const { return View(); }  // NOLINT
  std::string Str() const { return std::string(View()); }
  const char* c_str() const { return Buf; }
  std::size_t size() const { return Len; }
  bool empty() const { return Len == 0; }

  friend bool operator==(const FixedString& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const FixedString& a, const FixedString& b) { return a.View() == b.View(); }
  friend bool operator==(const FixedString& a, const char* b) { return a.View() == std::string_view(b); }

 private:
  char Buf[N + 1] = {};
  std::size_t Len = 0;
};

}  // namespace vorlax
