/*
 * Keeps handles and start times in place of audio. A stream's position is worked out from the
 * clock whenever it is asked for, so nothing has to be updated between calls. Playing holds the
 * one stream that counts as started, 0 meaning none; starting another takes its place. Loading and
 * opening give 0 until Init has succeeded, and again after Close.
 */
#include "platform/headless/SilentSoundLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/HandleTable.h"
#include "platform/Mp3Length.h"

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

  int StreamOpen(const std::string& path) override {
    if (!Opened) return 0;
    const std::optional<TMp3Length> length = ReadMp3Length(path);
    // A zero length must not get through, because a looping stream's position is a remainder by
    // LengthMs.
    if (!length || length->Milliseconds() <= 0) {
      LastError = "no MP3 frames to play";
      return 0;
    }
    return Streams.Place(TStream{length->Milliseconds(), false, 0});
  }
  bool StreamPlay(int stream) override {
    TStream* s = Stream(stream);
    if (!s) return false;
    // Playing a stream again restarts it from the beginning.
    s->StartedAt = Clock();
    Playing = stream;
    return true;
  }
  void StreamSetLoop(int stream, bool loop) override {
    // StartedAt is left alone, so switching the loop on at 2500 ms of a 1000 ms stream moves its
    // position from 1000 to 500.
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
    // With a length of 3000 and 7500 ms elapsed, a looping stream is at 1500 and a single play
    // stays at 3000.
    return static_cast<int>(s->Loop ? ms % s->LengthMs : std::min<int64_t>(ms, s->LengthMs));
  }
  int StreamGetLengthMs(int stream) override {
    TStream* s = Stream(stream);
    return s ? s->LengthMs : 0;
  }
  bool StreamPlaying(int stream) override {
    TStream* s = Stream(stream);
    // A finished stream remains in Playing, so its end is found by comparing times; at exactly
    // LengthMs it has stopped.
    return s && Playing == stream && (s->Loop || Elapsed(*s) < s->LengthMs);
  }

 private:
  struct TStream {
    int LengthMs = 0;
    bool Loop = false;
    double StartedAt = 0;
  };
  // Every use of a stream's data looks it up here, so a closed library answers as if the handle
  // were unknown.
  TStream* Stream(int handle) { return Opened ? Streams.Find(handle) : nullptr; }
  // Whole milliseconds since the stream started (a clock that went back counts as no time).
  int64_t Elapsed(const TStream& s) const {
    const double ms = (Clock() - s.StartedAt) * 1000.0;
    // The upper bound keeps the value within what llround can return; a NaN from the clock fails
    // both comparisons and also gives 0.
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
