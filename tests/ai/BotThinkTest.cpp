// The bot brain: its tile queries, the target scan, air control and the ground rules, each shown
// on a small text-art map.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/ai/AIUnit.h"
#include "game/sim/Firing.h"
#include "game/sim/Geometry.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TilePx;

constexpr int FloorRow = 60;
constexpr int32_t StandY = TilePx(FloorRow) - 35;  // standing on row 60
const std::string FullRow(MapWidth, '#');

// Every record of an eight-soldier match waiting to spawn, dead at (100, 100), on an empty map
// with no respawn point (so nobody spawns by himself); Place brings the ones a test needs to life.
std::unique_ptr<TWorld> BotWorld(uint64_t seed = 1) {
  auto W = test::RunningWorld();
  ResetSoldiers(*W, 8);
  W->Rng.Seed(seed);
  return W;
}

TSoldier& Place(TWorld& W, int n, int32_t x, int32_t y, uint8_t facing = 1) {
  return test::PlaceSoldier(W, n, x, y, facing);
}

void Think(TWorld& W, int n = 2) {
  TTickEnv env;
  BotThink(W, env, W.Soldiers[n], n);
}

// A bot mid-jump, too early in it for air control: neither air control nor the ground rules
// touch it, so a think shows the target scan alone.
TSoldier& PlaceInMidAir(TWorld& W, int n, int32_t x, int32_t y, uint8_t facing) {
  TSoldier& b = Place(W, n, x, y, facing);
  b.State.Jumping = true;
  b.JumpTime = 13;
  return b;
}

// One draw of the generator: Random(Bound) gave Value.
struct TDraw {
  int32_t Bound, Value;
};

// A generator of `seed` gives the listed values for the listed bounds.
void ExpectListed(uint64_t seed, const std::vector<TDraw>& draws) {
  TRandom r(seed);
  for (std::size_t k = 0; k < draws.size(); ++k)
    ASSERT_EQ(r.Next(draws[k].Bound), draws[k].Value) << "the listed draw " << k + 1 << " of seed " << seed;
}

// `got` stands where a generator of `seed` stands after exactly draws of these bounds.
void ExpectDrawnAfter(const TRandom& got, uint64_t seed, const std::vector<int32_t>& bounds) {
  TRandom r(seed);
  for (const int32_t k : bounds) r.Next(k);
  for (int w = 0; w < 4; ++w) ASSERT_EQ(got.StateWord(w), r.StateWord(w)) << "not the rules' draws";
}

// The scan draws 300 + Random(50) once for every record it looks at: eight for a scan that
// neither shoots nor turns.
const std::vector<int32_t> FullScan(SoldierCount, 50);

// A think on the ground with nobody to shoot or turn for: the eight reaches, the ledge chance
// (Random(100), then Random(25)) and the hop's chance Random(100). For seeds 1..5 the hop's chance
// is above 0: the bot hops a low wall.
const std::vector<int32_t> GroundThink = {50, 50, 50, 50, 50, 50, 50, 50, 100, 25, 100};
const std::vector<std::pair<uint64_t, int32_t>> HopChances = {{1, 41}, {2, 87}, {3, 92}, {4, 91}, {5, 11}};

void ExpectHopChances() {
  for (const auto& [seed, value] : HopChances) {
    TRandom r(seed);
    for (std::size_t k = 0; k + 1 < GroundThink.size(); ++k) r.Next(GroundThink[k]);
    ASSERT_EQ(r.Next(GroundThink.back()), value) << "the hop's chance of seed " << seed;
  }
}

// ---- tile queries ----

TEST(TileQueries, CellsOutsideTheGridAreFree) {
  auto W = BotWorld();
  TMap& m = W->Map;
  PaintMap(m, 1, 1, {"#"});
  PaintMap(m, MapWidth, MapHeight, {"#"});
  PaintMap(m, 1, MapHeight, {"#"});
  PaintMap(m, MapWidth, 1, {"#"});
  struct Case {
    const char* Name;
    bool Got, Want;
  };
  for (const Case c : {
           Case{"ground from above the top row", GroundBelow(m, 1, -5), true},
           {"ground from the bottom row", GroundBelow(m, MapWidth, MapHeight), true},
           {"ground below the bottom row", GroundBelow(m, 1, MapHeight + 1), false},
           {"ground in column 0", GroundBelow(m, 0, 1), false},
           {"ground in column 129", GroundBelow(m, MapWidth + 1, 1), false},
           {"row starting far left", WallInRow(m, -300, 1, 301), true},
           {"row stopping short of column 1", WallInRow(m, -300, 1, 300), false},
           {"row running past column 128", WallInRow(m, 120, MapHeight, 1000000), true},
           {"row starting beyond column 128", WallInRow(m, MapWidth + 1, 1, 5), false},
           {"row 0", WallInRow(m, 1, 0, MapWidth), false},
           {"row 97", WallInRow(m, 1, MapHeight + 1, MapWidth), false},
           {"row of n + 1 cells", WallInRow(m, 2, 1, MapWidth - 2), true},
           {"row of no cells (n = -1)", WallInRow(m, 1, 1, -1), false},
           {"block over the top-left corner", WallInBlock(m, -1, -1, 3, 3), true},
           {"block beside the top-left corner", WallInBlock(m, -1, -1, 2, 5), false},
           {"block over the bottom-right corner", WallInBlock(m, MapWidth, MapHeight, 4, 4), true},
           {"block beyond the bottom-right corner", WallInBlock(m, MapWidth + 1, MapHeight, 4, 4), false},
       }) {
    EXPECT_EQ(c.Got, c.Want) << c.Name;
  }
}

// ---- the target scan ----

// Bot 2 at X 1000 faces right, mid-jump (so neither air control nor the ground rules touch it),
// with the player in front of it and bot 3 level 400 px behind: when the scan does not stop at the
// player, bot 3 turns it round. `facing` 0 mirrors the scene.
struct TScanScene {
  std::unique_ptr<TWorld> W = BotWorld();
  TSoldier* Bot;
  TSoldier* Player;
  int Tx, Ty;

  explicit TScanScene(uint8_t facing = 1, int32_t playerDy = 0) {
    const int dir = facing == 1 ? 1 : -1;
    Bot = &PlaceInMidAir(*W, 2, 1000, StandY, facing);
    Player = &Place(*W, 1, 1000 + dir * 200, StandY + playerDy);
    Place(*W, 3, 1000 - dir * 400, StandY);
    Tx = PixelToTile(1000 + 10);
    Ty = PixelToTile(StandY + 35);
  }
  // Whether the scan stopped at the player (it shot, or tried to).
  bool StoppedAtPlayer() {
    const uint8_t before = Bot->Facing;
    Think(*W);
    return Bot->Facing == before;
  }
};

TEST(TargetScan, StopsAtALevelLoadedLivingSoldierInFrontWithAClearRow) {
  // The bot holds a fresh pistol (5 rounds); the scan stops at the player when it tries a shot,
  // whether or not the weapon lets one go.
  struct Case {
    const char* Name;
    int32_t PlayerDy;
    int32_t PlayerLoaded;
    bool PlayerDead;
    int WallRow;  // body row 1..3 with a wall in the player's way, 0 none
    int32_t BotLoaded, BotCooldown;
    bool Stops, Shoots;
  };
  for (uint8_t facing : {0, 1}) {
    for (const Case c : {Case{"level", 0, 12, false, 0, 5, 0, true, true},
                         {"9 px higher", -9, 12, false, 0, 5, 0, true, true},
                         {"9 px lower", 9, 12, false, 0, 5, 0, true, true},
                         {"10 px higher", -10, 12, false, 0, 5, 0, false, false},
                         {"11 px higher", -11, 12, false, 0, 5, 0, false, false},
                         {"10 px lower", 10, 12, false, 0, 5, 0, false, false},
                         {"player's current weapon empty", 0, 0, false, 0, 5, 0, false, false},
                         {"player dead", 0, 12, true, 0, 5, 0, false, false},
                         {"wall in the lowest body row", 0, 12, false, 1, 5, 0, false, false},
                         {"wall in the middle body row", 0, 12, false, 2, 5, 0, false, false},
                         {"wall in the top body row", 0, 12, false, 3, 5, 0, false, false},
                         {"bot's weapon empty", 0, 12, false, 0, 0, 0, true, false},
                         {"bot's weapon cooling down", 0, 12, false, 0, 5, 1, true, false}}) {
      TScanScene s(facing, c.PlayerDy);
      s.Player->Weapons[1].Loaded = c.PlayerLoaded;
      s.Player->Dead = c.PlayerDead;
      s.Bot->Weapons[1].Loaded = c.BotLoaded;
      s.Bot->Weapons[1].Cooldown = c.BotCooldown;
      // Halfway between the two, five columns towards the player.
      if (c.WallRow) PaintMap(s.W->Map, s.Tx + (facing == 1 ? 5 : -5), s.Ty - c.WallRow, {"#"});
      EXPECT_EQ(s.StoppedAtPlayer(), c.Stops) << c.Name << ", facing " << int{facing};
      EXPECT_EQ(s.Bot->Weapons[1].Loaded, c.BotLoaded - (c.Shoots ? 1 : 0))
          << c.Name << ", facing " << int{facing};
      EXPECT_EQ(s.Bot->Weapons[1].Cooldown, c.Shoots ? 5 : c.BotCooldown) << c.Name;
    }
  }
}

TEST(TargetScan, FiresAtALevelPlayerOnEveryCoolDownUntilEmpty) {
  // Bot 2 on a long floor, the player (in god mode) 200 px in front of it. The pistol's cool-down
  // is 5 ticks: the bot walks on and fires on ticks 1, 6, 11, 16 and 21, then its 5 rounds are gone.
  for (uint8_t facing : {0, 1}) {
    test::TSim sim(BotWorld());
    PaintMap(sim->Map, 1, FloorRow, {FullRow});
    sim->Cheats.GodMode = true;
    TSoldier& b = Place(*sim, 2, 1000, StandY, facing);
    Place(*sim, 1, facing == 1 ? 1200 : 800, StandY);
    std::vector<int> shots;
    for (int tick = 1; tick <= 40; ++tick) {
      const int32_t before = b.Weapons[1].Loaded;
      sim.Tick();
      if (b.Weapons[1].Loaded < before) shots.push_back(tick);
    }
    EXPECT_EQ(shots, (std::vector<int>{1, 6, 11, 16, 21})) << "facing " << int{facing};
    EXPECT_EQ(b.Weapons[1].Loaded, 0);
    EXPECT_EQ(sim.Sound.Count(5), 5) << "the pistol's sound";
    EXPECT_TRUE(sim->Soldiers[1].Hurt) << "the bullets reach the player";
  }
}

TEST(TargetScan, TheReachIsStillDrawnForTheRecordJustShotAt) {
  // The scan stops at the player (record 1) after the shot, but not before it has drawn that
  // record's 300 + Random(50). The pistol's shot draws for its gun smoke (Random(50), Random(100),
  // Random(40), Random(5)), its case (Random(150), Random(50), Random(3), Random(5)) and its
  // bullet's deviation (Random(6000) for a spread of 3 degrees), in that order; a shot the weapon
  // refuses draws nothing of its own and still the reach.
  struct TCase {
    int32_t Cooldown;
    int32_t LoadedAfter;
    std::vector<int32_t> Draws;
  };
  const TCase cases[] = {{0, 4, {50, 100, 40, 5, 150, 50, 3, 5, 6000, 50}}, {1, 5, {50}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("cool-down " + std::to_string(c.Cooldown));
    TScanScene s(1);
    s.Bot->Weapons[1].Cooldown = c.Cooldown;
    Think(*s.W);
    EXPECT_EQ(s.Bot->Weapons[1].Loaded, c.LoadedAfter);
    ExpectDrawnAfter(s.W->Rng, 1, c.Draws);
  }
}

TEST(TargetScan, RowScanEndsInTheTargetsColumn) {
  // Player at 1200: d = 200 div 16 = 12, so the scan covers the bot's column 64 and 12 more.
  for (uint8_t facing : {0, 1}) {
    const int dir = facing == 1 ? 1 : -1;
    for (int offset : {12, 13}) {
      TScanScene s(facing);
      PaintMap(s.W->Map, s.Tx + dir * offset, s.Ty - 2, {"#"});
      EXPECT_EQ(s.StoppedAtPlayer(), offset == 13)
          << "wall " << offset << " cells ahead, facing " << int{facing};
    }
  }
}

TEST(TargetScan, TurnsTowardsALevelSoldierBehindOnlyWhenTheDrawnReachIsShort) {
  // The player 320 px behind a bot facing right: the scan looks at record 1 first, drawing
  // 300 + Random(50); the bot turns when that is below 320, so for a draw up to 19.
  struct TCase {
    uint64_t Seed;
    int32_t Draw;  // the seed's first Random(50)
    bool Turns;
  };
  for (const TCase c :
       {TCase{32, 0, true}, TCase{56, 19, true}, TCase{150, 20, false}, TCase{8, 49, false}}) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    ExpectListed(c.Seed, {{50, c.Draw}});
    auto W = BotWorld(c.Seed);
    TSoldier& b = PlaceInMidAir(*W, 2, 1000, StandY, 1);
    Place(*W, 1, 1000 - 320, StandY);
    Think(*W);
    EXPECT_EQ(b.Facing, c.Turns ? 0 : 1);
    EXPECT_DOUBLE_EQ(b.Angle, 0);
  }
}

TEST(TargetScan, TurningRightChecksOneCellFewer) {
  // A bot at 1000 (column 64) and a player 400 px behind it: d = 25. Facing left, turning right
  // checks columns 64..88 (the other three tests would check 64..89); facing right, turning left
  // checks 39..64, so the mirrored columns 40 (= 64 - 24) and 39 (= 64 - 25) both block.
  struct TCase {
    uint8_t Facing;
    int32_t PlayerX;
    int WallCol;
    bool Blocks;
  };
  for (const TCase c : {TCase{0, 1400, 88, true}, TCase{0, 1400, 89, false}, TCase{1, 600, 40, true},
                        TCase{1, 600, 39, true}}) {
    SCOPED_TRACE(testing::Message() << "facing " << int{c.Facing} << ", wall in column " << c.WallCol);
    auto W = BotWorld();
    TSoldier& b = PlaceInMidAir(*W, 2, 1000, StandY, c.Facing);
    Place(*W, 1, c.PlayerX, StandY);
    PaintMap(W->Map, c.WallCol, FloorRow - 1, {"#"});
    Think(*W);
    EXPECT_EQ(b.Facing, c.Blocks ? c.Facing : 1 - c.Facing);
  }
}

TEST(TargetScan, OnlyActiveLivingSoldiersTurnABotButEveryRecordDrawsItsReach) {
  // Record 5 lies level with a bot far to its right that faces right: only a soldier taking part
  // and alive turns the bot round. The other records wait at (100, 100), dead.
  struct Case {
    const char* Name;
    bool Active, Dead;
    bool Turns;
  };
  const int32_t y = 100;
  for (const Case c : {Case{"waiting to spawn", true, true, false},
                       {"out of the match", false, false, false},
                       {"out of the match and dead", false, true, false},
                       {"alive", true, false, true}}) {
    auto W = BotWorld();
    TSoldier& b = PlaceInMidAir(*W, 2, 900, y, 1);
    TSoldier& t = W->Soldiers[5];
    t.Active = c.Active;
    t.Dead = c.Dead;
    Think(*W);
    EXPECT_EQ(b.Facing, c.Turns ? 0 : 1) << c.Name;
    // Without a turn the scan looks at all eight records, each drawing its reach; turning at
    // record 5 it has drawn five.
    ExpectDrawnAfter(W->Rng, 1, c.Turns ? std::vector<int32_t>(5, 50) : FullScan);
  }
}

TEST(TargetScan, RowsStartingOffTheGridAreScannedFromColumnOne) {
  // Bot at X 100 facing right; a living soldier level at X -400, off the world's left edge:
  // the row to scan starts at column 7 - 31 and the cells left of column 1 count as free.
  for (bool wall : {false, true}) {
    auto W = BotWorld();
    TSoldier& b = PlaceInMidAir(*W, 2, 100, StandY, 1);
    Place(*W, 4, -400, StandY);
    if (wall) PaintMap(W->Map, 1, FloorRow - 3, {"#"});
    Think(*W);
    EXPECT_EQ(b.Facing, wall ? 1 : 0) << (wall ? "wall in column 1" : "clear row");
  }
}

// ---- air control ----

TEST(AirControl, SteersLateInAJumpAndWhileFallingUntilTheFallIsLong) {
  struct Case {
    const char* Name;
    bool Falling, Jumping;
    int32_t JumpTime, FallSpeed;
    bool GroundBelow;
    bool Steers;
  };
  for (const Case c : {Case{"early in a jump", false, true, 13, 0, true, false},
                       {"late in a jump", false, true, 12, 0, true, true},
                       {"falling", true, false, 0, 19, true, true},
                       {"falling long over ground", true, false, 0, 20, true, false},
                       {"falling long over nothing", true, false, 0, 20, false, true},
                       {"jump over, fall counter left", false, false, 0, 3, true, false}}) {
    for (uint8_t facing : {0, 1}) {
      auto W = BotWorld();
      if (c.GroundBelow) PaintMap(W->Map, 1, 90, {FullRow});
      TSoldier& b = Place(*W, 2, 1000, 500, facing);
      b.State.Falling = c.Falling;
      b.State.Jumping = c.Jumping;
      b.JumpTime = c.JumpTime;
      b.FallSpeed = c.FallSpeed;
      Think(*W);
      const int32_t moved = c.Steers ? (facing == 1 ? 4 : -4) : 0;
      EXPECT_EQ(b.X, 1000 + moved) << c.Name << ", facing " << int{facing};
      EXPECT_EQ(b.State.Walking, c.Steers) << c.Name;
      EXPECT_EQ(b.Facing, facing) << "no ground rule runs in the air: " << c.Name;
      EXPECT_EQ(b.JumpTime, c.JumpTime) << c.Name;
    }
  }
}

// ---- ground rules ----

// Rows 53..60 of columns 61..67 as text art; 'B' marks the cell in row 59 of the bot's column 64.
using TArt = std::array<const char*, 8>;

// A bot standing on row 60 with tx = 64: facing right at X 1000, facing left at X 1008, so that
// the column it faces lies just beyond its box.
struct TGroundScene {
  std::unique_ptr<TWorld> W;
  TSoldier* Bot;
  int32_t X0;
  TGroundScene(const TArt& art, uint8_t facing, uint64_t seed = 1) : W(BotWorld(seed)) {
    for (int i = 0; i < 8; ++i) PaintMap(W->Map, 61, 53 + i, {art[static_cast<std::size_t>(i)]});
    X0 = facing == 1 ? 1000 : 1008;
    Bot = &Place(*W, 2, X0, StandY, facing);
  }
};

// A ledge two columns ahead, four rows up, with room to rise: J1 facing right, J2 mirrored.
const TArt LedgeRight = {".......", ".......", ".......", ".....##",
                         ".......", ".......", "...B...", "#######"};
const TArt LedgeLeft = {".......", ".......", ".......", "##.....",
                        ".......", ".......", "...B...", "#######"};

TEST(GroundRules, LedgeAheadJumpsWhenItsChanceComesUp) {
  // After the eight reaches J1/J2 draw Random(100) > 50 + Random(25). When that fails J3/J4 draw
  // their chance (no low wall here) and W1/W2 draw Random(1000): below 990 the bot walks on along
  // the floor ahead, else it turns round.
  enum TMove { Jump, Walk, Turn };
  struct TCase {
    const char* Name;
    uint64_t Seed;
    std::vector<TDraw> Deciding;  // the ledge chance's two draws, the hop's, and W1/W2's
    TMove Move;
  };
  const TCase cases[] = {
      {"75 > 50 + 24: jump", 231, {{100, 75}, {25, 24}}, Jump},
      {"90 > 50 + 17: jump", 4, {{100, 90}, {25, 17}}, Jump},
      {"38 < 50 + 16: no jump, 158: walk", 2, {{100, 38}, {25, 16}, {100, 87}, {1000, 158}}, Walk},
      {"69 = 50 + 19: no jump, 336: walk", 125, {{100, 69}, {25, 19}, {100, 8}, {1000, 336}}, Walk},
      {"989: walk", 1920, {{100, 18}, {25, 16}, {100, 62}, {1000, 989}}, Walk},
      {"990: turn", 1329, {{100, 30}, {25, 2}, {100, 80}, {1000, 990}}, Turn},
      {"999: turn", 374, {{100, 47}, {25, 20}, {100, 82}, {1000, 999}}, Turn},
  };
  for (const TCase& c : cases) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.Name << ", seed " << c.Seed << ", facing " << int{facing});
      TRandom r(c.Seed);
      for (const int32_t k : FullScan) r.Next(k);
      for (const TDraw& d : c.Deciding) ASSERT_EQ(r.Next(d.Bound), d.Value);
      TGroundScene s(facing == 1 ? LedgeRight : LedgeLeft, facing, c.Seed);
      Think(*s.W);
      const int dir = facing == 1 ? 1 : -1;
      EXPECT_EQ(s.Bot->JumpTime, c.Move == Jump ? 15 : 0);
      EXPECT_EQ(s.Bot->State.Jumping, c.Move == Jump);
      EXPECT_EQ(s.Bot->X, s.X0 + (c.Move == Walk ? 4 * dir : 0));
      EXPECT_EQ(s.Bot->Facing, c.Move == Turn ? 1 - facing : facing);
      for (int w = 0; w < 4; ++w) ASSERT_EQ(s.W->Rng.StateWord(w), r.StateWord(w)) << "other draws";
    }
  }
}

TEST(GroundRules, ALedgeIsJumpedAboutThirtySevenTimesInAHundred) {
  // Over 80 seeds each think ends in exactly one of the three moves; about 37 in 100 jump.
  int jumps = 0, walks = 0, turns = 0;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    for (uint8_t facing : {0, 1}) {
      TGroundScene s(facing == 1 ? LedgeRight : LedgeLeft, facing, seed);
      Think(*s.W);
      const int dir = facing == 1 ? 1 : -1;
      const bool jumped =
          s.Bot->State.Jumping && s.Bot->JumpTime == 15 && s.Bot->X == s.X0 && s.Bot->Facing == facing;
      const bool walked = !s.Bot->State.Jumping && s.Bot->X == s.X0 + 4 * dir && s.Bot->Facing == facing;
      const bool turned = !s.Bot->State.Jumping && s.Bot->X == s.X0 && s.Bot->Facing == 1 - facing;
      ASSERT_EQ(jumped + walked + turned, 1) << "seed " << seed << ", facing " << int{facing};
      jumps += jumped;
      walks += walked;
      turns += turned;
    }
  }
  EXPECT_GT(jumps, 30);
  EXPECT_LT(jumps, 90);
  EXPECT_GT(walks, 50);
  EXPECT_LT(turns, 10);
}

TEST(GroundRules, EachPatternGivesItsMove) {
  enum Move { Jump, WalkOn, TurnRound, Stand };
  struct Case {
    const char* Name;
    TArt Art;
    bool Bottomless;  // else ground runs along row 90
    uint8_t Facing;
    Move Want;
    uint8_t FacingAfter;
  };
  // clang-format off
  const Case cases[] = {
      {"low wall ahead",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B#..", "#######"}, false, 1, Jump, 1},
      {"two-cell wall ahead",
       {".......", ".......", ".......", ".......", ".......", "....#..", "...B#..", "#######"}, false, 1, Jump, 1},
      {"low wall ahead, facing left",
       {".......", ".......", ".......", ".......", ".......", ".......", "..#B...", "#######"}, false, 0, Jump, 0},
      {"low wall under a roof",
       {".......", "....#..", ".......", ".......", ".......", ".......", "...B#..", "#######"}, false, 1, TurnRound, 0},
      {"wall at head height",
       {".......", ".......", ".......", ".......", "....#..", ".......", "...B...", "#######"}, false, 1, TurnRound, 0},
      {"wall at head height, facing left",
       {".......", ".......", ".......", ".......", "..#....", ".......", "...B...", "#######"}, false, 0, TurnRound, 1},
      {"three-cell wall",
       {".......", ".......", ".......", ".......", "....#..", "....#..", "...B#..", "#######"}, false, 1, TurnRound, 0},
      {"drop ahead with ground below",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B...", "####..."}, false, 1, WalkOn, 1},
      {"drop ahead with ground below, facing left",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B...", "...####"}, false, 0, WalkOn, 0},
      {"bottomless edge",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B...", "####..."}, true, 1, TurnRound, 0},
      {"bottomless edge, facing left",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B...", "...####"}, true, 0, TurnRound, 1},
      // Walls three high on both sides of the bot's column: T1 turns it left, T2 right again.
      {"pit, facing right",
       {".......", ".......", ".......", ".......", "..#.#..", "..#.#..", "..#B#..", "#######"}, false, 1, Stand, 1},
      {"pit, facing left",
       {".......", ".......", ".......", ".......", "..#.#..", "..#.#..", "..#B#..", "#######"}, false, 0, Stand, 1},
      // A one-cell pillar over the void: a bottomless drop on both sides.
      {"pillar, facing right",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B...", "...#..."}, true, 1, Stand, 1},
      {"pillar, facing left",
       {".......", ".......", ".......", ".......", ".......", ".......", "...B...", "...#..."}, true, 0, Stand, 1},
  };
  // clang-format on
  ExpectHopChances();
  for (const Case& c : cases) {
    for (const auto& hop : HopChances) {
      TGroundScene s(c.Art, c.Facing, hop.first);
      if (!c.Bottomless) PaintMap(s.W->Map, 1, 90, {FullRow});
      Think(*s.W);
      const int dir = c.Facing == 1 ? 1 : -1;
      EXPECT_EQ(s.Bot->JumpTime, c.Want == Jump ? 15 : 0) << c.Name;
      EXPECT_EQ(s.Bot->State.Jumping, c.Want == Jump) << c.Name;
      EXPECT_EQ(s.Bot->Facing, c.FacingAfter) << c.Name;
      EXPECT_EQ(s.Bot->X, s.X0 + (c.Want == WalkOn ? 4 * dir : 0)) << c.Name;
      EXPECT_EQ(s.Bot->State.Walking, c.Want == WalkOn) << c.Name;
      EXPECT_DOUBLE_EQ(s.Bot->Angle, 0) << c.Name;
    }
  }
}

// Seed 93's hop chance is 0: the low wall ahead is not hopped, the floor ahead is blocked by it,
// so T1 turns the bot back; nothing else is drawn.
TEST(GroundRules, ALowWallIsNotHoppedWhenTheHopsChanceIsZero) {
  ExpectListed(93, {{50, 36},
                    {50, 16},
                    {50, 9},
                    {50, 7},
                    {50, 37},
                    {50, 17},
                    {50, 33},
                    {50, 41},
                    {100, 13},
                    {25, 10},
                    {100, 0}});
  const TArt lowWall = {".......", ".......", ".......", ".......",
                        ".......", ".......", "...B#..", "#######"};
  TGroundScene s(lowWall, 1, 93);
  PaintMap(s.W->Map, 1, 90, {FullRow});
  Think(*s.W);
  EXPECT_EQ(s.Bot->JumpTime, 0);
  EXPECT_FALSE(s.Bot->State.Jumping);
  EXPECT_EQ(s.Bot->Facing, 0);
  EXPECT_EQ(s.Bot->X, s.X0);
  ExpectDrawnAfter(s.W->Rng, 93, GroundThink);
}

TEST(GroundRules, CellsOffTheGridAreFreeAtEveryEdge) {
  struct Case {
    const char* Name;
    int32_t X;
    int FloorRow;
    int FloorCol0;
    std::string_view Floor;
    int WallCol, WallRow;  // a low wall, or 0
    uint8_t Facing;
    bool Jumps;
    uint8_t FacingAfter;
  };
  for (const Case c : {
           // On row 4 the open rows J3 asks for above the wall lie above the top of the grid.
           Case{"low wall under the top edge", 1000, 4, 60, "##########", 65, 3, 1, true, 1},
           // At either side the next column lies off the grid: a bottomless drop.
           {"left edge", 0, FloorRow, 1, "##########", 0, 0, 0, false, 1},
           {"right edge", WorldWidth - 17, FloorRow, MapWidth - 9, "##########", 0, 0, 1, false, 0},
           // Standing on the bottom row there is no ground below the next cell.
           {"bottom edge", 1000, MapHeight, 55, "##########", 0, 0, 1, false, 0},
       }) {
    ExpectHopChances();
    for (const auto& hop : HopChances) {
      auto W = BotWorld(hop.first);
      PaintMap(W->Map, c.FloorCol0, c.FloorRow, {c.Floor});
      if (c.WallCol) PaintMap(W->Map, c.WallCol, c.WallRow, {"#"});
      TSoldier& b = Place(*W, 2, c.X, TilePx(c.FloorRow) - 35, c.Facing);
      ASSERT_NO_THROW(Think(*W)) << c.Name;
      EXPECT_EQ(b.State.Jumping, c.Jumps) << c.Name;
      if (!c.Jumps) {
        EXPECT_EQ(b.Facing, c.FacingAfter) << c.Name;
      }
      EXPECT_EQ(b.Health, 100) << c.Name;
    }
  }
}

// ---- whole ticks ----

TEST(BotMoves, HopsAOneCellStepWithAirControl) {
  // The bot walks right along row 60 towards a one-cell step up to row 59 (columns 74..94); walls
  // close both ends, so a bot that turns comes back. Without air control a jump lands where it
  // started.
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    test::TSim sim(BotWorld(seed));
    TMap& m = sim->Map;
    for (int x = 40; x <= 94; ++x) SetWall(m, x, FloorRow, true);
    for (int x = 74; x <= 94; ++x) SetWall(m, x, FloorRow - 1, true);
    for (int y = 55; y < FloorRow; ++y) { SetWall(m, 40, y, true); SetWall(m, 94, y, true); }
    TSoldier& b = Place(*sim, 2, TilePx(45), StandY, 1);
    const int32_t onStep = TilePx(FloorRow - 1) - 35;
    int tick = 0;
    for (; tick < 400; ++tick) {
      sim.Tick();
      if (b.Y == onStep && !b.State.Jumping && !b.State.Falling) break;
    }
    EXPECT_LT(tick, 400) << "never stood on the step, seed " << seed;
    EXPECT_GE(b.X + 16, TilePx(74)) << "seed " << seed;
    EXPECT_EQ(b.Health, 100);
  }
}

TEST(BotMoves, PatrolsAPlatformOverTheVoidWithoutFallingOff) {
  test::TSim sim(BotWorld());
  PaintMap(sim->Map, 40, FloorRow, {"##############################"});
  TSoldier& b = Place(*sim, 2, TilePx(50), StandY, 1);
  int32_t minX = b.X, maxX = b.X;
  int turns = 0;
  uint8_t facing = b.Facing;
  for (int i = 0; i < 2000; ++i) {
    sim.Tick();
    ASSERT_EQ(b.Y, StandY) << "tick " << i;
    minX = std::min(minX, b.X);
    maxX = std::max(maxX, b.X);
    turns += b.Facing != facing;
    facing = b.Facing;
  }
  // It reaches both end columns of the platform (40 and 69) and turns there.
  EXPECT_LT(minX, TilePx(41));
  EXPECT_GE(maxX + 16, TilePx(69));
  EXPECT_GE(turns, 10);
}

TEST(BotMoves, StepsOffALedgeWithGroundBelowAndLandsThere) {
  // A ten-column platform on row 60 over a floor on row 70: the bot walks off one of its ends
  // (now and then it turns round on the way) and lands on the floor beyond it.
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    test::TSim sim(BotWorld(seed));
    PaintMap(sim->Map, 40, FloorRow, {"##########"});
    PaintMap(sim->Map, 1, 70, {FullRow});
    TSoldier& b = Place(*sim, 2, TilePx(46), StandY, 1);
    int tick = 0;
    for (; tick < 300 && !(b.Y == TilePx(70) - 35 && b.FallSpeed == 0); ++tick) sim.Tick();
    EXPECT_LT(tick, 300) << "seed " << seed;
    EXPECT_TRUE(b.X > TilePx(50) || b.X + 16 < TilePx(40)) << b.X << ", seed " << seed;
    EXPECT_EQ(b.Health, 100);
  }
}

}  // namespace
}  // namespace vorlax
