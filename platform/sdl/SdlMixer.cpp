// Sound through SDL2_mixer: samples on the mixer's channels, one music track streamed from its
// file. Handles are positions in our own tables plus one, so 0 always means "none".
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/SoundLibrary.h"
#include "platform/sdl/SdlPlatform.h"

namespace vorlax {

namespace {

class MixerSoundLibrary final : public SoundLibrary {
 public:
  ~MixerSoundLibrary() override { Close(); }

  bool Init(int mixRate, int maxChannels) override {
    if (Opened) return true;
    if (mixRate <= 0 || maxChannels <= 0) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(mixRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(maxChannels);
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
    for (Mix_Music*& m : Streams) {
      if (m) Mix_FreeMusic(m);
      m = nullptr;
    }
    Samples.clear();
    Streams.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Opened = false;
  }

  int SampleLoad(const std::string& path) override {
    if (!Opened) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return 0;
    Samples.push_back(chunk);
    return static_cast<int>(Samples.size());
  }

  void SampleFree(int sample) override {
    if (Mix_Chunk** c = Slot(Samples, sample)) {
      Mix_FreeChunk(*c);  // also stops the channels playing it
      *c = nullptr;
    }
  }

  int PlaySound(int sample) override {
    Mix_Chunk** c = Slot(Samples, sample);
    if (!c) return -1;
    return Mix_PlayChannel(-1, *c, 0);
  }

  // The game's volumes run 0..255, the mixer's 0..128.
  void SetVolume(int channel, int volume0to255) override {
    if (!Opened || channel < 0 || channel >= Mix_AllocateChannels(-1)) return;
    Mix_Volume(channel, std::clamp(volume0to255, 0, 255) * MIX_MAX_VOLUME / 255);
  }

  int StreamOpen(const std::string& path) override {
    if (!Opened) return 0;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return 0;
    Streams.push_back(music);
    return static_cast<int>(Streams.size());
  }

  // The track loops until it is closed; the game replaces it near its end.
  bool StreamPlay(int stream) override {
    Mix_Music** m = Slot(Streams, stream);
    return m && Mix_PlayMusic(*m, -1) == 0;
  }

  void StreamClose(int stream) override {
    if (Mix_Music** m = Slot(Streams, stream)) {
      Mix_FreeMusic(*m);  // halts it first when it is the one playing
      *m = nullptr;
    }
  }

  int StreamGetTimeMs(int stream) override {
    Mix_Music** m = Slot(Streams, stream);
    return m ? Milliseconds(Mix_GetMusicPosition(*m)) : 0;
  }

  int StreamGetLengthMs(int stream) override {
    Mix_Music** m = Slot(Streams, stream);
    return m ? Milliseconds(Mix_MusicDuration(*m)) : 0;
  }

 private:
  template <typename T>
  T** Slot(std::vector<T*>& table, int handle) {
    if (!Opened || handle <= 0 || handle > static_cast<int>(table.size()) || !table[handle - 1])
      return nullptr;
    return &table[handle - 1];
  }
  // Seconds as the mixer reports them (negative when it cannot tell) to milliseconds.
  static int Milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds > 2.0e6) return 2000000000;
    return static_cast<int>(std::nearbyint(seconds * 1000.0));
  }

  bool Opened = false;
  std::vector<Mix_Chunk*> Samples;
  std::vector<Mix_Music*> Streams;
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeMixerSoundLibrary() { return std::make_unique<MixerSoundLibrary>(); }

}  // namespace vorlax
