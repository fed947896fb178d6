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
#include "game/sim/NetCommands.h"
#include "game/MainUnit.h"
#include "game/replay/AutoReplays.h"
#include "game/replay/NetReplay.h"
#include "game/world/MessageLog.h"
#include "game/replay/ReplayFormat.h"
#include "game/replay/ReplaySeeker.h"
#include "game/replay/ReplaySession.h"
#include "game/replay/ReplayWatch.h"
#include "game/replay/DigestLog.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "platform/ProcessStats.h"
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

int RunWindowed(TPlatformServices services, const TGamePaths& paths, const TLoopOptions& options,
                const TReplayOptions& replay, const TNetStart& net) {
  const bool netReplay = !replay.Play.empty() && IsNetReplay(replay.Play);
  if (const std::optional<std::string> problem = OpenWindowSystem()) {
    std::cerr << "vorlax: " << *problem << "\n";
    return 1;
  }
  auto display = MakeSdlDisplay();
  auto input = MakeSdlInput();
  services.PowerDraw = display.get();
  services.PowerInput = input.get();
  services.ErrorBox = [](const std::string& text) { ShowErrorBox("Vorlax v1.0", text); };
  services.DesktopCursor = [](int& x, int& y) { DesktopCursor(x, y); };

  // Every windowed run goes into the replays folder, unless the options say not to or the
  // command line records or plays a replay itself. A replay the game cannot write for itself is
  // said once (standard error and the notice) and the game goes on.
  TReplayOptions record = replay;
  TAutoReplays autoReplays;
  std::string autoProblem;
  if (replay.Record.empty() && replay.Play.empty()) {
    autoReplays = ReadAutoReplays(paths.Options(), std::cerr);
    if (autoReplays.Record) {
      if (auto path = NewAutoReplayPath(paths.Replays(), LocalNow(), autoProblem)) record.Record = *path;
    }
  }
  const bool automatic = record.Record != replay.Record;

  std::optional<TReplayPlayer> player;
  std::optional<TReplayRecording> recording;
  // A game played together records the match's confirmed ticks, not this machine's input.
  std::unique_ptr<TNetReplayWriter> netRecording;
  std::ostringstream netProblem;
  if (auto status = OpenNetRecording(record, net.Host || !net.Connect.empty(), netRecording,
                                     automatic ? netProblem : std::cerr)) {
    if (!automatic) return *status;
    autoProblem = netProblem.str();
  }
  const auto errorBox = services.ErrorBox;
  if (automatic) services.ErrorBox = [&autoProblem](const std::string& text) { autoProblem = text; };
  std::optional<int> opened =
      OpenReplays(netRecording || netReplay || !autoProblem.empty() ? TReplayOptions{} : record, services, std::cerr,
                  player, recording);
  services.ErrorBox = errorBox;
  if (opened && !automatic) return *opened;
  if (opened) recording.reset();
  TMainForm form(services, paths);
  if (player) player->Attach(form);
  if (recording) recording->Attach(form);
  form.Net.Replay = netRecording.get();
  try {
    if (!form.FormCreate()) return 1;
  } catch (const TReplayDiverged& e) {
    services.ErrorBox(std::string("This replay's start-up does not match this game's: ") + e.what());
    return 2;
  }
  if (recording) recording->Started();
  std::unique_ptr<TReplaySource> source;
  std::optional<TReplaySeeker> seeker;
  std::optional<TReplayWatch> watch;
  if (!replay.Play.empty()) {
    std::string error;
    source = OpenWatchSource(form, player ? &*player : nullptr, replay.Play, error);
    if (!source) {
      services.ErrorBox(error);
      return 2;
    }
    seeker.emplace(form, *source);
    watch.emplace(form, *seeker);
  }
  bool recordingSaid = false;
  auto notRecorded = [&](const std::string& why) {
    if (recordingSaid) return;
    recordingSaid = true;
    std::cerr << "vorlax: this game is not recorded: " << why << '\n';
    ShowPlayerNotice(form.W, "This game cannot be recorded");
  };
  if (automatic) {
    if (!autoProblem.empty()) notRecorded(autoProblem);
    if (recording || netRecording) PruneAutoReplays(paths.Replays(), autoReplays.Keep);
    // A game played together started from the menu ends the recording of the game played alone
    // and has a recording of its own.
    form.Net.BeforeSession = [&] {
      if (!recording) return;
      if (!recording->Finish()) notRecorded("writing " + record.Record + " failed");
      recording.reset();
      form.Env.Files = &form.DiskFiles;
      form.Env.Input = &form.PowerInput;
      std::string why;
      if (const auto path = NewAutoReplayPath(paths.Replays(), LocalNow(), why)) {
        netRecording = std::make_unique<TNetReplayWriter>();
        record.Record = *path;
        if (!netRecording->Open(*path, why)) netRecording.reset();
      }
      form.Net.Replay = netRecording.get();
      if (!netRecording) return notRecorded(why);
      PruneAutoReplays(paths.Replays(), autoReplays.Keep);
    };
  } else if (recording || player || source) {
    form.Net.Unavailable = "Network play cannot start while a replay is recorded or played";
  }
  if (net.Host) {
    form.Net.Host(net.Port ? net.Port : DefaultNetPort);
    if (!form.Net.InNetGame()) {
      services.ErrorBox(form.Net.Failure());
      return 5;
    }
  } else if (!net.Connect.empty()) {
    form.Net.Connect(net.Connect);
  }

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
      const bool active = form.PowerDraw.IsActive();
      // Drawn between ticks, a frame stands for the time it was due at.
      double now = form.SmoothMotionOn ? pacer.PassTime(NowSeconds()) : NowSeconds();
      if (watch) {
        // A replay runs on its own clock, which the watcher's keys stop, speed up or end.
        now = watch->Pass(now, form.PowerInput);
        if (watch->Ended) break;
      }
      form.PowerTimer.Pass(now, active);
      if (automatic && ((recording && recording->Writer.Failed) || (netRecording && netRecording->Failed())))
        notRecorded("writing " + record.Record + " failed");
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
  if (seeker && !seeker->Mismatch().empty())
    std::cerr << "replay: the simulation differs " << seeker->Mismatch() << "\n";
  if ((recording && !recording->Finish()) || (netRecording && !FinishNetRecording(form, *netRecording))) {
    if (automatic) {
      notRecorded("writing " + record.Record + " failed");
      return 0;
    }
    std::cerr << "vorlax: cannot write replay " << replay.Record << "\n";
    return 3;
  }
  return 0;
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
