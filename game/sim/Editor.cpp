// The map editor: edits the live map at the cell under the cursor.
#include "game/sim/Editor.h"

#include "game/ai/NavBuild.h"
#include "game/sim/Control.h"
#include "game/sim/Geometry.h"
#include "game/sim/Keys.h"

namespace vorlax {

namespace {

constexpr uint8_t ToggleDelay = 10;
constexpr int WallImageBase = 8;  // wall choice 1..16 is image 9..24
constexpr int TileChoices = 16;
constexpr int WeaponChoices = FilledCatalogueRows;
constexpr int PowerUpChoices = 1;
constexpr int FlagBaseChoices = TeamCount;

enum TEditMode : uint8_t { WallMode = 0, RespawnMode = 1, WeaponMode = 2, PowerUpMode = 3, FlagBaseMode = 4 };

int32_t Next(int32_t value, int32_t last) { return (value >= last || value < 0) ? 1 : value + 1; }

void Place(TWorld& W, TTile& c, int col, int row) {
  switch (W.Editor.Mode) {
    case WallMode:
      SetWall(W.Map, col, row, true);
      c.Image = W.Editor.Tile + WallImageBase;
      break;
    case RespawnMode:
      // The first free entry takes the cell; a full table takes nothing.
      for (TRespawnPoint& p : W.Map.RespawnPoints) {
        if (p.Used) continue;
        p.Used = true;
        p.X = col;
        p.Y = row;
        break;
      }
      break;
    case WeaponMode:
      W.Map.PickUpCells.Add(col, row);
      c.WeaponSpawn = true;
      c.WeaponNo = static_cast<uint8_t>(W.Editor.Weapon);
      c.WeaponTime = 0;
      break;
    case PowerUpMode:
      W.Map.PickUpCells.Add(col, row);
      c.PowerUpSpawn = true;
      c.PowerUpNo = 0;  // health, whatever PowerUp holds
      c.PowerUpTime = 0;
      break;
    case FlagBaseMode:
      // A team has one base: placing it again moves it here.
      if (W.Map.FlagBases.InRange(W.Editor.FlagBase)) W.Map.FlagBases[W.Editor.FlagBase] = TFlagBase{true, col, row};
      break;
    default:
      break;
  }
}

void Remove(TWorld& W, TTile& c, int col, int row) {
  switch (W.Editor.Mode) {
    case WallMode:
      SetWall(W.Map, col, row, false);  // the image stays
      break;
    case RespawnMode:
      for (TRespawnPoint& p : W.Map.RespawnPoints)
        if (p.X == col && p.Y == row) p.Used = false;
      break;
    case WeaponMode:
      c.WeaponSpawn = false;
      break;
    case PowerUpMode:
      c.PowerUpSpawn = false;
      break;
    case FlagBaseMode:
      // Either team's base on this cell.
      for (TFlagBase& b : W.Map.FlagBases)
        if (b.X == col && b.Y == row) b.Used = false;
      break;
    default:
      break;
  }
}

}  // namespace

void EditorStep(TWorld& W) {
  TEditor& e = W.Editor;
  const bool keysFree = !W.Console.Open && !W.Menu.Active;

  // 1-3. The toggle; entering starts in wall mode with tile 1.
  if (e.KeyDelay > 0) e.KeyDelay -= 1;
  if (W.Actions.Held(TAction::Editor) && e.KeyDelay == 0 && keysFree) {
    e.Active = !e.Active;
    e.KeyDelay = ToggleDelay;
    if (e.Active) {
      e.Mode = WallMode;
      e.Tile = 1;
    } else {
      PrepareBotNavigation(W);  // the walls may have changed: the bots learn the map again
    }
  }
  if (!e.Active || !keysFree) return;

  // 4.1 The numpad, every tick a key is held, in the order 1, 2, 3, 4, 5.
  if (KeyDown(W, key::Num1)) {
    e.Mode = WallMode;
    e.Tile = Next(e.Tile, TileChoices);
  }
  if (KeyDown(W, key::Num2)) e.Mode = RespawnMode;
  if (KeyDown(W, key::Num3)) {
    e.Mode = WeaponMode;
    e.Weapon = Next(e.Weapon, WeaponChoices);
  }
  if (KeyDown(W, key::Num4)) {
    e.Mode = PowerUpMode;
    e.PowerUp = Next(e.PowerUp, PowerUpChoices);
  }
  if (KeyDown(W, key::Num5)) {
    e.Mode = FlagBaseMode;
    e.FlagBase = Next(e.FlagBase, FlagBaseChoices);
  }

  // 4.2-4.3 The buttons at the cursor's cell: placing first, then removing. The cursor may rest
  // on the world's right or bottom edge (x 2048, y 1536), whose cell lies off the grid.
  const int col = PixelToTile(W.MouseX);
  const int row = PixelToTile(W.MouseY);
  if (col < 1 || col > MapWidth || row < 1 || row > MapHeight) return;
  TTile& c = W.Map.Tiles[col][row];
  if (W.MouseButtons[0]) Place(W, c, col, row);
  if (W.MouseButtons[1]) Remove(W, c, col, row);
}

}  // namespace vorlax
