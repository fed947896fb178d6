// The match's byte form: a format byte, the length of the field bytes, and the field bytes packed
// as zero runs. The field bytes walk the match's one field list (game/world/MatchFields.h), the
// list its digest walks: a flag is one byte, 0 or 1; a whole number is a varint (unsigned fields)
// or a zigzag varint (signed ones); a double or a float is its bit pattern, 8 or 4 bytes
// little-endian; a text is a varint length and its bytes; the random generator is its four state
// words, 8 bytes each. A match is mostly zeros (empty tiles, unused pool slots), which the runs
// fold away.
#include "game/net/MatchCodec.h"

#include <bit>
#include <limits>
#include <string_view>
#include <type_traits>

#include "game/world/MatchFields.h"
#include "game/world/Pools.h"
#include "platform/ByteStream.h"

namespace vorlax {

namespace {

// The field bytes of a match are never longer than this: a match with every field at its widest
// comes to about 620,000 (tests/net/MatchCodecTest.cpp proves it fits), so a damaged length can
// never make the reader unpack more.
constexpr std::size_t MaxFieldBytes = MaxEncodedMatch;

class TFieldWriter : public fields::TWalker<TFieldWriter> {
 public:
  explicit TFieldWriter(std::vector<uint8_t>& out) : W(out) {}

  template <class T>
  void Int(const char*, const T& field) {
    if constexpr (std::is_same_v<T, bool>)
      W.U8(field ? 1 : 0);
    else if constexpr (std::is_unsigned_v<T>)
      W.Varint(field);
    else
      W.Zigzag(field);
  }
  template <class T>
  void Int(const char* name, const T& field, const fields::TRange&) {
    Int(name, field);
  }
  void Real(const char*, double v) { W.U64(std::bit_cast<uint64_t>(v)); }
  void Real(const char*, float v) { W.U32(std::bit_cast<uint32_t>(v)); }
  void Text(const char*, std::string_view s) { W.Text(s); }
  void Random(const char*, const TRandom& rng) {
    for (int i = 0; i < 4; ++i) W.U64(rng.StateWord(i));
  }

 private:
  TByteWriter W;
};

// Reads every field back, refusing a value its field cannot hold or, for a field the rules keep
// within a range, one that no play reaches; throws TBytesBad naming the record it was reading.
class TFieldReader : public fields::TWalker<TFieldReader> {
 public:
  explicit TFieldReader(TByteReader& r) : R(r) {}

  template <class T>
  void Int(const char*, T& field) {
    if constexpr (std::is_same_v<T, bool>) {
      const uint8_t b = R.U8();
      if (b > 1) Bad("a flag holds " + std::to_string(b));
      field = b == 1;
    } else if constexpr (std::is_unsigned_v<T>) {
      const uint64_t v = R.Varint();
      if (v > std::numeric_limits<T>::max())
        Bad("the number " + std::to_string(v) + " does not fit its field");
      field = static_cast<T>(v);
    } else {
      const int64_t v = R.Zigzag();
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        Bad("the number " + std::to_string(v) + " does not fit its field");
      field = static_cast<T>(v);
    }
  }
  template <class T>
  void Int(const char* name, T& field, const fields::TRange& range) {
    Int(name, field);
    if (field < range.Low || field > range.High)
      Bad(std::string(range.What) + " of " + std::to_string(field) + " is outside " +
          std::to_string(range.Low) + ".." + std::to_string(range.High));
  }
  void Real(const char*, double& v) { v = std::bit_cast<double>(R.U64()); }
  void Real(const char*, float& v) { v = std::bit_cast<float>(R.U32()); }
  template <std::size_t N>
  void Text(const char*, FixedString<N>& text) {
    const uint64_t n = R.Varint();
    if (n > N) Bad("a text of " + std::to_string(n) + " bytes is longer than its " + std::to_string(N));
    const uint8_t* p = R.Take(static_cast<std::size_t>(n));
    text.Assign(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
  }
  // A generator whose state is all zeros would give 0 for ever: no seed leads there.
  void Random(const char*, TRandom& rng) {
    uint64_t any = 0;
    for (int i = 0; i < 4; ++i) {
      const uint64_t word = R.U64();
      rng.SetStateWord(i, word);
      any |= word;
    }
    if (any == 0) Bad("its state is all zeros");
  }
  void Section(const char* what, long n) {
    What = what;
    Number = n;
  }

  std::string Where() const { return std::string(What) + " " + std::to_string(Number); }
  [[noreturn]] void Bad(const std::string& why) const { throw TBytesBad(why); }

 private:
  TByteReader& R;
  const char* What = "the start";
  long Number = 0;
};

// Scratch for the field bytes, kept by each thread that encodes or decodes, so that doing it
// again allocates nothing.
std::vector<uint8_t>& FieldBytes() {
  thread_local std::vector<uint8_t> bytes;
  return bytes;
}

// The shortcuts that only mirror fields: the wall bits, the pick-up cells, the pools' slot indexes.
void RebuildShortcuts(TMatch& m) {
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) SetWall(m.Map, x, y, m.Map.Tiles[x][y].Wall);
  IndexPickUps(m.Map);
  RebuildSlotIndexes(m);
}

}  // namespace

void EncodeMatch(const TMatch& match, std::vector<uint8_t>& out) {
  std::vector<uint8_t>& bytes = FieldBytes();
  bytes.clear();
  TFieldWriter fields(bytes);
  fields::Match(fields, match);
  out.clear();
  TByteWriter w(out);
  w.U8(MatchFormat);
  w.Varint(bytes.size());
  PackZeroRuns(w, bytes.data(), bytes.size());
}

bool DecodeMatch(const uint8_t* data, std::size_t size, TMatch& out, std::string& why) {
  if (size > MaxEncodedMatch) {
    why = "an encoded match of " + std::to_string(size) + " bytes is longer than " +
          std::to_string(MaxEncodedMatch);
    return false;
  }
  std::vector<uint8_t>& bytes = FieldBytes();
  try {
    TByteReader packed(data, size);
    const uint8_t format = packed.U8();
    if (format != MatchFormat) throw TBytesBad("the match has format " + std::to_string(format));
    const std::size_t length = packed.Count(MaxFieldBytes, "a match of field bytes");
    UnpackZeroRuns(packed, length, bytes, "match");
    if (!packed.AtEnd()) throw TBytesBad(std::to_string(packed.Left()) + " bytes follow the match");
  } catch (const TBytesBad& e) {
    why = e.what();
    return false;
  }
  TByteReader r(bytes.data(), bytes.size());
  TFieldReader reader(r);
  try {
    fields::Match(reader, out);
    if (!r.AtEnd()) throw TBytesBad(std::to_string(r.Left()) + " field bytes are left over");
  } catch (const TBytesBad& e) {
    why = reader.Where() + ": " + e.what();
    return false;
  }
  RebuildShortcuts(out);
  return true;
}

}  // namespace vorlax
