// Sound through SDL2_mixer: samples on the mixer's channels, one music track streamed from its
// file. Handles are positions in our own tables plus one, so 0 always means "none". A freed entry
// is given to the next load, so the tables never grow beyond what is loaded at once.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
    for (Mix_Chunk*& c : Samples) {
      if (c) Mix_FreeChunk(c);
      c = nullptr;
    }
    for (TStream& s : Streams) {
      if (s.Music) Mix_FreeMusic(s.Music);
      s.Music = nullptr;
    }
    Samples.clear();
    Streams.clear();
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
    return Place(Samples, chunk);
  }

  void SampleFree(int sample) override {
    if (Mix_Chunk** c = Sample(sample)) {
      Mix_FreeChunk(*c);  // also stops the channels playing it
      *c = nullptr;
      TrimFreed(Samples);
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

  int StreamOpen(const std::string& path) override {
    if (!Opened) return 0;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
      LastError = Mix_GetError();
      return 0;
    }
    return Place(Streams, TStream{music, false});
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
      *s = TStream();
      if (Playing == stream) Playing = 0;
      TrimFreed(Streams);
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
  static bool Empty(Mix_Chunk* c) { return c == nullptr; }
  static bool Empty(const TStream& s) { return s.Music == nullptr; }
  // Puts `item` into the lowest free entry of `table` (or a new one at its end); returns its handle.
  template <typename T>
  static int Place(std::vector<T>& table, T item) {
    auto free = std::find_if(table.begin(), table.end(), [](const T& e) { return Empty(e); });
    if (free == table.end()) free = table.insert(table.end(), T());
    *free = item;
    return static_cast<int>(free - table.begin()) + 1;
  }
  // Drops the free entries at the end of `table`, so that nothing is kept for a freed handle.
  template <typename T>
  static void TrimFreed(std::vector<T>& table) {
    while (!table.empty() && Empty(table.back())) table.pop_back();
  }

  Mix_Chunk** Sample(int handle) {
    if (!Opened || handle <= 0 || handle > static_cast<int>(Samples.size()) || !Samples[handle - 1])
      return nullptr;
    return &Samples[handle - 1];
  }
  TStream* Stream(int handle) {
    if (!Opened || handle <= 0 || handle > static_cast<int>(Streams.size()) || !Streams[handle - 1].Music)
      return nullptr;
    return &Streams[handle - 1];
  }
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
  std::vector<Mix_Chunk*> Samples;
  std::vector<TStream> Streams;
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeMixerSoundLibrary() { return std::make_unique<MixerSoundLibrary>(); }

}  // namespace vorlax
