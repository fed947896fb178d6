// What one process tick needs from outside the world: the input device, the timer's tick rate,
// the sound output, the data files and the cheats in force; and the list of what the tick of the
// match tells this machine (game/world/TickEvents.h). Nothing in the tick reads a clock or a
// device directly.
#pragma once

#include <functional>
#include <string_view>

#include "game/world/SoundOutput.h"
#include "game/world/TickEvents.h"

namespace vorlax {

class InputDevice;
class FrameTimer;
class TGameFiles;
class TNetControl;
class TScreenControl;

// The cheats a tick of the match applies, as inputs of the tick: to soldier Soldier (0: none).
// Only a game played alone has them; a game played together runs every tick without.
struct TCheatInputs {
  int Soldier = 0;
  bool GodMode = false;
  bool AmmoMode = false;
};

struct TTickEnv {
  InputDevice* Input = nullptr;         // null: no key or mouse events at all
  FrameTimer* Timer = nullptr;          // null: the tick rate is not adjusted
  SoundOutput* Sound = nullptr;         // null: silent
  TGameFiles* Files = nullptr;          // null: no data files (every map missing, saving fails)
  SoundLevelControl* Levels = nullptr;  // null: the VOLUME command has no levels to set
  TNetControl* Net = nullptr;           // null: no network play (its commands say so)
  TScreenControl* Screen = nullptr;     // null: the menu's Screen page changes nothing
  // Step 9 of the tick: keeps the music going (filled by the audio module; may be empty).
  std::function<void()> Music;
  // The Replays page chose a replay (a file of the replays folder) to watch: the game shows it
  // after this tick and comes back to the page when the watching ends. Empty where no replay can
  // be watched from here (headless, a replay played back); the world never minds which.
  std::function<void(std::string_view file)> WatchReplay;
  TCheatInputs Cheats;
  // What the tick running tells this machine: emptied as a tick starts, appended to by the rules.
  TTickEvents Events;
  // Shown what a tick told, after this machine's view has been (empty: nobody else listens): a
  // watcher's view of another soldier than a replay's own.
  std::function<void(const TTickEvents&)> AlsoTold;

  void PlaySample(int slot) const {
    if (Sound) Sound->PlaySample(slot);
  }
};

}  // namespace vorlax
