/*
 * Writes numbers, texts and zero-packed bytes at the end of a buffer and reads them back in the
 * same order, low byte first. Every read goes through Take, which checks the bytes left and moves
 * the position, so a short buffer ends in TBytesBad and not in a read past its end. The bytes
 * carry no type marks, so a reader must make the calls that mirror the writer's.
 */
#include "platform/ByteStream.h"

#include <algorithm>

namespace vorlax {

void TByteWriter::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}

void TByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void TByteWriter::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void TByteWriter::Varint(uint64_t v) {
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 gives 0xAC, 0x02.
  while (v >= 0x80) {
    U8(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  U8(static_cast<uint8_t>(v));
}

void TByteWriter::Text(std::string_view s) {
  Varint(s.size());
  Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

const uint8_t* TByteReader::Take(std::size_t n) {
  // Compared with what is left, since At + n could wrap for a huge n.
  if (n > Left()) throw TBytesBad("a record ends inside one of its fields");
  const uint8_t* p = P + At;
  At += n;
  return p;
}

uint8_t TByteReader::U8() { return *Take(1); }

uint16_t TByteReader::U16() {
  const uint8_t* p = Take(2);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t TByteReader::U32() {
  const uint8_t* p = Take(4);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

uint64_t TByteReader::U64() {
  const uint8_t* p = Take(8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

uint64_t TByteReader::Varint() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const uint8_t b = U8();
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  throw TBytesBad("a number in a record is too long");
}

uint64_t TByteReader::Count(uint64_t max, const char* what) {
  const uint64_t v = Varint();
  if (v > max) throw TBytesBad(std::string(what) + " " + std::to_string(v) + " is out of range");
  return v;
}

std::string TByteReader::Text(uint32_t max) {
  // Left() is taken before the length itself is read, so it is a loose bound; Take makes the exact
  // check before the string is built.
  const std::size_t n = Count(std::min<uint64_t>(max, Left()), "a text of length");
  const uint8_t* p = Take(n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Zero runs shorter than this stay inside the literal run: splitting there would cost more.
constexpr std::size_t MinZeroRun = 3;

void PackZeroRuns(TByteWriter& w, const uint8_t* bytes, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // Literal bytes up to the next zero run worth its own count (or the end).
    std::size_t lit = i;
    while (lit < n) {
      if (bytes[lit] == 0) {
        std::size_t z = lit;
        while (z < n && bytes[z] == 0) ++z;
        // Zeros that reach the end are split off however few, as no literal run has to follow
        // them: 5 0 0 7 0 packs as 4, then 5 0 0 7, then 1.
        if (z - lit >= MinZeroRun || z == n) break;
        lit = z;
      } else {
        ++lit;
      }
    }
    w.Varint(lit - i);
    w.Bytes(bytes + i, lit - i);
    std::size_t z = lit;
    while (z < n && bytes[z] == 0) ++z;
    w.Varint(z - lit);
    i = z;
  }
}

void UnpackZeroRuns(TByteReader& r, std::size_t size, std::vector<uint8_t>& out, const char* what) {
  const std::string literalRun = std::string("a ") + what + "'s literal run of";
  const std::string zeroRun = std::string("a ") + what + "'s zero run of";
  out.clear();
  out.reserve(size);
  while (out.size() < size) {
    const std::size_t lit = r.Count(size - out.size(), literalRun.c_str());
    const uint8_t* p = r.Take(lit);
    out.insert(out.end(), p, p + lit);
    const std::size_t zeros = r.Count(size - out.size(), zeroRun.c_str());
    // Two zero counts add nothing to out, so the loop would never end.
    if (lit == 0 && zeros == 0) throw TBytesBad(std::string("a packed ") + what + " makes no progress");
    out.resize(out.size() + zeros, 0);
  }
}

}  // namespace vorlax
