// What one process tick needs from outside the world: the input device, the timer's tick rate,
// the sound output and the data folder. Nothing in the tick reads a clock or a device directly.
#pragma once

#include <functional>

#include "game/world/Paths.h"
#include "game/world/SoundOutput.h"

namespace vorlax {

class InputDevice;
class FrameTimer;

struct TTickEnv {
  InputDevice* Input = nullptr;  // null: no key or mouse events at all
  FrameTimer* Timer = nullptr;   // null: the tick rate is not adjusted
  SoundOutput* Sound = nullptr;  // null: silent
  TGamePaths Paths;
  // Step 9 of the tick: keeps the music going (filled by the audio module; may be empty).
  std::function<void()> Music;

  void PlaySample(int slot) const {
    if (Sound) Sound->PlaySample(slot);
  }
};

}  // namespace vorlax
