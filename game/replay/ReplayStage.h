// What the program gives the replays: the platform's devices and services before its main form is
// made (a replay to play brings its seed and cursor; one to record fixes them), and afterwards the
// form as a stage: the world with its tick's surroundings, the timer, this machine's own files and
// input (a replay's stand in for them while it plays), the sound levels, the frames' motion and
// viewpoint, and the program's two ways of running the game (a tick, a console command).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/audio/SoundAndMusic.h"
#include "game/present/Hud.h"
#include "game/present/Motion.h"
#include "game/sim/Camera.h"
#include "game/sim/TickEnv.h"
#include "game/world/GameFiles.h"
#include "game/world/SpawnMarks.h"
#include "game/world/TypesUnit.h"
#include "platform/Display.h"
#include "platform/FrameTimer.h"
#include "platform/Input.h"
#include "platform/SoundLibrary.h"

namespace vorlax {

class TDigestLog;

// What the program's entry point provides: the devices and a few operating-system services.
struct TPlatformServices {
  Display* PowerDraw = nullptr;
  InputDevice* PowerInput = nullptr;
  SoundLibrary* Sound = nullptr;  // null: no sound at all, no device opened
  // A modal error box with one OK button (standard error when headless).
  std::function<void(const std::string&)> ErrorBox;
  // The desktop cursor position at start.
  std::function<void(int&, int&)> DesktopCursor;
  // Seed for the random generator; the clock is used when absent.
  std::optional<uint64_t> Seed;
  // Overrides of the display settings that are not options (e.g. a window instead of full screen).
  bool Windowed = false;
  // Headless: the fonts and images are read and checked at start-up as always, but the graphics
  // device (its OpenGL context and the texture upload) is made only when a frame is first drawn.
  bool DeferDevice = false;
  // Where each 35th tick of a match writes its digest (--digest-log); null: nowhere.
  TDigestLog* Digests = nullptr;
};

// A seed for the random generator from the clock, for runs given none.
uint64_t ClockSeed();

// The main form's parts a replay reads and steers, under the form's names.
struct TReplayStage {
  TWorld& W;
  TTickEnv& Env;
  FrameTimer& PowerTimer;
  TDiskFiles& DiskFiles;
  InputDevice& PowerInput;
  TSoundSystem& Audio;
  TMotionHistory& Motion;
  TSpawnMarks& SpawnMarks;
  // A watcher following another soldier than the replay's own (null: the world's own view).
  TViewpoint*& Viewpoint;
  // A watched replay's bar along the bottom of each frame (null: none).
  const TReplayBar*& Bar;
  // One process tick as the timer runs it; one console command as the console runs it.
  std::function<void()> PowerTimerProcess;
  std::function<void(const std::string&)> RunCommand;
};

}  // namespace vorlax
