// Firing, projectiles, grenades, damage and kills, on small text-art maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/sim/Damage.h"
#include "game/sim/Firing.h"
#include "game/sim/Keys.h"
#include "game/world/Pools.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TSim;

// Catalogue rows.
constexpr int Pistol = 1, Shotgun = 2, RocketLauncher = 4, SniperRifle = 5, GrenadeLauncher = 6;

// A floor on row 35 (pixels 544..559), where soldiers stand at y = 509, and, unless wallCol is
// 0, a wall in that column five rows high standing on it.
void FloorAndWall(TWorld& w, int wallCol) {
  for (int x = 1; x <= MapWidth; ++x) SetWall(w.Map, x, 35, true);
  if (wallCol != 0)
    for (int row = 30; row <= 34; ++row) SetWall(w.Map, wallCol, row, true);
}

// Gives soldier s catalogue row `row` in slot 2 and makes it current.
void Arm(TWorld& w, TSoldier& s, int row) {
  s.Weapons[2] = w.WeaponCatalogue[row];
  s.CurWeapon = 2;
}

struct Combat : testing::Test {
  TSim Sim{test::RunningWorld(95, 500)};
  TWorld& W = *Sim;

  void SetUp() override {
    FloorAndWall(W, 0);
    W.Soldiers[1].Y = 509;
    W.Soldiers[1].Facing = 1;
    for (int b = 1; b <= BotProfileCount; ++b) {
      W.BotChat[b].Kill[1] = W.BotChat[b].Kill[2] = W.BotChat[b].Kill[3] = "got you";
      W.BotChat[b].Kill[4] = W.BotChat[b].Kill[5] = "got you";
      W.BotChat[b].Dead[1] = W.BotChat[b].Dead[2] = W.BotChat[b].Dead[3] = "ouch";
      W.BotChat[b].Dead[4] = W.BotChat[b].Dead[5] = "ouch";
    }
  }

  // Brings soldier n into the match alive at (x, y).
  TSoldier& Place(int n, int32_t x, int32_t y = 509, uint8_t facing = 1) {
    TSoldier& s = test::PlaceSoldier(W, n, x, y, facing);
    s.Name = "Bot" + std::to_string(n);
    return s;
  }
  void Arm(TSoldier& s, int row) { vorlax::Arm(W, s, row); }
  // Soldier 2, alive at (300, 200) with 35 health, is caught by a grenade of soldier `owner` going
  // off beside him.
  TSoldier& GrenadeBesideSoldier2(int owner) {
    TSoldier& t = Place(2, 300, 200);
    t.Health = 35;
    t.DeathCounted = false;
    SetGrenadeActive(W, 1, true);
    W.Grenades[1].X = 310;
    W.Grenades[1].Y = 210;
    W.Grenades[1].Owner = static_cast<uint8_t>(owner);
    ExplodeGrenade(W, Sim.Env, 1);
    Sim.Show();
    return t;
  }
  std::vector<int> ActiveProjectiles() const {
    std::vector<int> out;
    for (int i = 1; i <= ProjectilePool; ++i)
      if (W.Projectiles[i].Active) out.push_back(i);
    return out;
  }
  int EffectsOfKind(uint8_t kind) const {
    return static_cast<int>(std::count_if(W.Effects.begin(), W.Effects.end(),
                                          [&](const TEffect& e) { return e.Active && e.Kind == kind; }));
  }
  long LogLines(const std::string& line) const {
    return std::count(W.Console.Log.begin(), W.Console.Log.end(), line);
  }
  void Wall(int col, int row) { SetWall(W.Map, col, row, true); }
  // Puts a pistol bullet of soldier `owner` into slot 1 at (x, 520), flying left at 30 px a tick.
  void BulletFlyingLeft(int owner, double x) {
    SetProjectileActive(W, 1, true);
    W.Projectiles[1] = {.Active = true,
                        .Owner = static_cast<uint8_t>(owner),
                        .X = x,
                        .Y = 520,
                        .Angle = 270,
                        .Speed = 30,
                        .Kind = 0,
                        .Range = 10,
                        .Damage = 20};
  }
};

TEST_F(Combat, AShotgunShotPutsOutSixPelletsForOneRound) {
  TSoldier& p = W.Soldiers[1];
  Arm(p, Shotgun);
  Fire(W, Sim.Env, p, 1);
  Sim.Show();

  const std::vector<int> live = ActiveProjectiles();
  ASSERT_EQ(live, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Sim.Sound.Slots, std::vector<int>(6, 6));
  EXPECT_EQ(EffectsOfKind(MuzzleFlash), 1);
  EXPECT_EQ(EffectsOfKind(GunSmoke), 1);
  EXPECT_EQ(EffectsOfKind(Case), 1);
  EXPECT_EQ(p.Weapons[2].Loaded, 7);
  EXPECT_EQ(p.Weapons[2].Cooldown, 35);
  std::vector<double> angles;
  for (int i : live) {
    const TProjectile& pr = W.Projectiles[i];
    EXPECT_EQ(pr.Owner, 1);
    EXPECT_EQ(pr.X, 105);
    EXPECT_EQ(pr.Y, 509 + 16);
    EXPECT_GE(pr.Angle, 80);
    EXPECT_LE(pr.Angle, 100);
    angles.push_back(pr.Angle);
  }
  std::sort(angles.begin(), angles.end());
  EXPECT_EQ(std::unique(angles.begin(), angles.end()), angles.end()) << "each pellet draws its own deviation";
}

TEST_F(Combat, HoldingFireShootsOnEveryCooldown) {
  TSoldier& p = W.Soldiers[1];
  p.X = 900;  // open floor to the right
  Arm(p, Shotgun);
  Sim.Press(key::Space);
  std::vector<int> shots;
  for (int t = 1; t <= 80; ++t) {
    const int32_t before = p.Weapons[2].Loaded;
    Sim.Tick();
    if (p.Weapons[2].Loaded < before) shots.push_back(t);
  }
  EXPECT_EQ(shots, (std::vector<int>{1, 36, 71}));
}

TEST_F(Combat, EmptyOrCoolingWeaponsRefuseSilently) {
  TSoldier& p = W.Soldiers[1];
  p.Weapons[1].Loaded = 0;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  p.Weapons[1].Loaded = 5;
  p.Weapons[1].Cooldown = 1;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  EXPECT_TRUE(ActiveProjectiles().empty());
  EXPECT_TRUE(Sim.Sound.Slots.empty());
  EXPECT_EQ(EffectsOfKind(MuzzleFlash), 0);
  EXPECT_EQ(p.Weapons[1].Loaded, 5);
}

TEST_F(Combat, WeaponsWithoutSpreadShootStraight) {
  struct Case {
    int Row;
    uint8_t Facing;
    double Angle;
  };
  for (const Case c :
       {Case{SniperRifle, 1, 90}, {SniperRifle, 0, 270}, {RocketLauncher, 1, 90}, {RocketLauncher, 0, 270}}) {
    TSoldier& p = W.Soldiers[1];
    Arm(p, c.Row);
    p.Facing = c.Facing;
    Fire(W, Sim.Env, p, 1);
    Sim.Show();
    EXPECT_EQ(W.Projectiles[1].Angle, c.Angle) << c.Row;
    SetProjectileActive(W, 1, false);
  }
}

TEST_F(Combat, ABulletFiredIntoAFlushWallStopsInItsFirstSubStep) {
  // The player's right edge is at x 111; column 8 (pixels 112..127) is a wall.
  for (int row = 30; row <= 34; ++row) Wall(8, row);
  TSoldier& p = W.Soldiers[1];
  p.Weapons[1].Spread = 0;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  const int effectsAfterShot = EffectsOfKind(MuzzleFlash) + EffectsOfKind(GunSmoke) + EffectsOfKind(Case);
  Sim.Sound.Slots.clear();
  MoveProjectiles(W, Sim.Env);
  Sim.Show();
  const TProjectile& b = W.Projectiles[1];
  EXPECT_FALSE(b.Active);
  EXPECT_EQ(b.X, -100 + 3 * 7.5);  // parked after sub-step 1, then three more steps
  EXPECT_TRUE(Sim.Sound.Slots.empty());
  EXPECT_EQ(EffectsOfKind(MuzzleFlash) + EffectsOfKind(GunSmoke) + EffectsOfKind(Case), effectsAfterShot);
  EXPECT_EQ(EffectsOfKind(Explosion), 0);
}

TEST_F(Combat, BulletsLiveElevenTicksAndLeaveTheWorld) {
  TSoldier& p = W.Soldiers[1];
  p.X = 900;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  for (int t = 1; t <= 10; ++t) MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_TRUE(W.Projectiles[1].Active);
  MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_FALSE(W.Projectiles[1].Active);

  // A sniper round flying left leaves the world past x = -32.
  p.X = 40;
  p.Facing = 0;
  Arm(p, SniperRifle);
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  for (int t = 0; t < 3; ++t) MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_FALSE(W.Projectiles[1].Active);
  EXPECT_LT(W.Projectiles[1].X, -32);
}

TEST_F(Combat, ARocketSoundsOnceOnAWallAndOncePerSoldierCaughtOnABody) {
  // Into a wall: one explosion sound, one explosion, soldiers nearby hurt without sounds of their own.
  TSoldier& p = W.Soldiers[1];
  p.X = 300;
  Arm(p, RocketLauncher);
  for (int row = 30; row <= 34; ++row) Wall(22, row);  // pixels 336..351
  Place(3, 352, 509);                                  // just behind the wall, in the blast
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  for (int t = 0; t < 4 && !ActiveProjectiles().empty(); ++t) MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(Sim.Sound.Count(2), 1);
  EXPECT_EQ(EffectsOfKind(Explosion), 1);
  EXPECT_EQ(W.Soldiers[3].Health, 50);

  // Into a soldier with a second one beside him: one sound for each soldier caught.
  Sim.Sound.Slots.clear();
  for (int row = 30; row <= 34; ++row) SetWall(W.Map, 22, row, false);
  Place(2, 700, 509);
  Place(3, 712, 509);
  p.X = 600;
  p.Weapons[2].Cooldown = 0;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  for (int t = 0; t < 40 && !ActiveProjectiles().empty(); ++t) MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(Sim.Sound.Count(2), 2);
  EXPECT_EQ(W.Soldiers[2].Health, 50);
  EXPECT_EQ(W.Soldiers[3].Health, 50);
  EXPECT_EQ(EffectsOfKind(Explosion), 2);
}

TEST_F(Combat, ExplosiveShotsSpeedUpAfterTenTicksAndTrailSmoke) {
  TSoldier& p = W.Soldiers[1];
  p.X = 100;
  p.Y = 100;  // in the air: nothing in the way for a long flight
  Arm(p, RocketLauncher);
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  std::vector<double> xs;
  for (int t = 1; t <= 12; ++t) {
    MoveProjectiles(W, Sim.Env);
    Sim.Show();
    xs.push_back(W.Projectiles[1].X);
  }
  EXPECT_EQ(xs[0], 110 + 10);
  EXPECT_EQ(xs[9], 110 + 100);   // ten ticks at 10 px
  EXPECT_EQ(xs[10], 110 + 125);  // then 25 px a tick
  EXPECT_EQ(EffectsOfKind(RocketSmoke), 12);
}

// Where a shot in slot 1 at (x, 300) with `angle` and `speed` stands after one tick, in `w`.
std::pair<uint64_t, uint64_t> AfterOneTick(TSim& sim, double x, double angle, uint8_t speed) {
  TWorld& w = *sim;
  SetProjectileActive(w, 1, true);
  TProjectile& p = w.Projectiles[1];
  p.X = x;
  p.Y = 300;
  p.Angle = angle;
  p.Speed = speed;
  p.Kind = 0;
  p.Range = 100;
  p.Age = 0;
  MoveProjectiles(w, sim.Env);
  return {std::bit_cast<uint64_t>(p.X), std::bit_cast<uint64_t>(p.Y)};
}

TEST_F(Combat, AShotStepsByItsOwnAngleAndSpeedWhateverItsSlotFlewBefore) {
  // Each shot follows one that flew in the same slot with an angle and speed differing by as
  // little as can be: its flight must be bit for bit that of the same shot in a fresh match. The
  // first case differs only in the sign of a zero angle, which shows at x = -0.
  struct Case {
    double BeforeAngle;
    uint8_t BeforeSpeed;
    double X, Angle;
    uint8_t Speed;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case c : {Case{0.0, 30, -0.0, -0.0, 30},
                       {-0.0, 30, -0.0, 0.0, 30},
                       {90, 30, 500, std::nextafter(90.0, 0.0), 30},
                       {std::nextafter(90.0, 0.0), 30, 500, 90, 30},
                       {137.25, 10, 500, 137.25, 25},
                       {137.25, 25, 500, 137.25, 10},
                       {213.5, 30, 500, nan, 30},
                       {nan, 30, 500, 213.5, 30},
                       {359.999, 30, 500, 360, 30}}) {
    TSim fresh{test::RunningWorld(95, 500)};
    const auto want = AfterOneTick(fresh, c.X, c.Angle, c.Speed);
    AfterOneTick(Sim, 500, c.BeforeAngle, c.BeforeSpeed);
    EXPECT_EQ(AfterOneTick(Sim, c.X, c.Angle, c.Speed), want) << c.BeforeAngle << " then " << c.Angle;
  }
}

TEST_F(Combat, AFullProjectilePoolGivesTheNewShotSlotOne) {
  for (int i = 1; i <= ProjectilePool; ++i) {
    SetProjectileActive(W, i, true);
    W.Projectiles[i].Age = 5;
  }
  Fire(W, Sim.Env, W.Soldiers[1], 1);
  Sim.Show();
  EXPECT_EQ(ActiveProjectiles().size(), 256u);
  EXPECT_EQ(W.Projectiles[1].Age, 0);
  EXPECT_EQ(W.Projectiles[2].Age, 5);
  EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{5});
}

TEST_F(Combat, GrenadesStopAtAFlushWallAndBounceOffOneBeyondTheirFirstStep) {
  for (int row = 30; row <= 34; ++row) Wall(8, row);  // pixels 112..127
  TSoldier& p = W.Soldiers[1];
  Arm(p, GrenadeLauncher);

  // Flush: the first step from x 105 would enter the wall; the grenade stops dead.
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{9});
  MoveGrenades(W, Sim.Env);
  Sim.Show();
  const TGrenade& g = W.Grenades[1];
  EXPECT_EQ(g.X, 105);
  EXPECT_EQ(g.VX, 0);
  EXPECT_GT(g.VY, 0);  // and drops
  SetGrenadeActive(W, 1, false);

  // From x 98 the step to 105 is free, and the look-ahead to 112 turns it back.
  p.X = 88;
  p.Weapons[2].Cooldown = 0;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  MoveGrenades(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(g.X, 105);
  EXPECT_LT(g.VX, -5);
  EXPECT_GT(g.VX, -7 / 1.2 - 1e-9);
}

TEST_F(Combat, AGrenadeExplodesWhenItsFuseRunsOut) {
  TSoldier& p = W.Soldiers[1];
  p.X = 900;
  Arm(p, GrenadeLauncher);
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  const int32_t fuse = W.Grenades[1].Fuse;
  EXPECT_GE(fuse, 90);
  EXPECT_LE(fuse, 99);
  for (int t = 1; t < fuse; ++t) MoveGrenades(W, Sim.Env);
  Sim.Show();
  EXPECT_TRUE(W.Grenades[1].Active);
  EXPECT_EQ(Sim.Sound.Count(2), 0);
  MoveGrenades(W, Sim.Env);
  Sim.Show();
  EXPECT_FALSE(W.Grenades[1].Active);
  EXPECT_EQ(Sim.Sound.Count(2), 1);
  EXPECT_EQ(EffectsOfKind(Explosion), 1);
}

TEST_F(Combat, AGrenadeBlastReaches35PixelsAndNoFurther) {
  struct Case {
    double X;
    bool Hurt;
  };
  // Soldier 2's top-left body point is (300, 200).
  for (const Case c : {Case{265, true}, {264, false}, {264.6, true}, {264.5, false}}) {
    TSoldier& t = Place(2, 300, 200);
    SetGrenadeActive(W, 1, true);
    W.Grenades[1].X = c.X;
    W.Grenades[1].Y = 200;
    W.Grenades[1].Owner = 1;
    ExplodeGrenade(W, Sim.Env, 1);
    Sim.Show();
    EXPECT_EQ(t.Health, c.Hurt ? 65 : 100) << c.X;
    EXPECT_EQ(t.Hurt, c.Hurt) << c.X;
    EXPECT_EQ(EffectsOfKind(BloodDrop) > 0, c.Hurt) << c.X;
    for (int i = 1; i <= EffectPool; ++i) SetEffectActive(W, i, false);
  }
}

TEST_F(Combat, ASniperHitWoundsWithoutAKill) {
  TSoldier& p = W.Soldiers[1];
  p.X = 300;
  Arm(p, SniperRifle);
  TSoldier& t = Place(2, 400);
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  for (int n = 0; n < 5 && W.Projectiles[1].Active; ++n) MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(t.Health, 25);
  EXPECT_TRUE(t.Hurt);
  EXPECT_EQ(t.HurtTime, 100);
  EXPECT_EQ(p.Frags, 0);
  EXPECT_TRUE(W.Console.Log.empty());
  EXPECT_FALSE(W.Projectiles[1].Active);
  EXPECT_GE(EffectsOfKind(BloodDrop), 1);
  EXPECT_GE(EffectsOfKind(BloodSplash), 1);
}

TEST_F(Combat, TwoHitsInOneTickBookOneFragButSpeakTwice) {
  TSoldier& p = W.Soldiers[1];
  p.X = 300;
  TSoldier& t = Place(3, 330);
  t.Health = 15;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  p.Weapons[1].Cooldown = 0;
  Fire(W, Sim.Env, p, 1);
  Sim.Show();
  MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(t.Health, -25);
  EXPECT_EQ(p.Frags, 1);
  EXPECT_TRUE(t.DeathCounted);
  EXPECT_EQ(LogLines("Bot3 : ouch"), 2);
  EXPECT_EQ(W.Notice.Text, "You have killed Bot3!");
  EXPECT_FALSE(t.Dead);  // the death check comes in the next tick
}

TEST_F(Combat, ARocketAtOnesOwnFeetCostsAFragAndBothLines) {
  for (int row = 30; row <= 34; ++row) Wall(8, row);
  W.Soldiers[1].X = 900;
  TSoldier& b = Place(2, 95);
  b.Health = 50;
  Arm(b, RocketLauncher);
  Fire(W, Sim.Env, b, 2);
  Sim.Show();
  MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(b.Health, 0);
  EXPECT_EQ(b.Frags, -1);
  EXPECT_EQ(LogLines("Bot2 : got you"), 1);
  EXPECT_EQ(LogLines("Bot2 : ouch"), 1);
}

TEST_F(Combat, ThePlayerKilledByABotHearsOfItOnTheNextTick) {
  TSoldier& p = W.Soldiers[1];
  p.X = 500;
  p.Health = 20;
  TSoldier& b = Place(2, 520, 509, 0);
  Fire(W, Sim.Env, b, 2);  // as if the bot fired during its think
  Sim.Show();
  Sim.Tick();
  EXPECT_EQ(LogLines("Bot2 : got you"), 1);
  EXPECT_EQ(b.Frags, 1);
  EXPECT_FALSE(p.Dead);
  EXPECT_EQ(Sim.Sound.Count(1), 0);
  Sim.Tick();
  EXPECT_TRUE(p.Dead);
  EXPECT_EQ(Sim.Sound.Count(1), 1);
  EXPECT_EQ(W.Notice.Text, "You have been killed!");
  EXPECT_EQ(EffectsOfKind(BodyExplosion), 1);
  // Dead with only a fresh pistol.
  EXPECT_EQ(p.CurWeapon, 1);
  EXPECT_EQ(p.Weapons[1].Loaded, 5);
}

TEST_F(Combat, TheOwnerIsImmuneToItsOwnBulletsOnly) {
  TSoldier& p = W.Soldiers[1];
  p.X = 300;
  p.Facing = 0;
  // A bullet of the player's own flying through him does nothing.
  BulletFlyingLeft(1, 320);
  MoveProjectiles(W, Sim.Env);
  Sim.Show();
  EXPECT_EQ(p.Health, 100);
  EXPECT_TRUE(W.Projectiles[1].Active);
}

TEST_F(Combat, ARocketOnAWallSoundsExactlyOnceWhoeverIsInTheBlast) {
  // The rocket leaves x 310 at 2.5 px a sub-step and goes off at x 337.5 in the wall of column 22
  // (pixels 336..351); soldiers standing just behind the wall are inside its 20 px.
  struct Case {
    const char* Name;
    std::vector<int32_t> Behind;  // x of each soldier behind the wall
  };
  for (const Case& c : {Case{"no soldier", {}}, {"two soldiers", {352, 356}}}) {
    TSim sim(test::RunningWorld(300, 509));
    TWorld& w = *sim;
    FloorAndWall(w, 22);
    TSoldier& p = w.Soldiers[1];
    p.Facing = 1;
    vorlax::Arm(w, p, RocketLauncher);
    for (std::size_t k = 0; k < c.Behind.size(); ++k) test::PlaceSoldier(w, 2 + static_cast<int>(k), c.Behind[k], 509);
    Fire(w, sim.Env, p, 1);
    sim.Show();
    for (int t = 0; t < 4 && w.Projectiles[1].Active; ++t) MoveProjectiles(w, sim.Env);
    sim.Show();
    EXPECT_FALSE(w.Projectiles[1].Active) << c.Name;
    EXPECT_EQ(sim.Sound.Slots, std::vector<int>{2}) << c.Name;
    for (std::size_t k = 0; k < c.Behind.size(); ++k) {
      EXPECT_EQ(w.Soldiers[2 + static_cast<int>(k)].Health, 50) << c.Name << ", soldier " << 2 + k;
    }
    EXPECT_EQ(p.Health, 100) << c.Name;
  }
}

TEST_F(Combat, TwoPistolHitsInOneTickSpeakTwiceForABotKillerAndTellThePlayerTwice) {
  // Bot 3 with 15 health takes two 20-point bullets in one tick from the killer 30 px away.
  struct Case {
    int Killer;
    long KillLines;
    const char* Notice;
  };
  for (const Case c : {Case{2, 2, ""}, {1, 0, "You have killed Bot3!"}}) {
    TSim sim(test::RunningWorld(900, 509));
    TWorld& w = *sim;
    for (int b = 1; b <= BotProfileCount; ++b) {
      for (int k = 1; k <= ChatLinesPerEvent; ++k) {
        w.BotChat[b].Kill[k] = "got you";
        w.BotChat[b].Dead[k] = "ouch";
      }
    }
    TSoldier& killer = test::PlaceSoldier(w, c.Killer, 300, 509, 1);
    killer.Name = "Bot" + std::to_string(c.Killer);
    TSoldier& t = test::PlaceSoldier(w, 3, 330, 509);
    t.Name = "Bot3";
    t.Health = 15;
    killer.Weapons[1] = w.WeaponCatalogue[Pistol];
    killer.CurWeapon = 1;
    Fire(w, sim.Env, killer, c.Killer);
    sim.Show();
    killer.Weapons[1].Cooldown = 0;
    Fire(w, sim.Env, killer, c.Killer);
    sim.Show();
    MoveProjectiles(w, sim.Env);
    sim.Show();
    EXPECT_EQ(t.Health, -25) << c.Killer;
    EXPECT_EQ(killer.Frags, 1) << c.Killer;
    EXPECT_EQ(std::count(w.Console.Log.begin(), w.Console.Log.end(), "Bot2 : got you"), c.KillLines) << c.Killer;
    EXPECT_EQ(std::count(w.Console.Log.begin(), w.Console.Log.end(), "Bot3 : ouch"), 2) << c.Killer;
    EXPECT_EQ(w.Notice.Text.View(), c.Notice) << c.Killer;

    // Every hit that finds the victim down writes the notice anew, not just the one that scored.
    w.Notice = {};
    TProjectile bullet{.Active = true, .Owner = static_cast<uint8_t>(c.Killer), .Damage = 20};
    HitSoldier(w, sim.Env, 3, bullet);
    sim.Show();
    EXPECT_EQ(killer.Frags, 1) << c.Killer;
    EXPECT_EQ(w.Notice.Text.View(), c.Notice) << c.Killer;
    EXPECT_EQ(w.Notice.Time, c.Killer == 1 ? 100 : 0) << c.Killer;
  }
}

TEST_F(Combat, AGrenadeKillIsBookedToTheGrenadesOwner) {
  struct Case {
    int Owner;
    const char* KillLine;
    const char* Notice;
  };
  for (const Case c : {Case{3, "Bot3 : got you", ""}, {1, nullptr, "You have killed Bot2!"}}) {
    W.Soldiers[1].Frags = 0;
    W.Notice = {};
    W.Console.Log.clear();
    TSoldier& owner = c.Owner == 1 ? W.Soldiers[1] : Place(c.Owner, 900, 509);
    owner.Frags = 0;
    TSoldier& t = GrenadeBesideSoldier2(c.Owner);
    EXPECT_EQ(t.Health, 0) << c.Owner;
    EXPECT_TRUE(t.DeathCounted) << c.Owner;
    EXPECT_EQ(owner.Frags, 1) << c.Owner;
    EXPECT_EQ(t.Frags, 0) << c.Owner;
    std::vector<std::string> lines;
    if (c.KillLine) lines.push_back(c.KillLine);
    lines.push_back("Bot2 : ouch");
    EXPECT_EQ(W.Console.Log, lines) << c.Owner;
    EXPECT_EQ(W.Notice.Text.View(), c.Notice) << c.Owner;
  }
}

// A frag count at a 32-bit end stays there; a grenade from no soldier (a slot no throw filled)
// still kills, and books the death for nobody.
TEST_F(Combat, FragCountsStopAtThe32BitEndsAndAThrowOfNoSoldierScoresForNobody) {
  struct Case {
    int Owner;
    int32_t Before, After;
  };
  for (const Case c : {Case{3, INT32_MAX, INT32_MAX}, {2, INT32_MIN, INT32_MIN}, {3, 7, 8}, {0, 0, 0}}) {
    W.Console.Log.clear();
    TSoldier& owner = Place(3, 900, 509);
    owner.Frags = c.Owner == 3 ? c.Before : 0;
    W.Soldiers[2].Frags = c.Owner == 2 ? c.Before : 0;
    TSoldier& t = GrenadeBesideSoldier2(c.Owner);
    EXPECT_EQ(t.Health, 0) << c.Owner;
    EXPECT_TRUE(t.DeathCounted) << c.Owner;
    EXPECT_EQ(c.Owner == 2 ? t.Frags : owner.Frags, c.After) << c.Owner;
    EXPECT_EQ(c.Owner == 2 ? owner.Frags : t.Frags, 0) << c.Owner;
    EXPECT_EQ(LogLines("Bot2 : ouch"), 1) << c.Owner;
  }
}

// The blast reaches a soldier exactly when the rounded distance from its centre to one of his
// eight body points is at most the radius: the whole-number test the blast makes near the body
// agrees with the rounded square root all round him, for even and odd radii and for the ties
// between (a distance of r + 1/2 rounds to the even side).
TEST_F(Combat, TheBlastReachesExactlyTheBodyPointsWithinItsRoundedRadius) {
  const TSoldier& s = Place(2, 400, 300);
  static constexpr int32_t Points[8][2] = {{0, 0},  {16, 0},  {0, 16}, {16, 16},
                                           {0, 32}, {16, 32}, {0, 34}, {16, 34}};
  for (const int32_t r : {-1, 0, 1, 2, 3, 10, 20, 35, 36, 50, 255}) {
    for (int32_t x = 400 - 80; x <= 416 + 80; ++x) {
      for (int32_t y = 300 - 80; y <= 334 + 80; ++y) {
        const TIntPoint centre{x, y};
        bool expected = false;
        for (const auto& b : Points) expected = expected || Distance(centre, {400 + b[0], 300 + b[1]}) <= r;
        ASSERT_EQ(InBlast(s, centre, r), expected) << "radius " << r << " at " << x << ", " << y;
      }
    }
  }
}

// The body points of a soldier fallen to the bottom of the 32-bit range are held at its edge.
TEST_F(Combat, ABlastAtThe32BitEdgeFindsTheSoldierStandingThere) {
  struct Case {
    TIntPoint Centre;
    bool Caught;
  };
  TSoldier& s = Place(2, 300, INT32_MAX);
  for (const Case c : {Case{{300, INT32_MAX}, true}, {{316, INT32_MAX - 20}, true}, {{300, 509}, false}}) {
    EXPECT_EQ(InBlast(s, c.Centre, 35), c.Caught) << c.Centre.X << ", " << c.Centre.Y;
  }
}

TEST_F(Combat, AGrenadeRollingOnTheFloorBouncesFallsSpinsAndDragsOnlyAbove0_1) {
  // The floor is row 35 (pixels 544..559). A grenade at y 543 falling at 0.3 px a tick lands: its
  // look-ahead to 543.6 rounds into the floor, so it bounces, then falls and spins in the air. One
  // at y 543.46 with no fall does not bounce; gravity then points its look-ahead into the floor,
  // where a slow grenade stops spinning. Only a VX of 0.1 or more is slowed by drag.
  struct Case {
    const char* Name;
    double VX, Y, VY, Angle;
    bool Bounces, Drags;
    double AngleAfter;
  };
  for (const Case c : {Case{"landing at 0.11", 0.11, 543, 0.3, 0, true, true, 7},
                       {"landing at 0.09", 0.09, 543, 0.3, 357, true, false, 0},  // past 360: back to 0
                       {"resting at 0.11", 0.11, 543.46, 0, 20, false, true, 20},
                       {"resting at 0.09", 0.09, 543.46, 0, 20, false, false, 20},
                       {"resting at -0.09", -0.09, 543.46, 0, 20, false, false, 20},
                       {"resting at -0.1", -0.1, 543.46, 0, 20, false, true, 20}}) {
    SetGrenadeActive(W, 1, true);
    TGrenade& g = W.Grenades[1];
    g = {.Active = true, .X = 500, .Y = c.Y, .VX = c.VX, .VY = c.VY, .Angle = c.Angle, .Fuse = 50, .Owner = 1};
    // The draws the rules make, in their order: bounce, drag, gravity.
    TRandom draws = W.Rng;
    const int32_t bounce = c.Bounces ? draws.Next(100) : 0;
    const int32_t drag = c.Drags ? draws.Next(100) : 0;
    const int32_t gravity = draws.Next(500);
    MoveGrenades(W, Sim.Env);
    Sim.Show();
    EXPECT_EQ(g.X, 500 + c.VX) << c.Name;
    EXPECT_EQ(g.Y, c.Y + c.VY) << c.Name;
    EXPECT_EQ(g.VX, c.Drags ? c.VX / (1 + drag / 10000.0) : c.VX) << c.Name;
    const double bounced = c.Bounces ? -c.VY / (1.2 + bounce / 1000.0) : c.VY;
    EXPECT_EQ(g.VY, bounced + 0.05 + gravity / 10000.0) << c.Name;
    EXPECT_EQ(g.Angle, c.AngleAfter) << c.Name;
    EXPECT_EQ(g.Fuse, 49) << c.Name;
    EXPECT_EQ(W.Rng.NextU64(), draws.NextU64()) << c.Name << ": no other draw";
    SetGrenadeActive(W, 1, false);
  }
}

TEST_F(Combat, AGrenadeOutsideTheWorldIsRemovedSilentlyWithoutABlast) {
  // A soldier put outside the world by SETPOS throws his grenades out there. Such a grenade is
  // gone at the start of its tick: no move, no draw, no fuse, no blast even on its last tick, and
  // its slot is free again. On the world's very edge it is still inside and flies on.
  struct Case {
    double X, Y;
    bool Removed;
  };
  for (const Case c : {Case{-0.5, 500, true},
                       {500, -0.5, true},
                       {WorldWidth + 0.5, 500, true},
                       {500, WorldHeight + 0.5, true},
                       {-1000000, -1000000, true},
                       {0, 500, false},
                       {WorldWidth, 500, false}}) {
    SetGrenadeActive(W, 1, true);
    TGrenade& g = W.Grenades[1];
    g = {.Active = true, .X = c.X, .Y = c.Y, .VX = 7, .VY = -0.2, .Fuse = 1, .Owner = 1};
    Sim.Sound.Slots.clear();
    const TRandom before = W.Rng;
    MoveGrenades(W, Sim.Env);
    Sim.Show();
    if (c.Removed) {
      EXPECT_FALSE(g.Active) << c.X << "," << c.Y;
      EXPECT_EQ(FreeGrenade(W), 1) << c.X << "," << c.Y;
      EXPECT_EQ(g.X, c.X) << c.X << "," << c.Y;
      EXPECT_EQ(g.Fuse, 1) << c.X << "," << c.Y;
      EXPECT_TRUE(Sim.Sound.Slots.empty()) << c.X << "," << c.Y;
      EXPECT_EQ(EffectsOfKind(Explosion), 0) << c.X << "," << c.Y;
      TRandom untouched = before;
      EXPECT_EQ(W.Rng.NextU64(), untouched.NextU64()) << c.X << "," << c.Y;
    } else {
      EXPECT_NE(g.X, c.X) << c.X << "," << c.Y;
      EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{2}) << "its fuse ran out: " << c.X;
    }
    SetGrenadeActive(W, 1, false);
    for (int i = 1; i <= EffectPool; ++i) SetEffectActive(W, i, false);
  }
  ASSERT_TRUE(SlotIndexesAgree(W));
}

TEST_F(Combat, APlayerKilledByHisOwnBlastIsOnlyToldHeHasBeenKilled) {
  // The player stands flush against a wall (column 8, pixels 112..127) and fires into it, or a
  // grenade of his own goes off at his feet, with just enough health left to die of it.
  struct Case {
    const char* Name;
    int Row;  // 0: his grenade
    int32_t Health;
  };
  for (const Case c : {Case{"rocket", RocketLauncher, 50}, {"ZF-1", 7, 10}, {"grenade", 0, 35}}) {
    TSim sim(test::RunningWorld(95, 509));
    TWorld& w = *sim;
    FloorAndWall(w, 8);
    TSoldier& p = w.Soldiers[1];
    p.Facing = 1;
    p.Health = c.Health;
    w.Notice = {};
    if (c.Row != 0) {
      vorlax::Arm(w, p, c.Row);
      Fire(w, sim.Env, p, 1);
      sim.Show();
      MoveProjectiles(w, sim.Env);
      sim.Show();
    } else {
      SetGrenadeActive(w, 1, true);
      w.Grenades[1] = {.Active = true, .X = 100, .Y = 530, .Fuse = 1, .Owner = 1};
      ExplodeGrenade(w, sim.Env, 1);
      sim.Show();
    }
    EXPECT_EQ(p.Health, 0) << c.Name;
    EXPECT_EQ(p.Frags, -1) << c.Name;
    EXPECT_EQ(w.Notice.Text.View(), "") << c.Name << ": no word of killing himself";
    EXPECT_EQ(w.Notice.Time, 0) << c.Name;
    sim.Tick();
    EXPECT_TRUE(p.Dead) << c.Name;
    EXPECT_EQ(w.Notice.Text.View(), "You have been killed!") << c.Name;
  }
}

TEST_F(Combat, GodModeForgetsTheDeathItUndoesSoALaterKillStillScores) {
  // A bullet of bot 2 takes the protected player from 20 to 0: bot 2 scores, and at the end of the
  // tick god mode gives the health back and the death booked with it. With the cheat off, a
  // bullet of bot 3 then really kills him, and bot 3 scores too.
  TSoldier& p = W.Soldiers[1];
  p.X = 500;
  p.Health = 20;
  W.Cheats.GodMode = true;
  BulletFlyingLeft(2, 520);
  Sim.Tick();
  EXPECT_EQ(W.Soldiers[2].Frags, 1);
  EXPECT_EQ(p.Health, 100);
  EXPECT_FALSE(p.DeathCounted);
  EXPECT_FALSE(p.Dead);

  W.Cheats.GodMode = false;
  p.Health = 20;
  BulletFlyingLeft(3, 520);
  Sim.Tick();
  EXPECT_EQ(p.Health, 0);
  EXPECT_TRUE(p.DeathCounted);
  EXPECT_EQ(W.Soldiers[3].Frags, 1);
  EXPECT_EQ(W.Soldiers[2].Frags, 1);
  Sim.Tick();
  EXPECT_TRUE(p.Dead);
}

TEST_F(Combat, CooldownsCountDownInEverySlotOfEverySoldier) {
  W.Soldiers[1].Weapons[16].Cooldown = 2;
  W.Soldiers[8].Weapons[3].Cooldown = 1;
  W.Soldiers[5].Weapons[1].Cooldown = 0;
  WeaponCooldowns(W);
  EXPECT_EQ(W.Soldiers[1].Weapons[16].Cooldown, 1);
  EXPECT_EQ(W.Soldiers[8].Weapons[3].Cooldown, 0);
  EXPECT_EQ(W.Soldiers[5].Weapons[1].Cooldown, 0);
}

TEST_F(Combat, ThePoolsIndexesFollowEveryShotAndEnd) {
  TSoldier& p = W.Soldiers[1];
  p.X = 900;
  Arm(p, GrenadeLauncher);
  Sim.Press(key::Space);
  for (int t = 0; t < 300; ++t) {
    Sim.Tick();
    ASSERT_TRUE(SlotIndexesAgree(W)) << "tick " << t;
  }
}

}  // namespace
}  // namespace vorlax
