// The team modes played by eight bots of level 3 on our maps for capture the flag: in the team
// deathmatch no soldier is ever hurt by a teammate (every tick's losses of health are checked
// against the owners of the shots and grenades around the soldier), and in capture the flag the
// bots bring enemy flags home, the flags' states always agreeing with their carriers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ai/MatchSoak.h"
#include "game/sim/ModeRules.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

constexpr int64_t SoakTicks = 20000;

fs::path FlagMap(const char* name) { return fs::path(VORLAX_SOURCE_DIR) / "assets" / "maps" / name; }

std::unique_ptr<test::TMatchSoak> TeamSoak(const char* map, TMode mode, uint64_t seed) {
  auto soak = std::make_unique<test::TMatchSoak>(test::ReadWholeFile(FlagMap(map)), seed, true, 3);
  StartKind(soak->World(), TMatchLimits{0, 0, mode, false});
  return soak;
}

// The owners of the shots and grenades within `reach` px of the middle of soldier s's body.
struct TNearShots {
  int Count = 0;
  bool Teammates = false, Others = false;
};
TNearShots ShotsNear(const TMatch& M, int j, const Array1<TProjectile, 1, ProjectilePool>& shots,
                     const Array1<TGrenade, 1, GrenadePool>& grenades) {
  const TSoldier& s = M.Soldiers[j];
  const double cx = s.X + 8.0, cy = s.Y + 17.0;
  TNearShots near;
  auto note = [&](int owner, double x, double y, double reach) {
    if (std::hypot(x - cx, y - cy) > reach) return;
    ++near.Count;
    (owner != j && SameSide(M, owner, j) ? near.Teammates : near.Others) = true;
  };
  for (const TProjectile& p : shots)
    if (p.Active) note(p.Owner, p.X, p.Y, 60.0 + p.BlastRadius + p.Speed);
  for (const TGrenade& g : grenades)
    if (g.Active) note(g.Owner, g.X, g.Y, 80.0);
  return near;
}

TEST(TeamSoak, NoSoldierIsEverHurtByATeammateInTheTeamDeathmatch) {
  for (const char* map : {"forts.txt", "gorge.txt"}) {
    SCOPED_TRACE(map);
    auto soak = TeamSoak(map, TMode::TeamDeathmatch, 5);
    TWorld& W = soak->World();
    ASSERT_EQ(W.Mode, TMode::TeamDeathmatch);
    int losses = 0, fromTeammatesOnly = 0;
    for (int64_t t = 0; t < SoakTicks; ++t) {
      const auto before = W.Soldiers;
      const auto shots = W.Projectiles;
      const auto grenades = W.Grenades;
      soak->Tick();
      for (int j = 1; j <= SoldierCount; ++j) {
        if (!before[j].Active || before[j].Dead || W.Soldiers[j].Health >= before[j].Health) continue;
        ++losses;
        const TNearShots near = ShotsNear(W, j, shots, grenades);
        if (near.Count > 0 && near.Teammates && !near.Others) ++fromTeammatesOnly;
      }
    }
    EXPECT_GT(losses, 100) << "the teams fought";
    EXPECT_EQ(fromTeammatesOnly, 0) << "health lost with only teammates' shots around";
    EXPECT_TRUE(soak->Faults().empty()) << soak->Faults().front();
  }
}

TEST(TeamSoak, BotsBringTheEnemyFlagHome) {
  auto soak = TeamSoak("gorge.txt", TMode::CaptureTheFlag, 1);
  TWorld& W = soak->World();
  ASSERT_TRUE(W.FlagsInPlay);
  int carried = 0;
  for (int64_t t = 0; t < SoakTicks; ++t) {
    soak->Tick();
    for (int team = 1; team <= TeamCount; ++team) {
      const TFlag& f = W.Flags[team];
      if (f.State != FlagCarried) continue;
      ++carried;
      ASSERT_TRUE(W.Soldiers.InRange(f.Carrier));
      const TSoldier& c = W.Soldiers[f.Carrier];
      ASSERT_TRUE(c.Active && !c.Dead) << "a flag's carrier is alive";
      ASSERT_NE(c.Team, team) << "no soldier carries his own flag";
    }
  }
  EXPECT_GT(carried, 0);
  EXPECT_GT(W.Captures[RedTeam] + W.Captures[BlueTeam], 0);
  EXPECT_TRUE(soak->Faults().empty()) << soak->Faults().front();
}

}  // namespace
}  // namespace vorlax
