// The shape of a match: the frag and time limits, deaths, the end of the match, its results and
// the next map, and the kill feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/sim/Console.h"
#include "game/sim/Damage.h"
#include "game/sim/KillFeed.h"
#include "game/sim/Keys.h"
#include "game/sim/MatchEnd.h"
#include "game/sim/ModeRules.h"
#include "game/world/Pools.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSim;

constexpr int GrenadeLauncher = 6;

// A floor along row 35, where soldiers stand at y = 509, and soldiers 1..count taking part.
struct MatchEnd : testing::Test {
  TSim Sim{test::RunningWorld(95, 509)};
  TWorld& W = *Sim;

  void SetUp() override {
    for (int x = 1; x <= MapWidth; ++x) SetWall(W.Map, x, 35, true);
    for (int n = 1; n <= SoldierCount; ++n) W.Soldiers[n].Name = "Soldier" + std::to_string(n);
  }
  TSoldier& Place(int n, int32_t x, int32_t y = 509) { return test::PlaceSoldier(W, n, x, y); }
  // A grenade of soldier `owner` in pool slot `slot`, lying at (x, y) and going off in this tick.
  void GrenadeAt(int slot, int owner, double x, double y) {
    SetGrenadeActive(W, slot, true);
    TGrenade& g = W.Grenades[slot];
    g.X = x, g.Y = y, g.VX = g.VY = 0, g.Fuse = 1;
    g.Owner = static_cast<uint8_t>(owner);
  }
  std::vector<std::string> Feed() const {
    std::vector<std::string> out;
    for (int i = 1; i <= W.KillFeed.Count; ++i) {
      const TKillLine& l = W.KillFeed.Lines[i];
      out.push_back(l.Killer.Str() + "/" + std::to_string(l.Weapon) + "/" + l.Victim.Str());
    }
    return out;
  }
};

// Two soldiers reach the frag limit in one tick: the match ends at the end of that tick (the
// kills' victims counted dead in it), and the results put the one with fewer deaths first.
TEST_F(MatchEnd, TwoSoldiersReachingTheFragLimitInOneTickEndItThenAndAreRankedByDeaths) {
  StartLimits(W, {.FragLimit = 3, .TimeLimit = 0});
  Place(2, 200).Frags = 2;
  Place(3, 700).Frags = 2;
  W.Soldiers[2].Deaths = 1;
  Place(4, 400).Health = 10;
  Place(5, 1000).Health = 10;
  Place(6, 1500).Frags = 1;
  GrenadeAt(1, 2, 410, 520);
  GrenadeAt(2, 3, 1010, 520);

  WorldStep(W, Sim.Env);
  EXPECT_EQ(W.Soldiers[2].Frags, 3);
  EXPECT_EQ(W.Soldiers[3].Frags, 3);
  EXPECT_TRUE(W.Ended) << "ended at the end of the tick the limit was reached";
  EXPECT_EQ(W.ResultsTime, 350);

  TScoreRows rows;
  const int n = ScoreRows(W, rows);
  std::vector<int> order;
  for (int i = 0; i < n; ++i) order.push_back(rows[static_cast<std::size_t>(i)].Soldier);
  // 3 (3 frags, 0 deaths), 2 (3, 1), 6 (1, 0), the player 1 (0, 0), then 4 and 5 (0, 1 each).
  EXPECT_EQ(order, (std::vector<int>{3, 2, 6, 1, 4, 5}));
  EXPECT_EQ(rows[4].Deaths, 1) << "the last kills' victims count their deaths in the results";

  // The world stands still: the victims stay where they fell, nothing moves, only time runs.
  const int32_t y = W.Soldiers[6].Y;
  W.Soldiers[6].Y -= 100;  // in the air: gravity would pull him down
  WorldStep(W, Sim.Env);
  EXPECT_FALSE(W.Soldiers[4].Dead) << "the death step does not run any more";
  EXPECT_EQ(W.Soldiers[6].Y, y - 100);
  EXPECT_EQ(W.ResultsTime, 349);
}

TEST_F(MatchEnd, OneFragShortOfTheLimitPlaysOn) {
  StartLimits(W, {.FragLimit = 3, .TimeLimit = 0});
  Place(2, 200).Frags = 1;
  Place(4, 400).Health = 10;
  GrenadeAt(1, 2, 410, 520);
  WorldStep(W, Sim.Env);
  EXPECT_EQ(W.Soldiers[2].Frags, 2);
  EXPECT_FALSE(W.Ended);
  // A soldier out of the match does not end it, whatever his frags.
  W.Soldiers[7].Active = false;
  W.Soldiers[7].Frags = 50;
  WorldStep(W, Sim.Env);
  EXPECT_FALSE(W.Ended);
}

TEST_F(MatchEnd, TheTimeLimitEndsTheMatchAtItsExactTick) {
  StartLimits(W, {.FragLimit = 0, .TimeLimit = 1});
  EXPECT_EQ(W.TicksLeft, 2100);
  for (int t = 1; t < 2100; ++t) WorldStep(W, Sim.Env);
  EXPECT_FALSE(W.Ended);
  EXPECT_EQ(W.TicksLeft, 1);
  WorldStep(W, Sim.Env);
  EXPECT_TRUE(W.Ended);
  EXPECT_EQ(W.TicksLeft, 0);
  EXPECT_EQ(W.MatchTick, 2100);

  // With no limit a match never ends.
  StartLimits(W, {});
  for (int t = 0; t < 3000; ++t) WorldStep(W, Sim.Env);
  EXPECT_FALSE(W.Ended);
  EXPECT_EQ(W.TicksLeft, 0);
}

TEST_F(MatchEnd, DeathsAreCountedForFallsSelfKillsAndKills) {
  Place(2, 300);
  Place(3, 600);
  Place(4, 900);
  // A fall out of the world (no floor under him at the right edge of the world's bottom).
  Place(5, 1800, WorldHeight - 40);
  // Soldier 2 kills soldier 3 with a grenade; soldier 4 blows himself up.
  W.Soldiers[3].Health = 10;
  GrenadeAt(1, 2, 610, 520);
  W.Soldiers[4].Health = 10;
  GrenadeAt(2, 4, 910, 520);
  // The player gives up this life.
  Sim.Tap(key::S);
  Sim.Tick(3);

  const struct {
    int Soldier;
    int32_t Frags, Deaths;
  } want[] = {{1, 0, 1}, {2, 1, 0}, {3, 0, 1}, {4, -1, 1}, {5, 0, 1}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.Soldier);
    EXPECT_EQ(W.Soldiers[w.Soldier].Dead, w.Deaths > 0);
    EXPECT_EQ(W.Soldiers[w.Soldier].Frags, w.Frags);
    EXPECT_EQ(W.Soldiers[w.Soldier].Deaths, w.Deaths) << "one death each, booked once";
  }
  // The feed: the kill with the grenade launcher's picture, the others with the victim alone.
  std::vector<std::string> feed = Feed();
  std::sort(feed.begin(), feed.end());
  EXPECT_EQ(feed, (std::vector<std::string>{"/0/Soldier1", "/0/Soldier4", "/0/Soldier5",
                                            "Soldier2/" + std::to_string(GrenadeLauncher) + "/Soldier3"}));
  // A new match starts everyone from no deaths.
  test::TTempData data;
  data.WriteMap("flat.map", W.Map);
  TSim fresh(test::RunningWorld(), data.Paths());
  fresh->Soldiers[1].Deaths = 4;
  ExecuteCommand(*fresh, fresh.Env, "MAP flat.map 2");
  EXPECT_EQ(fresh->Soldiers[1].Deaths, 0);
}

TEST_F(MatchEnd, EveryWeaponsShotIsKnownByItsPicture) {
  for (int row = 1; row <= FilledCatalogueRows; ++row) {
    if (row == GrenadeLauncher) continue;
    const TWeapon& w = W.WeaponCatalogue[row];
    TProjectile p{.Active = true, .Image = w.ProjectileImage, .Speed = w.Speed, .Damage = w.Damage};
    EXPECT_EQ(WeaponOfShot(W, p), row) << w.Name.Str();
  }
  EXPECT_EQ(GrenadeWeapon(W), GrenadeLauncher);
  EXPECT_EQ(WeaponOfShot(W, TProjectile{.Image = 99}), 0);
}

TEST(KillFeed, HoldsFiveLinesNewestLastEachForFourSeconds) {
  TKillFeed feed;
  for (int i = 1; i <= 7; ++i) {
    PushKillLine(feed, TKillLine{.Killer = TName("K" + std::to_string(i)), .Victim = "V", .Weapon = 1,
                                 .Time = KillLineTicks - i});
  }
  ASSERT_EQ(feed.Count, 5);
  EXPECT_EQ(feed.Lines[1].Killer.Str(), "K3");
  EXPECT_EQ(feed.Lines[5].Killer.Str(), "K7");
  // Each line leaves when its own time is out: K7 (133 ticks left) first, K3 (137) last.
  for (int t = 0; t < 133; ++t) KillFeedCountdown(feed);
  ASSERT_EQ(feed.Count, 4);
  EXPECT_EQ(feed.Lines[1].Killer.Str(), "K3");
  EXPECT_EQ(feed.Lines[4].Killer.Str(), "K6");
  EXPECT_EQ(feed.Lines[1].Time, 4);
  for (int t = 0; t < 3; ++t) KillFeedCountdown(feed);
  ASSERT_EQ(feed.Count, 1);
  EXPECT_EQ(feed.Lines[1].Killer.Str(), "K3");
  KillFeedCountdown(feed);
  EXPECT_EQ(feed.Count, 0);
  EXPECT_TRUE(feed.Lines[1].Killer.empty()) << "a line gone leaves nothing behind";
}

TEST(Results, RowsAreBestFirstByFragsThenFewerDeathsThenSoldierNumber) {
  auto W = std::make_unique<TMatch>();
  const struct {
    int Soldier;
    bool Active;
    int32_t Frags, Deaths;
  } soldiers[] = {{1, true, 2, 5}, {2, true, 7, 3}, {3, true, 7, 1}, {4, false, 99, 0},
                  {5, true, -1, 0}, {6, true, 2, 5}, {7, true, 2, 4}, {8, true, 0, 0}};
  for (const auto& s : soldiers) {
    W->Soldiers[s.Soldier].Active = s.Active;
    W->Soldiers[s.Soldier].Frags = s.Frags;
    W->Soldiers[s.Soldier].Deaths = s.Deaths;
  }
  TScoreRows rows;
  const int n = ScoreRows(*W, rows);
  std::vector<int> order;
  for (int i = 0; i < n; ++i) order.push_back(rows[static_cast<std::size_t>(i)].Soldier);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 7, 1, 6, 8, 5}));
  EXPECT_DOUBLE_EQ(FragsPerDeath(7, 2), 3.5);
  EXPECT_DOUBLE_EQ(FragsPerDeath(4, 0), 4.0) << "no death: the frags themselves";
  EXPECT_DOUBLE_EQ(FragsPerDeath(-1, 4), -0.25);
}

// A match on b.map ends; the results show for 350 ticks, then c.map starts with the same count and
// limits; after c.map the list wraps to a.map. Fire skips the results, but only a new press.
TEST(NextMap, FollowsTheMenusListAfterTheResultsAndWraps) {
  test::TTempData data;
  TMap map;
  test::BuildArena(map);
  for (const char* name : {"a.map", "b.map", "c.map"}) data.WriteMap(name, map);
  TSim sim(test::RunningWorld(), data.Paths());
  TWorld& W = *sim;
  W.Menu.MapCount = 3;
  W.Menu.Maps[1] = "a.map", W.Menu.Maps[2] = "b.map", W.Menu.Maps[3] = "c.map";
  ExecuteCommand(W, sim.Env, "FRAGLIMIT 3");
  ExecuteCommand(W, sim.Env, "TIMELIMIT 2");
  ExecuteCommand(W, sim.Env, "MAP B.MAP 4");
  EXPECT_EQ(W.FragLimit, 3);
  EXPECT_EQ(W.TimeLimit, 2);
  EXPECT_EQ(W.TicksLeft, 4200);
  sim.Tick(100);
  W.Soldiers[3].Frags = 3;
  sim.Tick();
  ASSERT_TRUE(W.Ended);
  const uint32_t started = W.MatchesStarted;
  sim.Tick(349);
  EXPECT_TRUE(W.Ended);
  EXPECT_EQ(W.ResultsTime, 1);
  EXPECT_EQ(W.MatchesStarted, started);
  sim.Tick();
  EXPECT_FALSE(W.Ended);
  EXPECT_EQ(W.MatchesStarted, started + 1);
  EXPECT_EQ(W.Console.Log[W.Console.Log.size() - 3], "Map: c.map");
  EXPECT_EQ(W.Soldiers[3].Frags, 0);
  EXPECT_TRUE(W.Soldiers[4].Active);
  EXPECT_FALSE(W.Soldiers[5].Active);
  EXPECT_EQ(W.FragLimit, 3);
  EXPECT_EQ(W.TicksLeft, 4200);

  // Fire held from the fight into the results does not skip them; a new press does.
  sim.Tick(60);
  W.Soldiers[1].Frags = 3;
  sim.Press(key::Space);
  sim.Tick(5);
  ASSERT_TRUE(W.Ended);
  sim.Tick(5);
  EXPECT_TRUE(W.Ended) << "the press from the fight skips nothing";
  sim.Release(key::Space);
  sim.Tick();
  sim.Tap(key::Space);
  EXPECT_FALSE(W.Ended);
  EXPECT_EQ(W.Console.Log[W.Console.Log.size() - 3], "Map: a.map") << "after the last map, the first";
}

TEST(LimitCommands, SetTheNextMatchsLimitsAndSayThem) {
  const struct {
    const char* Line;
    const char* Answer;
    int32_t Frags, Minutes;
  } cases[] = {
      {"fraglimit 25", "Frag limit for the next match: 25 frags", 25, 0},
      {"FRAGLIMIT 100", "Frag limit for the next match: 100 frags", 100, 0},
      {"fraglimit 0", "Frag limit for the next match: none", 0, 0},
      {"fraglimit", "Frag limit for the next match: none", 0, 0},
      {"fraglimit 101", "Usage: FRAGLIMIT FRAGS from 0 (none) to 100", 0, 0},
      {"fraglimit -1", "Usage: FRAGLIMIT FRAGS from 0 (none) to 100", 0, 0},
      {"fraglimit ten", "Usage: FRAGLIMIT FRAGS from 0 (none) to 100", 0, 0},
      {"timelimit 60", "Time limit for the next match: 60 min", 0, 60},
      {"timelimit 61", "Usage: TIMELIMIT MINUTES from 0 (none) to 60", 0, 0},
      {"timelimit 1", "Time limit for the next match: 1 min", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TSim sim(test::RunningWorld());
    ExecuteCommand(*sim, sim.Env, c.Line);
    EXPECT_EQ(sim->Console.Log.back(), c.Answer);
    EXPECT_EQ(sim->Limits.FragLimit, c.Frags);
    EXPECT_EQ(sim->Limits.TimeLimit, c.Minutes);
    EXPECT_EQ(sim->FragLimit, 0) << "the running match keeps its own";
    EXPECT_EQ(sim->TimeLimit, 0);
  }
}

// An empty weapon clicks dry (sound slot 10) at each new press of fire, for this machine's player.
TEST(DryClick, AnEmptyWeaponClicksAtEachNewPressOfFire) {
  TSim sim(test::RunningWorld(300, 509));
  for (int x = 1; x <= MapWidth; ++x) SetWall(sim->Map, x, 35, true);
  TWeapon& pistol = sim->Soldiers[1].Weapons[1];
  sim.Press(key::Space);
  sim.Tick(30);  // five shots empty the pistol; the press that emptied it does not click
  EXPECT_EQ(pistol.Loaded, 0);
  EXPECT_EQ(sim.Sound.Count(10), 0);
  sim.Release(key::Space);
  sim.Tick(2);
  sim.Tap(key::Space);
  EXPECT_EQ(sim.Sound.Count(10), 1);
  sim.Tick(2);
  sim.Press(key::Space);
  sim.Tick(20);
  EXPECT_EQ(sim.Sound.Count(10), 2) << "one click a press, however long it is held";
  sim.Release(key::Space);
  sim.Tick();
  pistol.Loaded = 5;
  sim.Tap(key::Space);
  EXPECT_EQ(sim.Sound.Count(10), 2) << "a loaded weapon fires instead";
  EXPECT_EQ(sim.Sound.Count(5), 6);
}

}  // namespace
}  // namespace vorlax
