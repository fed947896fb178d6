// The map's wall bits: every way a wall is written keeps them in step with the tiles, and the
// game's wall look-ups (flying things, soldiers, bots) follow them.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

// Whether the tile holding (x, y) is a wall, as the tiles themselves say it: each coordinate
// rounded to its pixel (halves to even), the pixel's tile, that tile's record; NaN lies nowhere.
bool WallByTheTiles(const TMap& map, double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return false;
  const int tx = PixelToTile(Round(x)), ty = PixelToTile(Round(y));
  return tx >= 1 && tx <= MapWidth && ty >= 1 && ty <= MapHeight && map.Tiles[tx][ty].Wall;
}

TEST(WallBits, ThePointLookUpAgreesWithTheTilesEverywhere) {
  // Walls in a scatter with the grid's edge columns and rows among them, so that the first tile
  // (pixels -15 to 15) and the last ones are tested as walls and as free.
  auto map = std::make_unique<TMap>();
  TRandom rng(11);
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      SetWall(*map, x, y, x == 1 || y == MapHeight || (x != MapWidth && y != 1 && rng.Next(3) == 0));
  ASSERT_TRUE(WallsAgree(*map));
  // Every pixel of a line across the grid and beyond it, on and either side of each half.
  std::vector<double> across, down;
  for (int p = -40; p <= WorldWidth + 40; ++p)
    for (const double d : {-0.5000001, -0.5, -0.4999999, 0.0, 0.25, 0.5, 0.5000001}) across.push_back(p + d);
  for (int p = -40; p <= WorldHeight + 40; ++p)
    for (const double d : {-0.5000001, -0.5, -0.4999999, 0.0, 0.5, 0.5000001}) down.push_back(p + d);
  constexpr double Inf = std::numeric_limits<double>::infinity();
  for (const double far :
       {std::nan(""), Inf, -Inf, 1e300, -1e300, 0x1p51, -0x1p51, 0x1p63, -0x1p63, 0x1p31, -0x1p31}) {
    across.push_back(far);
    down.push_back(far);
  }
  int walls = 0, checked = 0;
  auto check = [&](double x, double y) {
    const bool want = WallByTheTiles(*map, x, y);
    walls += want;
    ++checked;
    ASSERT_EQ(WallAtPoint(*map, x, y), want) << std::setprecision(17) << x << ", " << y;
  };
  // Each line across at a few heights (the first and last rows, a middle one, off the grid), and
  // each line down at a few places across.
  for (const double y : {-15.0, -15.5, 0.0, 7.5, 15.5, 16.0, 700.0, 1535.0, 1535.5, 1600.0, std::nan("")})
    for (const double x : across) ASSERT_NO_FATAL_FAILURE(check(x, y));
  for (const double x : {-15.0, -15.5, 0.0, 15.5, 16.0, 1000.0, 2032.0, 2047.0, 2047.5, 2100.0})
    for (const double y : down) ASSERT_NO_FATAL_FAILURE(check(x, y));
  EXPECT_GT(walls, checked / 10) << "walls and free tiles both among the points";
  EXPECT_LT(walls, checked / 2);
}

}  // namespace
}  // namespace vorlax
