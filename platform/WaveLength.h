// The playing length of a WAVE file streamed as music, told from its chunks without reading the
// sound: the format chunk says how many bytes a frame of samples takes and how many frames a
// second plays, the data chunk how many bytes there are. Only what the mixer streams is taken:
// PCM of 8, 16, 24 or 32 bits, floats of 32 or 64 bits, A-law and mu-law of 8 bits, each also
// inside an extensible format chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlax {

struct TWaveLength {
  int64_t DataBytes = 0;  // as the data chunk tells it
  int Rate = 0;           // frames per second
  int FrameBytes = 0;     // channels times the bytes of one sample
  // The length in whole milliseconds, rounded to nearest: the data's bytes over the bytes a second
  // plays, as the mixer counts it (a part frame at the end counts its part).
  int Milliseconds() const;
};

// Nothing when the file cannot be read, is not RIFF WAVE, or has no format or data chunk the mixer
// would stream. Chunks are walked from the first after "WAVE", each right after the one before
// (no pad byte after one of odd length, as the mixer reads them), up to the end of the file or a
// chunk of length 0.
std::optional<TWaveLength> ReadWaveLength(const std::string& path);

}  // namespace vorlax
