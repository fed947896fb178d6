// The map's wall bits: every way a wall is written keeps them in step with the tiles, and the
// game's wall look-ups (flying things, soldiers, bots) follow them.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/AIUnit.h"
#include "game/sim/Geometry.h"
#include "game/sim/Keys.h"
#include "game/world/MapFile.h"
#include "game/world/MapText.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSim;

int WallCount(const TMap& map) {
  int n = 0;
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) n += map.Tiles[x][y].Wall;
  return n;
}

TEST(WallBits, SetWallWritesTheTileAndItsBitAndNothingElse) {
  auto map = std::make_unique<TMap>();
  struct Case {
    int X, Y;
  };
  // The four corners and a cell in the middle, whose bits fall at both ends of their words.
  for (const Case c : {Case{1, 1}, {MapWidth, 1}, {1, MapHeight}, {MapWidth, MapHeight}, {64, 48}}) {
    SetWall(*map, c.X, c.Y, true);
    EXPECT_TRUE(map->Tiles[c.X][c.Y].Wall) << c.X << "," << c.Y;
    EXPECT_TRUE(IsWall(*map, c.X, c.Y)) << c.X << "," << c.Y;
    EXPECT_EQ(WallCount(*map), 1) << c.X << "," << c.Y;
    EXPECT_TRUE(WallsAgree(*map)) << c.X << "," << c.Y;
    SetWall(*map, c.X, c.Y, false);
    EXPECT_FALSE(IsWall(*map, c.X, c.Y)) << c.X << "," << c.Y;
    EXPECT_TRUE(WallsAgree(*map)) << c.X << "," << c.Y;
  }
  // Cells off the grid are not written at all.
  for (const Case c : {Case{0, 1}, {1, 0}, {MapWidth + 1, 1}, {1, MapHeight + 1}, {-70000, 70000}})
    SetWall(*map, c.X, c.Y, true);
  EXPECT_EQ(WallCount(*map), 0);
  EXPECT_TRUE(WallsAgree(*map));
}

TEST(WallBits, TheAgreementCheckSeesAWallWrittenPastTheBits) {
  auto map = std::make_unique<TMap>();
  map->Tiles[17][80].Wall = true;  // what a careless writer would do
  EXPECT_FALSE(WallsAgree(*map));
  SetWall(*map, 17, 80, true);
  EXPECT_TRUE(WallsAgree(*map));
  map->Tiles[17][80].Wall = false;
  EXPECT_FALSE(WallsAgree(*map));
}

TEST(WallBits, EveryWholeMapWriteKeepsThemInStep) {
  // A map text with walls at its corners and a ledge.
  std::string text;
  for (int y = 1; y <= MapHeight; ++y) {
    std::string row(MapWidth, '.');
    if (y == 1 || y == MapHeight) row.front() = row.back() = '#';
    if (y == 50) row.replace(20, 30, std::string(30, '#'));
    text += row + '\n';
  }
  auto fromText = std::make_unique<TMap>();
  SetWall(*fromText, 2, 2, true);  // the map before: replaced whole
  MapFromText(text, *fromText);
  EXPECT_EQ(WallCount(*fromText), 34);
  EXPECT_FALSE(IsWall(*fromText, 2, 2));
  EXPECT_TRUE(IsWall(*fromText, 21, 50));
  EXPECT_TRUE(WallsAgree(*fromText));

  // The same map through the map file's bytes, read over a map full of other walls.
  auto fromFile = std::make_unique<TMap>();
  for (int x = 1; x <= MapWidth; ++x) SetWall(*fromFile, x, 10, true);
  const std::vector<uint8_t> bytes = EncodeMap(*fromText);
  ASSERT_TRUE(DecodeMap(bytes.data(), bytes.size(), *fromFile));
  EXPECT_EQ(WallCount(*fromFile), 34);
  EXPECT_FALSE(IsWall(*fromFile, 5, 10));
  EXPECT_TRUE(WallsAgree(*fromFile));

  // No default map: the world is emptied.
  test::TTempData data;
  TSim sim(test::RunningWorld(), data.Paths());
  SetWall(sim->Map, 30, 30, true);
  LoadDefaultMap(*sim, sim.Files);
  EXPECT_EQ(WallCount(sim->Map), 0);
  EXPECT_FALSE(IsWall(sim->Map, 30, 30));
  EXPECT_TRUE(WallsAgree(sim->Map));
}

TEST(WallBits, TheEditorPlacesAndRemovesWallsInStep) {
  TSim sim(test::RunningWorld());
  sim->Editor.Active = true;
  sim->Editor.Tile = 1;
  sim->MouseX = 165;  // tile (11, 21)
  sim->MouseY = 330;
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  EXPECT_TRUE(IsWall(sim->Map, 11, 21));
  EXPECT_TRUE(WallsAgree(sim->Map));
  sim.Button(1, true);
  sim.Tick();
  EXPECT_FALSE(IsWall(sim->Map, 11, 21));
  EXPECT_TRUE(WallsAgree(sim->Map));
}

TEST(WallBits, FlyingThingsSoldiersAndBotsSeeTheSameWalls) {
  // One wall tile (40, 30): pixels x 624..639, y 464..479.
  auto W = test::RunningWorld();
  SetWall(W->Map, 40, 30, true);
  struct Case {
    double X, Y;
    bool Wall;
  };
  // A point is rounded to its pixel first, halves to even.
  for (const Case c : {Case{624, 464, true}, {639, 479, true}, {623.4, 470, false}, {623.5, 470, true},
                       {639.5, 470, false}, {630, 463.5, true}, {630, 479.49, true}, {630, 479.5, false}}) {
    EXPECT_EQ(WallAtPoint(W->Map, c.X, c.Y), c.Wall) << c.X << "," << c.Y;
  }
  EXPECT_TRUE(GroundBelow(W->Map, 40, 1));
  EXPECT_FALSE(GroundBelow(W->Map, 40, 31));
  EXPECT_TRUE(WallInRow(W->Map, 30, 30, 10));
  EXPECT_FALSE(WallInRow(W->Map, 30, 30, 9));
  EXPECT_TRUE(WallInBlock(W->Map, 39, 29, 2, 2));
  // A soldier walking into it is stopped: from x 592 his box reaches 608..624 after two steps.
  TSoldier& s = test::PlaceSoldier(*W, 1, 592, 445);
  MoveSoldier(*W, s, 8, 0);
  EXPECT_EQ(s.X, 600);
  MoveSoldier(*W, s, 8, 0);
  EXPECT_EQ(s.X, 600) << "the step into column 40 is refused";
}

}  // namespace
}  // namespace vorlax
