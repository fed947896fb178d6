// The brain above level 1 on small maps drawn as text: what it sees, when it fires, and that it
// goes where it means to.
#include <gtest/gtest.h>

#include <memory>

#include "game/ai/BotLevels.h"
#include "game/ai/NavBuild.h"
#include "game/sim/Tick.h"
#include "game/world/Pools.h"
#include "game/world/Weapons.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

TEST(LineOfSight, WallTilesBlockTheLineAndNothingElseDoes) {
  TMap map;
  test::PaintMap(map, 10, 10, {"#"});  // the tile of pixels 144..159, 144..159
  const struct {
    int32_t X1, Y1, X2, Y2;
    bool Sees;
  } cases[] = {
      {100, 150, 200, 150, false},  // straight through the wall
      {100, 130, 200, 130, true},   // above it
      {152, 100, 152, 200, false},  // down through it
      {100, 100, 200, 200, false},  // diagonally through its middle
      {130, 100, 200, 170, true},   // beside it, diagonally
      {152, 152, 300, 152, true},   // from inside it (a soldier's own tile is not looked at)
      {-5000, 150, 5000, 150, false},
      {50, 50, 50, 50, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LineOfSight(map, c.X1, c.Y1, c.X2, c.Y2), c.Sees) << c.X1 << "," << c.Y1 << " to " << c.X2 << "," << c.Y2;
}

// A bot and an enemy standing level on one floor, the enemy held by a player who presses nothing
// (he stands still), a wall too high to jump between them or not; the bot's level given.
std::unique_ptr<TWorld> Duel(int skill, bool wallBetween, int enemyColumn = 28) {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  test::PaintMap(W->Map, 1, 40, {std::string(60, '#')});
  if (wallBetween) test::PaintMap(W->Map, 20, 28, {"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#"});
  for (bool& held : W->HeldByPlayer) held = false;
  W->HeldByPlayer[3] = true;
  const int32_t y = test::TilePx(40) - 35;
  TSoldier& b = test::PlaceSoldier(*W, 2, test::TilePx(10), y, 1);
  b.Weapons[1] = W->WeaponCatalogue[1];
  b.CurWeapon = 1;
  b.Skill = static_cast<uint8_t>(skill);
  TSoldier& t = test::PlaceSoldier(*W, 3, test::TilePx(enemyColumn), y, 0);
  t.Weapons[1] = W->WeaponCatalogue[1];
  t.CurWeapon = 1;
  return W;
}

// Ticks until the bot's first shot, 0 when it never fires in `ticks`.
int FirstShot(TWorld& W, int ticks) {
  TTickEnv env;
  for (int t = 1; t <= ticks; ++t) {
    WorldStep(W, env);
    if (W.Soldiers[2].Weapons[1].Loaded < W.Soldiers[2].Weapons[1].Capacity) return t;
  }
  return 0;
}

TEST(BotLevels, TheyFireOnlyAfterTheirReactionAndNeverThroughAWall) {
  int before = 0;
  for (int skill = 5; skill >= 2; --skill) {
    SCOPED_TRACE(skill);
    auto open = Duel(skill, false);
    const int shot = FirstShot(*open, 200);
    ASSERT_GT(shot, 0) << "a level enemy in the open is shot at";
    EXPECT_GT(shot, BotLevel(skill).ReactionTicks) << "not before its reaction";
    EXPECT_GE(shot, before) << "a lower level is no quicker";
    before = shot;
    auto walled = Duel(skill, true);
    EXPECT_EQ(FirstShot(*walled, 200), 0) << "nobody is shot at through a wall";
  }
}

// A pistol's bullet is spent after 330 px. From 31 columns off (496 px) the levels that know
// their bullets' reach walk up before the first shot; the others fire from where they stand.
TEST(BotLevels, TheUpperLevelsHoldTheirFireBeyondTheirBulletsReach) {
  const TWeapon& pistol = [] {
    TWorld W;
    InitWeapons(W);
    return W.WeaponCatalogue[1];
  }();
  const int64_t reach = int64_t{pistol.Speed} * (pistol.Range + 1);
  for (int skill = 2; skill <= 5; ++skill) {
    SCOPED_TRACE(skill);
    auto W = Duel(skill, false, 41);
    ASSERT_GT(FirstShot(*W, 400), 0);
    const int64_t apart = std::llabs(int64_t{W->Soldiers[3].X} - W->Soldiers[2].X);
    if (BotLevel(skill).KnowsReach)
      EXPECT_LE(apart, reach) << "it came within reach first";
    else
      EXPECT_GT(apart, reach) << "it fired at once, out of reach";
  }
}

// A bot changes its weapon as often as it needs to, not once a life: nothing but its own think
// counts its switch delay down. And an empty gun is put away even for a loaded one of no use at
// this range (a shotgun against an enemy 600 px off): at another range it will be.
TEST(BotLevels, TheyChangeWeaponsAsOftenAsTheyNeed) {
  for (int skill = 2; skill <= 5; ++skill) {
    SCOPED_TRACE(skill);
    for (const bool far : {false, true}) {
      SCOPED_TRACE(far ? "enemy in view 600 px off" : "enemy behind a wall");
      auto W = far ? Duel(skill, false, 48) : Duel(skill, true);
      TSoldier& b = W->Soldiers[2];
      b.Weapons[1].Loaded = 0;
      b.Weapons[2] = W->WeaponCatalogue[2];  // the shotgun
      TTickEnv env;
      auto until = [&](int slot) {
        for (int t = 0; t < 40 && b.CurWeapon != slot; ++t) WorldStep(*W, env);
        return int{b.CurWeapon};
      };
      EXPECT_EQ(until(2), 2) << "off the empty pistol";
      b.Weapons[2].Loaded = 0;
      b.Weapons[3] = W->WeaponCatalogue[3];  // the submachine gun
      EXPECT_EQ(until(3), 3) << "off the empty shotgun too";
    }
  }
}

// A bot with nothing loaded goes for something to shoot with, never at its enemy.
TEST(BotLevels, ABotWithNothingToShootDoesNotGoForItsEnemy) {
  for (int skill = 2; skill <= 5; ++skill) {
    SCOPED_TRACE(skill);
    auto W = Duel(skill, false);
    W->Soldiers[2].Weapons[1].Loaded = 0;
    TTickEnv env;
    for (int t = 0; t < 40; ++t) {
      WorldStep(*W, env);
      EXPECT_NE(W->Soldiers[2].Mind.Goal, EnemyGoal) << "tick " << t;
    }
  }
}

// A bullet flying at a standing bot from 162 px off: level 5 jumps it, the levels below take it.
TEST(BotLevels, LevelFiveJumpsABulletItSeesComing) {
  for (int skill = 4; skill <= 5; ++skill) {
    SCOPED_TRACE(skill);
    auto W = Duel(skill, false);
    W->Soldiers[3].Active = false;  // whoever fired it has left
    TSoldier& b = W->Soldiers[2];
    const int i = FreeProjectile(*W);
    SetProjectileActive(*W, i, true);
    TProjectile& p = W->Projectiles[i];
    p.Owner = 3;
    p.X = b.X + 8 + 162;
    p.Y = b.Y + 14;
    p.Angle = 270;  // flying left, at the bot
    p.Speed = 30;
    p.Range = 10;
    p.Damage = 20;
    p.Kind = 0;
    TTickEnv env;
    bool jumped = false;
    for (int t = 0; t < 8; ++t) {
      WorldStep(*W, env);
      jumped = jumped || b.State.Jumping;
    }
    EXPECT_EQ(jumped, BotLevel(skill).DodgesBullets);
    EXPECT_EQ(b.Health < 100, !BotLevel(skill).DodgesBullets) << "the bullet meets a bot that does not jump";
  }
}

// On a floor with a step up and a ledge, a bot goes to an enemy it cannot see along the graph,
// jumping where it must, and gets near enough to shoot him.
TEST(BotLevels, ABotGoesToAnEnemyAlongTheGraph) {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  test::PaintMap(W->Map, 1, 30, {
      "............................................................",
      "............................................................",
      "............................................................",
      "...................................#########################",
      "...................................#........................",
      "...................................#........................",
      "...................................#........................",
      "############################################################",
  });
  for (bool& held : W->HeldByPlayer) held = false;
  W->HeldByPlayer[3] = true;
  TSoldier& b = test::PlaceSoldier(*W, 2, test::TilePx(5), test::TilePx(37) - 35, 1);
  b.Weapons[1] = W->WeaponCatalogue[1];
  b.CurWeapon = 1;
  b.Skill = 4;
  TSoldier& t = test::PlaceSoldier(*W, 3, test::TilePx(50), test::TilePx(33) - 35, 0);
  t.Weapons[1] = W->WeaponCatalogue[1];
  t.CurWeapon = 1;
  TTickEnv env;
  bool up = false;
  for (int tick = 0; tick < 600 && !up; ++tick) {
    WorldStep(*W, env);
    up = W->Soldiers[2].Y == test::TilePx(33) - 35 && W->Soldiers[2].X > test::TilePx(36);
  }
  EXPECT_TRUE(up) << "the bot climbed onto the ledge the enemy stands on";
  EXPECT_TRUE(W->Nav.Built);
}

}  // namespace
}  // namespace vorlax
