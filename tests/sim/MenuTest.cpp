// The menu, opened from a match with Escape and driven by the arrows, Space and Escape.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "game/sim/Keys.h"
#include "game/world/Errors.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSim;

// A world with the menu shown on its main page (as after Escape in a match).
std::unique_ptr<TWorld> MenuWorld() {
  auto W = test::RunningWorld();
  W->Menu.Active = true;
  ResetSoldiers(*W, 1);
  return W;
}

// Press keeps the key down over the following ticks, so one long hold must not open the menu again
// or reset the soldiers a second time.
TEST(Menu, EscapeHeldInAMatchOpensTheMenuOnce) {
  TSim sim(test::RunningWorld());
  sim->Soldiers[2].Active = true;
  sim.Press(key::Escape);
  sim.Tick();
  EXPECT_TRUE(sim->Menu.Active);
  EXPECT_EQ(sim->Menu.KeyDelay, 10);
  EXPECT_TRUE(sim->Soldiers[1].Dead) << "the match is abandoned";
  EXPECT_FALSE(sim->Soldiers[2].Active);
  sim->Soldiers[1].X = 777;  // a second reset would put it back to 100
  // Forty ticks outlast the delay of 10, so the held Escape is read again on the main page, where
  // it must change nothing.
  sim.Tick(40);
  EXPECT_TRUE(sim->Menu.Active);
  EXPECT_EQ(sim->Soldiers[1].X, 777);
  EXPECT_EQ(sim->Menu.InNewGame, 0);
}

// The opening tick leaves a delay of 10. Nine more ticks are too few for the held key to count
// again, and the tenth makes it act and sets the delay afresh.
TEST(Menu, StillHeldEscapeLeavesTheNewGamePageTenTicksLater) {
  TSim sim(test::RunningWorld());
  sim->Menu.InNewGame = 1;  // the page last used
  sim.Press(key::Escape);
  sim.Tick();
  ASSERT_TRUE(sim->Menu.Active);
  sim.Tick(9);
  EXPECT_EQ(sim->Menu.InNewGame, 1);
  sim.Tick();
  EXPECT_EQ(sim->Menu.InNewGame, 0);
  EXPECT_EQ(sim->Menu.KeyDelay, 10);
  sim.Tick(30);
  EXPECT_EQ(sim->Menu.InNewGame, 0);
  EXPECT_TRUE(sim->Menu.Active);
}

TEST(Menu, KeysPastTheEndsStillRestartTheDelay) {
  struct Case {
    const char* Name;
    uint8_t Page, Row;
    int32_t Item;
    int Key;
  };
  for (const Case c : {Case{"down on the last item", 0, 2, 2, key::Down},
                       {"up on the first item", 0, 2, 1, key::Up},
                       {"left on the main page", 0, 2, 1, key::Left},
                       {"right on the main page", 0, 2, 1, key::Right},
                       {"left on the first column", 1, 1, 1, key::Left},
                       {"right on the last column", 1, 3, 1, key::Right},
                       {"down in the start column", 1, 3, 1, key::Down}}) {
    // Each case needs its own world, because the delay left by one key would swallow the next.
    TSim sim(MenuWorld());
    TMenu& m = sim->Menu;
    m.InNewGame = c.Page;
    m.Row = c.Row;
    m.Item = c.Item;
    const TMenu before = m;
    sim.Tap(c.Key);
    // A delay of 5 proves that the key was accepted even though it had nowhere to go.
    EXPECT_EQ(m.KeyDelay, 5) << c.Name;
    EXPECT_EQ(m.Item, before.Item) << c.Name;
    EXPECT_EQ(m.Row, before.Row) << c.Name;
    EXPECT_EQ(m.InNewGame, before.InNewGame) << c.Name;
    EXPECT_EQ(m.SoldierCount, before.SoldierCount) << c.Name;
    EXPECT_EQ(m.SelectedMap, before.SelectedMap) << c.Name;
  }
}

TEST(Menu, EscapeOnTheMainPageLeavesTheDelayAlone) {
  TSim sim(MenuWorld());
  sim.Tap(key::Escape);
  EXPECT_EQ(sim->Menu.KeyDelay, 0);
  EXPECT_TRUE(sim->Menu.Active);
}

TEST(Menu, TheSoldierCountGoesDownWithDownAndUpWithUpEveryFiveTicks) {
  TSim sim(MenuWorld());
  TMenu& m = sim->Menu;
  m.InNewGame = 1;
  m.Row = 1;
  m.SoldierCount = 2;
  sim.Press(key::Up);
  std::vector<int> counts;
  // Up acts at indexes 0, 5, 10, 15, 20 and 25, taking the count from 2 to 8. The remaining ticks
  // push against the upper limit.
  for (int i = 0; i < 40; ++i) {
    sim.Tick();
    counts.push_back(m.SoldierCount);
  }
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[4], 3);
  EXPECT_EQ(counts[5], 4) << "a held key acts again after 5 ticks";
  EXPECT_EQ(counts.back(), 8) << "never above 8";
  sim.Release(key::Up);
  sim.Press(key::Down);
  // Going from 8 to 1 takes seven steps, about 35 ticks, so 60 also press against the lower limit.
  sim.Tick(60);
  EXPECT_EQ(m.SoldierCount, 1) << "never below 1";
}

TEST(Menu, TheMapListAndTheColumns) {
  TSim sim(MenuWorld());
  TMenu& m = sim->Menu;
  m.MapCount = 3;
  sim.Tap(key::Space);  // "New Game"
  EXPECT_EQ(m.InNewGame, 1);
  EXPECT_EQ(m.Row, 2);
  // Tap already runs the tick in which the key acts and leaves a delay of 5. These five ticks use
  // it up, or the next tap would be ignored.
  sim.Tick(5);
  // At most two moves separate any of the three maps from the last, so four Downs also show that
  // the list stops there and does not wrap.
  for (int i = 0; i < 4; ++i) {
    sim.Tap(key::Down);
    sim.Tick(5);
  }
  EXPECT_EQ(m.SelectedMap, 3);
  sim.Tap(key::Up);
  sim.Tick(5);
  EXPECT_EQ(m.SelectedMap, 2);
  sim.Tap(key::Right);
  EXPECT_EQ(m.Row, 3);
  sim.Tick(5);
  sim.Tap(key::Left);
  sim.Tick(5);
  sim.Tap(key::Left);
  EXPECT_EQ(m.Row, 1);
}

TEST(Menu, ExitEndsTheProgram) {
  TSim sim(MenuWorld());
  sim->Menu.Item = 2;
  sim.Press(key::Space);
  // Quitting is an exception that passes out of Tick, so whoever runs the ticks has to catch it.
  EXPECT_THROW(sim.Tick(), TQuitRequest);
}

// Both directions are covered: keys must not work a menu that is showing, and Escape must not
// bring up one that is closed.
TEST(Menu, KeysAreIgnoredWithTheConsoleOpen) {
  TSim sim(MenuWorld());
  sim->Console.Open = true;
  sim.Tap(key::Space);
  EXPECT_EQ(sim->Menu.InNewGame, 0);
  sim->Console.Open = false;
  sim->Menu.Active = false;
  sim->Console.Open = true;
  sim.Tap(key::Escape);
  EXPECT_FALSE(sim->Menu.Active) << "Escape does not open the menu over the console";
}

TEST(Menu, StartWithAnEmptyMapNameClosesTheMenuAndPlayGoesOnWithThePlayerOnly) {
  TSim sim(MenuWorld());
  sim->Map.RespawnPoints[1] = {true, 20, 20};
  SetWall(sim->Map, 5, 5, true);  // the map already loaded
  TMenu& m = sim->Menu;
  m.InNewGame = 1;
  m.Row = 3;
  // Four soldiers are asked for, yet soldier 2 stays inactive below: without a map name the chosen
  // count is not applied. The wall at 5,5 shows that the loaded map is kept too.
  m.SoldierCount = 4;
  sim.Tap(key::Space);
  EXPECT_FALSE(m.Active);
  EXPECT_EQ(m.KeyDelay, 5);
  EXPECT_TRUE(sim->Map.Tiles[5][5].Wall);
  EXPECT_TRUE(sim->Soldiers[1].Active);
  EXPECT_FALSE(sim->Soldiers[2].Active);
  // The start tick counted down once already; the player spawns on the 45th tick.
  sim.Tick(43);
  // The tap was tick 1 and the 43 after it make 44, so he is still dead for one more tick.
  EXPECT_TRUE(sim->Soldiers[1].Dead);
  sim.Tick();
  EXPECT_FALSE(sim->Soldiers[1].Dead);
  EXPECT_EQ(sim->Soldiers[1].X, test::TilePx(20));
}

TEST(Menu, AFailingStartLeavesTheMenuClosed) {
  test::TTempData data;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // menu tries to load it.
  std::ofstream(data.Dir / "Maps" / "broken.map") << "too short";
  TSim sim(MenuWorld(), data.Paths());
  TMenu& m = sim->Menu;
  m.Maps[1] = "broken.map";
  m.InNewGame = 1;
  m.Row = 3;
  sim.Press(key::Space);
  EXPECT_THROW(sim.Tick(), TGameError);
  // The menu is closed before the map is loaded, so a failed load does not bring it back.
  EXPECT_FALSE(m.Active);
  // The error skipped the rest of the tick, the delay included.
  EXPECT_EQ(m.KeyDelay, 0);
}

TEST(Menu, StartRunsTheMapCommandWithTheChosenMapAndCount) {
  test::TTempData data;
  TMap map;
  map.RespawnPoints[1] = {true, 30, 30};
  // This wall marks the map: finding it in the world later proves that the file was read.
  SetWall(map, 6, 6, true);
  data.WriteMap("arena.map", map);
  TSim sim(MenuWorld(), data.Paths());
  TMenu& m = sim->Menu;
  m.Maps[1] = "arena.map";
  m.InNewGame = 1;
  m.Row = 3;
  m.SoldierCount = 5;
  sim.Tap(key::Space);
  EXPECT_FALSE(m.Active);
  EXPECT_TRUE(sim->Map.Tiles[6][6].Wall);
  EXPECT_TRUE(sim->Soldiers[5].Active);
  EXPECT_FALSE(sim->Soldiers[6].Active);
  // An ASSERT ends the test here if the log is short, so the indexing below cannot run past its
  // end.
  ASSERT_GE(sim->Console.Log.size(), 4u);
  EXPECT_EQ(sim->Console.Log[2], "Map: arena.map");
  EXPECT_EQ(sim->Console.Log[3], "Soldiers count: 5");
}

}  // namespace
}  // namespace vorlax
