// Numbers and texts in a byte buffer, as the replay files, the match's codec and the network's
// packets write them: little-endian fixed widths, "varint" an unsigned LEB128 number of at most
// 10 bytes, "zigzag" a signed one folded into a varint, a text as its varint length and its bytes;
// and bytes packed as runs of zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

// Bytes that cannot be read: cut short, a number too long or out of range, a packing that passes
// its end.
struct TBytesBad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A text is at most this long. Texts read from the data files are cut to it when written: the
// game uses at most their first 128 bytes.
inline constexpr uint32_t MaxByteText = 16384;

// Appends numbers and texts to a byte buffer.
class TByteWriter {
 public:
  explicit TByteWriter(std::vector<uint8_t>& out) : Out(out) {}
  void U8(uint8_t v) { Out.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void U64(uint64_t v);
  void Varint(uint64_t v);
  void Zigzag(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void Text(std::string_view s);
  // A text from the data files: the first MaxByteText bytes.
  void FileText(std::string_view s) { Text(s.substr(0, MaxByteText)); }
  void Bytes(const uint8_t* p, std::size_t n) { Out.insert(Out.end(), p, p + n); }

 private:
  std::vector<uint8_t>& Out;
};

// Reads numbers and texts from a byte range; reading past its end throws TBytesBad.
class TByteReader {
 public:
  TByteReader(const uint8_t* p, std::size_t n) : P(p), N(n) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  uint64_t U64();
  uint64_t Varint();
  int64_t Zigzag() {
    const uint64_t u = Varint();
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  }
  // A varint that must not exceed `max`.
  uint64_t Count(uint64_t max, const char* what);
  std::string Text(uint32_t max = MaxByteText);
  const uint8_t* Take(std::size_t n);
  std::size_t Left() const { return N - At; }
  bool AtEnd() const { return At == N; }

 private:
  const uint8_t* P;
  std::size_t N;
  std::size_t At = 0;
};

// Bytes packed as runs: a varint count of bytes taken as they stand, those bytes, a varint count
// of zero bytes; repeated until all are written. A long run of zeros costs a byte or two.
void PackZeroRuns(TByteWriter& w, const uint8_t* bytes, std::size_t n);
// Unpacks exactly `size` bytes into `out` (replacing what it held). Throws TBytesBad, naming
// `what`, on a run that passes the end or makes no progress.
void UnpackZeroRuns(TByteReader& r, std::size_t size, std::vector<uint8_t>& out, const char* what);

}  // namespace vorlax
