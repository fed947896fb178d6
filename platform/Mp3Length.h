// The playing length of an MP3 file, told from its frame headers without decoding any sound:
// from the Xing/Info header that encoders put into the first frame (with the LAME tag's encoder
// delay and padding taken off, as a gapless player plays it), from a VBRI header, or else by
// walking the frames from the first to the last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlax {

struct TMp3Length {
  int64_t Samples = 0;  // per channel
  int SampleRate = 0;   // samples per second
  // The length in whole milliseconds, rounded to nearest.
  int Milliseconds() const;
};

// Nothing when the file cannot be read or holds no MPEG audio frame within its first 64 KB after
// an ID3v2 tag (two frames in a row are needed to trust a header found past junk).
std::optional<TMp3Length> ReadMp3Length(const std::string& path);

}  // namespace vorlax
