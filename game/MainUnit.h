// The main form: owns the platform components and the world, runs start-up in its fixed order,
// and hands the timer's two events to the simulation tick and the frame drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/audio/SoundAndMusic.h"
#include "game/net/NetGame.h"
#include "game/present/Hud.h"
#include "game/present/Motion.h"
#include "game/replay/ReplayShelf.h"
#include "game/replay/ReplayStage.h"
#include "game/sim/Camera.h"
#include "game/sim/ScreenControl.h"
#include "game/sim/TickEnv.h"
#include "game/world/GameFiles.h"
#include "game/world/Paths.h"
#include "game/world/SoundOutput.h"
#include "game/world/TypesUnit.h"
#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/FrameTimer.h"
#include "platform/ImageList.h"
#include "platform/Input.h"
#include "platform/SoundLibrary.h"

namespace vorlax {

// Remembers the sound slots played since the last look, for the headless runner's dump, and
// passes them on to the audio module (Next). Only a runner that looks turns Recording on: otherwise
// nobody ever takes the list, and it would grow (and allocate) for as long as the game runs.
class TSoundLog : public SoundOutput {
 public:
  TSoundLog() { Played.reserve(4096); }
  void PlaySample(int slot) override;
  std::vector<int> Take();

  bool Recording = false;
  SoundOutput* Next = nullptr;

 private:
  std::vector<int> Played;
};

class FramePacer;

class TMainForm final : public TScreenControl {
 public:
  TMainForm(TPlatformServices services, TGamePaths paths);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Start-up. Returns false when a step failed: its message has been shown and the game must end
  // with a non-zero status.
  bool FormCreate();
  // The timer's events. PowerTimerProcess lets TQuitRequest through: the program ends at once.
  // PowerTimerRender abandons a frame whose drawing fails and says so on standard error, once
  // for each distinct message; the game goes on.
  // With smooth motion on, the timer runs the ticks first and the frame is drawn at the fraction
  // of the next tick that has passed; off, the frame comes first and shows the last tick.
  void PowerTimerProcess();
  void PowerTimerRender();
  // Draws one frame with the world `fraction` of the way from the previous tick to the current
  // one (1: exactly the current tick; see game/present/Motion.h).
  void DrawFrame(double fraction);
  // The device's events.
  int PowerDrawInitDevice();
  void PowerDrawDoneDevice();
  // Ends input and releases the device (raising PowerDrawDoneDevice), or, when the device was never
  // made, runs PowerDrawDoneDevice itself, so what start-up loaded is released on the same path.
  // Safe to call twice.
  void Shutdown();
  // Makes the graphics device if start-up left it for the first frame. Returns false when it
  // cannot be made: the start-up message has been shown and the game must end with status 1.
  bool EnsureDevice();

  // The menu's Screen page: each change in effect at once (and saved by the page).
  bool FullScreen() const override { return PowerDraw.FullScreen(); }
  void SetFullScreen(bool on) override { PowerDraw.SetFullScreen(on); }
  bool SmoothMotion() const override { return SmoothMotionOn; }
  void SetSmoothMotion(bool on) override;
  int FrameCap() const override { return FrameCapValue; }
  void SetFrameCap(int cap) override;
  bool VSync() const override { return DisplaySettings.VSync; }
  void SetVSync(bool on) override;
  // The frame loop's pacer (set by the loop), which the frame cap steers; null: none.
  FramePacer* Pacer = nullptr;
  int FrameCapValue = -1;

  // Runs one console command as the console would, with the general error handler around it.
  void RunCommand(const std::string& line);
  // The form's parts as the replays see them.
  TReplayStage Stage();

  // The world and the components, under the names the game gives them.
  std::unique_ptr<TWorld> World;
  TWorld& W;
  Display& PowerDraw;
  InputDevice& PowerInput;
  FrameTimer PowerTimer;
  BitmapFont PowerFont1, PowerFont2;
  ImageList Images;
  Archive VTDbFonts, VTDbGfx;
  TSoundLog Sounds;
  TSoundSystem Audio;
  // The data folder on disk; Env.Files points here unless a replay puts its own files in between.
  TDiskFiles DiskFiles;
  // The replays folder the Replays page lists (DiskFiles reads it through this).
  TReplayFolderShelf Shelf{""};
  TTickEnv Env;
  // A game played together, when this machine hosts or joins one; while it does, it runs the
  // process tick in place of the game played alone.
  TNetGame Net;
  TDisplaySettings DisplaySettings;
  // A line the frame shows in its corner (a replay's "Replay" and time); empty: nothing.
  std::string Caption;
  // Frames between ticks: the previous places of everything that moves (refreshed after every
  // tick, a re-simulated one too, through Motion.AfterTick(W, &SpawnMarks)), the pools' notes of
  // new objects, and whether the option is on.
  TSpawnMarks SpawnMarks;
  TMotionHistory Motion;
  bool SmoothMotionOn = true;
  // A watcher following another soldier than the replay's own: the camera step moves its camera
  // after each tick and the frames are drawn from it (null: the world's own view).
  TViewpoint* Viewpoint = nullptr;
  // A watched replay's bar along the bottom of each frame (null: none).
  const TReplayBar* Bar = nullptr;
  // Where the last frame drew the camera's corner (world pixels, fractional between ticks).
  double DrawnCameraX = 0, DrawnCameraY = 0;

 private:
  // Shows an error raised during play: message log and standard error; the tick is abandoned.
  void ReportPlayError(const std::string& text);
  void Fail(const std::string& message);
  // Initialises the display and creates the device (raising PowerDrawInitDevice), with the
  // start-up messages on failure.
  bool StartDevice();
  // Reads the two fonts and the image list (PowerDrawInitDevice's loading, without the upload).
  int LoadAssets();
  // The message of a start-up failure about a data file: the platform's text and the file, and,
  // when no data folder was found, the folders looked in.
  std::string DataFailure(int code, const std::string& file) const;
  // The message for a device that could not be made: with the file that stopped it, if one did.
  std::string DeviceFailure(int code) const;
  std::string AssetFailedFile;  // the font archive or picture that stopped the last LoadAssets

  TPlatformServices Services;
  TGamePaths Paths;
  bool DeviceCreated = false;
  bool AssetsLoaded = false;
  bool InputStarted = false;
  std::set<std::string> DrawErrorsReported;
};

}  // namespace vorlax
