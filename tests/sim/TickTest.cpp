// The order and conditions of the tick's steps, and a whole session driven by keys alone.
#include <gtest/gtest.h>

#include <string>

#include "game/sim/Keys.h"
#include "game/world/Errors.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TilePx;
using test::TSim;

TEST(Tick, TheWorldStandsStillInTheMenuAndInTheEditorButNotWithTheConsoleOpen) {
  struct Case {
    const char* Name;
    bool Menu, Editor, Console;
    bool WorldRuns;
  };
  for (const Case c : {Case{"match", false, false, false, true},
                       {"menu", true, false, false, false},
                       {"editor", false, true, false, false},
                       {"console over a match", false, false, true, true},
                       {"console over the menu", true, false, true, false}}) {
    TSim sim(test::RunningWorld(300, 300));  // in mid-air
    sim->Menu.Active = c.Menu;
    sim->Editor.Active = c.Editor;
    sim->Console.Open = c.Console;
    sim->Soldiers[2].Active = true;  // waiting to spawn
    sim->Notice.Time = 5;
    sim->Cheats.GodMode = true;
    sim->Soldiers[1].Health = 40;
    sim.Tick();
    EXPECT_EQ(sim->Soldiers[1].Y != 300, c.WorldRuns) << c.Name;
    EXPECT_EQ(sim->Soldiers[2].RespawnTime, c.WorldRuns ? 44 : 45) << c.Name;
    EXPECT_EQ(sim->Notice.Time, c.WorldRuns ? 4 : 5) << c.Name;
    EXPECT_EQ(sim->Soldiers[1].Health, c.WorldRuns ? 100 : 40) << c.Name;
  }
}

// A match more than two years long: the count stays at its top instead of overflowing.
TEST(Tick, TheMatchTickStopsAtThe32BitTop) {
  TSim sim(test::RunningWorld());
  sim->MatchTick = INT32_MAX - 1;
  sim.Tick();
  EXPECT_EQ(sim->MatchTick, INT32_MAX);
  sim.Tick();
  EXPECT_EQ(sim->MatchTick, INT32_MAX);
}

TEST(Tick, BulletTimeAndMusicRunInEveryMode) {
  for (bool menu : {false, true}) {
    TSim sim(test::RunningWorld());
    sim->Menu.Active = menu;
    int calls = 0;
    sim.Env.Music = [&calls] { ++calls; };
    sim.Tick(4);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(sim->BulletTime.Energy, 12);
  }
}

TEST(Tick, CheatsComeAfterPlayerControl) {
  TSim sim(test::RunningWorld());
  TSoldier& p = sim->Soldiers[1];
  sim->Cheats.GodMode = true;
  sim->Cheats.AmmoMode = true;
  p.Weapons[1].Loaded = 0;
  p.Weapons[4] = sim->WeaponCatalogue[4];
  p.Weapons[4].Loaded = 1;
  // A hurt player switching weapons: health is back and the new weapon is full at the tick's end.
  p.Health = 30;
  sim.Press(key::Period);
  sim.Tick();
  EXPECT_EQ(p.Health, 100);
  EXPECT_EQ(p.CurWeapon, 4);
  EXPECT_EQ(p.Weapons[4].Loaded, p.Weapons[4].Capacity);
  EXPECT_EQ(p.Weapons[1].Loaded, 0);
}

TEST(Tick, OnlyActiveLivingBotsThink) {
  // Bot 2 stands on a floor facing the player 200 px ahead, level with him, its pistol loaded: a
  // bot that thinks shoots at once. Waiting to respawn or out of the match, it does nothing.
  struct Case {
    const char* Name;
    bool Active, Dead;
    bool Thinks;
  };
  for (const Case c : {Case{"alive", true, false, true},
                       {"waiting to respawn", true, true, false},
                       {"out of the match", false, false, false}}) {
    TSim sim(test::RunningWorld(1200, TilePx(60) - 35));
    PaintMap(sim->Map, 1, 60, {std::string(MapWidth, '#')});
    sim->Cheats.GodMode = true;
    TSoldier& b = test::PlaceSoldier(*sim, 2, 1000, TilePx(60) - 35, 1);
    b.Weapons[1] = sim->WeaponCatalogue[1];
    b.CurWeapon = 1;
    b.Active = c.Active;
    b.Dead = c.Dead;
    b.RespawnTime = 100;
    sim.Tick();
    EXPECT_EQ(b.Weapons[1].Loaded, c.Thinks ? 4 : 5) << c.Name;
    EXPECT_EQ(sim.Sound.Count(5), c.Thinks ? 1 : 0) << c.Name;
    EXPECT_EQ(b.Facing, 1) << c.Name;
  }
}

// The bot brain thinks for every soldier no person plays, soldier 1 included, and for no soldier
// a person plays. The shooter stands on a floor 200 px behind the other soldier, facing him, level
// with him, its pistol loaded: a soldier the brain thinks for shoots at once.
TEST(Tick, TheBotBrainThinksForEverySoldierNoPersonPlays) {
  struct Case {
    const char* Name;
    int Shooter, Target;
    bool Held;
    bool Thinks;
  };
  for (const Case c : {Case{"soldier 2, a bot", 2, 1, false, true},
                       {"soldier 2, held by a player", 2, 1, true, false},
                       {"soldier 1, held by the player", 1, 2, true, false},
                       {"soldier 1, left to the bot brain", 1, 2, false, true}}) {
    TSim sim(test::RunningWorld());
    PaintMap(sim->Map, 1, 60, {std::string(MapWidth, '#')});
    sim->Cheats.GodMode = true;
    sim->LocalSoldier = c.Target;  // this machine's player is the one shot at, and presses nothing
    test::PlaceSoldier(*sim, c.Target, 1200, TilePx(60) - 35, 0);
    TSoldier& b = test::PlaceSoldier(*sim, c.Shooter, 1000, TilePx(60) - 35, 1);
    b.Weapons[1] = sim->WeaponCatalogue[1];
    b.CurWeapon = 1;
    sim->HeldByPlayer[c.Shooter] = c.Held;
    sim->HeldByPlayer[c.Target] = true;
    sim.Tick();
    EXPECT_EQ(b.Weapons[1].Loaded, c.Thinks ? 4 : 5) << c.Name;
    EXPECT_EQ(sim.Sound.Count(5), c.Thinks ? 1 : 0) << c.Name;
  }
}

// A bot that respawns says so, and a soldier a person plays does not; nor does soldier 1 left to
// the bot brain, who has no bot file.
TEST(Tick, OnlyABotWithChatLinesSpeaksWhenItRespawns) {
  struct Case {
    const char* Name;
    int Soldier;
    bool Held;
    bool Speaks;
  };
  for (const Case c : {Case{"soldier 2, a bot", 2, false, true},
                       {"soldier 2, held by a player", 2, true, false},
                       {"soldier 1, held by the player", 1, true, false},
                       {"soldier 1, left to the bot brain", 1, false, false}}) {
    TSim sim(test::RunningWorld());
    sim->Map.RespawnPoints[1] = {true, 20, 20};
    for (TBotChat& chat : sim->BotChat)
      for (TLine& line : chat.Respawn) line = "back again";
    TSoldier& s = sim->Soldiers[c.Soldier];
    s.Active = true;
    s.Dead = true;
    s.RespawnTime = 1;
    s.Name = "Vex";
    sim->HeldByPlayer[c.Soldier] = c.Held;
    const std::size_t lines = sim->Console.Log.size();
    sim.Tick();
    ASSERT_FALSE(s.Dead) << c.Name;
    ASSERT_EQ(sim->Console.Log.size(), lines + (c.Speaks ? 1 : 0)) << c.Name;
    if (c.Speaks) {
      EXPECT_EQ(sim->Console.Log.back(), "Vex : back again") << c.Name;
    }
  }
}

TEST(Tick, QuitFromTheConsoleEndsTheTickAtOnce) {
  TSim sim(test::RunningWorld(300, 300));
  sim->Console.Open = true;
  sim->Console.Line = "quit";
  sim.Press(key::Enter);
  EXPECT_THROW(sim.Tick(), TQuitRequest);
  EXPECT_EQ(sim->Soldiers[1].Y, 300) << "the world step did not run";
}

// A whole session from the menu: a 60-column floor on row 30 with one respawn point above it.
TEST(Scenario, StartFromTheMenuSpawnWalkJumpSelfKillAndRestart) {
  test::TTempData data;
  TMap arena;
  PaintMap(arena, 5, 30, {"############################################################"});
  arena.RespawnPoints[1] = {true, 10, 27};
  data.WriteMap("arena.map", arena);

  // The state after start-up: the menu over an empty map with only the player, waiting.
  auto world = std::make_unique<TWorld>();
  InitWeapons(*world);
  ResetSoldiers(*world, 1);
  world->Menu.Active = true;
  world->Menu.Maps[1] = "arena.map";
  world->Menu.MapCount = 1;
  world->Menu.SelectedMap = 1;
  world->Menu.SoldierCount = 2;
  TSim sim(std::move(world), data.Paths());
  TSoldier& p = sim->Soldiers[1];

  auto tap = [&](int code) {
    sim.Tap(code);
    sim.Tick(5);  // the menu's key delay
  };
  tap(key::Space);  // "New Game", which opens on "Start Game"
  ASSERT_EQ(sim->Menu.Page, TMenuPage::NewGame);
  tap(key::Up);     // "Bots: 3"
  tap(key::Up);     // "Soldiers: 2"
  tap(key::Right);  // 3 soldiers
  tap(key::Down);   // "Bots: 3"
  tap(key::Down);   // "Start Game"
  ASSERT_EQ(sim->Menu.Items[sim->Menu.Selected].View(), "Start Game");
  sim.Tap(key::Space);  // start: the first countdown tick runs at once
  ASSERT_FALSE(sim->Menu.Active);
  EXPECT_TRUE(sim->Soldiers[3].Active);
  EXPECT_FALSE(sim->Soldiers[4].Active);
  EXPECT_TRUE(p.Dead);

  sim.Tick(43);
  EXPECT_TRUE(p.Dead);
  const std::size_t logBefore = sim->Console.Log.size();
  sim.Tick();  // the 44th tick after the start
  EXPECT_FALSE(p.Dead);
  EXPECT_EQ(p.Health, 100);
  EXPECT_FALSE(sim->Soldiers[2].Dead);
  EXPECT_FALSE(sim->Soldiers[3].Dead);
  EXPECT_EQ(sim->Console.Log.size(), logBefore + 2) << "each bot says a respawn line";
  EXPECT_EQ(p.X, TilePx(10));
  EXPECT_DOUBLE_EQ(sim->CameraX, TilePx(10) - 512) << "the view jumps to the player";

  // Land on the floor (top pixel 464).
  sim.Tick(20);
  EXPECT_EQ(p.Y, TilePx(30) - 35);
  EXPECT_FALSE(p.State.Falling);

  // Walk right for ten ticks.
  sim.Press(key::Right);
  sim.Tick(10);
  sim.Release(key::Right);
  EXPECT_EQ(p.X, TilePx(10) + 40);
  EXPECT_EQ(p.Facing, 1);
  EXPECT_EQ(p.WalkFrame, 10);
  sim.Tick();
  EXPECT_FALSE(p.State.Walking);

  // Jump: 81 pixels up over 15 ticks, then back onto the floor.
  const int32_t ground = p.Y;
  sim.Tap(key::LeftAlt);
  sim.Tick(14);
  EXPECT_EQ(p.Y, ground - 81);
  sim.Tick(30);
  EXPECT_EQ(p.Y, ground);

  // Self-kill: health 0 (the death itself is handled by the combat step, still to come, so the
  // player is not yet marked dead).
  sim.Tap(key::S);
  EXPECT_EQ(p.Health, 0);

  // A new match from the console brings the player back 44 ticks later.
  sim.Tap(key::Grave);
  ASSERT_TRUE(sim->Console.Open);
  sim->Console.Line = "map arena.map 2";
  sim.Tap(key::Enter);
  EXPECT_EQ(sim->Console.Line.View(), "");
  EXPECT_TRUE(p.Dead);
  EXPECT_FALSE(sim->Soldiers[3].Active);
  sim.Tick(43);  // the world runs on under the open console
  EXPECT_TRUE(p.Dead);
  sim.Tick();
  EXPECT_FALSE(p.Dead);
  EXPECT_EQ(p.Health, 100);
  EXPECT_EQ(p.X, TilePx(10));
  EXPECT_EQ(p.Y, TilePx(27));
  sim.Tick(10);
  sim.Tap(key::Grave);
  EXPECT_FALSE(sim->Console.Open);
}

}  // namespace
}  // namespace vorlax
