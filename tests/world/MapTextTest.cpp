/*
 * Checks the text form of a map both ways: grids built by Grid are parsed into a TMap and written
 * back, then the files in assets/maps are held to the rules a playable map must meet. A grid line
 * takes 129 characters with its line end, so cell (x, y) sits at (y - 1) * 129 + (x - 1). Each
 * shipped map goes through MapFromText before its cells are examined, so that check leans on the
 * parser too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "game/world/MapText.h"
#include "world/WorldTestSupport.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// A grid of 96 lines of 128 characters with a solid border, and `art` pasted at (x, y).
std::string Grid(const std::vector<std::string>& art = {}, int x = 2, int y = 2) {
  std::vector<std::string> rows(96, "#" + std::string(126, '.') + "#");
  rows.front() = rows.back() = std::string(128, '#');
  // Positions count from 1 and strings from 0: art at (10, 20) starts at index 9 of rows[19]. The
  // row stays 128 wide as long as the art ends by column 128.
  for (std::size_t i = 0; i < art.size(); ++i)
    rows[static_cast<std::size_t>(y - 1) + i].replace(static_cast<std::size_t>(x - 1), art[i].size(), art[i]);
  std::string text;
  for (const auto& r : rows) text += r + "\n";
  return text;
}

TEST(MapText, ReadsTilesPointsAndPickUps) {
  auto m = std::make_unique<TMap>();
  MapFromText("; a comment\n;another\n" + Grid({".R.3", "#..H", "###.", "R..."}, 10, 20), *m);
  // The lone wall at column 10 row 21: open above, right and left; a wall below it.
  EXPECT_TRUE(m->Tiles[10][21].Wall);
  // The arguments run above, right, below, left, and true means that side is open.
  EXPECT_EQ(m->Tiles[10][21].Image, WallImageFor(true, true, false, true));
  // A wall of the border next to the world's edge shows no rim there.
  EXPECT_EQ(m->Tiles[1][50].Image, WallImageFor(false, true, false, false));
  EXPECT_EQ(m->Tiles[1][1].Image, WallImageFor(false, false, false, false));
  EXPECT_FALSE(m->Tiles[2][2].Wall);
  EXPECT_EQ(m->Tiles[2][2].Image, 0);
  EXPECT_TRUE(m->Tiles[13][20].WeaponSpawn);
  EXPECT_EQ(m->Tiles[13][20].WeaponNo, 3);
  EXPECT_TRUE(m->Tiles[13][21].PowerUpSpawn);
  EXPECT_EQ(m->Tiles[13][21].PowerUpNo, 0);
  // Respawn points in reading order: row by row, left to right.
  EXPECT_TRUE(m->RespawnPoints[1].Used);
  // The R is second in an art line pasted at column 10, hence 11. The lower R follows although its
  // column is smaller.
  EXPECT_EQ(m->RespawnPoints[1].X, 11);
  EXPECT_EQ(m->RespawnPoints[1].Y, 20);
  EXPECT_EQ(m->RespawnPoints[2].X, 10);
  EXPECT_EQ(m->RespawnPoints[2].Y, 23);
  EXPECT_FALSE(m->RespawnPoints[3].Used);
}

TEST(MapText, FaultsAreNamedAndLeaveTheMapAlone) {
  std::string tooMany;
  for (int i = 0; i < 65; ++i) tooMany += 'R';
  const struct {
    std::string Text;
    const char* Says;
  } cases[] = {
      {Grid({"x"}), "line 2, column 2"},
      {Grid().substr(0, 129 * 95), "expected 96 grid lines"},
      {Grid() + "#\n", "expected 96 grid lines"},
      {Grid().erase(129 * 2 + 5, 1), "line 3: expected 128 characters, found 127"},
      {Grid({tooMany}, 2, 5), "more than 64 respawn points"},
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<TMap>();
    // This cell is open in the grids above, so a parser that wrote cells before meeting the fault
    // would leave 0 here.
    m->Tiles[4][4].Image = 99;
    try {
      MapFromText(c.Text, *m);
      ADD_FAILURE() << "accepted: " << c.Says;
    } catch (const TGameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
    EXPECT_EQ(m->Tiles[4][4].Image, 99);
  }
}

TEST(MapText, TextToMapToTextReproducesTheGrid) {
  const std::string grid = Grid({"R.....1234567H", "###...######..", "..#R..#.....H."}, 30, 40);
  auto m = std::make_unique<TMap>();
  MapFromText(grid, *m);
  std::vector<std::string> notes;
  EXPECT_EQ(MapToText(*m, &notes), grid);
  EXPECT_TRUE(notes.empty());
  // Windows line ends read the same.
  std::string crlf;
  for (char c : grid) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto m2 = std::make_unique<TMap>();
  MapFromText(crlf, *m2);
  EXPECT_EQ(EncodeMap(*m2), EncodeMap(*m));
}

TEST(MapText, WhatTheTextCannotShowIsNoted) {
  auto m = std::make_unique<TMap>();
  // Four losses follow: a weapon hidden by a wall, a weapon number that is no single digit, a
  // point beyond column 128, and two points on one cell. The unused entry 4 is no loss; it is just
  // not drawn.
  m->Tiles[5][5].Wall = true;
  m->Tiles[5][5].WeaponSpawn = true;
  m->Tiles[5][5].WeaponNo = 2;
  m->Tiles[6][6].WeaponSpawn = true;
  m->Tiles[6][6].WeaponNo = 12;
  m->RespawnPoints[1] = TRespawnPoint{true, 200, 3};
  m->RespawnPoints[2] = TRespawnPoint{true, 9, 9};
  m->RespawnPoints[3] = TRespawnPoint{true, 9, 9};
  m->RespawnPoints[4] = TRespawnPoint{false, 10, 10};
  std::vector<std::string> notes;
  const std::string text = MapToText(*m, &notes);
  EXPECT_EQ(text[static_cast<std::size_t>(4 * 129 + 4)], '#');
  EXPECT_EQ(text[static_cast<std::size_t>(5 * 129 + 5)], '.');
  EXPECT_EQ(text[static_cast<std::size_t>(8 * 129 + 8)], 'R');
  EXPECT_EQ(text[static_cast<std::size_t>(9 * 129 + 9)], '.');
  EXPECT_EQ(notes.size(), 4u);
}

// ---- the maps we ship ----

std::vector<fs::path> ShippedMaps() {
  std::vector<fs::path> maps;
  for (const auto& e : fs::directory_iterator(fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps"))
    if (e.path().extension() == ".txt") maps.push_back(e.path());
  // Directory order is unspecified; sorting makes the maps come in a fixed order.
  std::sort(maps.begin(), maps.end());
  return maps;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Wall(const TMap& m, int x, int y) {
  // The range tests come first so that Tiles is not read outside the grid. Cells beyond the edge
  // count as wall: they can be floor but not free room.
  return x < 1 || x > MapWidth || y < 1 || y > MapHeight || m.Tiles[x][y].Wall;
}

TEST(ShippedMaps, DefaultAndAtLeastFourMore) {
  const auto maps = ShippedMaps();
  EXPECT_GE(maps.size(), 5u);
  EXPECT_TRUE(fs::exists(fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps" / "default.txt"));
}

TEST(ShippedMaps, AreFitForEightSoldiers) {
  for (const fs::path& file : ShippedMaps()) {
    SCOPED_TRACE(file.filename().string());
    const std::string text = ReadFile(file);
    auto m = std::make_unique<TMap>();
    ASSERT_NO_THROW(MapFromText(text, *m));

    // The border is solid, so nobody can leave the world.
    for (int x = 1; x <= MapWidth; ++x) EXPECT_TRUE(m->Tiles[x][1].Wall && m->Tiles[x][MapHeight].Wall) << x;
    for (int y = 1; y <= MapHeight; ++y) EXPECT_TRUE(m->Tiles[1][y].Wall && m->Tiles[MapWidth][y].Wall) << y;

    // At least 12 respawn points, each with room for a soldier's body (two columns, three rows)
    // and a floor under it.
    int points = 0;
    for (const TRespawnPoint& p : m->RespawnPoints) {
      if (!p.Used) continue;
      ++points;
      for (int dx = 0; dx <= 1; ++dx)
        for (int dy = 0; dy <= 2; ++dy) EXPECT_FALSE(Wall(*m, p.X + dx, p.Y + dy)) << p.X << "," << p.Y;
      // Only the left column needs a floor: a point at (11, 20) wants cells 11-12 by 20-22 open
      // and a wall at (11, 23).
      EXPECT_TRUE(Wall(*m, p.X, p.Y + 3)) << "no floor under " << p.X << "," << p.Y;
    }
    EXPECT_GE(points, 12);

    // Every weapon and health, each in the cell two rows above a floor with open space between.
    std::set<int> weapons;
    bool health = false;
    for (int x = 1; x <= MapWidth; ++x)
      for (int y = 1; y <= MapHeight; ++y) {
        const TTile& t = m->Tiles[x][y];
        if (!t.WeaponSpawn && !t.PowerUpSpawn) continue;
        EXPECT_FALSE(t.Wall) << x << "," << y;
        EXPECT_FALSE(Wall(*m, x, y + 1)) << x << "," << y;
        EXPECT_TRUE(Wall(*m, x, y + 2)) << "no floor under the pick-up at " << x << "," << y;
        if (t.WeaponSpawn) weapons.insert(t.WeaponNo);
        health = health || (t.PowerUpSpawn && t.PowerUpNo == 0);
      }
    // The set drops repeats, so a weapon may lie in several places, but each number from 1 to 7
    // must occur and no other.
    EXPECT_EQ(weapons, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(health);

    // The grid comes back unchanged from the map.
    std::string grid;
    // Only comment lines are dropped. The line end that getline removes is put back, so a last
    // line without one still compares equal.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.empty() || line[0] != ';') grid += line + "\n";
    EXPECT_EQ(MapToText(*m), grid);
  }
}

}  // namespace
}  // namespace vorlax
