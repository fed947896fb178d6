// The death check and the hurt indicators of the world step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/sim/Damage.h"
#include "game/world/Match.h"
#include "game/world/Weapons.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSoundTrace;

struct Deaths : testing::Test {
  std::unique_ptr<TWorld> World = std::make_unique<TWorld>();
  TWorld& W = *World;
  TSoundTrace Sound;
  TTickEnv Env;
  // The death step, heard and shown at once as a game played alone does.
  void DeathStep() {
    SoldierDeaths(W, Env);
    test::ShowAtOnce(W, Env);
  }
  void SetUp() override {
    Env.Sound = &Sound;
    InitWeapons(W);
    ResetSoldiers(W, 3);
    for (int i = 1; i <= 3; ++i) {
      W.Soldiers[i].Dead = false;
      W.Soldiers[i].Health = 100;
    }
  }
};

TEST_F(Deaths, ASoldierAtZeroHealthDiesWithOnlyAFreshPistol) {
  TSoldier& p = W.Soldiers[1];
  p.Weapons[3] = W.WeaponCatalogue[2];
  p.CurWeapon = 3;
  p.Weapons[1].Loaded = 0;
  p.Health = 0;
  W.Soldiers[2].Health = -30;
  W.Soldiers[3].Health = 1;
  DeathStep();

  EXPECT_TRUE(p.Dead);
  EXPECT_EQ(p.RespawnTime, 200);
  EXPECT_EQ(p.CurWeapon, 1);
  EXPECT_TRUE(p.Weapons[1].Owned);
  EXPECT_EQ(p.Weapons[1].Loaded, 5);
  EXPECT_FALSE(p.Weapons[3].Owned);
  EXPECT_EQ(W.Notice.Text, "You have been killed!");
  EXPECT_EQ(W.Notice.Time, 100);
  EXPECT_TRUE(W.Soldiers[2].Dead);
  EXPECT_FALSE(W.Soldiers[3].Dead);
  EXPECT_EQ(Sound.Slots, (std::vector<int>{1, 1}));
  EXPECT_EQ(p.Frags, 0);  // a death without a killer books nothing

  Sound.Slots.clear();
  DeathStep();  // the dead die only once
  EXPECT_TRUE(Sound.Slots.empty());
}

TEST_F(Deaths, InactiveSoldiersNeverDie) {
  W.Soldiers[5].Dead = false;
  W.Soldiers[5].Health = 0;
  DeathStep();
  EXPECT_FALSE(W.Soldiers[5].Dead);
  EXPECT_TRUE(Sound.Slots.empty());
}

TEST_F(Deaths, HealthBarFadesInWhileHurtAndOutAfterwards) {
  TSoldier& s = W.Soldiers[2];
  // The bar is faded out at 12 and fully shown at 0. fade[t] holds the value after tick t + 1, so
  // twelve hurt ticks lead to 0 at fade[11], and the 100th tick, which ends the hurt, already
  // steps back up to 1.
  s.BarFade = 12;
  s.Hurt = true;
  s.HurtTime = 100;
  std::vector<int> fade;
  for (int t = 0; t < 115; ++t) {
    HurtIndicators(W);
    fade.push_back(s.BarFade);
  }
  EXPECT_EQ(fade[0], 11);
  EXPECT_EQ(fade[11], 0);
  EXPECT_EQ(fade[98], 0);  // still hurt: HurtTime reaches 0 on the 100th tick
  EXPECT_FALSE(s.Hurt);
  EXPECT_EQ(fade[99], 1);
  EXPECT_EQ(fade[110], 12);
  EXPECT_EQ(fade[114], 12);
}

}  // namespace
}  // namespace vorlax
