// The map editor and the camera.
#include <gtest/gtest.h>

#include "game/sim/Camera.h"
#include "game/sim/Keys.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSim;

// A running match with the editor switched on and the cursor over tile (11, 21).
std::unique_ptr<TWorld> EditorWorld() {
  auto W = test::RunningWorld();
  W->Editor.Active = true;
  W->Editor.Tile = 1;
  // Cells are 16 px wide and numbered from 1, so a coordinate maps to coordinate / 16 + 1: 165
  // gives 10 + 1 = 11 and 330 gives 20 + 1 = 21.
  W->MouseX = 165;
  W->MouseY = 330;
  return W;
}

int UsedPoints(const TWorld& W) {
  // Used is a bool, so each occupied entry adds 1. Entries count wherever they lie, including
  // several on the same cell.
  int n = 0;
  for (const TRespawnPoint& p : W.Map.RespawnPoints) n += p.Used;
  return n;
}

TEST(Editor, ETogglesDuringAMatchAndStopsTheWorld) {
  // Starting in mid-air makes a running world visible: Y must grow as soon as the step is no
  // longer stopped.
  TSim sim(test::RunningWorld(300, 300));  // the player in mid-air
  sim->Editor.Mode = 2;
  sim->Editor.Tile = 9;
  sim->Editor.Weapon = 4;
  sim.Press(key::E);
  sim.Tick();
  EXPECT_TRUE(sim->Editor.Active);
  EXPECT_EQ(sim->Editor.Mode, 0);
  EXPECT_EQ(sim->Editor.Tile, 1);
  EXPECT_EQ(sim->Editor.Weapon, 4) << "the weapon choice is kept";
  // Sampled after the tick that opened the editor, so any later change of Y comes from the world
  // moving again.
  const int32_t y = sim->Soldiers[1].Y;
  sim.Tick(9);
  EXPECT_TRUE(sim->Editor.Active) << "held, E toggles again only after ten ticks";
  EXPECT_EQ(sim->Soldiers[1].Y, y) << "nothing falls in the editor";
  // The eleventh tick with E down. The toggle takes effect before the soldiers move, so the player
  // already falls in this same tick.
  sim.Tick();
  EXPECT_FALSE(sim->Editor.Active);
  EXPECT_GT(sim->Soldiers[1].Y, y) << "leaving the editor resumes the world";
}

TEST(Editor, ECannotBeUsedInTheMenu) {
  TSim sim(test::RunningWorld());
  sim->Menu.Active = true;
  sim.Tap(key::E);
  EXPECT_FALSE(sim->Editor.Active);
}

TEST(Editor, NumpadKeysActEveryTickTheyAreHeld) {
  TSim sim(EditorWorld());
  TEditor& e = sim->Editor;
  sim.Press(key::Num1);
  // The choice starts at 1 and each held tick adds one, so 15 ticks reach 16, the last tile. The
  // next tick wraps to 1, not 0.
  sim.Tick(15);
  EXPECT_EQ(e.Tile, 16);
  sim.Tick();
  EXPECT_EQ(e.Tile, 1);
  sim.Release(key::Num1);
  sim.Press(key::Num3);
  sim.Tick(8);
  EXPECT_EQ(e.Mode, 2);
  EXPECT_EQ(e.Weapon, 1) << "0 -> 1 .. 7 -> 1";
  sim.Release(key::Num3);
  sim.Press(key::Num4);
  // Three held ticks leave the choice at 1, since there is only one power-up to cycle through.
  sim.Tick(3);
  EXPECT_EQ(e.Mode, 3);
  EXPECT_EQ(e.PowerUp, 1);
  sim.Release(key::Num4);
  sim.Tap(key::Num2);
  EXPECT_EQ(e.Mode, 1);
}

TEST(Editor, WallsArePlacedAndRemovedKeepingTheImage) {
  TSim sim(EditorWorld());
  sim->Editor.Tile = 5;
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  TTile& c = sim->Map.Tiles[11][21];
  EXPECT_TRUE(c.Wall);
  // The stored image is the chosen tile plus 8: tile 5 gives 13 here and tile 7 gives 15 below.
  // Removing a wall clears only the Wall flag.
  EXPECT_EQ(c.Image, 13);
  sim.Button(1, true);
  sim.Tick();
  sim.Button(1, false);
  EXPECT_FALSE(c.Wall);
  EXPECT_EQ(c.Image, 13);
  sim.Tick();
  sim->Editor.Tile = 7;
  sim.Button(0, true);
  sim.Tick();
  EXPECT_EQ(c.Image, 15);
}

// The left button is handled before the right one, so nothing stays placed. What removal leaves
// behind (the image, the entry's coordinates, the weapon number) proves that the placement ran
// first, rather than both clicks being ignored.
TEST(Editor, BothButtonsPlaceThenRemove) {
  for (uint8_t mode = 0; mode <= 3; ++mode) {
    TSim sim(EditorWorld());
    sim->Editor.Mode = mode;
    sim->Editor.Weapon = 3;
    sim.Button(0, true);
    sim.Button(1, true);
    sim.Tick();
    const TTile& c = sim->Map.Tiles[11][21];
    EXPECT_FALSE(c.Wall) << int(mode);
    EXPECT_FALSE(c.WeaponSpawn) << int(mode);
    EXPECT_FALSE(c.PowerUpSpawn) << int(mode);
    EXPECT_EQ(UsedPoints(*sim), 0) << int(mode);
    if (mode == 0) {
      EXPECT_EQ(c.Image, 9);
    }
    if (mode == 1) {
      EXPECT_EQ(sim->Map.RespawnPoints[1].X, 11);
    }
    if (mode == 2) {
      EXPECT_EQ(c.WeaponNo, 3);
    }
  }
}

TEST(Editor, PickUpsArePlacedAvailableAtOnce) {
  TSim sim(EditorWorld());
  TTile& c = sim->Map.Tiles[11][21];
  // Stale values from an earlier pick-up. Placing must overwrite them, or the new item would stay
  // unavailable until the old countdown ended.
  c.WeaponTime = 50;
  c.PowerUpTime = 60;
  c.PowerUpNo = 3;
  sim->Editor.Mode = 2;
  sim->Editor.Weapon = 6;
  sim.Button(0, true);
  sim.Tick();
  EXPECT_TRUE(c.WeaponSpawn);
  EXPECT_EQ(c.WeaponNo, 6);
  EXPECT_EQ(c.WeaponTime, 0);
  sim->Editor.Mode = 3;
  sim->Editor.PowerUp = 1;
  // The left button is still down from the weapon step, so changing the mode is enough to place
  // the power-up on the same cell.
  sim.Tick();
  EXPECT_TRUE(c.PowerUpSpawn);
  EXPECT_EQ(c.PowerUpNo, 0) << "every power-up is health";
  EXPECT_EQ(c.PowerUpTime, 0);
}

TEST(Editor, HeldLeftButtonFillsTheRespawnTableOneEntryPerTick) {
  TSim sim(EditorWorld());
  // An occupied entry on another cell, (1, 1). It must be skipped while filling and must survive
  // the right click at the end.
  sim->Map.RespawnPoints[2] = {true, 1, 1};
  sim->Editor.Mode = 1;
  sim.Button(0, true);
  sim.Tick();
  EXPECT_EQ(sim->Map.RespawnPoints[1].X, 11);
  EXPECT_EQ(sim->Map.RespawnPoints[1].Y, 21);
  EXPECT_EQ(UsedPoints(*sim), 2);
  sim.Tick();
  EXPECT_EQ(sim->Map.RespawnPoints[3].X, 11) << "the first unused entry, skipping used ones";
  // Three entries are used by now, so 61 ticks fill the rest and the last nine find the table full
  // and change nothing.
  sim.Tick(70);
  EXPECT_EQ(UsedPoints(*sim), 64);
  sim.Button(0, false);
  sim.Button(1, true);
  sim.Tick();
  EXPECT_EQ(UsedPoints(*sim), 1) << "one right click frees every entry at the cell";
  EXPECT_TRUE(sim->Map.RespawnPoints[2].Used);
}

// Numpad 5 chooses the flag-base mode and each press the other team; the left button puts that
// team's one base on the cell (moving it there), the right button takes a base off the cell.
TEST(Editor, FlagBasesArePlacedMovedAndRemoved) {
  TSim sim(EditorWorld());
  TEditor& e = sim->Editor;
  const TFlagBase* red = &sim->Map.FlagBases[RedTeam];
  const TFlagBase* blue = &sim->Map.FlagBases[BlueTeam];
  sim.Tap(key::Num5);
  EXPECT_EQ(e.Mode, 4);
  EXPECT_EQ(e.FlagBase, RedTeam);
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  EXPECT_TRUE((red->Used && red->X == 11 && red->Y == 21));
  // 165 + 80 = 245, and 245 / 16 + 1 = 16, so the cursor is now over column 16 in the same row.
  sim->MouseX += 16 * 5;  // five tiles to the right
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  EXPECT_TRUE((red->Used && red->X == 16 && red->Y == 21)) << "a team has one base: placing it again moves it";
  sim.Tap(key::Num5);
  EXPECT_EQ(e.FlagBase, BlueTeam);
  sim->MouseX -= 16 * 5;
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  EXPECT_TRUE((blue->Used && blue->X == 11 && blue->Y == 21));
  EXPECT_TRUE(HasBothFlagBases(sim->Map));
  sim.Tap(key::Num5);
  EXPECT_EQ(e.FlagBase, RedTeam) << "after blue comes red";
  sim.Button(1, true);  // the right button takes the blue base off its cell, whichever team is chosen
  sim.Tick();
  sim.Button(1, false);
  EXPECT_FALSE(blue->Used);
  EXPECT_TRUE(red->Used);
  EXPECT_FALSE(HasBothFlagBases(sim->Map));
}

TEST(Editor, CellsOffTheGridAreNotEdited) {
  // The cursor is clamped to 2048 and 1536 inclusive, one pixel past the grid. Those values give
  // column 129 and row 97, while the grid ends at 128 and 96.
  for (auto [x, y] : {std::pair{2048, 300}, {300, 1536}, {2048, 1536}}) {
    TSim sim(EditorWorld());
    sim->MouseX = x;
    sim->MouseY = y;
    sim->Editor.Mode = 1;
    sim.Button(0, true);
    sim.Tick();
    EXPECT_EQ(UsedPoints(*sim), 0) << x << "," << y;
    // The button is still held, so this tick tries to place a wall at the same spot outside the
    // tile array.
    sim->Editor.Mode = 0;
    EXPECT_NO_THROW(sim.Tick());
  }
  // The last cell on the grid is edited.
  TSim sim(EditorWorld());
  sim->MouseX = 2047;
  sim->MouseY = 1535;
  sim.Button(0, true);
  sim.Tick();
  EXPECT_TRUE(sim->Map.Tiles[128][96].Wall);
}

TEST(Editor, TheCameraCentresOnTheCursor) {
  TSim sim(EditorWorld());
  sim.Move(100, -30);
  sim.Tick();
  // The target is the cursor minus half of a 1024 x 768 view. The camera takes it in one tick
  // without easing, and it may go negative near the world's edge.
  EXPECT_EQ(sim->CameraTargetX, 265 - 512);
  EXPECT_EQ(sim->CameraTargetY, 300 - 384);
  EXPECT_DOUBLE_EQ(sim->CameraX, 265 - 512);
  EXPECT_DOUBLE_EQ(sim->CameraY, 300 - 384);
}

TEST(Camera, EasesTowardsTheLivingPlayer) {
  auto W = test::RunningWorld(1512, 384);  // target (1000, 0)
  CameraStep(*W);
  // A step moves by the speed left from the previous step and only then changes the speed, so the
  // first step from rest goes nowhere.
  EXPECT_DOUBLE_EQ(W->CameraX, 0);
  EXPECT_DOUBLE_EQ(W->CameraSpeedX, 0.05);
  EXPECT_DOUBLE_EQ(W->CameraY, 0);
  EXPECT_DOUBLE_EQ(W->CameraSpeedY, 0) << "within 5 px the speed only drops, never below 0";
  CameraStep(*W);
  EXPECT_DOUBLE_EQ(W->CameraX, 0.05);
  EXPECT_DOUBLE_EQ(W->CameraSpeedX, 0.1);
  // It never turns back, and stops once the fiftieth of the distance rounds to 0: 25 px short.
  double last = W->CameraX;
  for (int i = 0; i < 3000; ++i) {
    CameraStep(*W);
    EXPECT_GE(W->CameraX, last);
    last = W->CameraX;
  }
  EXPECT_GE(W->CameraX, 975);
  EXPECT_LE(W->CameraX, 1000);
  EXPECT_DOUBLE_EQ(W->CameraSpeedX, 0);
}

// One step from a given place and speed: move by the speed, speed up by 0.05 beyond 5 px (else
// slow down by 0.01), then no faster than the distance left / 50 rounded to the nearest whole
// number, ties to even. Worked out by hand.
TEST(Camera, OneStepIsHeldToAFiftiethOfTheDistanceLeft) {
  struct TCase {
    const char* Name;
    // Camera position and speed before the step; WantX and WantSpeed are the values after it.
    // Speed has no sign: the side on which the target lies decides the direction.
    double X, Speed;
    int32_t TargetX;
    double WantX, WantSpeed;
  };
  // Second case traced: 0 + 3 = 3 leaves 127 px, the speed rises to 3.05, and the limit 127 / 50 =
  // 2.54 rounds to 3, so 3 remains. The limit uses the distance after the move.
  const TCase cases[] = {
      {"far: speeds up", 0, 1, 1000, 1, 1.05},
      {"127 px left: 2.54 rounds to 3", 0, 3, 130, 3, 3},
      {"125 px left: 2.5 rounds to even 2", 0, 5, 130, 5, 2},
      {"175 px left: 3.5 rounds to even 4", 0, 5, 180, 5, 4},
      {"to the left: 127 px left", 100, 3, -30, 97, 3},
      {"2.5 px left: slows down, held at 0", 0, 0.5, 3, 0.5, 0},
      {"24 px left: 0.48 rounds to 0", 0, 1, 25, 1, 0},
      {"on target: stays, speed held at 0", 40, 0.005, 40, 40, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The camera aims 512 px left of the player and 384 px above, so adding 512 yields the wanted
    // target, and Y 384 keeps the vertical target at 0.
    auto W = test::RunningWorld(c.TargetX + 512, 384);
    W->CameraX = c.X;
    W->CameraSpeedX = c.Speed;
    CameraStep(*W);
    EXPECT_NEAR(W->CameraX, c.WantX, 1e-12);
    EXPECT_NEAR(W->CameraSpeedX, c.WantSpeed, 1e-12);
  }
}

TEST(Camera, HoldsStillWhileThePlayerIsDead) {
  auto W = test::RunningWorld(1512, 884);
  W->Soldiers[1].Dead = true;
  // A speed that would show at once if the step still moved the camera. While the player is dead
  // the target is still updated, but position and speed are both left as they were.
  W->CameraSpeedX = 3;
  CameraStep(*W);
  EXPECT_EQ(W->CameraTargetX, 1000);
  EXPECT_EQ(W->CameraTargetY, 500);
  EXPECT_DOUBLE_EQ(W->CameraX, 0);
  EXPECT_DOUBLE_EQ(W->CameraSpeedX, 3);
}

}  // namespace
}  // namespace vorlax
