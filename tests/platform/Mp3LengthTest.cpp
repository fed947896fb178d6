// The length of an MP3 file from its frame headers, on small files made here: plain frames walked,
// Xing/Info, LAME and VBRI headers, an ID3v2 tag in front, junk before the first frame, a tag at
// the end, other MPEG versions and layers, and files that hold no frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Mp3Length.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Frame headers (after the 0xFF sync byte) and their frames' sizes and samples.
struct TKind {
  uint8_t B1, B2, B3;
  int Bytes, Samples;
};
constexpr TKind Mpeg1L3{0xFB, 0x90, 0x64, 417, 1152};        // 128 kbit/s, 44.1 kHz, joint stereo
constexpr TKind Mpeg1L3Padded{0xFB, 0x92, 0x64, 418, 1152};  // the same with a padding byte
constexpr TKind Mpeg2L3{0xF3, 0x80, 0xC4, 208, 576};         // 64 kbit/s, 22.05 kHz, mono
constexpr TKind Mpeg1L1{0xFF, 0x10, 0x64, 32, 384};          // 32 kbit/s, 44.1 kHz

Bytes Frames(const TKind& k, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(k.Bytes), 0);
    out[at] = 0xFF, out[at + 1] = k.B1, out[at + 2] = k.B2, out[at + 3] = k.B3;
  }
  return out;
}
void Put(Bytes& b, std::size_t at, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<uint8_t>(text[i]);
}
void Put32(Bytes& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// One MPEG-1 layer III frame holding a Xing (or Info) header with the given flags; with the frame
// count flag it counts `frames`, and a LAME tag follows with the encoder delay and padding.
Bytes XingFrame(const char* tag, uint32_t flags, uint32_t frames, int delay, int padding) {
  Bytes f = Frames(Mpeg1L3, 1);
  Put(f, 36, tag);
  Put32(f, 40, flags);
  std::size_t at = 44;
  if (flags & 1) Put32(f, at, frames), at += 4;
  at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
  Put(f, at, "LAME3.100");
  f[at + 21] = static_cast<uint8_t>(delay >> 4);
  f[at + 22] = static_cast<uint8_t>(((delay & 15) << 4) | (padding >> 8));
  f[at + 23] = static_cast<uint8_t>(padding & 255);
  return f;
}
Bytes VbriFrame(uint32_t frames) {
  Bytes f = Frames(Mpeg1L3, 1);
  Put(f, 36, "VBRI");
  Put32(f, 50, frames);
  return f;
}
Bytes Id3v2(int size) {
  Bytes t = {'I', 'D', '3', 3, 0, 0, 0, 0, static_cast<uint8_t>(size >> 7), static_cast<uint8_t>(size & 127)};
  t.resize(10 + static_cast<std::size_t>(size), 0);
  // A frame header inside the tag must not be taken for the first frame.
  t[40] = 0xFF, t[41] = Mpeg2L3.B1, t[42] = Mpeg2L3.B2, t[43] = Mpeg2L3.B3;
  return t;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Mp3Length, FromTheFrameHeaders) {
  Bytes id3v1 = Text("TAG");
  id3v1.resize(128, 'x');
  Bytes falseSync = Frames(Mpeg1L3, 1);
  falseSync.resize(500, 0);  // a frame header whose frame is not followed by another
  struct TCase {
    const char* Name;
    Bytes File;
    int64_t Samples;
    int Rate;
  };
  const TCase cases[] = {
      {"plain frames, walked", Frames(Mpeg1L3, 10), 10 * 1152, 44100},
      {"padded and unpadded frames", Frames(Mpeg1L3Padded, 3) + Frames(Mpeg1L3, 4), 7 * 1152, 44100},
      {"an ID3v2 tag in front", Id3v2(300) + Frames(Mpeg1L3, 5), 5 * 1152, 44100},
      {"a tag at the end", Frames(Mpeg1L3, 6) + id3v1, 6 * 1152, 44100},
      {"junk before the first frame", falseSync + Frames(Mpeg1L3, 4), 4 * 1152, 44100},
      {"MPEG-2 layer III", Frames(Mpeg2L3, 8), 8 * 576, 22050},
      {"MPEG-1 layer I", Frames(Mpeg1L1, 9), 9 * 384, 44100},
      // A counted header is trusted over the frames present; LAME's delay and padding come off.
      {"Xing with a count and a LAME tag", XingFrame("Xing", 1, 100, 576, 1000) + Frames(Mpeg1L3, 3),
       100 * 1152 - 1576, 44100},
      {"Info with every field", XingFrame("Info", 15, 2504, 576, 1467) + Frames(Mpeg1L3, 3),
       2504 * 1152 - 2043, 44100},
      {"Info without a count: the frames after it", XingFrame("Info", 0, 0, 0, 0) + Frames(Mpeg1L3, 7),
       7 * 1152, 44100},
      {"VBRI", VbriFrame(50) + Frames(Mpeg1L3, 2), 50 * 1152, 44100},
  };
  const fs::path path = fs::temp_directory_path() / ("vorlax_mp3_" + std::to_string(::getpid()) + ".mp3");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.File.data()), static_cast<std::streamsize>(c.File.size()));
    const std::optional<TMp3Length> got = ReadMp3Length(path.string());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->Samples, c.Samples);
    EXPECT_EQ(got->SampleRate, c.Rate);
    EXPECT_EQ(got->Milliseconds(), static_cast<int>(std::nearbyint(c.Samples * 1000.0 / c.Rate)));
  }
  fs::remove(path);
}

TEST(Mp3Length, NothingWithoutFrames) {
  Bytes farJunk(70 * 1024, 0);
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"an ID3v2 tag alone", Id3v2(100)},
      {"text", Text("this is not music at all, just words in a file")},
      {"a RIFF file", Text("RIFF\x24\0\0\0WAVEfmt ")},
      {"frames beyond the search span", farJunk + Frames(Mpeg1L3, 3)},
      {"a bad bitrate", Bytes{0xFF, 0xFB, 0xF0, 0x64, 0, 0, 0, 0}},
      {"a lone header cut short", Bytes{0xFF, 0xFB, 0x90}},
  };
  const fs::path path =
      fs::temp_directory_path() / ("vorlax_mp3_none_" + std::to_string(::getpid()) + ".mp3");
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_FALSE(ReadMp3Length(path.string()).has_value());
  }
  fs::remove(path);
  EXPECT_FALSE(ReadMp3Length(path.string()).has_value());  // no such file
}

}  // namespace
}  // namespace vorlax
