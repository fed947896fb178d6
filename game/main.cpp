// The program's entry point: picks the SDL devices (or the headless runner), creates the main form
// and runs the idle loop that drives the frame timer.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "BuildInfo.h"
#include "game/CommandLine.h"
#include "common/DataFolder.h"
#include "game/HeadlessRunner.h"
#include "game/HostConfig.h"
#include "game/Launcher.h"
#include "game/sim/NetCommands.h"
#include "game/MainUnit.h"
#include "game/replay/AutoReplays.h"
#include "game/replay/NetReplay.h"
#include "game/world/MessageLog.h"
#include "game/replay/ReplayFormat.h"
#include "game/replay/ReplaySeeker.h"
#include "game/replay/ReplaySession.h"
#include "game/replay/ReplayWatch.h"
#include "game/world/DigestLog.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "platform/ProcessStats.h"
#include "platform/SystemServices.h"
#include "platform/headless/SilentSoundLibrary.h"
#include "platform/sdl/SdlPlatform.h"

using namespace vorlax;

namespace {

// The local time now, for the names of the replays the game records by itself.
std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// What the windowed loop is asked to do besides playing.
struct TLoopOptions {
  int FpsCap = -1;     // -1: the display's refresh rate
  double Measure = 0;  // > 0: end after this many seconds and print what was measured
};

// The window's part of the launch: the SDL devices, the game's own recording, the replay's keys,
// and the frame loop.
class TWindowFront final : public TLaunchFront {
 public:
  explicit TWindowFront(const TLoopOptions& options) : Options(options) {
    Texts = {"This replay's start-up does not match this game's: ", "", "vorlax: cannot write replay "};
  }

  std::optional<int> AttachPlatform(TLauncher& launch) override {
    if (const std::optional<std::string> problem = OpenWindowSystem()) {
      std::cerr << "vorlax: " << *problem << "\n";
      return 1;
    }
    launch.OwnDisplay = MakeSdlDisplay();
    launch.OwnInput = MakeSdlInput();
    TPlatformServices& services = launch.Services;
    services.PowerDraw = launch.OwnDisplay.get();
    services.PowerInput = launch.OwnInput.get();
    services.ErrorBox = [](const std::string& text) { ShowErrorBox("Vorlax v1.0", text); };
    services.DesktopCursor = [](int& x, int& y) { DesktopCursor(x, y); };
    return std::nullopt;
  }

  // Every windowed run goes into the replays folder, unless the options say not to or the
  // command line records or plays a replay itself. A replay the game cannot write for itself is
  // said once (standard error and the notice) and the game goes on. A replay played in the window
  // is watched, with its keys.
  std::optional<int> Prepare(TLauncher& launch) override {
    TReplayOptions& record = launch.Replay;
    launch.Watch = !record.Play.empty();
    if (record.Record.empty() && record.Play.empty()) {
      AutoReplays = ReadAutoReplays(launch.Paths.Options(), std::cerr);
      if (AutoReplays.Record) {
        if (auto path = NewAutoReplayPath(launch.Paths.Replays(), LocalNow(), launch.AutoProblem))
          record.Record = *path;
      }
      launch.Automatic = !record.Record.empty();
    }
    return std::nullopt;
  }

  std::optional<int> Started(TLauncher& launch) override {
    TMainForm& form = *launch.Form;
    if (launch.Seeker) Watch.emplace(form.Stage(), *launch.Seeker);
    // A replay chosen on the Replays page is watched after the tick that chose it.
    if (launch.Replay.Play.empty()) {
      const std::string folder = launch.Paths.Replays();
      form.Env.WatchReplay = [this, folder](std::string_view file) { ChosenReplay = folder + "/" + std::string(file); };
    }
    if (!launch.Automatic) return std::nullopt;
    const TGamePaths& paths = launch.Paths;
    if (!launch.AutoProblem.empty()) launch.SayNotRecorded(launch.AutoProblem);
    if (launch.Recording || launch.NetRecording) PruneAutoReplays(paths.Replays(), AutoReplays.Keep);
    // A game played together started from the menu ends the recording of the game played alone
    // and has a recording of its own.
    form.Net.BeforeSession = [&launch, &form, &paths, keep = AutoReplays.Keep] {
      if (!launch.Recording) return;
      if (!launch.Recording->Finish()) launch.SayNotRecorded("writing " + launch.Replay.Record + " failed");
      launch.Recording.reset();
      form.Env.Files = &form.DiskFiles;
      form.Env.Input = &form.PowerInput;
      std::string why;
      if (const auto path = NewAutoReplayPath(paths.Replays(), LocalNow(), why)) {
        launch.NetRecording = std::make_unique<TNetReplayWriter>();
        launch.Replay.Record = *path;
        form.Shelf.Recording = *path;
        if (!launch.NetRecording->Open(*path, why)) launch.NetRecording.reset();
      }
      form.Net.Replay = launch.NetRecording.get();
      if (!launch.NetRecording) return launch.SayNotRecorded(why);
      PruneAutoReplays(paths.Replays(), keep);
    };
    return std::nullopt;
  }

  int Run(TLauncher& launch) override {
    TMainForm& form = *launch.Form;
    const TLoopOptions& options = Options;
    // The loop sleeps until the next frame is due, at the display's rate unless told otherwise,
    // whether or not the driver honours vertical sync.
    // --fps-cap first, then the options' FrameCap (which the menu's Screen page changes).
    FramePacer pacer;
    form.Pacer = &pacer;
    form.SetFrameCap(options.FpsCap >= 0 ? options.FpsCap : form.FrameCapValue);
    TRunMeasure measure;
    // How evenly the camera is drawn from frame to frame while it moves at constant speed: the
    // places drawn, which stand for the time each frame was due at (what a display showing a frame
    // at every refresh shows). And, over the same frames, how evenly the frames really left the
    // game: the real time between the ends of their presents (where nothing waits for a refresh,
    // as under Xvfb, that is when they appear).
    TStepVariation cameraSteps;
    TStepVariation presentIntervals;
    TSteadyMotion cameraPace;
    if (options.Measure > 0) {
      measure.Hook(form.PowerTimer);
      form.PowerTimer.OnProcess = [&, process = std::move(form.PowerTimer.OnProcess)] {
        if (process) process();
        cameraPace.Tick(form.W.CameraX, form.W.CameraY);
      };
      form.PowerTimer.OnRender = [&, render = std::move(form.PowerTimer.OnRender)] {
        if (render) render();
        if (!form.W.Menu.Active) {
          cameraSteps.Frame(form.DrawnCameraX, form.DrawnCameraY, cameraPace.Steady());
          presentIntervals.Frame(NowSeconds(), 0, cameraPace.Steady());
        }
      };
    }
    try {
      while (PumpSdlEvents(&form.PowerInput)) {
        // Back from watching a replay: the keys of the watching are none of the game's.
        if (BackFromReplay) form.PowerInput.Forget();
        BackFromReplay = false;
        const bool active = form.PowerDraw.IsActive();
        // Drawn between ticks, a frame stands for the time it was due at.
        double now = form.SmoothMotionOn ? pacer.PassTime(NowSeconds()) : NowSeconds();
        if (Watch) {
          // A replay runs on its own clock, which the watcher's keys stop, speed up or end.
          now = Watch->Pass(now, form.PowerInput);
          if (Watch->Ended) break;
        }
        form.PowerTimer.Pass(now, active);
        if (!ChosenReplay.empty()) {
          WatchChosenReplay(launch);
          ChosenReplay.clear();
          form.PowerDraw.TakeFocus();
          BackFromReplay = true;
        }
        if (launch.Automatic && ((launch.Recording && launch.Recording->Writer.Failed) ||
                                 (launch.NetRecording && launch.NetRecording->Failed())))
          launch.SayNotRecorded("writing " + launch.Replay.Record + " failed");
        if (options.Measure > 0 && measure.Over(options.Measure)) break;
        double wait = pacer.Wait(NowSeconds());
        // Nothing is drawn while the window is in the background: don't spin the processor then.
        if (!active) wait = std::max(wait, 0.002);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
    } catch (const TQuitRequest&) {
      // The menu's Exit or the console's QUIT / EXIT: the program ends at once.
    }
    if (options.Measure > 0) {
      char extra[96];
      std::snprintf(extra, sizeof extra, " camera-step-cv %.4f present-interval-cv %.4f",
                    cameraSteps.Variation(), presentIntervals.Variation());
      measure.Print(std::cout, extra);
    }
    form.Pacer = nullptr;
    form.Shutdown();
    return 0;
  }

 private:
  // The replay chosen on the Replays page, watched in a game of its own (this program again, with
  // --replay) while this one waits with its match and its recording standing still; Escape there
  // ends the watching and this game goes on at the page.
  void WatchChosenReplay(const TLauncher& launch) {
    std::vector<std::string> argv{OwnProgramPath(), "--replay", ChosenReplay};
    if (launch.Services.Windowed) argv.push_back("--windowed");
    if (!launch.Services.Sound) argv.push_back("--no-sound");
    if (Options.FpsCap >= 0) argv.insert(argv.end(), {"--fps-cap", std::to_string(Options.FpsCap)});
    if (RunProgramAndWait(argv) < 0) std::cerr << "vorlax: the replay " << ChosenReplay << " could not be watched\n";
  }

  const TLoopOptions& Options;
  std::string ChosenReplay;
  bool BackFromReplay = false;
  TAutoReplays AutoReplays;
  std::optional<TReplayWatch> Watch;
};

int RunWindowed(TPlatformServices services, const TGamePaths& paths, const TLoopOptions& options,
                const TReplayOptions& replay, const TNetStart& net) {
  TLauncher launch(std::move(services), paths, replay, net, std::cerr);
  TWindowFront front(options);
  return launch.Launch(front);
}

}  // namespace

int main(int argc, char** argv) {
  const TCommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
  if (parsed.Refused) return *parsed.Refused;
  const TCommandLine& line = parsed.Line;
  switch (line.Action) {
    case TCommandLine::TAction::Help:
      std::cout << CommandLineUsage;
      return 0;
    case TCommandLine::TAction::Version:
      std::cout << "Vorlax " << ProjectVersion << "\n";
      return 0;
    case TCommandLine::TAction::Paths: {
      const TLocateResult located = LocateFolders();
      if (located.Error) {
        std::cerr << "vorlax: " << *located.Error << "\n";
        return 1;
      }
      if (!located.Folders.Searched.empty()) {
        std::cerr << "vorlax: no data folder: " << DescribeSearch(located.Folders.Searched) << "\n";
        return 1;
      }
      std::cout << DescribeFolders(located.Folders);
      return 0;
    }
    case TCommandLine::TAction::Play:
      break;
  }
  TPlatformServices services;
  services.Windowed = line.Windowed;
  services.Seed = line.Seed;
  TLoopOptions loop;
  loop.FpsCap = line.FpsCap;
  loop.Measure = line.Measure;
  const bool headless = line.Headless;
  const bool sound = line.Sound;
  const std::optional<std::string>& script = line.Script;
  const std::string& digestPath = line.DigestLog;
  const TReplayOptions& replay = line.Replay;
  TNetStart net = line.Net;
  const bool portGiven = line.PortGiven;
  const std::optional<std::string>& config = line.Config;
  std::optional<THostConfig> hostConfig;
  if (config) {
    std::string error;
    hostConfig = ReadHostConfig(*config, error);
    if (!hostConfig) {
      std::cerr << "vorlax: " << error << "\n";
      return 2;
    }
    if (!portGiven && hostConfig->Port) net.Port = hostConfig->Port;
    net.Nick = hostConfig->Nick;
    net.Commands = HostStartCommands(*hostConfig);
  }

  // Headless, no audio device is opened unless SDL_AUDIODRIVER names one (e.g. "disk" to record
  // what is heard): a library that plays nothing stands in, so the game hears and changes tracks
  // exactly as it would, without the cost of starting the mixer.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const bool silent = headless && (driver == nullptr || *driver == '\0');
  std::unique_ptr<SoundLibrary> soundLibrary;
  if (sound) soundLibrary = silent ? MakeSilentSoundLibrary() : MakeMixerSoundLibrary();
  services.Sound = soundLibrary.get();

  // The digest log is made before anything runs, so a log that cannot be written stops the start.
  TDigestLog digests;
  if (!digestPath.empty()) {
    std::string error;
    if (!digests.Open(digestPath, error)) {
      std::cerr << "vorlax: " << error << "\n";
      return 1;
    }
    services.Digests = &digests;
  }

  // The data folder, and for an installed game the player's own folders; a new player starts
  // from the shipped options.
  const TLocateResult located = LocateFolders();
  if (located.Error) {
    std::cerr << "vorlax: " << *located.Error << "\n";
    return 1;
  }
  TGamePaths paths{located.Folders.DataDir};
  paths.ReplaysDir = located.Folders.ReplaysDir;
  paths.SearchedDataDirs = located.Folders.Searched;
  if (located.Folders.Installed) {
    paths.OptionsFile = located.Folders.OptionsFile;
    paths.ShippedOptions = located.Folders.DefaultOptions;
    paths.UserMapsDir = located.Folders.UserMapsDir;
    // When the player's copy cannot be made, the game plays on the shipped options (and never
    // writes them); the message says so.
    if (const std::optional<std::string> problem = PrepareOptionsFile(located.Folders))
      std::cerr << "vorlax: " << *problem << "\n";
  }
  // A dedicated host's map is checked before it opens its port: a service that cannot play its
  // match says so at once.
  if (hostConfig && !FindMapFile(paths, hostConfig->Map)) {
    std::cerr << "vorlax: " << *config << ": [Server] Map=" << hostConfig->Map << ": no such map in "
              << paths.MapsDir() << (paths.UserMapsDir.empty() ? "" : " or " + paths.UserMapsDir) << "\n";
    return 2;
  }
  if (!headless) return RunWindowed(services, paths, loop, replay, net);

  // Headless: the real frame code draws with the OpenGL renderer on SDL's offscreen driver; there
  // is no input device besides the script.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto display = MakeSdlDisplay();
  InputDevice input;
  services.PowerDraw = display.get();
  services.PowerInput = &input;
  services.Windowed = true;
  services.DeferDevice = true;
  // A dedicated host runs on after its script until it is told to end.
  if (net.Dedicated) {
    std::signal(SIGTERM, [](int) { RequestHeadlessEnd(); });
    std::signal(SIGINT, [](int) { RequestHeadlessEnd(); });
  }
  if (script) {
    std::ifstream file(*script);
    if (!file) {
      std::cerr << "vorlax: cannot read script '" << *script << "'\n";
      return 2;
    }
    return RunHeadless(services, paths, file, std::cout, std::cerr, replay, net);
  }
  if (replay.Verify) {
    std::istringstream none;
    return RunHeadless(services, paths, none, std::cout, std::cerr, replay);
  }
  // A dedicated host started from its settings file has its whole start there.
  if (hostConfig) {
    std::istringstream none;
    return RunHeadless(services, paths, none, std::cout, std::cerr, replay, net);
  }
  return RunHeadless(services, paths, std::cin, std::cout, std::cerr, replay, net);
}
