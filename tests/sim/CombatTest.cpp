// Firing, projectiles, grenades, damage and kills, on small text-art maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

struct Combat : testing::Test {
  TSim Sim{test::RunningWorld(95, 500)};
  TWorld& W = *Sim;

  void SetUp() override {
    // A floor under everyone at row 35 (pixels 544..559): soldiers stand at y = 509.
    for (int x = 1; x <= MapWidth; ++x) W.Map.Tiles[x][35].Wall = true;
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
  void Arm(TSoldier& s, int row) {
    s.Weapons[2] = W.WeaponCatalogue[row];
    s.CurWeapon = 2;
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
  void Wall(int col, int row) { W.Map.Tiles[col][row].Wall = true; }
};

TEST_F(Combat, AShotgunShotPutsOutSixPelletsForOneRound) {
  TSoldier& p = W.Soldiers[1];
  Arm(p, Shotgun);
  Fire(W, Sim.Env, p, 1);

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
  p.Weapons[1].Loaded = 5;
  p.Weapons[1].Cooldown = 1;
  Fire(W, Sim.Env, p, 1);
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
  const int effectsAfterShot = EffectsOfKind(MuzzleFlash) + EffectsOfKind(GunSmoke) + EffectsOfKind(Case);
  Sim.Sound.Slots.clear();
  MoveProjectiles(W, Sim.Env);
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
  for (int t = 1; t <= 10; ++t) MoveProjectiles(W, Sim.Env);
  EXPECT_TRUE(W.Projectiles[1].Active);
  MoveProjectiles(W, Sim.Env);
  EXPECT_FALSE(W.Projectiles[1].Active);

  // A sniper round flying left leaves the world past x = -32.
  p.X = 40;
  p.Facing = 0;
  Arm(p, SniperRifle);
  Fire(W, Sim.Env, p, 1);
  for (int t = 0; t < 3; ++t) MoveProjectiles(W, Sim.Env);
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
  for (int t = 0; t < 4 && !ActiveProjectiles().empty(); ++t) MoveProjectiles(W, Sim.Env);
  EXPECT_EQ(Sim.Sound.Count(2), 1);
  EXPECT_EQ(EffectsOfKind(Explosion), 1);
  EXPECT_EQ(W.Soldiers[3].Health, 50);

  // Into a soldier with a second one beside him: one sound for each soldier caught.
  Sim.Sound.Slots.clear();
  for (int row = 30; row <= 34; ++row) W.Map.Tiles[22][row].Wall = false;
  Place(2, 700, 509);
  Place(3, 712, 509);
  p.X = 600;
  p.Weapons[2].Cooldown = 0;
  Fire(W, Sim.Env, p, 1);
  for (int t = 0; t < 40 && !ActiveProjectiles().empty(); ++t) MoveProjectiles(W, Sim.Env);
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
  std::vector<double> xs;
  for (int t = 1; t <= 12; ++t) {
    MoveProjectiles(W, Sim.Env);
    xs.push_back(W.Projectiles[1].X);
  }
  EXPECT_EQ(xs[0], 110 + 10);
  EXPECT_EQ(xs[9], 110 + 100);   // ten ticks at 10 px
  EXPECT_EQ(xs[10], 110 + 125);  // then 25 px a tick
  EXPECT_EQ(EffectsOfKind(RocketSmoke), 12);
}

TEST_F(Combat, AFullProjectilePoolGivesTheNewShotSlotOne) {
  for (int i = 1; i <= ProjectilePool; ++i) {
    SetProjectileActive(W, i, true);
    W.Projectiles[i].Age = 5;
  }
  Fire(W, Sim.Env, W.Soldiers[1], 1);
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
  EXPECT_EQ(Sim.Sound.Slots, std::vector<int>{9});
  MoveGrenades(W, Sim.Env);
  const TGrenade& g = W.Grenades[1];
  EXPECT_EQ(g.X, 105);
  EXPECT_EQ(g.VX, 0);
  EXPECT_GT(g.VY, 0);  // and drops
  SetGrenadeActive(W, 1, false);

  // From x 98 the step to 105 is free, and the look-ahead to 112 turns it back.
  p.X = 88;
  p.Weapons[2].Cooldown = 0;
  Fire(W, Sim.Env, p, 1);
  MoveGrenades(W, Sim.Env);
  EXPECT_EQ(g.X, 105);
  EXPECT_LT(g.VX, -5);
  EXPECT_GT(g.VX, -7 / 1.2 - 1e-9);
}

TEST_F(Combat, AGrenadeExplodesWhenItsFuseRunsOut) {
  TSoldier& p = W.Soldiers[1];
  p.X = 900;
  Arm(p, GrenadeLauncher);
  Fire(W, Sim.Env, p, 1);
  const int32_t fuse = W.Grenades[1].Fuse;
  EXPECT_GE(fuse, 90);
  EXPECT_LE(fuse, 99);
  for (int t = 1; t < fuse; ++t) MoveGrenades(W, Sim.Env);
  EXPECT_TRUE(W.Grenades[1].Active);
  EXPECT_EQ(Sim.Sound.Count(2), 0);
  MoveGrenades(W, Sim.Env);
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
  for (int n = 0; n < 5 && W.Projectiles[1].Active; ++n) MoveProjectiles(W, Sim.Env);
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
  p.Weapons[1].Cooldown = 0;
  Fire(W, Sim.Env, p, 1);
  MoveProjectiles(W, Sim.Env);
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
  MoveProjectiles(W, Sim.Env);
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
  SetProjectileActive(W, 1, true);
  W.Projectiles[1] = {.Active = true,
                      .Owner = 1,
                      .X = 320,
                      .Y = 520,
                      .Angle = 270,
                      .Speed = 30,
                      .Kind = 0,
                      .Range = 10,
                      .Damage = 20};
  MoveProjectiles(W, Sim.Env);
  EXPECT_EQ(p.Health, 100);
  EXPECT_TRUE(W.Projectiles[1].Active);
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
