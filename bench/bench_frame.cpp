// One frame at 1024 x 768: a full-load frame (a map full of walls, all eight soldiers with laser
// sights, every projectile, grenade and effect slot in use on screen) and a typical match frame
// (eight soldiers fighting on the default map for a while). Each is measured (a) with the null
// display, which times only our own side of the frame (walking the state, culling, building the
// draws), and (b) end to end with the real SDL OpenGL display on the offscreen video driver.
// Pictures and fonts come from the Data folder beside this program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "game/present/Assets.h"
#include "game/present/Frame.h"
#include "game/present/Motion.h"
#include "game/sim/Firing.h"
#include "game/sim/Geometry.h"
#include "game/sim/Tick.h"
#include "game/sim/TickEnv.h"
#include "game/world/BotProfiles.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "game/world/TypesUnit.h"
#include "game/world/Weapons.h"
#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/ImageList.h"
#include "platform/ImageWrite.h"
#include "platform/Result.h"
#include "platform/headless/NullDisplay.h"
#include "platform/sdl/SdlPlatform.h"

namespace vorlax {
namespace {

TGamePaths BenchPaths() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  TGamePaths paths;
  if (!ec) paths.DataDir = (exe.parent_path() / "Data").string();
  return paths;
}

struct TAssets {
  BitmapFont Font1, Font2;
  ImageList Images;
  bool Ok = false;
  std::string Error;

  int Load(const TGamePaths& paths) {
    Archive fonts;
    if (const int code = fonts.Open(paths.FontsArchive(), ArchiveSignature); code != ResultOk) {
      Error = "cannot open " + paths.FontsArchive();
      return code;
    }
    if (const int code = LoadFonts(fonts, Font1, Font2); code != ResultOk) {
      Error = "cannot load the fonts";
      return code;
    }
    Images.Clear();
    std::string failed;
    if (const int code = LoadImages(Images, paths, failed); code != ResultOk) {
      Error = "cannot read the picture " + failed + ": " + ResultText(code);
      return code;
    }
    return ResultOk;
  }
};

// ---- the two worlds ----

std::unique_ptr<TWorld> FullLoadWorld() {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  std::mt19937 rng(12345);
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  // Walls everywhere but a corridor (rows 40..45) through the whole width, where the soldiers
  // stand and their sights run to the far end of the world.
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) {
      TTile& t = W->Map.Tiles[x][y];
      SetWall(W->Map, x, y, y < 40 || y > 45);
      t.Image = 9 + (x * 7 + y) % 16;
      if (!t.Wall && (x + y) % 3 == 0) {
        t.WeaponSpawn = true;
        t.WeaponNo = static_cast<uint8_t>(1 + x % 7);
      }
      if (!t.Wall && (x + y) % 3 == 1) {
        t.PowerUpSpawn = true;
        t.PowerUpFrame = (x + y) % 16;
      }
    }
  W->CameraX = 300;
  W->CameraY = 40 * 16 - 384;
  const double left = W->CameraX, top = W->CameraY;

  for (int i = 1; i <= SoldierCount; ++i) {
    TSoldier& s = W->Soldiers[i];
    s.Active = true;
    s.Dead = false;
    s.Health = 10 * i;
    s.X = 400 + 70 * i;
    s.Y = 41 * 16;
    s.Facing = 1;
    s.State.Walking = i % 2 == 0;
    s.WalkFrame = static_cast<uint8_t>(i);
    s.Weapons[1] = W->WeaponCatalogue[1];
    s.Weapons[2] = W->WeaponCatalogue[5];  // the sniper rifle: a laser sight each
    s.CurWeapon = 2;
    s.BarFade = i;
    s.Name = "Soldier " + std::to_string(i);
    s.Frags = i;
  }
  for (TProjectile& p : W->Projectiles) {
    p.Active = true;
    p.Image = pick(25, 27);
    p.X = left + uni(0, 1024);
    p.Y = top + uni(0, 768);
    p.Angle = uni(0, 360);
    p.Range = 65535;
  }
  for (TGrenade& g : W->Grenades) {
    g.Active = true;
    g.X = left + uni(0, 1024);
    g.Y = top + uni(0, 768);
    g.Angle = uni(0, 360);
  }
  const int imageOfKind[10] = {41, 40, 39, 42, 43, 30, 48, 44, 55, 57};
  for (TEffect& e : W->Effects) {
    e.Active = true;
    e.Kind = static_cast<uint8_t>(pick(0, 9));
    e.Image = imageOfKind[e.Kind];
    e.X = left + uni(0, 1024);
    e.Y = top + uni(0, 768);
    e.Angle = uni(0, 360);
    e.Age = pick(0, 15);
    e.Size = pick(0, 10);
    e.Frame = static_cast<uint8_t>(pick(0, 7));
  }
  W->BulletTime.Energy = 700;
  W->Notice.Time = 50;
  W->Notice.Text = "You have killed Soldier 2!";
  for (int i = 0; i < 10; ++i) AddMessage(*W, "Soldier " + std::to_string(i % 8 + 1) + ": a line of chat");
  return W;
}

// Eight soldiers on the default map after the real match set-up and 1500 ticks of the real tick,
// with a fight staged on screen.
std::unique_ptr<TWorld> TypicalWorld(const TGamePaths& paths, std::string& error) {
  auto W = std::make_unique<TWorld>();
  try {
    TDiskFiles files(paths);
    InitWeapons(*W);
    LoadBotProfiles(*W, files);
    W->Soldiers[1].Name = "Player";
    for (int i = 0; i < 7; ++i) AddMessage(*W, "start-up line");
    NewMatch(*W, files, "DEFAULT.MAP", "8");
    W->Menu.Active = false;
    TTickEnv env;
    env.Files = &files;
    for (int t = 0; t < 1500; ++t) ProcessTick(*W, env);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  // A fight in progress on top of it, whatever the simulation has made so far: a few hundred
  // particles, two dozen bullets and rockets and a few grenades around the player, who holds the
  // sniper rifle and its laser sight.
  TSoldier& p = W->Soldiers[1];
  if (p.Dead) {
    p.Dead = false;
    p.Health = 100;
  }
  p.Weapons[5] = W->WeaponCatalogue[5];
  p.CurWeapon = 5;
  p.BarFade = 4;
  W->CameraX = p.X - 512;
  W->CameraY = p.Y - 384;
  std::mt19937 rng(777);
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const int imageOfKind[10] = {41, 40, 39, 42, 43, 30, 48, 44, 55, 57};
  for (int i = 1; i <= 300; ++i) {
    TEffect& e = W->Effects[i];
    e = TEffect{};
    e.Active = true;
    e.Kind = static_cast<uint8_t>(i % 10);
    e.Image = imageOfKind[e.Kind];
    e.X = W->CameraX + uni(100, 924);
    e.Y = W->CameraY + uni(100, 668);
    e.Angle = uni(0, 360);
    e.Age = i % 12;
    e.Size = i % 6;
    e.Frame = static_cast<uint8_t>(i % 4);
  }
  for (int i = 1; i <= 24; ++i) {
    TProjectile& pr = W->Projectiles[i];
    pr = TProjectile{};
    pr.Active = true;
    pr.Image = i % 6 == 0 ? 26 : 25;
    pr.X = W->CameraX + uni(0, 1024);
    pr.Y = W->CameraY + uni(0, 768);
    pr.Angle = i % 2 ? 90 : 270;
    pr.Range = 30;
  }
  for (int i = 1; i <= 4; ++i) {
    TGrenade& g = W->Grenades[i];
    g.Active = true;
    g.X = W->CameraX + uni(0, 1024);
    g.Y = W->CameraY + uni(0, 768);
    g.Angle = uni(0, 360);
  }
  return W;
}

// ---- (a) our side only ----

void RunNull(benchmark::State& state, const TWorld& W, TAssets& a, const TMotionHistory* motion = nullptr,
             double fraction = 1) {
  NullDisplay display;
  TRenderContext ctx{display, a.Font1, a.Font2, a.Images, 35, 60, {}, motion, fraction};
  for (auto _ : state) {
    RenderFrame(W, ctx);
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["texture_maps"] = static_cast<double>(display.Counts.TextureMaps) / frames;
  state.counters["texts"] = static_cast<double>(display.Counts.Texts) / frames;
  state.counters["lines"] = static_cast<double>(display.Counts.Lines) / frames;
}

TAssets& NullAssets() {
  static TAssets a;
  static bool tried = false;
  if (!tried) {
    tried = true;
    a.Ok = a.Load(BenchPaths()) == ResultOk;
  }
  return a;
}

void BM_FullLoadFrame_OurSide(benchmark::State& state) {
  TAssets& a = NullAssets();
  if (!a.Ok) return state.SkipWithError(a.Error.c_str());
  const auto W = FullLoadWorld();
  RunNull(state, *W, a);
}

// The full load drawn halfway between two ticks: every soldier, projectile, grenade and effect
// moved 3 px (and turned) since the previous tick, the camera too.
void BM_FullLoadFrameBetweenTicks_OurSide(benchmark::State& state) {
  TAssets& a = NullAssets();
  if (!a.Ok) return state.SkipWithError(a.Error.c_str());
  const auto W = FullLoadWorld();
  TMotionHistory motion;
  motion.AfterTick(*W, nullptr);
  for (TSoldier& s : W->Soldiers) s.X += 3;
  for (TProjectile& p : W->Projectiles) p.X += 3, p.Angle = AddAngle(p.Angle, 5);
  for (TGrenade& g : W->Grenades) g.Y += 3, g.Angle = AddAngle(g.Angle, 5);
  for (TEffect& e : W->Effects) e.X -= 3, e.Angle = AddAngle(e.Angle, 5);
  W->CameraX += 3;
  motion.AfterTick(*W, nullptr);
  RunNull(state, *W, a, &motion, 0.5);
}

void BM_TypicalFrame_OurSide(benchmark::State& state) {
  TAssets& a = NullAssets();
  if (!a.Ok) return state.SkipWithError(a.Error.c_str());
  std::string error;
  const auto W = TypicalWorld(BenchPaths(), error);
  if (!W) return state.SkipWithError(error.c_str());
  RunNull(state, *W, a);
}

// ---- (b) end to end on the SDL OpenGL display ----

struct TSdl {
  std::unique_ptr<Display> Device;
  TAssets Assets;
  bool Ok = false;
  std::string Error;

  TSdl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Device = MakeSdlDisplay();
    TDisplaySettings settings;
    settings.Windowed = true;
    settings.VSync = false;
    if (Device->Initialize(settings) != ResultOk) {
      Error = "the SDL display does not start";
      return;
    }
    Device->OnInitDevice = [this] {
      if (const int code = Assets.Load(BenchPaths()); code != ResultOk) return code;
      return Assets.Images.Upload(*Device, {&Assets.Font1, &Assets.Font2});
    };
    const int code = Device->CreateDevice();
    if (code != ResultOk) {
      Error = Assets.Error.empty() ? "the SDL device is not created (" + std::to_string(code) + ")"
                                   : Assets.Error;
      return;
    }
    Ok = true;
  }
};

TSdl& Sdl() {
  static TSdl sdl;
  return sdl;
}

void RunSdl(benchmark::State& state, const TWorld& W, bool readBack) {
  TSdl& s = Sdl();
  TRenderContext ctx{*s.Device, s.Assets.Font1, s.Assets.Font2, s.Assets.Images, 35, 60};
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  for (auto _ : state) {
    RenderFrame(W, ctx);
    // Reading the frame back waits for the renderer to finish it.
    if (readBack) s.Device->ReadPixels(pixels, w, h);
  }
}

void BM_FullLoadFrame_EndToEnd(benchmark::State& state) {
  if (!Sdl().Ok) return state.SkipWithError(Sdl().Error.c_str());
  const auto W = FullLoadWorld();
  RunSdl(state, *W, state.range(0) != 0);
}

void BM_TypicalFrame_EndToEnd(benchmark::State& state) {
  if (!Sdl().Ok) return state.SkipWithError(Sdl().Error.c_str());
  std::string error;
  const auto W = TypicalWorld(BenchPaths(), error);
  if (!W) return state.SkipWithError(error.c_str());
  RunSdl(state, *W, state.range(0) != 0);
}

// ---- pictures for people to look at ----

// A match on the default map staged to show every layer: soldiers with a laser sight, pick-ups,
// projectiles, grenades, one effect of each kind, a hurt soldier's bar and the notice.
std::unique_ptr<TWorld> ShowcaseWorld(const TGamePaths& paths, std::string& error) {
  auto W = TypicalWorld(paths, error);
  if (!W) return nullptr;
  TSoldier& p = W->Soldiers[1];
  p.Dead = false;
  p.Health = 64;
  p.X = 970;
  p.Y = 717;
  p.Facing = 1;
  p.Angle = 0;
  p.BarFade = 2;
  p.Weapons[5] = W->WeaponCatalogue[5];
  p.Weapons[3] = W->WeaponCatalogue[3];
  p.CurWeapon = 5;
  p.Weapons[5].Loaded = 4;
  p.Weapons[5].Cooldown = 30;
  W->CameraX = p.X - 512;
  W->CameraY = p.Y - 384;
  const double cx = W->CameraX, cy = W->CameraY;
  for (TEffect& e : W->Effects) e.Active = false;
  for (TProjectile& pr : W->Projectiles) pr.Active = false;
  for (TGrenade& gr : W->Grenades) gr.Active = false;
  const int imageOfKind[10] = {41, 40, 39, 42, 43, 30, 48, 44, 55, 57};
  for (int k = 0; k < 10; ++k) {
    TEffect& e = W->Effects[k + 1];
    e = TEffect{};
    e.Active = true;
    e.Kind = static_cast<uint8_t>(k);
    e.Image = imageOfKind[k];
    e.X = cx + 200 + 60 * k;
    e.Y = cy + 250;
    e.Angle = 30 * k;
    e.Age = 3;
    e.Size = 4;
    e.Frame = 2;
  }
  for (int i = 1; i <= 3; ++i) {
    TProjectile& pr = W->Projectiles[i];
    pr = TProjectile{};
    pr.Active = true;
    pr.Image = 24 + i;
    pr.X = cx + 300 + 80 * i;
    pr.Y = cy + 330;
    pr.Angle = i == 1 ? 90 : i == 2 ? 270 : 45;
    pr.Range = 100;
  }
  TGrenade& g = W->Grenades[1];
  g.Active = true;
  g.X = cx + 700;
  g.Y = cy + 330;
  g.Angle = 30;
  W->Notice.Time = 80;
  W->Notice.Text = "You have got the Sniper Rifle!";
  return W;
}

// A firefight made by the simulation itself: a match on the default map played for a while, then
// four soldiers put face to face on one floor, firing shotgun, submachine gun, pistol and rocket
// launcher at each other until the rocket explodes. Every flash, case, puff of smoke, drop of blood
// and the explosion are the game's own spawns.
std::unique_ptr<TWorld> FirefightWorld(const TGamePaths& paths, std::string& error) {
  auto W = std::make_unique<TWorld>();
  TDiskFiles files(paths);
  TTickEnv env;
  env.Files = &files;
  try {
    InitWeapons(*W);
    LoadBotProfiles(*W, files);
    W->Soldiers[1].Name = "Player";
    NewMatch(*W, files, "DEFAULT.MAP", "8");
    W->Menu.Active = false;
    W->Cheats.GodMode = true;
    for (int t = 0; t < 600; ++t) ProcessTick(*W, env);
    // Soldiers 1..4 on the ground floor's open stretch (row 92 is the floor): two on each side,
    // facing each other; the player's rocket leaves a little after the guns start.
    const int32_t floorY = (92 - 1) * TileSize - 35;
    const struct {
      int32_t X;
      uint8_t Facing;
      int Row;
    } line[4] = {{430, 1, 4}, {380, 1, 2}, {640, 0, 3}, {690, 0, 1}};
    for (int n = 1; n <= 4; ++n) {
      TSoldier& s = W->Soldiers[n];
      s.Active = true;
      s.Dead = false;
      s.Health = 100;
      s.X = line[n - 1].X;
      s.Y = floorY;
      s.Facing = line[n - 1].Facing;
      s.Weapons[2] = W->WeaponCatalogue[line[n - 1].Row];
      s.CurWeapon = 2;
    }
    W->Soldiers[1].Weapons[2].Cooldown = 10;  // the rocket leaves once the guns are going
    for (int n = 5; n <= SoldierCount; ++n) W->Soldiers[n].Active = false;
    for (int t = 0; t < 60; ++t) {
      for (int n = 1; n <= 4; ++n) {
        TSoldier& s = W->Soldiers[n];
        s.Weapons[s.CurWeapon].Loaded = 9;
        if (!s.Dead) Fire(*W, env, s, n);
      }
      ProcessTick(*W, env);
      bool exploding = false;
      for (const TEffect& e : W->Effects) exploding |= e.Active && e.Kind == Explosion && e.Frame >= 3;
      if (exploding) break;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  const TSoldier& p = W->Soldiers[1];
  W->CameraX = p.X + 110 - 512;
  W->CameraY = p.Y - 560;
  return W;
}

bool WritePicture(const TWorld& W, const std::string& file) {
  TSdl& s = Sdl();
  if (!s.Ok) return false;
  TRenderContext ctx{*s.Device, s.Assets.Font1, s.Assets.Font2, s.Assets.Images, 35, 60};
  // The offscreen driver's back buffer still holds the frame after the present (checked by eye on
  // the written pictures; the game's headless runner reads it before presenting instead).
  RenderFrame(W, ctx);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  return s.Device->ReadPixels(rgba, w, h) && WritePng(file, rgba.data(), w, h);
}

// With VORLAX_FRAME_PNG_DIR set, writes the benchmark's frames as pictures into that folder.
void WritePictures(const std::string& dir) {
  std::string error;
  const auto full = FullLoadWorld();
  WritePicture(*full, dir + "/frame_full_load.png");
  if (auto typical = TypicalWorld(BenchPaths(), error)) WritePicture(*typical, dir + "/frame_typical.png");
  if (auto fight = FirefightWorld(BenchPaths(), error)) WritePicture(*fight, dir + "/frame_firefight.png");
  if (auto show = ShowcaseWorld(BenchPaths(), error)) {
    WritePicture(*show, dir + "/frame_showcase.png");
    show->Console.Open = true;
    show->Console.Line = "savemap test.map";
    show->Editor.Active = true;
    show->Editor.Mode = 2;
    show->Editor.Weapon = 5;
    show->Editor.Tile = 3;
    show->MouseX = show->Soldiers[1].X + 40;
    show->MouseY = show->Soldiers[1].Y + 20;
    WritePicture(*show, dir + "/frame_editor.png");
  }
}

BENCHMARK(BM_FullLoadFrame_OurSide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullLoadFrameBetweenTicks_OurSide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypicalFrame_OurSide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullLoadFrame_EndToEnd)->ArgName("read_back")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypicalFrame_EndToEnd)->ArgName("read_back")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlax

int main(int argc, char** argv) {
  if (const char* dir = std::getenv("VORLAX_FRAME_PNG_DIR")) vorlax::WritePictures(dir);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
