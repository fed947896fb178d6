// The sound library: samples played on numbered channels and one streamed music track. The SDL2_mixer
// backend plays them; tests put a recording library in its place.
#pragma once

#include <memory>
#include <string>

namespace vorlax {

class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;
  // Opens the audio device, mixing at `mixRate` per second on `channels` sample channels numbered
  // 0 .. channels - 1. False when there is no device: every later call then does nothing.
  virtual bool Init(int mixRate, int channels) = 0;
  // Stops everything, frees what is still loaded and closes the device; safe to call twice.
  virtual void Close() = 0;
  // The library's own words for its last failure, for a message.
  virtual std::string ErrorText() const = 0;

  // Sample and stream handles are > 0; 0 means the file did not load and names nothing. A freed
  // sample's or closed stream's handle names nothing until a later load is given it again.
  virtual int SampleLoad(const std::string& path) = 0;
  virtual void SampleFree(int sample) = 0;
  // Plays a sample once on the given channel, cutting off whatever that channel was playing; an
  // invalid sample or channel plays nothing.
  virtual void PlaySound(int channel, int sample) = 0;
  // Volume of one channel, 0..255.
  virtual void SetVolume(int channel, int volume0to255) = 0;
  // Volume of the music, 0..255 (255: full, as it starts): the track playing and every later one.
  virtual void SetMusicVolume(int volume0to255) = 0;

  // Music is streamed from its file, never loaded whole. One stream plays at a time.
  virtual int StreamOpen(const std::string& path) = 0;
  // Starts the stream from its beginning (replacing any other); it plays once unless looped.
  virtual bool StreamPlay(int stream) = 0;
  // Whether the stream starts over when it reaches its end; may be changed while it plays.
  virtual void StreamSetLoop(int stream, bool loop) = 0;
  // Stops the stream if it plays and frees it; its handle names nothing afterwards.
  virtual void StreamClose(int stream) = 0;
  // Position and length in milliseconds; 0 for a handle that names nothing, and a length of 0
  // also when the library cannot tell it.
  virtual int StreamGetTimeMs(int stream) = 0;
  virtual int StreamGetLengthMs(int stream) = 0;
  // Whether the stream is playing: false once a stream that does not loop has reached its end,
  // and for a handle that names nothing.
  virtual bool StreamPlaying(int stream) = 0;
};

}  // namespace vorlax
