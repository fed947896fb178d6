// A WAVE file's length from its chunks, worked out by hand: the data's bytes over the bytes a
// second plays; and the files the mixer would not stream, refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/WaveLength.h"
#include "support/TempDir.h"
#include "support/WaveFile.h"

namespace vorlax {
namespace {

TEST(WaveLength, FromTheFormatAndDataChunks) {
  test::TempDir dir;
  const std::string path = dir / "track.wav";
  const std::vector<uint8_t> tiny = {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'a', 'b'};
  const std::vector<uint8_t> odd = {'L', 'I', 'S', 'T', 1, 0, 0, 0, 'a', 0};
  struct TCase {
    const char* Name;
    test::TWaveSpec Wave;
    int64_t Bytes;  // -1: refused
    int Rate, FrameBytes, Ms;
  };
  const TCase cases[] = {
      {"16-bit mono", {}, 4410, 22050, 2, 100},
      {"8-bit stereo", {.Channels = 2, .Rate = 8000, .Bits = 8, .Frames = 12}, 24, 8000, 2, 2},  // 1.5 ms: to
                                                                                                 // 2
      {"24-bit stereo", {.Channels = 2, .Rate = 48000, .Bits = 24, .Frames = 480}, 2880, 48000, 6, 10},
      {"64-bit float", {.Encoding = 3, .Rate = 1000, .Bits = 64, .Frames = 5}, 40, 1000, 8, 5},
      {"mu-law", {.Encoding = 7, .Rate = 8000, .Bits = 8, .Frames = 8004}, 8004, 8000, 1, 1000},  // 1000.5:
                                                                                                  // to even
      {"extensible A-law",
       {.Encoding = 6, .Rate = 8000, .Bits = 8, .Frames = 8012, .Extensible = true},
       8012,
       8000,
       1,
       1002},  // 1001.5: to even
      {"data told longer than the file", {.ToldDataBytes = 44100}, 44100, 22050, 2, 1000},
      {"a chunk before the format", {.Before = tiny}, 4410, 22050, 2, 100},
      {"half a frame at the end", {.Rate = 1000, .Data = {1, 2, 3, 4, 5, 6, 7}}, 7, 1000, 2, 4},  // 3.5 ms:
                                                                                                  // to even
      // An odd chunk is followed at once by the next, as the mixer reads it: here a pad byte stands
      // where the format chunk is looked for.
      {"an odd chunk with a pad byte", {.Before = odd}, -1, 0, 0, 0},
      {"data told as 0 bytes", {.ToldDataBytes = 0}, -1, 0, 0, 0},
      {"ADPCM", {.Encoding = 2, .Bits = 4}, -1, 0, 0, 0},
      {"MP3 inside", {.Encoding = 0x55, .Bits = 0}, -1, 0, 0, 0},
      {"16-bit float", {.Encoding = 3}, -1, 0, 0, 0},
      {"20-bit PCM", {.Bits = 20}, -1, 0, 0, 0},
      {"no channels", {.Channels = 0, .Data = {1, 2, 3, 4}}, -1, 0, 0, 0},
      {"rate 0", {.Rate = 0}, -1, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::WriteBytes(path, test::WaveBytes(c.Wave));
    const std::optional<TWaveLength> got = ReadWaveLength(path);
    ASSERT_EQ(got.has_value(), c.Bytes >= 0);
    if (!got) continue;
    EXPECT_EQ(got->DataBytes, c.Bytes);
    EXPECT_EQ(got->Rate, c.Rate);
    EXPECT_EQ(got->FrameBytes, c.FrameBytes);
    EXPECT_EQ(got->Milliseconds(), c.Ms);
  }
}

// Files that are not whole enough to tell a length.
TEST(WaveLength, NothingFromWhatIsNotAWaveFile) {
  test::TempDir dir;
  const std::vector<uint8_t> whole = test::WaveBytes({});
  const std::string path = dir / "track.wav";
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  std::vector<uint8_t> notWave = whole, shortFormat = whole,
                       shortExtensible = test::WaveBytes({.Extensible = true});
  notWave[8] = 'X';
  shortFormat[16] = 14;      // a format chunk of 14 bytes
  shortExtensible[16] = 18;  // an extensible one without its sub-format
  const TCase cases[] = {
      {"empty", {}},
      {"RIFF alone", {'R', 'I', 'F', 'F'}},
      {"not WAVE", notWave},
      {"a short format chunk", shortFormat},
      {"an extensible format without its sub-format", shortExtensible},
      {"cut before the data chunk", std::vector<uint8_t>(whole.begin(), whole.begin() + 36)},
      {"no format chunk",
       {'R', 'I', 'F', 'F', 14, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 2, 0, 0, 0, 1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::WriteBytes(path, c.Bytes);
    EXPECT_FALSE(ReadWaveLength(path).has_value());
  }
  EXPECT_FALSE(ReadWaveLength(dir / "missing.wav").has_value());
}

}  // namespace
}  // namespace vorlax
