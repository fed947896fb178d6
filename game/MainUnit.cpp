#include "game/MainUnit.h"

#include "game/sim/TickView.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "common/Options.h"
#include "BuildInfo.h"
#include "common/DataFolder.h"
#include "common/NetOptions.h"
#include "common/SoundLevels.h"
#include "game/present/Assets.h"
#include "game/present/DrawRoutines.h"
#include "game/present/Frame.h"
#include "game/world/DigestLog.h"
#include "game/sim/Console.h"
#include "game/sim/MenuPages.h"
#include "game/sim/Tick.h"
#include "game/sim/TickView.h"
#include "game/world/BotProfiles.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "game/world/Weapons.h"
#include "platform/Result.h"

namespace vorlax {

void TSoundLog::PlaySample(int slot) {
  if (Recording) Played.push_back(slot);
  if (Next) Next->PlaySample(slot);
}

std::vector<int> TSoundLog::Take() {
  std::vector<int> out;
  out.swap(Played);
  Played.reserve(4096);
  return out;
}

TMainForm::TMainForm(TPlatformServices services, TGamePaths paths)
    : World(std::make_unique<TWorld>()),
      W(*World),
      PowerDraw(*services.PowerDraw),
      PowerInput(*services.PowerInput),
      Audio(*World, services.Sound, paths, std::cerr),
      DiskFiles(paths),
      Net(*World, Env),
      Services(std::move(services)),
      Paths(std::move(paths)) {
  Env.Input = &PowerInput;
  Env.Timer = &PowerTimer;
  Env.Sound = &Sounds;
  Sounds.Next = &Audio;
  Env.Music = [this] { Audio.ChangeTrack(); };
  Env.Files = &DiskFiles;
  // A watcher following another soldier than a replay's own sees what that soldier was told.
  Env.AlsoTold = [this](const TTickEvents& told) {
    if (!Viewpoint) return;
    TViewSwap swap(W, Viewpoint);
    ShowTickNotices(W, told);
  };
  Shelf.Folder = Paths.Replays();
  DiskFiles.Shelf = &Shelf;
  Env.Levels = &Audio;
  Env.Net = &Net;
  Env.Screen = this;
  Net.Clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  Net.Digests = services.Digests;
  Net.Version = std::string(ProjectVersion);
  Net.Err = &std::cerr;
  PowerTimer.SetFps(10);
  PowerTimer.OnProcess = [this] { PowerTimerProcess(); };
  PowerTimer.OnRender = [this] { PowerTimerRender(); };
  PowerDraw.OnInitDevice = [this] { return PowerDrawInitDevice(); };
  PowerDraw.OnDoneDevice = [this] { PowerDrawDoneDevice(); };
  DisplaySettings.Windowed = Services.Windowed;
  W.SpawnMarks = &SpawnMarks;
}

TMainForm::~TMainForm() {
  Shutdown();
  // The display may outlive the form: it must not call back into it.
  PowerDraw.OnInitDevice = nullptr;
  PowerDraw.OnDoneDevice = nullptr;
}

void TMainForm::Fail(const std::string& message) {
  if (Services.ErrorBox)
    Services.ErrorBox(message);
  else
    std::cerr << message << '\n';
}

bool TMainForm::FormCreate() {
  // 1. The random generator (the music's own generator starts from the same seed).
  const uint64_t seed = Services.Seed ? *Services.Seed : ClockSeed();
  W.Rng.Seed(seed);

  // 2. The cursor starts where the desktop cursor is (the first tick clamps it into the world).
  if (Services.DesktopCursor) Services.DesktopCursor(W.MouseX, W.MouseY);

  // 3. The message log and its fixed banner (it does not describe what is actually loaded).
  W.Console.Log.clear();
  W.Console.Log.reserve(1024);
  for (const char* line :
       {"Vorlax 1.0.00", "", "", "New game started...", "Map: default", "Soldiers count: 2", ""})
    AddMessage(W, line);

  // 4. The game opens in the menu, on its main page.
  W.Menu.Active = true;
  ResetMenuToMain(W);

  // 5. The map list for the menu, and the choices the menu made last time ([Menu]). With no map,
  // the new-game page has nothing to start: said in the log, where the player sees it, and on
  // standard error with the folder to put maps into.
  ListMaps(W, *Env.Files);
  // (Without a data folder at all the font archive's failure below says what is wrong.)
  if (W.Menu.Maps[1].empty() && Paths.SearchedDataDirs.empty()) {
    std::string where = Paths.MapsDir();
    if (!Paths.UserMapsDir.empty()) where += " or " + Paths.UserMapsDir;
    AddMessage(W, "No maps: the map list is empty");
    std::cerr << "No maps: no .map file in " << where << '\n';
  }
  W.Menu.SelectedMap = 1;
  W.Menu.SoldierCount = 2;
  RecallMenuChoices(W, Env.Files->ReadOptionsSection(MenuSection));
  RecallNetChoices(W, Env.Files->ReadOptionsSection(NetSection));

  // 6. The options: nickname and the display settings, made before the device opens. The nick is
  // part of the match and comes through the files (a replay brings the recorded one). How this
  // machine shows the frames comes from its own options file, also when a replay brings the
  // recorded options: the simulation never depends on it, and a replay watched here shows its
  // frames as this machine's display is set up (a recording made with vertical sync on would
  // otherwise bind the frame rate of every later viewing, and of the pacing benchmarks, to it).
  // An options file that cannot be used reads as empty everywhere below: said once, here.
  if (const std::optional<std::string> problem = DiskFiles.OptionsProblem()) std::cerr << *problem << '\n';
  const TGameOptions options = InterpretOptions(Env.Files->ReadOptions());
  W.Soldiers[W.LocalSoldier].Name = options.Nick;
  const TGameOptions own = InterpretOptions(DiskFiles.ReadOptions());
  DisplaySettings.RefreshRate = own.RefreshRate;
  DisplaySettings.VSync = own.VSync;
  DisplaySettings.BitDepth = own.BitDepth;
  SmoothMotionOn = own.SmoothMotion;
  PowerTimer.TicksFirst = SmoothMotionOn;
  DisplaySettings.ExclusiveMode = own.ExclusiveMode;
  FrameCapValue = own.FrameCap;
  // The player's keys and pad; each line the game cannot take is named on standard error and
  // leaves that action's default.
  std::vector<std::string> bindingErrors;
  W.Bindings = ReadBindings(Env.Files->ReadBindings(), bindingErrors);
  for (const std::string& e : bindingErrors) std::cerr << e << '\n';
  // The player's sound levels, heard from step 9 on (a replay brings the recorded ones).
  const TSoundLevels levels = InterpretSoundLevels(Env.Files->ReadSoundLevels(), std::cerr);

  // 7. The world. An unreadable default map is reported and start-up ends here.
  try {
    LoadDefaultMap(W, *Env.Files);
  } catch (const TGameError& e) {
    Fail(std::string("Map error: ") + e.what());
    return false;
  }
  InitWeapons(W);
  ClearProjectiles(W);
  LoadBotProfiles(W, *Env.Files);
  ResetSoldiers(W, 1);

  // 8. The platform, stopping at the first failure.
  if (int r = VTDbFonts.Open(Paths.FontsArchive(), ArchiveSignature); r != ResultOk) {
    Fail("VTDb error: " + DataFailure(r, Paths.FontsArchive()));
    return false;
  }
  if (int r = VTDbGfx.Open(Paths.GfxArchive(), ArchiveSignature); r != ResultOk) {
    Fail("VTDb error: " + DataFailure(r, Paths.GfxArchive()));
    return false;
  }
  if (Services.DeferDevice) {
    // The device waits for the first frame; what it would load is read and checked now.
    if (int r = LoadAssets(); r != ResultOk) {
      PowerDrawDoneDevice();
      Fail("Initialization error: " + DeviceFailure(r));
      return false;
    }
  } else if (!StartDevice()) {
    return false;
  }
  if (int r = PowerInput.Initialize(); r != ResultOk) {
    PowerInput.Finalize();
    Fail("PowerInput error: " + ResultText(r));
    return false;
  }
  InputStarted = true;

  // 9. Sound and music at the player's levels; without them the game plays on silent.
  Net.DiscoveryAddress = ReadDiscoveryAddress(Paths.Options(), std::cerr);
  Audio.SetEffectsVolume(levels.Effects);
  Audio.SetMusicVolume(levels.Music);
  Audio.StartSoundAndMusic(seed);

  // 10. The menu's items as the first frame shows them; let the timer run; the first ticks come
  // at 10 per second.
  BuildMenuItems(W, Env);
  PowerTimer.MayRender = true;
  PowerTimer.MayProcess = true;
  return true;
}

bool TMainForm::StartDevice() {
  if (int r = PowerDraw.Initialize(DisplaySettings); r != ResultOk) {
    Fail("PowerDraw error: " + ResultText(r));
    return false;
  }
  DeviceCreated = true;
  if (int r = PowerDraw.CreateDevice(); r != ResultOk) {
    PowerDraw.Finalize();  // releases the half-made device: PowerDrawDoneDevice runs
    DeviceCreated = false;
    Fail("Initialization error: " + DeviceFailure(r));
    return false;
  }
  return true;
}

bool TMainForm::EnsureDevice() {
  if (DeviceCreated) return true;
  if (StartDevice()) return true;
  Shutdown();
  return false;
}

void TMainForm::ReportPlayError(const std::string& text) {
  AddMessage(W, text);
  std::cerr << text << '\n';
}

void TMainForm::PowerTimerProcess() {
  const bool together = Net.InNetGame();
  try {
    if (together)
      Net.ProcessTick();
    else
      ProcessTick(W, Env);
  } catch (const TGameError& e) {
    ReportPlayError(e.what());
  } catch (const TBoundsError& e) {
    ReportPlayError(std::string("Internal error: ") + e.what());
  }
  if (Viewpoint) StepViewpoint(W, *Viewpoint);
  {
    TViewSwap swap(W, Viewpoint);
    Motion.AfterTick(W, &SpawnMarks);
  }
  // A game played alone confirms every tick it runs; one played together writes the digests of
  // its confirmed ticks itself.
  if (Services.Digests && !together) Services.Digests->Note(W);
}

void TMainForm::RunCommand(const std::string& line) {
  try {
    ExecuteCommand(W, Env, line);
  } catch (const TGameError& e) {
    ReportPlayError(e.what());
  } catch (const TBoundsError& e) {
    ReportPlayError(std::string("Internal error: ") + e.what());
  }
}

TReplayStage TMainForm::Stage() {
  return {W,      Env,        PowerTimer, DiskFiles, PowerInput,
          Audio,  Motion,     SpawnMarks, Viewpoint, Bar,
          [this] { PowerTimerProcess(); }, [this](const std::string& line) { RunCommand(line); }};
}

void TMainForm::SetSmoothMotion(bool on) {
  SmoothMotionOn = on;
  PowerTimer.TicksFirst = on;
}

void TMainForm::SetFrameCap(int cap) {
  FrameCapValue = cap;
  if (!Pacer) return;
  const int refresh = PowerDraw.RefreshRate();
  Pacer->SetCap(cap >= 0 ? cap : (refresh > 0 ? refresh : FramePacer::UnknownRefreshRate));
}

void TMainForm::SetVSync(bool on) {
  DisplaySettings.VSync = on;
  PowerDraw.SetVSync(on);
}

void TMainForm::PowerTimerRender() { DrawFrame(SmoothMotionOn ? PowerTimer.Fraction() : 1.0); }

void TMainForm::DrawFrame(double fraction) {
  if (!DeviceCreated) return;  // nothing to draw on until the device is made
  // A frame drawn 60 times a second fails the same way each time: each message is said once, and
  // after MaxDrawErrors different ones the rest go unsaid rather than piling up.
  constexpr std::size_t MaxDrawErrors = 64;
  TRenderContext ctx{PowerDraw, PowerFont1,           PowerFont2, Images, PowerTimer.Fps(),
                     PowerTimer.FrameRate(), Caption, &Motion,    fraction, Bar};
  TViewSwap swap(W, Viewpoint);
  const TBetween cam = Motion.Camera(W, fraction);
  DrawnCameraX = static_cast<double>(RoundWide(W.CameraX)) + cam.DX;
  DrawnCameraY = static_cast<double>(RoundWide(W.CameraY)) + cam.DY;
  try {
    RenderFrame(W, ctx);
  } catch (const std::exception& e) {
    if (DrawErrorsReported.size() >= MaxDrawErrors || !DrawErrorsReported.insert(e.what()).second) return;
    std::cerr << "Drawing error (frame skipped): " << e.what() << '\n';
    if (DrawErrorsReported.size() == MaxDrawErrors) std::cerr << "Further drawing errors are not reported\n";
  }
}

std::string TMainForm::DataFailure(int code, const std::string& file) const {
  std::string text = ResultText(code) + ": " + file;
  if (!Paths.SearchedDataDirs.empty()) text += " (no data folder: " + DescribeSearch(Paths.SearchedDataDirs) + ")";
  return text;
}

std::string TMainForm::DeviceFailure(int code) const {
  return AssetFailedFile.empty() ? ResultText(code) : DataFailure(code, AssetFailedFile);
}

int TMainForm::LoadAssets() {
  AssetsLoaded = true;
  AssetFailedFile.clear();
  if (int r = LoadFonts(VTDbFonts, PowerFont1, PowerFont2); r != ResultOk) {
    AssetFailedFile = Paths.FontsArchive();
    return r;
  }
  return LoadImages(Images, Paths, AssetFailedFile);
}

int TMainForm::PowerDrawInitDevice() {
  // A device made after start-up (headless, at the first frame) finds its fonts and images read.
  if (!AssetsLoaded) {
    if (int r = LoadAssets(); r != ResultOk) return r;
  }
  // Fonts and images go into one atlas texture; a device that cannot hold it cannot run the game.
  return Images.Upload(PowerDraw, {&PowerFont1, &PowerFont2});
}

void TMainForm::PowerDrawDoneDevice() {
  // Also runs when nothing (or only part) was loaded, and a second time: it releases only what is
  // there.
  Images.Clear();
  PowerFont2.Release();
  PowerFont1.Release();
  Audio.ReleaseSound();  // the effects, the music stream, then the library
  AssetsLoaded = false;
}

void TMainForm::Shutdown() {
  PowerTimer.MayRender = false;
  PowerTimer.MayProcess = false;
  if (InputStarted) {
    PowerInput.Finalize();
    InputStarted = false;
  }
  if (DeviceCreated) {
    PowerDraw.Finalize();
    DeviceCreated = false;
  } else {
    PowerDrawDoneDevice();  // the device was never made: release what start-up loaded all the same
  }
}

}  // namespace vorlax
