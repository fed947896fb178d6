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

constexpr const char* Usage =
    "Usage: vorlax [--windowed] [--no-sound] [--fps-cap N] [--measure SECONDS]\n"
    "              [--headless [--seed N] [--script FILE]] [--record FILE | --replay FILE [--verify | --watch]]\n"
    "              [--host [--port N] [--dedicated [--config FILE]] | --connect ADDRESS[:PORT]]\n"
    "              [--digest-log FILE] [--paths] [--help] [--version]\n"
    "\n"
    "  --windowed       play in a resizable window instead of full screen\n"
    "  --no-sound       play without sound effects and music; no audio device is opened\n"
    "  --fps-cap N      draw at most N frames per second (default: the display's refresh rate,\n"
    "                   60 when unknown; 0: no cap; 1 to 4 are refused); ticks are not affected\n"
    "  --measure SECONDS  end after SECONDS and print the time of the first frame, the frames\n"
    "                   drawn and the processor time used after it (for benchmarks)\n"
    "  --headless       run without window, sound or input devices, driven by a script\n"
    "                   (standard input unless --script is given); sound is heard only\n"
    "                   when SDL_AUDIODRIVER names a driver\n"
    "  --seed N         seed the random generator with N instead of the clock\n"
    "  --script FILE    read the headless script from FILE\n"
    "  --record FILE    write a replay of the whole run into FILE\n"
    "  --replay FILE    play the replay FILE back (in the window: Space pauses, Left/Right go\n"
    "                   5 s back/on, Page Up/Page Down 30 s, Up/Down change the speed, . one\n"
    "                   tick while paused, 1-8 or Tab watch from a soldier, Escape ends);\n"
    "                   headless, the script follows it\n"
    "  --verify         with --headless --replay: compare the replay's digests, read no script;\n"
    "                   exit 0 when all match, 4 when one differs (a replay of a game played\n"
    "                   together plays this way only)\n"
    "  --watch          with --headless --replay: the script steers the replay from its tick 0\n"
    "                   (tick, seek, speed, follow, dump, render; no input or console commands)\n"
    "  --host           host a game that others can join (only the host needs an open port)\n"
    "  --port N         the UDP port a hosted game listens on (default 24680)\n"
    "  --dedicated      with --headless --host: soldier 1 stays out of the match and the host\n"
    "                   runs on after its script until it is ended\n"
    "  --config FILE    with --headless --host --dedicated: take the port, map, soldiers, nick\n"
    "                   and limits from section [Server] of FILE, and read no script unless\n"
    "                   --script is given (a service's standard input is empty)\n"
    "  --connect ADDRESS[:PORT]  join the game hosted there (default port 24680)\n"
    "  --digest-log FILE  write a line every 35 ticks of a match: the tick counted from the\n"
    "                   match's start and the digest of the shared match (16 hex digits)\n"
    "  --paths          print the folders in use (data, options, maps and, for an installed\n"
    "                   game, user-maps), one a line, and end; creates nothing\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Headless script commands, one per line:\n"
    "  down CODE | up CODE       a key (DirectInput scan code) goes down / up\n"
    "  mouse DX DY               mouse movement\n"
    "  button B down|up          mouse button B (0 left, 1 right)\n"
    "  pad NAME down|up          a gamepad button by SDL's name (a, b, x, start, dpleft, ...)\n"
    "  pad NAME VALUE            a gamepad axis (leftx, lefttrigger, ...) at -32768..32767\n"
    "  tick [N]                  run N process ticks (default 1)\n"
    "  exec TEXT                 run a console command\n"
    "  render FILE.png [F]       draw one frame into a PNG; F from 0 (the previous tick's\n"
    "                            places) to 1 (the current tick, the default)\n"
    "  dump [FILE]               write the state as JSON\n"
    "  wait MS                   let MS milliseconds of real time pass without a tick\n"
    "  net wait-players N        in a game played together, wait until N players are in it\n"
    "                            (at most 60 s: then the run ends with status 5)\n"
    "  seek SECONDS              with --watch: go to that time of the replay (35 ticks a second)\n"
    "  speed X                   with --watch: watch at 0.25, 0.5, 1, 2, 4 or 8 times\n"
    "  follow N                  with --watch: watch from soldier N (1 to 8)\n";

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

// Reads a whole number in [lo, hi]; false (with a message) otherwise.
bool ParseWhole(const std::string& option, const std::string& text, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    std::cerr << "vorlax: " << option << " needs a whole number from " << lo << " to " << hi << ", not '"
              << text << "'\n";
    return false;
  }
  out = v;
  return true;
}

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
  form.Shelf.Recording = record.Record;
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
        form.Shelf.Recording = *path;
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
  TPlatformServices services;
  TLoopOptions loop;
  bool headless = false;
  bool sound = true;
  std::optional<std::string> script;
  std::string digestPath;
  TReplayOptions replay;
  TNetStart net;
  bool portGiven = false;
  std::optional<std::string> config;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::cerr << "vorlax: " << arg << " needs " << what << "\n" << Usage;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "Vorlax " << ProjectVersion << "\n";
      return 0;
    } else if (arg == "--paths") {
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
    } else if (arg == "--windowed") {
      services.Windowed = true;
    } else if (arg == "--no-sound") {
      sound = false;
    } else if (arg == "--fps-cap") {
      auto v = value("a number");
      long cap = 0;
      if (!v || !ParseWhole(arg, *v, 0, FramePacer::MaxCap, cap)) return 2;
      if (cap > 0 && cap < FramePacer::MinCap) {
        std::cerr << "vorlax: --fps-cap " << cap << " is too slow: a frame could then owe more than "
                  << FrameTimer::MaxTicksPerPass << " ticks; use 0 (no cap) or " << FramePacer::MinCap
                  << " or more\n";
        return 2;
      }
      loop.FpsCap = static_cast<int>(cap);
    } else if (arg == "--measure") {
      auto v = value("a number of seconds");
      long seconds = 0;
      if (!v || !ParseWhole(arg, *v, 1, 3600, seconds)) return 2;
      loop.Measure = static_cast<double>(seconds);
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--seed") {
      auto v = value("a number");
      if (!v) return 2;
      char* end = nullptr;
      errno = 0;
      const unsigned long long seed = std::strtoull(v->c_str(), &end, 10);
      if (v->empty() || *end != '\0' || errno != 0 || (*v)[0] == '-') {
        std::cerr << "vorlax: --seed needs a non-negative whole number, not '" << *v << "'\n";
        return 2;
      }
      services.Seed = seed;
    } else if (arg == "--script") {
      script = value("a file name");
      if (!script) return 2;
    } else if (arg == "--record" || arg == "--replay") {
      auto v = value("a file name");
      if (!v) return 2;
      (arg == "--record" ? replay.Record : replay.Play) = *v;
    } else if (arg == "--verify") {
      replay.Verify = true;
    } else if (arg == "--watch") {
      replay.Watch = true;
    } else if (arg == "--host") {
      net.Host = true;
    } else if (arg == "--dedicated") {
      net.Dedicated = true;
    } else if (arg == "--port") {
      auto v = value("a port number");
      long port = 0;
      if (!v || !ParseWhole(arg, *v, 1, 65535, port)) return 2;
      net.Port = static_cast<int>(port);
      portGiven = true;
    } else if (arg == "--connect") {
      auto v = value("an address");
      if (!v) return 2;
      if (v->empty()) {
        std::cerr << "vorlax: --connect needs ADDRESS[:PORT]\n";
        return 2;
      }
      net.Connect = *v;
    } else if (arg == "--config") {
      config = value("a file name");
      if (!config) return 2;
    } else if (arg == "--digest-log") {
      auto v = value("a file name");
      if (!v) return 2;
      digestPath = *v;
    } else {
      std::cerr << "vorlax: unknown option '" << arg << "'\n" << Usage;
      return 2;
    }
  }
  if (!headless && (script || services.Seed)) {
    std::cerr << "vorlax: --seed and --script go with --headless\n";
    return 2;
  }
  if (headless && (loop.FpsCap >= 0 || loop.Measure > 0)) {
    std::cerr << "vorlax: --fps-cap and --measure go without --headless\n";
    return 2;
  }
  if (!replay.Record.empty() && !replay.Play.empty()) {
    std::cerr << "vorlax: --record and --replay cannot go together\n";
    return 2;
  }
  if (!replay.Play.empty() && services.Seed) {
    std::cerr << "vorlax: a replay brings its own seed: --seed cannot go with --replay\n";
    return 2;
  }
  if (net.Host && !net.Connect.empty()) {
    std::cerr << "vorlax: --host and --connect cannot go together\n";
    return 2;
  }
  if ((portGiven || net.Dedicated) && !net.Host) {
    std::cerr << "vorlax: --port and --dedicated go with --host\n";
    return 2;
  }
  if (net.Dedicated && !headless) {
    std::cerr << "vorlax: --dedicated goes with --headless\n";
    return 2;
  }
  if ((net.Host || !net.Connect.empty()) && !replay.Play.empty()) {
    std::cerr << "vorlax: a replay is played alone: --replay cannot go with --host or --connect\n";
    return 2;
  }
  if (replay.Watch && (replay.Play.empty() || replay.Verify)) {
    std::cerr << "vorlax: --watch goes with --replay FILE, not with --verify\n";
    return 2;
  }
  if (replay.Verify && (!headless || replay.Play.empty() || script)) {
    std::cerr << "vorlax: --verify goes with --headless --replay FILE and reads no script\n";
    return 2;
  }
  if (config && !(headless && net.Host && net.Dedicated)) {
    std::cerr << "vorlax: --config goes with --headless --host --dedicated\n";
    return 2;
  }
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
