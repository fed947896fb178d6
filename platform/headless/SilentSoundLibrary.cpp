#include "platform/headless/SilentSoundLibrary.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/HandleTable.h"
#include "platform/Mp3Length.h"
#include "platform/WaveLength.h"

namespace vorlax {

namespace {

class SilentSoundLibrary final : public SoundLibrary {
 public:
  explicit SilentSoundLibrary(std::function<double()> clock) : Clock(std::move(clock)) {
    if (!Clock)
      Clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      };
  }

  bool Init(int mixRate, int channels) override {
    if (mixRate <= 0 || channels <= 0) {
      LastError = "invalid mix rate or channel count";
      return false;
    }
    Opened = true;
    return true;
  }
  void Close() override {
    Samples.FreeAll([](bool) {});
    Streams.FreeAll([](const TStream&) {});
    Playing = 0;
    Opened = false;
  }
  std::string ErrorText() const override { return LastError; }

  int SampleLoad(const std::string& path) override {
    if (!Opened) return 0;
    // Only the first 12 bytes are examined: "RIFF", four bytes of size that are ignored, then
    // "WAVE". A file shorter than that is reported as not being a WAVE file.
    std::ifstream file(path, std::ios::binary);
    char head[12] = {};
    if (!file.read(head, sizeof head) || std::string(head, 4) != "RIFF" ||
        std::string(head + 8, 4) != "WAVE") {
      LastError = file.is_open() ? "not a WAVE file" : "cannot open the file";
      return 0;
    }
    // The stored value carries no information; the handle is all a caller needs, since PlaySound
    // does nothing.
    return Samples.Place(true);
  }
  void SampleFree(int sample) override { Samples.Free(sample); }
  void PlaySound(int, int) override {}
  void SetVolume(int, int) override {}
  void SetMusicVolume(int) override {}

  // The mixer picks the decoder by the file's name: a name ending in .wav is read as a WAVE file
  // by its header, any other (the game's tracks are .mp3) as MP3 frames, so a WAVE file named
  // .mp3 is refused by both and an MP3 stream in a RIFF wrapper plays as MP3.
  int StreamOpen(const std::string& path) override {
    if (!Opened) return 0;
    int ms = 0;
    if (NamedWave(path)) {
      const std::optional<TWaveLength> length = ReadWaveLength(path);
      ms = length ? length->Milliseconds() : 0;
      if (ms <= 0) LastError = "no WAVE sound the mixer streams";
    } else {
      const std::optional<TMp3Length> length = ReadMp3Length(path);
      ms = length ? length->Milliseconds() : 0;
      if (ms <= 0) LastError = "no MP3 frames to play";
    }
    return ms > 0 ? Streams.Place(TStream{ms, false, 0}) : 0;
  }
  bool StreamPlay(int stream) override {
    TStream* s = Stream(stream);
    if (!s) return false;
    s->StartedAt = Clock();
    Playing = stream;
    return true;
  }
  void StreamSetLoop(int stream, bool loop) override {
    if (TStream* s = Stream(stream)) s->Loop = loop;
  }
  void StreamClose(int stream) override {
    Streams.Free(stream);
    if (Playing == stream) Playing = 0;
  }
  // Since it started, on the clock: round and round when it loops, else up to its end.
  int StreamGetTimeMs(int stream) override {
    TStream* s = Stream(stream);
    if (!s || Playing != stream) return 0;
    const int64_t ms = Elapsed(*s);
    return static_cast<int>(s->Loop ? ms % s->LengthMs : std::min<int64_t>(ms, s->LengthMs));
  }
  int StreamGetLengthMs(int stream) override {
    TStream* s = Stream(stream);
    return s ? s->LengthMs : 0;
  }
  bool StreamPlaying(int stream) override {
    TStream* s = Stream(stream);
    return s && Playing == stream && (s->Loop || Elapsed(*s) < s->LengthMs);
  }

 private:
  struct TStream {
    int LengthMs = 0;
    bool Loop = false;
    double StartedAt = 0;
  };
  TStream* Stream(int handle) { return Opened ? Streams.Find(handle) : nullptr; }
  static bool NamedWave(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".wav";
  }
  // Whole milliseconds since the stream started (a clock that went back counts as no time).
  int64_t Elapsed(const TStream& s) const {
    const double ms = (Clock() - s.StartedAt) * 1000.0;
    return ms > 0 && ms < 9.0e15 ? std::llround(ms) : 0;
  }

  std::function<double()> Clock;
  bool Opened = false;
  int Playing = 0;
  std::string LastError;
  THandleTable<bool> Samples;
  THandleTable<TStream> Streams;
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeSilentSoundLibrary(std::function<double()> clock) {
  return std::make_unique<SilentSoundLibrary>(std::move(clock));
}

}  // namespace vorlax
