// WAVE files built in tests: any encoding code, channel count, rate and sample size, with the
// data chunk's length told truly or not, an extensible format chunk, and chunks of other kinds
// before the format chunk.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vorlax::test {

struct TWaveSpec {
  uint16_t Encoding = 1;  // 1 PCM, 2 ADPCM, 3 float, 6 A-law, 7 mu-law, 0x55 MPEG layer 3
  uint16_t Channels = 1;
  uint32_t Rate = 22050;
  uint16_t Bits = 16;
  uint32_t Frames = 2205;            // sample frames of data written
  bool Extensible = false;           // a 40-byte format chunk whose sub-format carries the encoding
  int64_t ToldDataBytes = -1;        // the data chunk's length as written in it; -1: the true one
  std::vector<uint8_t> Before = {};  // whole chunks placed between "WAVE" and the format chunk
  std::vector<uint8_t> Data = {};    // the data chunk's bytes; empty: Frames frames of a square wave
};

inline std::vector<uint8_t> WaveBytes(const TWaveSpec& w) {
  std::vector<uint8_t> out;
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint16_t block = static_cast<uint16_t>(w.Channels * (w.Bits / 8));
  std::vector<uint8_t> data = w.Data;
  if (data.empty())
    for (uint32_t i = 0; i < w.Frames * block; ++i) data.push_back((i / 40) % 2 ? 0x40 : 0xC0);
  tag("RIFF");
  put32(0);  // filled in below
  tag("WAVE");
  out.insert(out.end(), w.Before.begin(), w.Before.end());
  tag("fmt ");
  put32(w.Extensible ? 40 : 16);
  put16(w.Extensible ? 0xFFFE : w.Encoding);
  put16(w.Channels);
  put32(w.Rate);
  put32(w.Rate * block);
  put16(block);
  put16(w.Bits);
  if (w.Extensible) {
    put16(22);
    put16(w.Bits);
    put32(0);  // no speaker positions
    put16(w.Encoding);
    for (const uint8_t b :
         {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
      out.push_back(b);
  }
  tag("data");
  put32(static_cast<uint32_t>(w.ToldDataBytes >= 0 ? w.ToldDataBytes : static_cast<int64_t>(data.size())));
  out.insert(out.end(), data.begin(), data.end());
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return out;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vorlax::test
