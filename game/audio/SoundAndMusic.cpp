#include "game/audio/SoundAndMusic.h"

#include <algorithm>
#include <ostream>

#include "platform/SystemServices.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

constexpr int MixRate = 44100;
constexpr int MixChannels = 32;
// Mixed into the seed so that the music's generator runs apart from the world's.
constexpr uint64_t MusicSeedSalt = 0x4D75736963526E67ull;

// A level in per cent to the library's 0..255, rounded to nearest: effects at 100 % play at the
// game's fixed EffectVolume, the music at 100 % at the library's full level.
int EffectLibraryVolume(int percent) { return (EffectVolume * percent + 50) / 100; }
int MusicLibraryVolume(int percent) { return (255 * percent + 50) / 100; }

}  // namespace

TSoundSystem::TSoundSystem(TWorld& w, SoundLibrary* library, TGamePaths paths, std::ostream& report)
    : W(w), Library(library), Paths(std::move(paths)), Report(report) {}

void TSoundSystem::Say(const std::string& what) { Report << what << '\n'; }

void TSoundSystem::StartSoundAndMusic(uint64_t seed) {
  MusicRandom.Seed(seed ^ MusicSeedSalt);
  for (int slot = 1; slot <= EffectCount; ++slot) W.Sounds[slot].Channel = slot;
  if (!Library) {
    ListMusic();  // the list is part of the game's state, heard or not
    return;
  }
  Started = true;
  Silent = !Library->Init(MixRate, MixChannels);
  if (Silent)
    Say("Sound: cannot open the audio device (" + Library->ErrorText() + "); playing without sound");
  else
    Library->SetMusicVolume(MusicLibraryVolume(Levels.Music));
  for (int slot = 1; slot <= EffectCount; ++slot) {
    const std::string path = Paths.SoundsDir() + "/" + EffectFiles[slot - 1];
    W.Sounds[slot].Sample = 0;
    if (IsNonRegularFile(path)) {  // opening a pipe would wait for a writer
      Say("Sound: skipping " + path + ": not a regular file");
      continue;
    }
    W.Sounds[slot].Sample = Library->SampleLoad(path);
    if (W.Sounds[slot].Sample == 0 && !Silent)
      Say("Sound: cannot load " + path + " (" + Library->ErrorText() + ")");
  }
  ListMusic();
  if (!Silent && W.MusicFiles[0].empty()) Say("Music: no tracks (*.mp3) in " + Paths.MusicDir() + "; playing without music");
  StartTrack();
}

void TSoundSystem::ListMusic() {
  std::vector<std::string> others;
  const std::vector<std::string> files = FindFiles(Paths.MusicDir(), ".mp3", &others);
  if (Library)  // without sound there is nothing to pass over
    for (const std::string& name : others)
      Say("Music: skipping " + Paths.MusicDir() + "/" + name + ": not a regular file");
  const std::size_t count = std::min<std::size_t>(files.size(), MusicNameCount);
  TrackPaths.assign(MusicNameCount, std::string());
  TrackFailureSaid.assign(MusicNameCount, false);
  for (std::size_t i = 0; i < MusicNameCount; ++i) {
    const int entry = static_cast<int>(i);
    if (i < count) {
      TrackPaths[i] = Paths.MusicDir() + "/" + files[i];
      W.MusicFiles[entry] = Utf8ToCp1250(files[i]);
    } else {
      W.MusicFiles[entry].Clear();
    }
  }
}

void TSoundSystem::StartTrack() {
  int count = 0;
  for (int i = 0; i < MusicNameCount; ++i) count += W.MusicFiles[i].empty() ? 0 : 1;
  if (count == 0) return;
  // Every listed track can be drawn, the last one too.
  const int entry = MusicRandom.Next(count);
  W.MusicStream = Library->StreamOpen(TrackPaths[static_cast<std::size_t>(entry)]);
  // The end test needs a length above its margin; a shorter or unknown one plays once to its end.
  PlaysToEnd = W.MusicStream != 0 && Library->StreamGetLengthMs(W.MusicStream) <= TrackEndMarginMs;
  Library->StreamPlay(W.MusicStream);
  Library->StreamSetLoop(W.MusicStream, !PlaysToEnd);
  if (W.MusicStream != 0) {
    Track = entry;
  } else if (!Silent && !TrackFailureSaid[static_cast<std::size_t>(entry)]) {
    // The next tick tries again (maybe another track); each file that fails is named once.
    TrackFailureSaid[static_cast<std::size_t>(entry)] = true;
    Say("Music: cannot open " + TrackPaths[static_cast<std::size_t>(entry)] + " (" + Library->ErrorText() +
        ")");
  }
}

void TSoundSystem::PlaySample(int slot) {
  if (!Started || slot < 1 || slot > SoundSlotCount) return;
  const TSoundSlot& s = W.Sounds[slot];
  Library->PlaySound(s.Channel, s.Sample);
  Library->SetVolume(s.Channel, EffectLibraryVolume(Levels.Effects));
}

// Effects still sounding take the new level at once, as every later play does.
void TSoundSystem::SetEffectsVolume(int percent) {
  Levels.Effects = std::clamp(percent, 0, 100);
  if (!Started || Silent) return;
  for (int slot = 1; slot <= EffectCount; ++slot)
    Library->SetVolume(W.Sounds[slot].Channel, EffectLibraryVolume(Levels.Effects));
}

void TSoundSystem::SetMusicVolume(int percent) {
  Levels.Music = std::clamp(percent, 0, 100);
  if (Started && !Silent) Library->SetMusicVolume(MusicLibraryVolume(Levels.Music));
}

void TSoundSystem::ChangeTrack() {
  if (!Started) return;
  // A stream that failed to open reads 0 for both, so the next track is tried at once.
  const bool ended = PlaysToEnd ? !Library->StreamPlaying(W.MusicStream)
                                : Library->StreamGetTimeMs(W.MusicStream) >=
                                      Library->StreamGetLengthMs(W.MusicStream) - TrackEndMarginMs;
  if (ended) {
    if (W.MusicStream != 0) Library->StreamClose(W.MusicStream);
    W.MusicStream = 0;
    Track = -1;
    PlaysToEnd = false;
    StartTrack();
  }
}

void TSoundSystem::ReleaseSound() {
  if (!Started) return;
  for (int slot = 1; slot <= SoundSlotCount; ++slot) {
    if (W.Sounds[slot].Sample != 0) Library->SampleFree(W.Sounds[slot].Sample);
    W.Sounds[slot].Sample = 0;
  }
  if (W.MusicStream != 0) Library->StreamClose(W.MusicStream);
  W.MusicStream = 0;
  Track = -1;
  PlaysToEnd = false;
  Library->Close();
  Started = false;
}

std::string_view TSoundSystem::MusicTrack() const {
  return Track >= 0 ? W.MusicFiles[Track].View() : std::string_view();
}

}  // namespace vorlax
