// What the simulation hears through: PlaySample(slot) plays sound slot 1..9. The audio module
// implements it on the sound library; tests record the slots played.
#pragma once

namespace vorlax {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void PlaySample(int slot) = 0;
};

// The player's two sound levels, 0..100 per cent: the effects and the music. They are heard and
// nothing else: no rule of the game reads them.
class SoundLevelControl {
 public:
  virtual ~SoundLevelControl() = default;
  virtual int EffectsVolume() const = 0;
  virtual int MusicVolume() const = 0;
  // Heard at once (the playing track included); a level outside 0..100 is brought into it.
  virtual void SetEffectsVolume(int percent) = 0;
  virtual void SetMusicVolume(int percent) = 0;
};

}  // namespace vorlax
