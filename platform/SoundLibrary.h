// The sound library: samples on numbered channels and one streamed music track. The SDL2_mixer
// backend plays them; the silent backend accepts every call and plays nothing.
#pragma once

#include <memory>
#include <string>

namespace vorlax {

class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;
  virtual bool Init(int mixRate, int maxChannels) = 0;
  virtual void Close() = 0;
  // Sample handles and stream handles are > 0; 0 means failure.
  virtual int SampleLoad(const std::string& path) = 0;
  virtual void SampleFree(int sample) = 0;
  // Plays a sample on a free channel; returns the channel or -1.
  virtual int PlaySound(int sample) = 0;
  virtual void SetVolume(int channel, int volume0to255) = 0;
  virtual int StreamOpen(const std::string& path) = 0;
  virtual bool StreamPlay(int stream) = 0;
  virtual void StreamClose(int stream) = 0;
  virtual int StreamGetTimeMs(int stream) = 0;
  virtual int StreamGetLengthMs(int stream) = 0;
};

std::unique_ptr<SoundLibrary> MakeSilentSoundLibrary();

}  // namespace vorlax
