// What the simulation hears through: PlaySample(slot) plays sound slot 1..9. The audio module
// implements it on the sound library; tests record the slots played.
#pragma once

namespace vorlax {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void PlaySample(int slot) = 0;
};

}  // namespace vorlax
