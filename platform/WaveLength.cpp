/*
 * Works out how long a WAVE file plays from its chunks, stepping over the samples themselves.
 * ReadWaveLength takes the frame size and rate from one chunk and the byte count from another, in
 * whichever order they come, and returns a value only with a rate and frame size above zero.
 * Milliseconds then divides by those two.
 */
#include "platform/WaveLength.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace vorlax {

namespace {

constexpr uint16_t Pcm = 1, Float = 3, ALaw = 6, MuLaw = 7, Extensible = 0xFFFE;

// Goes from the last byte down, so the first ends up lowest: the bytes 44 AC (hex) give 0xAC44,
// 44100.
uint32_t Little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Whether the mixer streams samples of this encoding and size.
bool Streamable(uint16_t encoding, int bits) {
  switch (encoding) {
    case Pcm:
      return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case Float:
      return bits == 32 || bits == 64;
    case ALaw:
    case MuLaw:
      return bits == 8;
    default:
      return false;
  }
}

}  // namespace

int TWaveLength::Milliseconds() const {
  if (DataBytes <= 0 || Rate <= 0 || FrameBytes <= 0) return 0;
  // With 44100 frames of 4 bytes a second, 88200 bytes give 500 ms.
  const double ms =
      std::nearbyint(static_cast<double>(DataBytes) * 1000.0 / (static_cast<double>(Rate) * FrameBytes));
  // A low rate with a large byte count can pass what an int holds, so the cap comes before the
  // cast.
  return ms > 2.0e9 ? 2000000000 : static_cast<int>(ms);
}

std::optional<TWaveLength> ReadWaveLength(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<uint8_t, 12> riff{};
  if (!file.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
  if (std::string(riff.begin(), riff.begin() + 4) != "RIFF" ||
      std::string(riff.begin() + 8, riff.end()) != "WAVE")
    return std::nullopt;
  TWaveLength out;
  bool format = false, data = false;
  for (;;) {
    std::array<uint8_t, 8> head{};
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) break;
    const std::string id(head.begin(), head.begin() + 4);
    const uint32_t length = Little(&head[4], 4);
    if (length == 0) break;
    // Fixed before the body is read, because reading the format moves the file position.
    const std::streamoff next = static_cast<std::streamoff>(file.tellg()) + length;
    if (id == "fmt ") {
      // The encoding, channels, rate and sample size; an extensible chunk names its encoding in
      // the first two bytes of its sub-format.
      std::array<uint8_t, 40> f{};
      if (length < 16) return std::nullopt;
      // An 18-byte chunk is read as its first 16 bytes; the sub-format needs all 40.
      const std::size_t want = length >= f.size() ? f.size() : 16;
      if (!file.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(want)))
        return std::nullopt;
      uint16_t encoding = static_cast<uint16_t>(Little(&f[0], 2));
      if (encoding == Extensible) {
        if (want < f.size()) return std::nullopt;
        encoding = static_cast<uint16_t>(Little(&f[24], 2));
      }
      const int channels = static_cast<int>(Little(&f[2], 2));
      const int bits = static_cast<int>(Little(&f[14], 2));
      if (!Streamable(encoding, bits)) return std::nullopt;
      // A rate above INT32_MAX would not fit the int.
      out.Rate = static_cast<int>(std::min<uint32_t>(Little(&f[4], 4), INT32_MAX));
      out.FrameBytes = channels * (bits / 8);
      format = true;
    } else if (id == "data") {
      out.DataBytes = length;
      data = true;
    }
    file.seekg(next);
  }
  // No channels makes a frame of 0 bytes, which is turned down here.
  if (!format || !data || out.Rate <= 0 || out.FrameBytes <= 0) return std::nullopt;
  return out;
}

}  // namespace vorlax
