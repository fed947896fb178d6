// Small pieces our sound and music tools share: mono signals as doubles in -1..1, peak
// normalisation, and 16-bit PCM WAV files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vorlax::audio {

inline constexpr int SampleRate = 44100;
// Every sound and track peaks here: -1 dBFS.
inline const double PeakTarget = std::pow(10.0, -1.0 / 20.0);

using TSignal = std::vector<double>;

inline double Peak(const TSignal& s) {
  double p = 0;
  for (double v : s) p = std::max(p, std::abs(v));
  return p;
}

// Scales the signal so that its largest sample sits at -1 dBFS.
inline void Normalise(TSignal& s) {
  const double p = Peak(s);
  if (p <= 0) return;
  const double g = PeakTarget / p;
  for (double& v : s) v *= g;
}

// 16-bit PCM with rounding; the signal is expected inside -1..1 (anything beyond is held there).
inline int16_t ToPcm(double v) {
  return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// Writes a WAV file of `channels` interleaved channels. False when the file cannot be written.
inline bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int channels,
                     int rate = SampleRate) {
  std::vector<uint8_t> out;
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t dataSize = static_cast<uint32_t>(pcm.size() * 2);
  tag("RIFF");
  put(36 + dataSize, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  put(static_cast<uint32_t>(rate * channels * 2), 4);
  put(static_cast<uint32_t>(channels * 2), 2);
  put(16, 2);
  tag("data");
  put(dataSize, 4);
  for (int16_t v : pcm) put(static_cast<uint16_t>(v), 2);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

inline bool WriteMonoWav(const std::string& path, const TSignal& s) {
  std::vector<int16_t> pcm(s.size());
  std::transform(s.begin(), s.end(), pcm.begin(), ToPcm);
  return WriteWav(path, pcm, 1);
}

}  // namespace vorlax::audio
