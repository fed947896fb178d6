// The effects pool: every spawn's record and random draws, the animation step and the physics step.
//
// The spawn tests replay the draws a spawn must make from a copy of the world's generator, so a
// draw made in the wrong order, a missing draw or an extra one shows as a wrong field or as the two
// generators parting company afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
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

// Replays the draws a spawn should make.
struct TDraws {
  TRandom R;
  int32_t operator()(int32_t k) { return R.Next(k); }
};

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

// The image picked by a draw r from consecutive ranges {last draw, image}.
int32_t ByRanges(int32_t r, std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  for (auto [last, image] : ranges)
    if (r <= last) return image;
  ADD_FAILURE() << "draw " << r << " beyond the ranges";
  return -1;
}

int32_t BloodImage(TDraws& d) { return ByRanges(d(100), {{33, 41}, {66, 60}, {99, 61}}); }

// --- the expected records, straight from the spawn table ---

TEffect WantFlash(const TSoldier& s, int n) {
  const TWeapon& w = s.Weapons[s.CurWeapon];
  TEffect e = Fresh(MuzzleFlash);
  e.X = s.X + (s.Facing == 0 ? w.MuzzleLeftX : w.MuzzleRightX);
  e.Y = s.Y + w.MuzzleY;
  e.VX = n;
  e.VY = s.CurWeapon;
  e.Image = s.Facing == 0 ? 47 : 48;
  e.Frames = 5;
  e.Lifetime = 4;
  return e;
}

TEffect WantGunSmoke(TDraws& d, const TSoldier& s, const TWeapon& w, bool big) {
  TEffect e = Fresh(GunSmoke);
  e.X = s.Facing == 0 ? s.X + w.MuzzleLeftX + 2 : s.X + w.MuzzleRightX - 2;
  e.Y = s.Y + w.MuzzleY;
  e.VX = d(50) / 50.0 - 0.25;
  e.VY = -0.75;
  e.Image = ByRanges(d(100), {{25, 49}, {50, 50}, {75, 51}, {99, 52}});
  e.Frames = 40;
  e.Lifetime = 39;
  e.Angle = 9 * d(40);
  e.Size = big ? 7 + d(5) : d(5);
  return e;
}

TEffect WantCase(TDraws& d, const TSoldier& s, const TWeapon& w) {
  const bool left = s.Facing == 0;
  TEffect e = Fresh(Case);
  e.X = s.X + (left ? w.CaseLeftX : w.CaseRightX);
  e.Y = s.Y + w.MuzzleY;
  e.VX = left ? 0.5 + d(150) / 100.0 : -0.5 - d(150) / 100.0;
  e.VY = -1.5 - d(50) / 100.0;
  e.Image = w.CaseImage;
  e.Frames = 25;
  e.Lifetime = 24;
  e.Angle = 90 * d(3);
  e.Spin = left ? 7 + d(5) : -7 - d(5);
  e.Size = 0;
  return e;
}

TEffect WantStill(uint8_t kind, double x, double y, int32_t image, uint8_t frames, int32_t life) {
  TEffect e = Fresh(kind);
  e.X = x;
  e.Y = y;
  e.VX = e.VY = 0;
  e.Image = image;
  e.Frames = frames;
  e.Lifetime = life;
  return e;
}

TEffect WantRocketSmoke(TDraws& d, double x, double y) {
  TEffect e = WantStill(RocketSmoke, x, y, 0, 40, 39);
  e.Image = ByRanges(d(125), {{25, 40}, {50, 44}, {75, 45}, {100, 46}, {124, 49}});
  e.Angle = 9 * d(40);
  e.Spin = d(10) - 5;
  e.Size = d(5);
  return e;
}

void WantSplashVelocity(TDraws& d, TEffect& e) {
  e.VX = d(100) > 50 ? -d(70000) / 10000.0 : d(70000) / 10000.0;
  e.VY = -d(10000) / 100000.0;
}

TEffect WantHitDrop(TDraws& d, const TSoldier& t, bool grenade) {
  TEffect e = Fresh(BloodDrop);
  e.X = t.X + 4 + d(8);
  e.Y = t.Y + 4 + d(8);
  e.VX = d(100) > 50 ? -1.9 - d(200) / 2000.0 : 1.9 + d(200) / 2000.0;
  e.VY = -1.8 - d(200) / 2000.0;
  e.Image = grenade ? 41 : BloodImage(d);
  e.Frames = 20;
  e.Lifetime = 20;
  return e;
}

TEffect WantGib(TDraws& d, double x0, int32_t kx, double y0, int32_t ky) {
  TEffect e = Fresh(Gib);
  e.X = x0 + d(kx);
  e.Y = y0 + d(ky);
  WantSplashVelocity(d, e);
  e.Image = 59;
  e.Frames = 60;
  e.Lifetime = 40 + d(20);
  e.Spin = 10 + d(20);
  return e;
}

std::vector<TEffect> WantHitGore(TDraws& d, const TSoldier& t) {
  std::vector<TEffect> want{WantHitDrop(d, t, false)};
  TEffect splash = Fresh(BloodSplash);
  splash.X = t.X + 4 + d(8);
  splash.Y = t.Y + 4 + d(8);
  WantSplashVelocity(d, splash);
  splash.Image = 55;
  splash.Frames = 40;
  splash.Lifetime = 40;
  splash.Spin = 20;
  want.push_back(splash);
  if (d(100) > 65) want.push_back(WantGib(d, t.X + 4, 8, t.Y + 4, 8));
  return want;
}

std::vector<TEffect> WantDeathGore(TDraws& d, const TSoldier& s) {
  std::vector<TEffect> want{WantStill(BodyExplosion, s.X + 10, s.Y + 15, 43, 10, 10)};
  for (int i = 1; i <= 15; ++i) {
    TEffect e = Fresh(BloodDrop);
    e.X = s.X + 3 + d(10);
    e.Y = s.Y + 1.5 * i + d(4);
    e.VX = d(100) > 50 ? -i / 15.0 - d(15000) / 10000.0 : i / 15.0 + d(15000) / 10000.0;
    e.VY = -d(3500) / 3500.0;
    e.Image = BloodImage(d);
    e.Frames = 20;
    e.Lifetime = 20;
    want.push_back(e);
  }
  for (int i = 1; i <= 10; ++i) {
    TEffect e = Fresh(BloodSplash);
    e.X = s.X + 3 + d(10);
    e.Y = s.Y + 2 * i + d(4);
    WantSplashVelocity(d, e);
    const int32_t r = d(100);
    e.Image = ByRanges(r, {{50, 55}, {83, 58}, {99, 57}});
    e.Frames = static_cast<uint8_t>(ByRanges(r, {{50, 40}, {83, 60}, {99, 80}}));
    e.Lifetime = e.Frames;
    e.Spin = 10 + d(20);
    want.push_back(e);
  }
  for (int i = 1; i <= 5; ++i)
    if (d(100) > 40) want.push_back(WantGib(d, s.X + 3, 10, s.Y + 2 * i, 4));
  return want;
}

std::vector<TEffect> WantGibBurst(TDraws& d, double x, double y) {
  std::vector<TEffect> want;
  for (int i = 1; i <= 5; ++i) {
    TEffect e = Fresh(BloodDrop);
    e.X = x - 1 + d(100000) / 50000.0;
    e.Y = y - 1 + d(100000) / 50000.0;
    e.VX = d(100) > 50 ? -0.1 * i - d(2000) / 2000.0 : 0.1 * i + d(2000) / 2000.0;
    e.VY = d(2000) / 2000.0 - 2;
    e.Image = 62;
    e.Frames = 20;
    e.Lifetime = 19;
    want.push_back(e);
  }
  return want;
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
      W.Effects[i] = WantStill(ExplosionSmoke, -500, -500, 42, 20, 1000000);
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

  // Whether the world's generator is where the replay says: the next draws agree.
  void ExpectSameDraws(TDraws& d) {
    for (int k = 0; k < 4; ++k) ASSERT_EQ(W.Random(1 << 30), d(1 << 30)) << "draw " << k;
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
  std::function<std::vector<TEffect>(TDraws&, const TWorld&)> Want;
};

std::vector<TSpawnRow> SpawnRows() {
  auto soldier = [](const TWorld& W, int n) -> const TSoldier& { return W.Soldiers[n]; };
  auto weapon = [](const TWorld& W, int n) -> const TWeapon& {
    const TSoldier& s = W.Soldiers[n];
    return s.Weapons[s.CurWeapon];
  };
  return {
      {"flash, shooter 2 facing left", [=](TWorld& W) { SpawnMuzzleFlash(W, soldier(W, 2), 2); },
       [=](TDraws&, const TWorld& W) { return std::vector{WantFlash(soldier(W, 2), 2)}; }},
      {"flash, shooter 3 facing right", [=](TWorld& W) { SpawnMuzzleFlash(W, soldier(W, 3), 3); },
       [=](TDraws&, const TWorld& W) { return std::vector{WantFlash(soldier(W, 3), 3)}; }},
      {"gun smoke, shotgun facing left", [=](TWorld& W) { SpawnGunSmoke(W, soldier(W, 2), weapon(W, 2)); },
       [=](TDraws& d, const TWorld& W) {
         return std::vector{WantGunSmoke(d, soldier(W, 2), weapon(W, 2), true)};
       }},
      {"gun smoke, sniper rifle facing right",
       [=](TWorld& W) { SpawnGunSmoke(W, soldier(W, 3), weapon(W, 3)); },
       [=](TDraws& d, const TWorld& W) {
         return std::vector{WantGunSmoke(d, soldier(W, 3), weapon(W, 3), true)};
       }},
      {"gun smoke, pistol", [=](TWorld& W) { SpawnGunSmoke(W, soldier(W, 1), weapon(W, 1)); },
       [=](TDraws& d, const TWorld& W) {
         return std::vector{WantGunSmoke(d, soldier(W, 1), weapon(W, 1), false)};
       }},
      {"case facing left", [=](TWorld& W) { SpawnCase(W, soldier(W, 2), weapon(W, 2)); },
       [=](TDraws& d, const TWorld& W) { return std::vector{WantCase(d, soldier(W, 2), weapon(W, 2))}; }},
      {"case facing right", [=](TWorld& W) { SpawnCase(W, soldier(W, 3), weapon(W, 3)); },
       [=](TDraws& d, const TWorld& W) { return std::vector{WantCase(d, soldier(W, 3), weapon(W, 3))}; }},
      {"rocket smoke", [](TWorld& W) { SpawnRocketSmoke(W, 710.25, 320.75); },
       [](TDraws& d, const TWorld&) { return std::vector{WantRocketSmoke(d, 710.25, 320.75)}; }},
      {"explosion", [](TWorld& W) { SpawnExplosion(W, 64.5, -3.25); },
       [](TDraws&, const TWorld&) { return std::vector{WantStill(Explosion, 64.5, -3.25, 39, 10, 10)}; }},
      {"hit gore", [=](TWorld& W) { SpawnHitGore(W, soldier(W, 2)); },
       [=](TDraws& d, const TWorld& W) { return WantHitGore(d, soldier(W, 2)); }},
      {"grenade blood", [=](TWorld& W) { SpawnGrenadeBlood(W, soldier(W, 3)); },
       [=](TDraws& d, const TWorld& W) { return std::vector{WantHitDrop(d, soldier(W, 3), true)}; }},
      {"death gore", [=](TWorld& W) { SpawnDeathGore(W, soldier(W, 1)); },
       [=](TDraws& d, const TWorld& W) { return WantDeathGore(d, soldier(W, 1)); }},
  };
}

// Every row of the spawn table over 400 seeds (so every image range and every gib chance comes
// up), into a pool with holes: each effect takes the lowest free slot, writes exactly its fields
// and makes exactly its draws.
TEST_F(Effects, EverySpawnWritesItsFieldsAndDrawsInOrder) {
  const std::initializer_list<int> held = {1, 2, 4, 40};
  W.Soldiers[1].CurWeapon = 1;  // the pistol
  W.Soldiers[2].Facing = 0;
  W.Soldiers[2].CurWeapon = 2;
  W.Soldiers[3].Facing = 1;
  W.Soldiers[3].CurWeapon = 5;
  for (const TSpawnRow& row : SpawnRows()) {
    for (uint64_t seed = 1; seed <= 400; ++seed) {
      for (int i = 1; i <= 64; ++i) {  // more than any one spawn takes
        W.Effects[i] = Previous();
        SetEffectActive(W, i, false);
      }
      Occupy(held);
      W.Rng.Seed(seed);
      TDraws d{W.Rng};
      row.Spawn(W);
      const std::vector<TEffect> want = row.Want(d, W);
      const std::string where = std::string(row.Name) + ", seed " + std::to_string(seed);

      int slot = 1;
      for (std::size_t k = 0; k <= want.size(); ++k, ++slot) {
        while (std::find(held.begin(), held.end(), slot) != held.end()) ++slot;
        if (k < want.size())
          ExpectEffect(W.Effects[slot], want[k], where + ", effect " + std::to_string(k + 1));
        else
          ExpectEffect(W.Effects[slot], Previous(), where + ", the slot after");
      }
      ExpectSameDraws(d);
      if (HasFailure()) return;
    }
    ASSERT_TRUE(SlotIndexesAgree(W));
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
                         {"gun smoke, pistol", 0},
                         {"case facing left", 0},
                         {"rocket smoke", 0},
                         {"explosion", 0},
                         {"hit gore", 1},
                         {"grenade blood", 0},
                         {"death gore", 5}};
  for (const TRow& c : counts) {
    SCOPED_TRACE(c.Name);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const TSpawnRow& r) { return std::string(r.Name) == c.Name; });
    ASSERT_NE(row, rows.end());
    FillPool();
    const TEffect held = W.Effects[1];
    TDraws d{W.Rng};
    row->Spawn(W);
    for (int k = 0; k < c.ChanceDraws; ++k) d(100);
    ExpectSameDraws(d);
    for (int i = 1; i <= EffectPool; ++i) {
      ExpectEffect(W.Effects[i], held, "slot " + std::to_string(i));
      if (HasFailure()) return;
    }
  }
}

// Three free slots for a death: the body explosion and the first two drops fit; the other drops
// and splashes are dropped without their draws, the five gib chances are drawn all the same.
TEST_F(Effects, ADeathInANearlyFullPoolKeepsItsChanceDraws) {
  // The freed slots keep the occupant's Angle, Spin and Size, which are Previous()'s.
  FillPool();
  for (int i : {10, 500, 2999}) SetEffectActive(W, i, false);
  const TSoldier& s = W.Soldiers[1];
  TDraws all{W.Rng};
  const std::vector<TEffect> want = WantDeathGore(all, s);  // what an empty pool would get
  TDraws d{W.Rng};
  // The body explosion draws nothing; drops 1 and 2 draw x, y, side, speed, vertical speed and
  // image; then come the five gib chances.
  for (int drop = 0; drop < 2; ++drop)
    for (int k : {10, 4, 100, 15000, 3500, 100}) d(k);
  for (int k = 0; k < 5; ++k) d(100);
  SpawnDeathGore(W, s);
  ExpectEffect(W.Effects[10], want[0], "body explosion");
  ExpectEffect(W.Effects[500], want[1], "drop 1");
  ExpectEffect(W.Effects[2999], want[2], "drop 2");
  ExpectSameDraws(d);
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
  SpawnExplosion(W, 400, 300);
  const TEffect& e = W.Effects[1];
  MoveEffects(W);
  for (int tick = 1; tick <= 30; ++tick) {
    SCOPED_TRACE(tick);
    TDraws d{W.Rng};
    AnimateEffects(W);
    if (tick <= 10) {
      EXPECT_EQ(e.Frame, tick % 10);
    }
    EXPECT_EQ(CountActive(ExplosionSmoke), tick < 4 ? 0 : tick <= 23 ? 3 : 0);
    if (tick == 4) {
      for (int k = 2; k <= 4; ++k) {
        const double x = 400 + 5 - d(10);
        const double y = 300 + 5 - d(10);
        TEffect want = WantStill(ExplosionSmoke, x, y, 42, 20, 19);
        want.Frame = 1;  // animated in the same step, in a later slot than its explosion
        ExpectEffect(W.Effects[k], want, "smoke " + std::to_string(k - 1));
      }
    }
    ExpectSameDraws(d);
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
    TDraws d{W.Rng};
    for (int k = 1; k <= 5; ++k) {
      MoveEffects(W);
      EXPECT_EQ(e.Y, 158.5);
      EXPECT_DOUBLE_EQ(e.VY, 2 + 0.2 * k);
    }
    EXPECT_EQ(e.Angle, 30);
    ExpectSameDraws(d);
  }
}

// Splashes and gibs bounce off floors, ceilings and walls, losing speed: divided by 1.2 to 1.699
// per bounce.
TEST_F(Effects, GibsAndSplashesBounceLosingSpeed) {
  // Tile (10, 10) spans pixels 144..159 both ways.
  struct TRow {
    const char* Name;
    int Col, Row;  // the wall tile
    double X, Y, VX, VY;
    bool Vertical;
  };
  const TRow rows[] = {
      {"floor", 10, 11, 152, 157, 0, 3, true},
      {"ceiling", 10, 9, 152, 146, 0, -3, true},
      {"wall on the right", 11, 10, 157, 152, 3, 0, false},
      {"wall on the left", 9, 10, 146, 152, -3, 0, false},
  };
  for (const TRow& row : rows) {
    for (uint8_t kind : {Gib, BloodSplash}) {
      SCOPED_TRACE(testing::Message() << row.Name << ", kind " << int{kind});
      double lowest = 10, highest = 0;
      for (uint64_t seed = 1; seed <= 300; ++seed) {
        W.Map = TMap{};
        SetWall(W.Map, row.Col, row.Row, true);
        W.Rng.Seed(seed);
        TDraws d{W.Rng};
        TEffect& e = Put(1, kind, row.X, row.Y, row.VX, row.VY);
        MoveEffects(W);
        const double loss = 1.2 + d(500) / 1000.0;
        if (row.Vertical) {
          ASSERT_DOUBLE_EQ(e.VY, -row.VY / loss + 0.2);
          ASSERT_EQ(e.VX, 0);
        } else {
          ASSERT_DOUBLE_EQ(e.VX, -row.VX / loss / 1.05);
          ASSERT_DOUBLE_EQ(e.VY, 0.2);
        }
        ASSERT_EQ(e.X, row.X);
        ASSERT_EQ(e.Y, row.Y);
        ExpectSameDraws(d);
        lowest = std::min(lowest, loss);
        highest = std::max(highest, loss);
      }
      EXPECT_GE(lowest, 1.2);
      EXPECT_LE(highest, 1.699);
      EXPECT_LT(lowest, 1.22);
      EXPECT_GT(highest, 1.68);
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
// gib's slot here, are not stepped again in the same pass.
TEST_F(Effects, AGibBurstsIntoFiveDropsEvenAgainstAWall) {
  struct TRow {
    const char* Name;
    std::initializer_list<std::string_view> Art;  // from tile (9, 9)
    double X, Y, VX, VY;
    int BounceDraws;
    double EndX, EndY;
  };
  const TRow rows[] = {
      {"in the air", {"...", "...", "..."}, 150, 150, 1, -1, 0, 151, 149},
      {"on a floor", {"...", "...", "###"}, 152, 159.4, 0, 0.2, 1, 152, 159.4},
      {"in a corner", {"...", "..#", "###"}, 159.6, 159.4, 0.5, 0.2, 2, 159.6, 159.4},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    W.Map = TMap{};
    PaintMap(W.Map, 9, 9, row.Art);
    for (int i = 1; i <= EffectPool; ++i) SetEffectActive(W, i, false);
    Occupy({5, 6, 7, 8, 9});
    TEffect& g = Put(10, Gib, row.X, row.Y, row.VX, row.VY);
    g.Lifetime = 50;
    g.Age = 50;
    TDraws d{W.Rng};
    for (int k = 0; k < row.BounceDraws; ++k) d(500);
    MoveEffects(W);
    std::vector<TEffect> want = WantGibBurst(d, row.EndX, row.EndY);
    want[4].Spin = 0;  // the drop in the gib's own slot keeps the gib's spin
    const int slots[] = {1, 2, 3, 4, 10};
    for (int k = 0; k < 5; ++k)
      ExpectEffect(W.Effects[slots[k]], want[static_cast<std::size_t>(k)], "drop " + std::to_string(k + 1));
    EXPECT_EQ(FreeEffect(W), 11);
    EXPECT_EQ(CountActive(Gib), 0);
    ExpectSameDraws(d);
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
