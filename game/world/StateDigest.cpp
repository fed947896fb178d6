#include "game/world/StateDigest.h"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/MatchFields.h"

namespace vorlax {

namespace {

// A word-at-a-time mixer (multiply, rotate, multiply), finished with an avalanche. It walks the
// world's fields (game/world/MatchFields.h) as their visitor: every field goes in as one word, a
// text as its length and its bytes eight at a time, the message log as its count of lines and
// each line.
class THasher : public fields::TWalker<THasher> {
 public:
  void Word(uint64_t v) {
    H ^= v * 0x9E3779B97F4A7C15ull;
    H = std::rotl(H, 29) * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
  }
  // A flag or a whole number, widened to 64 bits with its sign.
  template <class T>
  void Int(const char*, const T& v) {
    Word(static_cast<uint64_t>(static_cast<int64_t>(v)));
  }
  template <class T>
  void Int(const char* name, const T& v, const fields::TRange&) {
    Int(name, v);
  }
  void Real(const char*, double v) { Word(std::bit_cast<uint64_t>(v)); }
  void Real(const char*, float v) { Word(std::bit_cast<uint32_t>(v)); }
  void Text(const char*, std::string_view s) {
    Word(s.size());
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t v;
      std::memcpy(&v, s.data() + i, 8);
      Word(v);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    Word(tail);
  }
  void Lines(const char* name, const std::vector<std::string>& lines) {
    Word(lines.size());
    for (const std::string& line : lines) Text(name, line);
  }
  void Random(const char*, const TRandom& rng) {
    for (int i = 0; i < 4; ++i) Word(rng.StateWord(i));
  }
  uint64_t Final() const {
    uint64_t z = H;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t H = 0x766F726C61787270ull;
};

}  // namespace

uint64_t StateDigest(const TWorld& W, int fps) {
  THasher h;
  fields::Walk(h, W);
  h.Int("FPS", fps);
  return h.Final();
}

uint64_t MatchDigest(const TMatch& M) {
  THasher h;
  fields::Match(h, M);
  return h.Final();
}

}  // namespace vorlax
