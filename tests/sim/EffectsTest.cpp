// The effects pool: every spawn's record and random draws, the animation step and the physics step.
//
// The expected effects are worked out by hand from the rules for a generator of a fixed seed. Each
// case lists the draws the rules make, in their order, with what the generator gives for them
// (checked against the generator itself); the effects are the rules' arithmetic on those numbers,
// written out. After the spawn the world's generator must stand exactly where those draws leave
// it, so a draw made in the wrong order, with the wrong bound, missing or extra, shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/sim/Effects.h"
#include "game/sim/Geometry.h"
#include "game/world/Pools.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;

// One draw of the generator: Random(Bound) gave Value.
struct TDraw {
  int32_t Bound, Value;
};

// The draws a generator of `seed` gives for the listed bounds are the listed values, and `got`
// stands where those draws leave it: it made exactly them.
void ExpectDrawn(const TRandom& got, uint64_t seed, const std::vector<TDraw>& draws) {
  TRandom r(seed);
  for (std::size_t k = 0; k < draws.size(); ++k)
    ASSERT_EQ(r.Next(draws[k].Bound), draws[k].Value) << "the listed draw " << k + 1 << " of seed " << seed;
  for (int w = 0; w < 4; ++w) ASSERT_EQ(got.StateWord(w), r.StateWord(w)) << "not exactly the listed draws";
}

// `got` is `before` after exactly these draws.
void ExpectDrawsMade(const TRandom& got, TRandom before, std::initializer_list<int32_t> bounds,
                     int times = 1) {
  for (int t = 0; t < times; ++t)
    for (const int32_t k : bounds) before.Next(k);
  for (int w = 0; w < 4; ++w)
    ASSERT_EQ(got.StateWord(w), before.StateWord(w)) << "other draws than the rules make";
}

// What a slot held before: every field set, so that a field a spawn must not write shows.
TEffect Previous() {
  TEffect e;
  e.X = 1111.5;
  e.Y = -2222.25;
  e.VX = 3.5;
  e.VY = -4.5;
  e.Angle = 123.5;
  e.Spin = -4.25;
  e.Size = 77;
  e.Kind = Gib;
  e.Image = 999;
  e.Frames = 7;
  e.Frame = 5;
  e.Age = 33;
  e.Lifetime = 44;
  return e;
}

// A new effect of `kind` in a slot that held Previous().
TEffect Fresh(uint8_t kind) {
  TEffect e = Previous();
  e.Active = true;
  e.Kind = kind;
  e.Frame = 0;
  e.Age = 0;
  return e;
}

bool Identical(const TEffect& a, const TEffect& b) {
  return a.Active == b.Active && a.X == b.X && a.Y == b.Y && a.VX == b.VX && a.VY == b.VY &&
         a.Angle == b.Angle && a.Spin == b.Spin && a.Size == b.Size && a.Kind == b.Kind &&
         a.Image == b.Image && a.Frames == b.Frames && a.Frame == b.Frame && a.Age == b.Age &&
         a.Lifetime == b.Lifetime;
}

void ExpectEffect(const TEffect& got, const TEffect& want, const std::string& where) {
  if (Identical(got, want)) return;
  SCOPED_TRACE(where);
  EXPECT_EQ(got.Active, want.Active);
  EXPECT_DOUBLE_EQ(got.X, want.X);
  EXPECT_DOUBLE_EQ(got.Y, want.Y);
  EXPECT_DOUBLE_EQ(got.VX, want.VX);
  EXPECT_DOUBLE_EQ(got.VY, want.VY);
  EXPECT_DOUBLE_EQ(got.Angle, want.Angle);
  EXPECT_DOUBLE_EQ(got.Spin, want.Spin);
  EXPECT_EQ(got.Size, want.Size);
  EXPECT_EQ(got.Kind, want.Kind);
  EXPECT_EQ(got.Image, want.Image);
  EXPECT_EQ(got.Frames, want.Frames);
  EXPECT_EQ(got.Frame, want.Frame);
  EXPECT_EQ(got.Age, want.Age);
  EXPECT_EQ(got.Lifetime, want.Lifetime);
}

// A new effect as the rules give it; a field left out keeps what the slot held before (Previous()).
struct TMade {
  uint8_t Kind;
  double X, Y, VX, VY;
  int32_t Image;
  uint8_t Frames;
  int32_t Lifetime;
  std::optional<double> Angle = {}, Spin = {};
  std::optional<int32_t> Size = {};
};

TEffect Made(const TMade& m) {
  TEffect e = Fresh(m.Kind);
  e.X = m.X;
  e.Y = m.Y;
  e.VX = m.VX;
  e.VY = m.VY;
  e.Image = m.Image;
  e.Frames = m.Frames;
  e.Lifetime = m.Lifetime;
  if (m.Angle) e.Angle = *m.Angle;
  if (m.Spin) e.Spin = *m.Spin;
  if (m.Size) e.Size = *m.Size;
  return e;
}

// --- fixture ---

struct Effects : testing::Test {
  std::unique_ptr<TWorld> World = test::RunningWorld(200, 300);
  TWorld& W = *World;

  void SetUp() override { Reset(); }

  // Three soldiers standing apart, each also holding the shotgun (slot 2) and the sniper rifle
  // (slot 5); every pool slot free and holding Previous().
  void Reset() {
    ResetSoldiers(W, 3);
    for (int n = 1; n <= 3; ++n) {
      TSoldier& s = W.Soldiers[n];
      s.Dead = false;
      s.Health = 100;
      s.X = 100 * n;
      s.Y = 300 + n;
      s.Weapons[2] = W.WeaponCatalogue[2];  // the shotgun
      s.Weapons[5] = W.WeaponCatalogue[5];  // the sniper rifle
    }
    // Every slot held an older effect, now over.
    for (TEffect& e : W.Effects) e = Previous();
    RebuildSlotIndexes(W);
  }

  // Marks slots used by something long-lived and out of the way.
  void Occupy(std::initializer_list<int> slots) {
    for (int i : slots) {
      W.Effects[i] = Made({ExplosionSmoke, -500, -500, 0, 0, 42, 20, 1000000});
      SetEffectActive(W, i, true);
    }
  }

  void FillPool() {
    for (int i = 1; i <= EffectPool; ++i) Occupy({i});
  }

  TEffect& Put(int slot, uint8_t kind, double x, double y, double vx, double vy) {
    TEffect& e = W.Effects[slot];
    e = Fresh(kind);
    e.X = x;
    e.Y = y;
    e.VX = vx;
    e.VY = vy;
    e.Spin = 0;
    e.Lifetime = 1000;
    SetEffectActive(W, slot, true);
    return e;
  }

  int CountActive(uint8_t kind) const {
    int n = 0;
    for (const TEffect& e : W.Effects) n += e.Active && e.Kind == kind;
    return n;
  }
};

// --- spawns ---

struct TSpawnRow {
  const char* Name;
  std::function<void(TWorld&)> Spawn;
  uint64_t Seed;
  std::vector<TDraw> Draws;  // in the order the rules draw them
  std::vector<TMade> Made;   // in the order the rules make them
};

// Every row of the spawn table. Soldier 1 holds the pistol facing right at (100, 301), soldier 2
// the shotgun facing left at (200, 302), soldier 3 the sniper rifle facing right at (300, 303).
// The muzzles (left / right, down): pistol -15 / +32, 14; shotgun -20 / +37, 16; sniper rifle
// -23 / +40, 18; the cases (left / right): pistol 6 / 14, the other two 19 / 1.
// For example the shotgun's gun smoke of seed 3: at 200 - 20 + 2, 302 + 16; VX 8 / 50 - 0.25; the
// image draw 10 lies in 0..25: Smoke6 (49); angle 9 * 25; size 7 + 2 for the shotgun. The hit
// blood drop of seed 13: 200 + 4 + 2, 302 + 4 + 7; the side draw 84 is above 50: to the left,
// -(1.9 + 70 / 2000); VY -1.8 - 6 / 2000; image draw 67: Blood7 (61). A death's drop i lands at
// y 301 + 1.5 i + Random(4) and flies at i / 15 + Random(15000) / 10000.
std::vector<TSpawnRow> SpawnRows() {
  return {
      {"flash, shooter 2 facing left",
       [](TWorld& W) { SpawnMuzzleFlash(W, W.Soldiers[2], 2); },
       1,
       {},
       {{MuzzleFlash, 180, 318, 2, 2, 47, 5, 4}}},
      {"flash, shooter 3 facing right",
       [](TWorld& W) { SpawnMuzzleFlash(W, W.Soldiers[3], 3); },
       1,
       {},
       {{MuzzleFlash, 340, 321, 3, 5, 48, 5, 4}}},
      {"gun smoke, shotgun facing left",
       [](TWorld& W) { SpawnGunSmoke(W, W.Soldiers[2], W.Soldiers[2].Weapons[2]); },
       3,
       {{50, 8}, {100, 10}, {40, 25}, {5, 2}},
       {{GunSmoke, 182, 318, -0.09, -0.75, 49, 40, 39, 225, {}, 9}}},
      {"gun smoke, sniper rifle facing right",
       [](TWorld& W) { SpawnGunSmoke(W, W.Soldiers[3], W.Soldiers[3].Weapons[5]); },
       4,
       {{50, 31}, {100, 92}, {40, 38}, {5, 2}},
       {{GunSmoke, 338, 321, 0.37, -0.75, 52, 40, 39, 342, {}, 9}}},
      {"gun smoke, pistol facing right",
       [](TWorld& W) { SpawnGunSmoke(W, W.Soldiers[1], W.Soldiers[1].Weapons[1]); },
       5,
       {{50, 35}, {100, 16}, {40, 22}, {5, 3}},
       {{GunSmoke, 130, 315, 0.45, -0.75, 49, 40, 39, 198, {}, 3}}},
      {"case, shotgun facing left",
       [](TWorld& W) { SpawnCase(W, W.Soldiers[2], W.Soldiers[2].Weapons[2]); },
       6,
       {{150, 121}, {50, 3}, {3, 2}, {5, 4}},
       {{Case, 219, 318, 1.71, -1.53, 29, 25, 24, 180, 11, 0}}},
      {"case, sniper rifle facing right",
       [](TWorld& W) { SpawnCase(W, W.Soldiers[3], W.Soldiers[3].Weapons[5]); },
       7,
       {{150, 144}, {50, 24}, {3, 0}, {5, 4}},
       {{Case, 301, 321, -1.94, -1.74, 30, 25, 24, 0, -11, 0}}},
      {"rocket smoke",
       [](TWorld& W) { SpawnRocketSmoke(W, 710.25, 320.75); },
       8,
       {{125, 74}, {40, 30}, {10, 8}, {5, 0}},
       {{RocketSmoke, 710.25, 320.75, 0, 0, 45, 40, 39, 270, 3, 0}}},
      {"explosion",
       [](TWorld& W) { SpawnExplosion(W, 64.5, -3.25); },
       9,
       {},
       {{Explosion, 64.5, -3.25, 0, 0, 39, 10, 10}}},
      {"hit gore with a gib",
       [](TWorld& W) { SpawnHitGore(W, W.Soldiers[2]); },
       13,
       {{8, 2},
        {8, 7},
        {100, 84},
        {200, 70},
        {200, 6},
        {100, 67},
        {8, 5},
        {8, 3},
        {100, 45},
        {70000, 17500},
        {10000, 4201},
        {100, 96},
        {8, 7},
        {8, 6},
        {100, 78},
        {70000, 48024},
        {10000, 3851},
        {20, 8},
        {20, 19}},
       {{BloodDrop, 206, 313, -1.935, -1.803, 61, 20, 20},
        {BloodSplash, 209, 309, 1.75, -0.04201, 55, 40, 40, {}, 20},
        {Gib, 211, 312, -4.8024, -0.03851, 59, 60, 48, {}, 29}}},
      {"hit gore without a gib",
       [](TWorld& W) { SpawnHitGore(W, W.Soldiers[2]); },
       3,
       {{8, 0},
        {8, 6},
        {100, 5},
        {200, 2},
        {200, 26},
        {100, 27},
        {8, 6},
        {8, 6},
        {100, 85},
        {70000, 30596},
        {10000, 6492},
        {100, 29}},
       {{BloodDrop, 204, 312, 1.901, -1.813, 41, 20, 20},
        {BloodSplash, 210, 312, -3.0596, -0.06492, 55, 40, 40, {}, 20}}},
      {"grenade blood",
       [](TWorld& W) { SpawnGrenadeBlood(W, W.Soldiers[3]); },
       10,
       {{8, 5}, {8, 7}, {100, 38}, {200, 188}, {200, 121}},
       {{BloodDrop, 309, 314, 1.994, -1.8605, 41, 20, 20}}},
      {"death gore",
       [](TWorld& W) { SpawnDeathGore(W, W.Soldiers[1]); },
       2,
       {{10, 5},        {4, 2},         {100, 89},      {15000, 6013},  {3500, 3308},   {100, 52},
        {10, 6},        {4, 1},         {100, 38},      {15000, 11866}, {3500, 1187},   {100, 58},
        {10, 1},        {4, 1},         {100, 93},      {15000, 5629},  {3500, 460},    {100, 58},
        {10, 4},        {4, 1},         {100, 0},       {15000, 9070},  {3500, 2123},   {100, 30},
        {10, 3},        {4, 3},         {100, 85},      {15000, 8081},  {3500, 2612},   {100, 62},
        {10, 9},        {4, 3},         {100, 19},      {15000, 9312},  {3500, 646},    {100, 51},
        {10, 8},        {4, 0},         {100, 29},      {15000, 14499}, {3500, 2273},   {100, 31},
        {10, 9},        {4, 2},         {100, 76},      {15000, 10856}, {3500, 1306},   {100, 46},
        {10, 5},        {4, 1},         {100, 44},      {15000, 9802},  {3500, 1760},   {100, 42},
        {10, 8},        {4, 2},         {100, 86},      {15000, 8679},  {3500, 2727},   {100, 10},
        {10, 6},        {4, 2},         {100, 80},      {15000, 8210},  {3500, 3189},   {100, 98},
        {10, 1},        {4, 1},         {100, 58},      {15000, 8338},  {3500, 2411},   {100, 20},
        {10, 1},        {4, 3},         {100, 77},      {15000, 14794}, {3500, 2302},   {100, 45},
        {10, 6},        {4, 1},         {100, 37},      {15000, 14823}, {3500, 2758},   {100, 88},
        {10, 4},        {4, 2},         {100, 20},      {15000, 10639}, {3500, 635},    {100, 30},
        {10, 5},        {4, 1},         {100, 32},      {70000, 36630}, {10000, 5264},  {100, 97},
        {20, 10},       {10, 7},        {4, 1},         {100, 80},      {70000, 15723}, {10000, 1911},
        {100, 87},      {20, 7},        {10, 6},        {4, 3},         {100, 73},      {70000, 52902},
        {10000, 3363},  {100, 97},      {20, 17},       {10, 1},        {4, 3},         {100, 63},
        {70000, 38120}, {10000, 4822},  {100, 43},      {20, 6},        {10, 2},        {4, 3},
        {100, 94},      {70000, 50352}, {10000, 2533},  {100, 56},      {20, 12},       {10, 2},
        {4, 0},         {100, 51},      {70000, 52680}, {10000, 853},   {100, 65},      {20, 9},
        {10, 7},        {4, 3},         {100, 61},      {70000, 7473},  {10000, 7400},  {100, 32},
        {20, 5},        {10, 3},        {4, 1},         {100, 77},      {70000, 9479},  {10000, 6156},
        {100, 66},      {20, 0},        {10, 0},        {4, 3},         {100, 38},      {70000, 43057},
        {10000, 9814},  {100, 26},      {20, 3},        {10, 2},        {4, 3},         {100, 2},
        {70000, 12228}, {10000, 7610},  {100, 79},      {20, 9},        {100, 13},      {100, 22},
        {100, 59},      {10, 6},        {4, 0},         {100, 20},      {70000, 49347}, {10000, 4777},
        {20, 9},        {20, 19},       {100, 92},      {10, 3},        {4, 2},         {100, 87},
        {70000, 37902}, {10000, 335},   {20, 0},        {20, 6},        {100, 94},      {10, 1},
        {4, 2},         {100, 56},      {70000, 49040}, {10000, 8831},  {20, 2},        {20, 3}},
       {{BodyExplosion, 110, 316, 0, 0, 43, 10, 10},
        {BloodDrop, 108, 304.5, -0.6679666666666666, -0.945142857142857, 60, 20, 20},
        {BloodDrop, 109, 305, 1.319933333333333, -0.339142857142857, 60, 20, 20},
        {BloodDrop, 104, 306.5, -0.7629, -0.1314285714285714, 60, 20, 20},
        {BloodDrop, 107, 308, 1.173666666666667, -0.6065714285714285, 41, 20, 20},
        {BloodDrop, 106, 311.5, -1.141433333333333, -0.7462857142857143, 60, 20, 20},
        {BloodDrop, 112, 313, 1.3312, -0.1845714285714286, 60, 20, 20},
        {BloodDrop, 111, 311.5, 1.916566666666667, -0.6494285714285715, 41, 20, 20},
        {BloodDrop, 112, 315, -1.618933333333333, -0.3731428571428572, 60, 20, 20},
        {BloodDrop, 108, 315.5, 1.5802, -0.502857142857143, 60, 20, 20},
        {BloodDrop, 111, 318, -1.534566666666667, -0.779142857142857, 41, 20, 20},
        {BloodDrop, 109, 319.5, -1.554333333333333, -0.911142857142857, 61, 20, 20},
        {BloodDrop, 104, 320, -1.6338, -0.688857142857143, 41, 20, 20},
        {BloodDrop, 104, 323.5, -2.346066666666667, -0.6577142857142857, 60, 20, 20},
        {BloodDrop, 109, 323, 2.415633333333333, -0.788, 61, 20, 20},
        {BloodDrop, 107, 325.5, 2.0639, -0.1814285714285714, 41, 20, 20},
        {BloodSplash, 108, 304, 3.663, -0.05264, 57, 80, 80, {}, 20},
        {BloodSplash, 110, 306, -1.5723, -0.01911, 57, 80, 80, {}, 17},
        {BloodSplash, 109, 310, -5.2902, -0.03363, 57, 80, 80, {}, 27},
        {BloodSplash, 104, 312, -3.812, -0.04822, 55, 40, 40, {}, 16},
        {BloodSplash, 105, 314, -5.0352, -0.02533, 58, 60, 60, {}, 22},
        {BloodSplash, 105, 313, -5.268, -0.00853, 58, 60, 60, {}, 19},
        {BloodSplash, 110, 318, -0.7473, -0.074, 55, 40, 40, {}, 15},
        {BloodSplash, 106, 318, -0.9479, -0.06156, 58, 60, 60, {}, 10},
        {BloodSplash, 103, 322, 4.3057, -0.09814, 55, 40, 40, {}, 13},
        {BloodSplash, 105, 324, 1.2228, -0.0761, 58, 60, 60, {}, 19},
        {Gib, 109, 307, 4.9347, -0.04777, 59, 60, 49, {}, 29},
        {Gib, 106, 311, -3.7902, -0.00335, 59, 60, 40, {}, 16},
        {Gib, 104, 313, -4.904, -0.08831, 59, 60, 42, {}, 13}}},
  };
}

// Each effect takes the lowest free slot of a pool with holes, writes exactly its fields (the
// others keep the slot's previous effect's) and the spawn makes exactly its draws.
TEST_F(Effects, EverySpawnWritesItsFieldsAndDrawsInOrder) {
  const std::initializer_list<int> held = {1, 2, 4, 40};
  W.Soldiers[1].Facing = 1;
  W.Soldiers[1].CurWeapon = 1;  // the pistol
  W.Soldiers[2].Facing = 0;
  W.Soldiers[2].CurWeapon = 2;
  W.Soldiers[3].Facing = 1;
  W.Soldiers[3].CurWeapon = 5;
  for (const TSpawnRow& row : SpawnRows()) {
    SCOPED_TRACE(row.Name);
    for (int i = 1; i <= 64; ++i) {  // more than any one spawn takes
      W.Effects[i] = Previous();
      SetEffectActive(W, i, false);
    }
    Occupy(held);
    W.Rng.Seed(row.Seed);
    row.Spawn(W);
    int slot = 1;
    for (std::size_t k = 0; k <= row.Made.size(); ++k, ++slot) {
      while (std::find(held.begin(), held.end(), slot) != held.end()) ++slot;
      if (k < row.Made.size())
        ExpectEffect(W.Effects[slot], Made(row.Made[k]), "effect " + std::to_string(k + 1));
      else
        ExpectEffect(W.Effects[slot], Previous(), "the slot after");
    }
    ExpectDrawn(W.Rng, row.Seed, row.Draws);
    ASSERT_TRUE(SlotIndexesAgree(W));
  }
}

// The draws of a spawn in the rules' order, up to and including the one that decides a case.
std::vector<int32_t> Bounds(std::initializer_list<std::pair<std::vector<int32_t>, int>> runs) {
  std::vector<int32_t> out;
  for (const auto& [bounds, times] : runs)
    for (int t = 0; t < times; ++t) out.insert(out.end(), bounds.begin(), bounds.end());
  return out;
}
const std::vector<int32_t> HitDrop = {8, 8, 100, 200, 200, 100};   // x, y, side, speed, VY, image
const std::vector<int32_t> HitSplash = {8, 8, 100, 70000, 10000};  // x, y, side, speed, VY
const std::vector<int32_t> DeathDrop = {10, 4, 100, 15000, 3500, 100};
const std::vector<int32_t> DeathSplash = {10, 4, 100, 70000, 10000, 100, 20};  // ..., look, spin

// A seed whose deciding draw is `value`: checked against the generator, then the spawn run.
struct TEdge {
  const char* Name;
  std::function<void(TWorld&)> Spawn;
  uint64_t Seed;
  std::vector<int32_t> Bounds;  // the last one is the deciding draw's
  int32_t Value;
};

void ExpectDecidingDraw(const TEdge& e) {
  TRandom r(e.Seed);
  for (std::size_t k = 0; k + 1 < e.Bounds.size(); ++k) r.Next(e.Bounds[k]);
  ASSERT_EQ(r.Next(e.Bounds.back()), e.Value) << "seed " << e.Seed;
}

// An image drawn from ranges takes the range the draw falls in, each range's first and last
// draw included: gun smoke and rocket smoke, a hit's blood drop and a death's first splash (whose
// image also gives its frames and lifetime).
TEST_F(Effects, LooksSplitWhereTheirRangesDo) {
  const auto smoke = [](TWorld& W) { SpawnGunSmoke(W, W.Soldiers[1], W.Soldiers[1].Weapons[1]); };
  const auto rocket = [](TWorld& W) { SpawnRocketSmoke(W, 50, 50); };
  const auto hit = [](TWorld& W) { SpawnHitGore(W, W.Soldiers[2]); };
  const auto death = [](TWorld& W) { SpawnDeathGore(W, W.Soldiers[1]); };
  const std::vector<int32_t> smokeDraws = {50, 100}, rocketDraws = {125};
  const std::vector<int32_t> splashDraws = Bounds({{DeathDrop, 15}, {{10, 4, 100, 70000, 10000, 100}, 1}});
  struct TCase {
    TEdge Edge;
    int Slot;
    int32_t Image;
    uint8_t Frames;
    int32_t Lifetime;
  };
  const TCase cases[] = {
      {{"gun smoke 0", smoke, 41, smokeDraws, 0}, 1, 49, 40, 39},
      {{"gun smoke 25", smoke, 100, smokeDraws, 25}, 1, 49, 40, 39},
      {{"gun smoke 26", smoke, 31, smokeDraws, 26}, 1, 50, 40, 39},
      {{"gun smoke 50", smoke, 8, smokeDraws, 50}, 1, 50, 40, 39},
      {{"gun smoke 51", smoke, 91, smokeDraws, 51}, 1, 51, 40, 39},
      {{"gun smoke 75", smoke, 33, smokeDraws, 75}, 1, 51, 40, 39},
      {{"gun smoke 76", smoke, 463, smokeDraws, 76}, 1, 52, 40, 39},
      {{"gun smoke 99", smoke, 39, smokeDraws, 99}, 1, 52, 40, 39},
      {{"rocket smoke 0", rocket, 24, rocketDraws, 0}, 1, 40, 40, 39},
      {{"rocket smoke 25", rocket, 11, rocketDraws, 25}, 1, 40, 40, 39},
      {{"rocket smoke 26", rocket, 35, rocketDraws, 26}, 1, 44, 40, 39},
      {{"rocket smoke 50", rocket, 278, rocketDraws, 50}, 1, 44, 40, 39},
      {{"rocket smoke 51", rocket, 34, rocketDraws, 51}, 1, 45, 40, 39},
      {{"rocket smoke 75", rocket, 2, rocketDraws, 75}, 1, 45, 40, 39},
      {{"rocket smoke 76", rocket, 39, rocketDraws, 76}, 1, 46, 40, 39},
      {{"rocket smoke 100", rocket, 131, rocketDraws, 100}, 1, 46, 40, 39},
      {{"rocket smoke 101", rocket, 122, rocketDraws, 101}, 1, 49, 40, 39},
      {{"rocket smoke 124", rocket, 312, rocketDraws, 124}, 1, 49, 40, 39},
      {{"hit blood 0", hit, 26, HitDrop, 0}, 1, 41, 20, 20},
      {{"hit blood 33", hit, 137, HitDrop, 33}, 1, 41, 20, 20},
      {{"hit blood 34", hit, 43, HitDrop, 34}, 1, 60, 20, 20},
      {{"hit blood 66", hit, 44, HitDrop, 66}, 1, 60, 20, 20},
      {{"hit blood 67", hit, 13, HitDrop, 67}, 1, 61, 20, 20},
      {{"hit blood 99", hit, 48, HitDrop, 99}, 1, 61, 20, 20},
      // The death's first splash follows its body explosion and fifteen drops: slot 17.
      {{"death splash 0", death, 13, splashDraws, 0}, 17, 55, 40, 40},
      {{"death splash 50", death, 194, splashDraws, 50}, 17, 55, 40, 40},
      {{"death splash 51", death, 142, splashDraws, 51}, 17, 58, 60, 60},
      {{"death splash 83", death, 40, splashDraws, 83}, 17, 58, 60, 60},
      {{"death splash 84", death, 282, splashDraws, 84}, 17, 57, 80, 80},
      {{"death splash 99", death, 59, splashDraws, 99}, 17, 57, 80, 80},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edge.Name);
    ExpectDecidingDraw(c.Edge);
    Reset();
    W.Rng.Seed(c.Edge.Seed);
    c.Edge.Spawn(W);
    const TEffect& e = W.Effects[c.Slot];
    EXPECT_EQ(e.Image, c.Image);
    EXPECT_EQ(e.Frames, c.Frames);
    EXPECT_EQ(e.Lifetime, c.Lifetime);
  }
}

// A blood drop flies to the left only for a side draw above 50; a hit throws a gib only for a
// chance draw above 65, a death each of its five only for one above 40.
TEST_F(Effects, SidesAndGibChancesSplitAtTheirThresholds) {
  const auto hit = [](TWorld& W) { SpawnHitGore(W, W.Soldiers[2]); };
  const auto death = [](TWorld& W) { SpawnDeathGore(W, W.Soldiers[1]); };
  struct TCase {
    TEdge Edge;
    bool Left;  // the hit's blood drop
    int Gibs;
  };
  const std::vector<int32_t> side = {8, 8, 100};
  const std::vector<int32_t> hitChance = Bounds({{HitDrop, 1}, {HitSplash, 1}, {{100}, 1}});
  const std::vector<int32_t> deathChance = Bounds({{DeathDrop, 15}, {DeathSplash, 10}, {{100}, 1}});
  const TCase cases[] = {
      {{"side 50: to the right", hit, 47, side, 50}, false, -1},
      {{"side 51: to the left", hit, 16, side, 51}, true, -1},
      {{"hit chance 65: no gib", hit, 292, hitChance, 65}, false, 0},
      {{"hit chance 66: a gib", hit, 23, hitChance, 66}, false, 1},
      // Of the death's other four chances two come up for seed 45 and two for seed 379.
      {{"death's first chance 40: not thrown", death, 45, deathChance, 40}, false, 2},
      {{"death's first chance 41: thrown", death, 379, deathChance, 41}, false, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Edge.Name);
    ExpectDecidingDraw(c.Edge);
    Reset();
    W.Rng.Seed(c.Edge.Seed);
    c.Edge.Spawn(W);
    if (c.Gibs < 0) {
      EXPECT_EQ(W.Effects[1].VX < 0, c.Left);
    } else {
      EXPECT_EQ(CountActive(Gib), c.Gibs);
    }
  }
}

// A full pool drops every spawn, draws nothing for it and writes nothing; the gib chances of a
// hit (one) and of a death (five) are still drawn.
TEST_F(Effects, AFullPoolDropsSpawnsButNotTheirChanceDraws) {
  struct TRow {
    const char* Name;
    int ChanceDraws;
  };
  const std::vector<TSpawnRow> rows = SpawnRows();
  const TRow counts[] = {{"flash, shooter 2 facing left", 0},
                         {"gun smoke, pistol facing right", 0},
                         {"case, shotgun facing left", 0},
                         {"rocket smoke", 0},
                         {"explosion", 0},
                         {"hit gore with a gib", 1},
                         {"grenade blood", 0},
                         {"death gore", 5}};
  for (const TRow& c : counts) {
    SCOPED_TRACE(c.Name);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const TSpawnRow& r) { return std::string(r.Name) == c.Name; });
    ASSERT_NE(row, rows.end());
    FillPool();
    const TEffect held = W.Effects[1];
    const TRandom before = W.Rng;
    row->Spawn(W);
    ExpectDrawsMade(W.Rng, before, {100}, c.ChanceDraws);
    for (int i = 1; i <= EffectPool; ++i) {
      ExpectEffect(W.Effects[i], held, "slot " + std::to_string(i));
      if (HasFailure()) return;
    }
  }
}

// Three free slots for a death: the body explosion and the first two drops fit, as the death of
// seed 2 in an empty pool makes them; the other drops and splashes are dropped without their
// draws, the five gib chances are drawn all the same.
TEST_F(Effects, ADeathInANearlyFullPoolKeepsItsChanceDraws) {
  // The freed slots keep the occupant's Angle, Spin and Size, which are Previous()'s.
  FillPool();
  for (int i : {10, 500, 2999}) SetEffectActive(W, i, false);
  const TSpawnRow death = SpawnRows().back();
  ASSERT_STREQ(death.Name, "death gore");
  W.Rng.Seed(death.Seed);
  SpawnDeathGore(W, W.Soldiers[1]);
  ExpectEffect(W.Effects[10], Made(death.Made[0]), "body explosion");
  ExpectEffect(W.Effects[500], Made(death.Made[1]), "drop 1");
  ExpectEffect(W.Effects[2999], Made(death.Made[2]), "drop 2");
  // Drops 1 and 2 draw x, y, side, speed, vertical speed and image; then come the gib chances.
  std::vector<TDraw> draws(death.Draws.begin(), death.Draws.begin() + 12);
  for (const int32_t chance : {91, 33, 93, 29, 60}) draws.push_back({100, chance});
  ExpectDrawn(W.Rng, death.Seed, draws);
  EXPECT_EQ(FreeEffect(W), 0);
  EXPECT_TRUE(SlotIndexesAgree(W));
}

// Gun smoke is bigger for the shotgun and the sniper rifle.
TEST_F(Effects, GunSmokeSizeDependsOnTheWeapon) {
  struct TRow {
    int CatalogueRow;
    int32_t Low, High;
  };
  for (TRow row : {TRow{1, 0, 4}, TRow{2, 7, 11}, TRow{3, 0, 4}, TRow{5, 7, 11}}) {
    const TWeapon& w = W.WeaponCatalogue[row.CatalogueRow];
    SCOPED_TRACE(w.Code.View());
    int32_t low = 100, high = -100;
    for (int k = 0; k < 300; ++k) {
      const int i = FreeEffect(W);
      SpawnGunSmoke(W, W.Soldiers[1], w);
      low = std::min(low, W.Effects[i].Size);
      high = std::max(high, W.Effects[i].Size);
      SetEffectActive(W, i, false);
    }
    EXPECT_EQ(low, row.Low);
    EXPECT_EQ(high, row.High);
  }
}

// --- the physics step ---

// How many physics steps each kind lives: Lifetime + 1.
TEST_F(Effects, EffectsLiveTheirLifetimePlusOneStep) {
  struct TRow {
    const char* Name;
    std::function<void(TWorld&)> Spawn;
    int Steps;
  };
  const TRow rows[] = {
      {"muzzle flash", [](TWorld& W) { SpawnMuzzleFlash(W, W.Soldiers[1], 1); }, 5},
      {"gun smoke", [](TWorld& W) { SpawnGunSmoke(W, W.Soldiers[1], W.Soldiers[1].Weapons[1]); }, 40},
      {"case", [](TWorld& W) { SpawnCase(W, W.Soldiers[1], W.Soldiers[1].Weapons[1]); }, 25},
      {"rocket smoke", [](TWorld& W) { SpawnRocketSmoke(W, 300, 300); }, 40},
      {"explosion", [](TWorld& W) { SpawnExplosion(W, 300, 300); }, 11},
      {"grenade blood", [](TWorld& W) { SpawnGrenadeBlood(W, W.Soldiers[2]); }, 21},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Spawn(W);
    ASSERT_TRUE(W.Effects[1].Active);
    int steps = 0;
    while (W.Effects[1].Active && steps < 1000) {
      MoveEffects(W);
      ++steps;
    }
    EXPECT_EQ(steps, row.Steps);
    EXPECT_EQ(FreeEffect(W), 1);
  }
}

// A flash sits on the muzzle of the slot it was fired from while its shooter walks, falls and
// turns, even after he changes weapons; the velocity fields keep naming shooter and slot.
TEST_F(Effects, AMuzzleFlashFollowsItsShooter) {
  TSoldier& s = W.Soldiers[3];
  s.Facing = 1;
  s.CurWeapon = 2;  // the shotgun: muzzle at -20 / +37, 16 down
  SpawnMuzzleFlash(W, s, 3);
  const TEffect& e = W.Effects[1];
  EXPECT_EQ(e.X, s.X + 37);

  s.X += 4;
  MoveEffects(W);
  EXPECT_EQ(e.X, s.X + 37);
  EXPECT_EQ(e.Y, s.Y + 16);

  TurnSoldier(s, 0);
  s.Y += 7;
  MoveEffects(W);
  EXPECT_EQ(e.X, s.X - 20);
  EXPECT_EQ(e.Y, s.Y + 16);

  s.CurWeapon = 5;  // a new weapon; the flash stays with the shotgun's muzzle
  s.X -= 3;
  MoveEffects(W);
  EXPECT_EQ(e.X, s.X - 20);
  EXPECT_EQ(e.VX, 3);
  EXPECT_EQ(e.VY, 2);

  MoveEffects(W);
  EXPECT_TRUE(e.Active);
  MoveEffects(W);
  EXPECT_FALSE(e.Active);  // five steps
}

// A flash whose stored shooter or slot names nothing stays where it is and ends as usual.
TEST_F(Effects, AFlashNamingNoShooterOrSlotStaysPut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, double> rows[] = {{0, 2},  {9, 2},   {-1, 2},  {1, 0},     {1, 17},
                                            {1, -3}, {nan, 2}, {2, nan}, {1e300, 1}, {1, -1e300}};
  for (auto [vx, vy] : rows) {
    SCOPED_TRACE(testing::Message() << "VX " << vx << ", VY " << vy);
    TEffect& e = Put(1, MuzzleFlash, 250.5, 260.5, vx, vy);
    e.Lifetime = 4;
    for (int step = 1; step <= 5; ++step) {
      ASSERT_TRUE(e.Active);
      ASSERT_NO_THROW(MoveEffects(W));
      EXPECT_EQ(e.X, 250.5);
      EXPECT_EQ(e.Y, 260.5);
    }
    EXPECT_FALSE(e.Active);
  }
}

// The explosion of a tick: its physics step runs in the tick it appears; its three smoke puffs
// come with the fourth animation step after it and it is gone after its eleventh physics step.
TEST_F(Effects, AnExplosionSmokesOnItsFourthTickAndEndsAfterItsEleventh) {
  W.Rng.Seed(5);
  SpawnExplosion(W, 400, 300);
  const TEffect& e = W.Effects[1];
  MoveEffects(W);
  // Seed 5 draws 5, 6, 2, 3, 3, 5 for the three puffs: each at 400 + 5 - Random(10), 300 + 5 - Random(10).
  const std::vector<TDraw> puffDraws = {{10, 5}, {10, 6}, {10, 2}, {10, 3}, {10, 3}, {10, 5}};
  const std::pair<double, double> puffs[] = {{400, 299}, {403, 302}, {402, 300}};
  for (int tick = 1; tick <= 30; ++tick) {
    SCOPED_TRACE(tick);
    const TRandom before = W.Rng;
    AnimateEffects(W);
    if (tick <= 10) {
      EXPECT_EQ(e.Frame, tick % 10);
    }
    EXPECT_EQ(CountActive(ExplosionSmoke), tick < 4 ? 0 : tick <= 23 ? 3 : 0);
    if (tick == 4) {
      for (int k = 2; k <= 4; ++k) {
        const auto [x, y] = puffs[k - 2];
        TEffect want = Made({ExplosionSmoke, x, y, 0, 0, 42, 20, 19});
        want.Frame = 1;  // animated in the same step, in a later slot than its explosion
        ExpectEffect(W.Effects[k], want, "smoke " + std::to_string(k - 1));
      }
      ExpectDrawn(W.Rng, 5, puffDraws);
    } else {
      ExpectDrawsMade(W.Rng, before, {});
    }
    MoveEffects(W);
    EXPECT_EQ(e.Active, tick < 10);
  }
}

TEST_F(Effects, FramesWrapAtTheirCount) {
  TEffect& e = Put(7, Case, 300, 300, 0, 0);
  e.Frames = 3;
  std::vector<int> frames;
  for (int k = 0; k < 7; ++k) {
    AnimateEffects(W);
    frames.push_back(e.Frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

// A step that would end in a wall tile (the point rounded, halves to even) is refused; points
// off the grid count as free.
TEST_F(Effects, AStepIntoAWallIsRefused) {
  PaintMap(W.Map, 10, 11, {"#"});   // pixels 144..159 x 160..175
  PaintMap(W.Map, 1, 20, {"#"});    // pixels 0..15 x 304..319, at the world's left edge
  PaintMap(W.Map, 128, 20, {"#"});  // pixels 2032..2047 x 304..319, at its right edge
  struct TRow {
    double X, Y, VX, VY;
    bool Moves;
  };
  const TRow rows[] = {
      {150, 158.9, 0, 0.5, true},    // 159.4 rounds to 159: row 10
      {150, 159, 0, 0.5, false},     // 159.5 rounds to 160, the even neighbour: the wall
      {141, 165, 1.5, 0, true},      // 142.5 rounds to 142: column 9
      {142, 165, 1.5, 0, false},     // 143.5 rounds to 144: the wall
      {1, 310, -1.5, 0, false},      // -0.5 rounds to 0: column 1
      {1, 310, -15.5, 0, false},     // -14.5 rounds to -14: still column 1
      {1, 310, -16.5, 0, true},      // -15.5 rounds to -16: column 0, off the grid
      {2040, 310, 6.5, 0, false},    // 2046.5 rounds to 2046: column 128
      {2040, 310, 7.5, 0, true},     // 2047.5 rounds to 2048: column 129, off the grid
      {-40, -40, -3, -2, true},      // off the grid
      {2060, 1550, 5, 5, true},      // off the other side
      {-1e9, 1e9, -1e9, 1e9, true},  // far off
  };
  // Alone, and in a crowded pool (whose step reads the walls packed one bit per tile).
  for (const int crowd : {0, 1000}) {
    for (int i = 2; i <= 1 + crowd; ++i) Occupy({i});
    for (const TRow& row : rows) {
      SCOPED_TRACE(testing::Message()
                   << row.X << ", " << row.Y << " by " << row.VX << ", " << row.VY << ", crowd " << crowd);
      TEffect& e = Put(1, GunSmoke, row.X, row.Y, row.VX, row.VY);
      MoveEffects(W);
      EXPECT_EQ(e.X, row.Moves ? row.X + row.VX : row.X);
      EXPECT_EQ(e.Y, row.Moves ? row.Y + row.VY : row.Y);
      EXPECT_EQ(e.VX, row.VX);
      EXPECT_EQ(e.VY, row.VY);
    }
  }
}

// Blood drops and cases that fall onto a floor lie there, still gaining speed, without turning.
TEST_F(Effects, FallingDebrisLiesOnTheFloor) {
  PaintMap(W.Map, 5, 11, {"########"});
  for (uint8_t kind : {BloodDrop, Case}) {
    TEffect& e = Put(1, kind, 100, 158.5, 0, 2);
    e.Spin = 9;
    e.Angle = 30;
    const TRandom before = W.Rng;
    for (int k = 1; k <= 5; ++k) {
      MoveEffects(W);
      EXPECT_EQ(e.Y, 158.5);
      EXPECT_DOUBLE_EQ(e.VY, 2 + 0.2 * k);
    }
    EXPECT_EQ(e.Angle, 30);
    ExpectDrawsMade(W.Rng, before, {});
  }
}

// Splashes and gibs bounce off floors, ceilings and walls, losing speed: divided by 1.2 to 1.699
// per bounce, 1.2 + Random(500) / 1000, one draw a bounce.
TEST_F(Effects, GibsAndSplashesBounceLosingSpeed) {
  // Tile (10, 10) spans pixels 144..159 both ways.
  struct TRow {
    const char* Name;
    int Col, Row;  // the wall tile
    double X, Y, VX, VY;
    bool Vertical;
    double Seed1;  // the bounced speed for seed 1, whose draw 57 divides by 1.257 (then drag and gravity)
  };
  const TRow rows[] = {
      {"floor", 10, 11, 152, 157, 0, 3, true, -2.186634844868735},               // -3 / 1.257 + 0.2
      {"ceiling", 10, 9, 152, 146, 0, -3, true, 2.586634844868736},              // 3 / 1.257 + 0.2
      {"wall on the right", 11, 10, 157, 152, 3, 0, false, -2.272985566541653},  // -3 / 1.257 / 1.05
      {"wall on the left", 9, 10, 146, 152, -3, 0, false, 2.272985566541653},
  };
  for (const TRow& row : rows) {
    for (uint8_t kind : {Gib, BloodSplash}) {
      SCOPED_TRACE(testing::Message() << row.Name << ", kind " << int{kind});
      int lowest = 1000, highest = -1;
      for (uint64_t seed = 1; seed <= 300; ++seed) {
        W.Map = TMap{};
        SetWall(W.Map, row.Col, row.Row, true);
        W.Rng.Seed(seed);
        const TRandom before = W.Rng;
        TEffect& e = Put(1, kind, row.X, row.Y, row.VX, row.VY);
        MoveEffects(W);
        const double bounced = row.Vertical ? e.VY : e.VX;
        if (seed == 1) {
          ASSERT_DOUBLE_EQ(bounced, row.Seed1);
        }
        if (row.Vertical) {
          ASSERT_EQ(e.VX, 0);
        } else {
          ASSERT_DOUBLE_EQ(e.VY, 0.2);
        }
        ASSERT_EQ(e.X, row.X);
        ASSERT_EQ(e.Y, row.Y);
        ExpectDrawsMade(W.Rng, before, {500});
        // The divisor the bounce took, from the speed it left: 1.2 plus whole thousandths.
        const double loss = row.Vertical ? -row.VY / (e.VY - 0.2) : -row.VX / (e.VX * 1.05);
        const double thousandths = (loss - 1.2) * 1000;
        ASSERT_NEAR(thousandths, std::nearbyint(thousandths), 1e-6) << loss;
        lowest = std::min(lowest, static_cast<int>(std::nearbyint(thousandths)));
        highest = std::max(highest, static_cast<int>(std::nearbyint(thousandths)));
      }
      EXPECT_GE(lowest, 0);
      EXPECT_LE(highest, 499);
      EXPECT_LT(lowest, 20);
      EXPECT_GT(highest, 480);
    }
  }
}

// Spinning effects turn while they fly, wrapping into 0..360; at the wall they stop turning.
TEST_F(Effects, SpinWrapsTheAngle) {
  struct TRow {
    double Angle, Spin, Want;
  };
  for (TRow row :
       {TRow{355, 10, 5}, TRow{3, -7, 356}, TRow{350, 10, 360}, TRow{0, -0.5, 359.5}, TRow{100, 20, 120}}) {
    TEffect& e = Put(1, ExplosionSmoke, 300, 300, 0, 0);
    e.Angle = row.Angle;
    e.Spin = row.Spin;
    MoveEffects(W);
    EXPECT_DOUBLE_EQ(e.Angle, row.Want) << row.Angle << " + " << row.Spin;
  }
}

// A gib at the end of its life bursts into five blood drops at its last position, wherever it
// lies. The drops take the lowest free slots (the gib's own among them) and, all lying before the
// gib's slot here, are not stepped again in the same pass. Drop i lies at x - 1 + Random(100000) /
// 50000, y - 1 + Random(100000) / 50000 and flies at 0.1 i + Random(2000) / 2000 to the side of its
// side draw, Random(2000) / 2000 - 2 upwards; a bounce against the floor or the wall draws first.
TEST_F(Effects, AGibBurstsIntoFiveDropsEvenAgainstAWall) {
  struct TFlight {
    double X, Y, VX, VY;
  };
  struct TRow {
    const char* Name;
    std::initializer_list<std::string_view> Art;  // from tile (9, 9)
    TFlight Gib;                                  // where the gib is and how it flies
    uint64_t Seed;
    std::vector<TDraw> Draws;
    std::vector<TMade> Drops;
  };
  const TRow rows[] = {
      {"in the air",
       {"...", "...", "..."},
       {150, 150, 1, -1},
       21,
       {{100000, 2545},  {100000, 86755}, {100, 79}, {2000, 13},   {2000, 1183},
        {100000, 76348}, {100000, 51282}, {100, 3},  {2000, 824},  {2000, 1631},
        {100000, 62856}, {100000, 51769}, {100, 30}, {2000, 463},  {2000, 667},
        {100000, 97188}, {100000, 52646}, {100, 46}, {2000, 602},  {2000, 1411},
        {100000, 58543}, {100000, 33830}, {100, 72}, {2000, 1289}, {2000, 1004}},
       {{BloodDrop, 150.0509, 149.7351, -0.1065, -1.4085, 62, 20, 19},
        {BloodDrop, 151.52696, 149.02564, 0.612, -1.1845, 62, 20, 19},
        {BloodDrop, 151.25712, 149.03538, 0.5315, -1.6665, 62, 20, 19},
        {BloodDrop, 151.94376, 149.05292, 0.701, -1.2945, 62, 20, 19},
        {BloodDrop, 151.17086, 148.6766, -1.1445, -1.498, 62, 20, 19}}},
      {"on a floor",
       {"...", "...", "###"},
       {152, 159.4, 0, 0.2},
       22,
       {{500, 394},      {100000, 19122}, {100000, 41377}, {100, 49},       {2000, 1052},    {2000, 1715},
        {100000, 45379}, {100000, 14769}, {100, 54},       {2000, 1051},    {2000, 397},     {100000, 91624},
        {100000, 33411}, {100, 75},       {2000, 1606},    {2000, 1060},    {100000, 99838}, {100000, 42185},
        {100, 23},       {2000, 1901},    {2000, 1805},    {100000, 16863}, {100000, 22021}, {100, 57},
        {2000, 660},     {2000, 646}},
       {{BloodDrop, 151.38244, 159.22754, 0.626, -1.1425, 62, 20, 19},
        {BloodDrop, 151.90758, 158.69538, -0.7255, -1.8015, 62, 20, 19},
        {BloodDrop, 152.83248, 159.06822, -1.103, -1.47, 62, 20, 19},
        {BloodDrop, 152.99676, 159.2437, 1.3505, -1.0975, 62, 20, 19},
        {BloodDrop, 151.33726, 158.84042, -0.83, -1.677, 62, 20, 19}}},
      {"in a corner",
       {"...", "..#", "###"},
       {159.6, 159.4, 0.5, 0.2},
       23,
       {{500, 331},      {500, 410},      {100000, 18021}, {100000, 53822}, {100, 52},       {2000, 1256},
        {2000, 968},     {100000, 81296}, {100000, 53020}, {100, 14},       {2000, 473},     {2000, 1966},
        {100000, 5166},  {100000, 35314}, {100, 56},       {2000, 1063},    {2000, 517},     {100000, 504},
        {100000, 29379}, {100, 98},       {2000, 287},     {2000, 1739},    {100000, 53988}, {100000, 11071},
        {100, 76},       {2000, 1559},    {2000, 202}},
       {{BloodDrop, 158.96042, 159.47644, -0.728, -1.516, 62, 20, 19},
        {BloodDrop, 160.22592, 159.4604, 0.4365, -1.017, 62, 20, 19},
        {BloodDrop, 158.70332, 159.10628, -0.8315, -1.7415, 62, 20, 19},
        {BloodDrop, 158.61008, 158.98758, -0.5435, -1.1305, 62, 20, 19},
        {BloodDrop, 159.67976, 158.62142, -1.2795, -1.899, 62, 20, 19}}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    W.Map = TMap{};
    PaintMap(W.Map, 9, 9, row.Art);
    for (int i = 1; i <= EffectPool; ++i) SetEffectActive(W, i, false);
    Occupy({5, 6, 7, 8, 9});
    TEffect& g = Put(10, Gib, row.Gib.X, row.Gib.Y, row.Gib.VX, row.Gib.VY);
    g.Lifetime = 50;
    g.Age = 50;
    W.Rng.Seed(row.Seed);
    MoveEffects(W);
    const int slots[] = {1, 2, 3, 4, 10};
    for (std::size_t k = 0; k < 5; ++k) {
      TEffect want = Made(row.Drops[k]);
      if (slots[k] == 10) want.Spin = 0;  // the drop in the gib's own slot keeps the gib's spin
      ExpectEffect(W.Effects[slots[k]], want, "drop " + std::to_string(k + 1));
    }
    EXPECT_EQ(FreeEffect(W), 11);
    EXPECT_EQ(CountActive(Gib), 0);
    ExpectDrawn(W.Rng, row.Seed, row.Draws);
  }
}

// Other kinds end silently.
TEST_F(Effects, OnlyGibsBurst) {
  for (uint8_t kind : {BloodDrop, BloodSplash, Case, ExplosionSmoke}) {
    TEffect& e = Put(1, kind, 300, 300, 0, 0);
    e.Age = e.Lifetime;
    MoveEffects(W);
    EXPECT_FALSE(e.Active);
    EXPECT_EQ(FreeEffect(W), 1) << int{kind};
  }
}

// The steps walk the pool through its slot index: effects in the last slots, and effects next to
// free ones, are all stepped once.
TEST_F(Effects, TheStepsVisitEveryActiveSlotOnce) {
  const int slots[] = {1, 63, 64, 65, 128, 129, 2999, 3000};
  for (int i : slots) Put(i, ExplosionSmoke, 300, 300, 0, 0).Frames = 100;
  AnimateEffects(W);
  MoveEffects(W);
  for (int i = 1; i <= EffectPool; ++i) {
    const bool used = std::find(std::begin(slots), std::end(slots), i) != std::end(slots);
    ASSERT_EQ(W.Effects[i].Active, used) << i;
    if (used) {
      EXPECT_EQ(W.Effects[i].Frame, 1) << i;
      EXPECT_EQ(W.Effects[i].Age, 1) << i;
    }
  }
}

}  // namespace
}  // namespace vorlax
