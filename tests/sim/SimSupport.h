// Test support for the simulation: worlds built from text art, a driven input device and timer,
// and a temporary Data folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/sim/Cheats.h"
#include "game/sim/Tick.h"
#include "game/sim/TickView.h"
#include "game/sim/TickEnv.h"
#include "game/world/GameFiles.h"
#include "game/world/MapFile.h"
#include "game/world/Match.h"
#include "game/world/TypesUnit.h"
#include "game/world/Weapons.h"
#include "platform/FrameTimer.h"
#include "platform/Input.h"

namespace vorlax::test {

// Paints text art into the map: '#' a wall, '.' empty; the first character of the first line is
// tile (col0, row0). Tiles outside the art keep what they held.
inline void PaintMap(TMap& map, int col0, int row0, std::initializer_list<std::string_view> lines) {
  int row = row0;
  for (std::string_view line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int col = col0 + static_cast<int>(i);
      if (col < 1 || col > MapWidth || row < 1 || row > MapHeight) continue;
      SetWall(map, col, row, line[i] == '#');
      if (line[i] == '#') map.Tiles[col][row].Image = 9;
    }
    ++row;
  }
}

// Brings soldier n into the match, alive and unhurt with full health, at (x, y) facing `facing`.
inline TSoldier& PlaceSoldier(TWorld& W, int n, int32_t x, int32_t y, uint8_t facing = 1) {
  TSoldier& s = W.Soldiers[n];
  s.Active = true;
  s.Dead = false;
  s.Health = 100;
  s.X = x;
  s.Y = y;
  s.Facing = facing;
  s.Hurt = false;
  s.HurtTime = 0;
  return s;
}

// The number of the menu's item with this text on the page shown (0: none).
inline int MenuItemNumber(const TWorld& W, std::string_view text) {
  for (int i = 1; i <= W.Menu.ItemCount; ++i)
    if (W.Menu.Items[i].View() == text) return i;
  return 0;
}

// Pixel of the top-left corner of tile (col, row).
constexpr int32_t TilePx(int tile) { return (tile - 1) * TileSize; }

// A world with the weapon catalogue, every soldier reset, the menu hidden and the player alive
// at (x, y) holding the pistol: a match running on an empty map.
inline std::unique_ptr<TWorld> RunningWorld(int32_t x = 500, int32_t y = 500) {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  ResetSoldiers(*W, 1);
  W->Menu.Active = false;
  W->Menu.SoldierCount = 2;
  W->Menu.SelectedMap = 1;
  W->Menu.MapCount = 1;
  TSoldier& p = W->Soldiers[1];
  p.Dead = false;
  p.Health = 100;
  p.RespawnTime = 0;
  p.X = x;
  p.Y = y;
  p.WalkFrame = 0;
  return W;
}

// The floor most control and movement tests stand on: a wall row at row 40 from column 11 to 40,
// and the player standing on it at x.
inline constexpr int FloorRow = 40;
inline constexpr int32_t StandingY = TilePx(FloorRow) - 35;
inline std::unique_ptr<TWorld> FloorWorld(int32_t x = 300) {
  auto W = RunningWorld(x, StandingY);
  PaintMap(W->Map, 11, FloorRow, {"##############################"});
  return W;
}

// A map like the ones we ship: a walled frame, a ground floor and staggered platforms, eight
// respawn points standing on them and a few pick-ups.
inline void BuildArena(TMap& map) {
  map = TMap{};
  for (int x = 1; x <= MapWidth; ++x) {
    SetWall(map, x, 1, true);
    SetWall(map, x, MapHeight, true);
    SetWall(map, x, MapHeight - 1, true);
  }
  for (int y = 1; y <= MapHeight; ++y) { SetWall(map, 1, y, true); SetWall(map, MapWidth, y, true); }
  for (int level = 0; level < 8; ++level) {
    const int row = 86 - level * 10;
    const int col0 = 6 + (level % 2) * 50;
    for (int x = col0; x < col0 + 60 && x < MapWidth; ++x) SetWall(map, x, row, true);
    map.RespawnPoints[level + 1] = {true, col0 + 5 + level, row - 3};
    map.Tiles[col0 + 20][row - 1].WeaponSpawn = true;
    map.Tiles[col0 + 20][row - 1].WeaponNo = static_cast<uint8_t>(level % 7 + 1);
    map.Tiles[col0 + 30][row - 1].PowerUpSpawn = true;
  }
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      if (map.Tiles[x][y].Wall) map.Tiles[x][y].Image = 9;
  IndexPickUps(map);
}

// A match of `count` soldiers on the arena, run until everyone has spawned.
inline std::unique_ptr<TWorld> ArenaMatch(int count, TTickEnv& env) {
  auto W = RunningWorld();
  BuildArena(W->Map);
  ResetSoldiers(*W, static_cast<uint8_t>(count));
  for (int i = 2; i <= SoldierCount; ++i) W->Soldiers[i].Name = "Bot " + std::to_string(i);
  for (int i = 0; i < 45; ++i) ProcessTick(*W, env);
  return W;
}

// A temporary Data folder with an empty Maps folder, removed at the end of the test.
struct TTempData {
  std::filesystem::path Dir;
  TTempData() {
    std::random_device rd;
    Dir = std::filesystem::temp_directory_path() /
          ("vorlax_sim_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(Dir / "Maps");
  }
  ~TTempData() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  TGamePaths Paths() const { return TGamePaths{Dir.string()}; }
  void WriteMap(const std::string& name, const TMap& map) const {
    SaveMapFile((Dir / "Maps" / name).string(), map);
  }
};

// The sound slots played, in order.
struct TSoundTrace : SoundOutput {
  TSoundTrace() { Slots.reserve(4096); }
  std::vector<int> Slots;
  void PlaySample(int slot) override { Slots.push_back(slot); }
  long Count(int slot) const { return std::count(Slots.begin(), Slots.end(), slot); }
};

// What rules run directly (a world step, a death step) have told through `env` since the last
// showing, heard and shown as a game played alone does at the end of its world step.
inline void ShowAtOnce(TWorld& W, TTickEnv& env) {
  PlayTickSounds(env.Events, env.Sound);
  ShowTickEvents(W, env.Events);
  env.Events.Clear();
}

// The world, a driven input device, a frame timer, the sounds played and the tick environment
// around them.
struct TSim {
  std::unique_ptr<TWorld> W;
  InputDevice Input;
  FrameTimer Timer;
  TSoundTrace Sound;
  TDiskFiles Files;
  TTickEnv Env;

  explicit TSim(std::unique_ptr<TWorld> world, TGamePaths paths = {})
      : W(std::move(world)), Files(std::move(paths)) {
    Env.Input = &Input;
    Env.Timer = &Timer;
    Env.Sound = &Sound;
    Env.Files = &Files;
  }
  TWorld& operator*() { return *W; }
  TWorld* operator->() { return W.get(); }

  void Press(int code) { Input.FeedKey(code, true); }
  void Release(int code) { Input.FeedKey(code, false); }
  void Button(int b, bool down) { Input.FeedButton(b, down); }
  void Move(int dx, int dy) { Input.FeedMotion(dx, dy); }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) ProcessTick(*W, Env);
  }
  // What the rules run directly (a world step, a death step) have told since the last showing,
  // heard and shown as a game played alone does at the end of its world step.
  void Show() { ShowAtOnce(*W, Env); }
  // One world step with the cheats this machine's player has on, shown at once.
  void Step() {
    Env.Events.Clear();
    Env.Cheats = LocalCheats(*W);
    WorldStep(*W, Env);
    Show();
  }
  // Presses the key, runs one tick, releases it (released before the next tick's input step).
  void Tap(int code) {
    Press(code);
    Tick();
    Release(code);
  }
};

}  // namespace vorlax::test
