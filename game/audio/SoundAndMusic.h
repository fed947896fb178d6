// Sound effects and the music playlist. Nine effects are loaded at start, each with a channel of
// its own, so an effect played again cuts off its previous play while different effects sound
// together. One music track streams at a time; when less than 40 ms of it remain (judged at tick
// times) another is drawn at random from the music folder. A track whose length the library
// cannot tell, or that lasts 40 ms or less, plays once to its end instead, and is then replaced.
// Files that are not regular files (a pipe, a device) are passed over, never opened.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/SoundLevels.h"
#include "game/world/Paths.h"
#include "game/world/Random.h"
#include "game/world/SoundOutput.h"
#include "game/world/TypesUnit.h"
#include "platform/SoundLibrary.h"

namespace vorlax {

inline constexpr int EffectCount = 10;
// The effect files of sound slots 1..10, under Data/Sounds (10: the dry click of an empty weapon).
inline constexpr std::array<const char*, EffectCount> EffectFiles = {
    "Die.wav",     "Explosion.wav",   "Health.wav",        "PickUp.wav",          "Pistol.wav",
    "Shotgun.wav", "SniperRifle.wav", "SubmachineGun.wav", "GrenadeLauncher.wav", "DryClick.wav"};
// Every effect plays at this volume (of 0..255).
inline constexpr int EffectVolume = 100;
// A track this close to its end is replaced.
inline constexpr int TrackEndMarginMs = 40;

class TSoundSystem final : public SoundOutput, public SoundLevelControl {
 public:
  // `library` may be null: the game then has no sound at all and opens no device. What could not
  // be opened is said once, on `report`.
  TSoundSystem(TWorld& w, SoundLibrary* library, TGamePaths paths, std::ostream& report);

  // Start-up: open the library, load the effects into Sounds, list the music into MusicFiles and
  // start a track. The music draws its tracks from a generator of its own, seeded from `seed`,
  // so the world's random sequence never depends on how fast the sound card plays.
  void StartSoundAndMusic(uint64_t seed);
  // Plays effect slot 1..16 on its own channel at the effects' volume; empty slots are silent.
  void PlaySample(int slot) override;
  // Every tick: a track that is ending (or failed to open, or played to its end) is closed and
  // another one started.
  void ChangeTrack();
  // Frees the effects, then the music stream, then closes the library. Releases nothing when
  // nothing was started; safe to call twice.
  void ReleaseSound();

  // The player's levels, 0..100 per cent. Effects at 100 play at EffectVolume; the music at 100
  // at the library's full level. May be set before start-up.
  int EffectsVolume() const override { return Levels.Effects; }
  int MusicVolume() const override { return Levels.Music; }
  void SetEffectsVolume(int percent) override;
  void SetMusicVolume(int percent) override;

  // The MusicFiles entry of the track playing, "" when none.
  std::string_view MusicTrack() const;

 private:
  void ListMusic();
  void StartTrack();
  void Say(const std::string& what);

  TWorld& W;
  SoundLibrary* Library;
  TGamePaths Paths;
  std::ostream& Report;
  TRandom MusicRandom;
  bool Started = false;
  bool Silent = false;  // the library did not open: nothing can be loaded, and that was said once
  // Beside MusicFiles: each entry's full path as the file system spells it, made once so that
  // trying a track allocates nothing of ours.
  std::vector<std::string> TrackPaths;
  std::vector<bool> TrackFailureSaid;
  TSoundLevels Levels;
  int Track = -1;  // the MusicFiles entry playing, -1 when none
  // The track playing is too short for the end test, or of unknown length: it plays once and is
  // replaced when the library says it has finished.
  bool PlaysToEnd = false;
};

}  // namespace vorlax
