// Sound through SDL2_mixer: samples on the mixer's channels, one music track streamed from its
// file. Handles name entries of our own tables (0 always means "none").
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/HandleTable.h"
#include "platform/SoundLibrary.h"
#include "platform/sdl/SdlPlatform.h"

namespace vorlax {

namespace {

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA writes a screenful of lines to standard error while SDL
// probes it; the game says in one line itself that it plays without sound. So while the device
// opens, ALSA's messages are dropped (when SDL's ALSA library is there at all), then restored.
class TQuietAlsa {
 public:
  using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
  TQuietAlsa() {
    Library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (Library)
      SetHandler = reinterpret_cast<int (*)(THandler)>(dlsym(Library, "snd_lib_error_set_handler"));
    if (SetHandler) SetHandler(IgnoreAlsaMessage);
  }
  ~TQuietAlsa() {
    if (SetHandler) SetHandler(nullptr);  // ALSA's own handler again
    if (Library) dlclose(Library);
  }
  TQuietAlsa(const TQuietAlsa&) = delete;
  TQuietAlsa& operator=(const TQuietAlsa&) = delete;

 private:
  void* Library = nullptr;
  int (*SetHandler)(THandler) = nullptr;
};

class MixerSoundLibrary final : public SoundLibrary {
 public:
  ~MixerSoundLibrary() override { Close(); }

  bool Init(int mixRate, int channels) override {
    if (Opened) return true;
    if (mixRate <= 0 || channels <= 0) {
      LastError = "invalid mix rate or channel count";
      return false;
    }
    TQuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LastError = SDL_GetError();
      return false;
    }
    if (Mix_OpenAudio(mixRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      LastError = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    ChannelCount = Mix_AllocateChannels(channels);
    Opened = true;
    return true;
  }

  void Close() override {
    if (!Opened) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Samples.FreeAll([](Mix_Chunk* c) { Mix_FreeChunk(c); });
    Streams.FreeAll([](const TStream& s) { Mix_FreeMusic(s.Music); });
    Playing = 0;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Opened = false;
  }

  std::string ErrorText() const override { return LastError; }

  int SampleLoad(const std::string& path) override {
    if (!Opened) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      LastError = Mix_GetError();
      return 0;
    }
    return Samples.Place(chunk);
  }

  void SampleFree(int sample) override {
    if (Mix_Chunk** c = Sample(sample)) {
      Mix_FreeChunk(*c);  // also stops the channels playing it
      Samples.Free(sample);
    }
  }

  // A chunk started on a channel that still plays halts the previous one there.
  void PlaySound(int channel, int sample) override {
    Mix_Chunk** c = Sample(sample);
    if (!c || !ValidChannel(channel)) return;
    Mix_PlayChannel(channel, *c, 0);
  }

  // The game's volumes run 0..255, the mixer's 0..128.
  void SetVolume(int channel, int volume0to255) override {
    if (!ValidChannel(channel)) return;
    Mix_Volume(channel, std::clamp(volume0to255, 0, 255) * MIX_MAX_VOLUME / 255);
  }

  void SetMusicVolume(int volume0to255) override {
    if (Opened) Mix_VolumeMusic(std::clamp(volume0to255, 0, 255) * MIX_MAX_VOLUME / 255);
  }

  int StreamOpen(const std::string& path) override {
    if (!Opened) return 0;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
      LastError = Mix_GetError();
      return 0;
    }
    return Streams.Place(TStream{music, false});
  }

  bool StreamPlay(int stream) override {
    TStream* s = Stream(stream);
    if (!s || Mix_PlayMusic(s->Music, s->Loop ? -1 : 0) != 0) return false;
    Playing = stream;
    return true;
  }

  // The mixer takes the loop count only when a track starts: a track that plays is started again
  // where it is with the new count (right after StreamPlay that is its silent first moment).
  void StreamSetLoop(int stream, bool loop) override {
    TStream* s = Stream(stream);
    if (!s || s->Loop == loop) return;
    s->Loop = loop;
    if (Playing != stream || !Mix_PlayingMusic()) return;
    const double at = Mix_GetMusicPosition(s->Music);
    if (Mix_PlayMusic(s->Music, loop ? -1 : 0) == 0 && at > 0) Mix_SetMusicPosition(at);
  }

  void StreamClose(int stream) override {
    if (TStream* s = Stream(stream)) {
      Mix_FreeMusic(s->Music);  // halts it first when it is the one playing
      Streams.Free(stream);
      if (Playing == stream) Playing = 0;
    }
  }

  int StreamGetTimeMs(int stream) override {
    TStream* s = Stream(stream);
    return s ? Milliseconds(Mix_GetMusicPosition(s->Music)) : 0;
  }

  int StreamGetLengthMs(int stream) override {
    TStream* s = Stream(stream);
    return s ? Milliseconds(Mix_MusicDuration(s->Music)) : 0;
  }

  bool StreamPlaying(int stream) override {
    return Stream(stream) && Playing == stream && Mix_PlayingMusic() != 0;
  }

 private:
  struct TStream {
    Mix_Music* Music = nullptr;
    bool Loop = false;
  };
  Mix_Chunk** Sample(int handle) { return Opened ? Samples.Find(handle) : nullptr; }
  TStream* Stream(int handle) { return Opened ? Streams.Find(handle) : nullptr; }
  bool ValidChannel(int channel) const { return Opened && channel >= 0 && channel < ChannelCount; }
  // Seconds as the mixer reports them (negative when it cannot tell) to milliseconds.
  static int Milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds > 2.0e6) return 2000000000;
    return static_cast<int>(std::nearbyint(seconds * 1000.0));
  }

  bool Opened = false;
  int ChannelCount = 0;
  int Playing = 0;  // the stream started last, 0 when none
  std::string LastError;
  THandleTable<Mix_Chunk*> Samples;
  THandleTable<TStream> Streams;
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeMixerSoundLibrary() { return std::make_unique<MixerSoundLibrary>(); }

}  // namespace vorlax
