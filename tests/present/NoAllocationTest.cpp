// A frame allocates nothing: every text is built in a fixed buffer, every walk uses fixed storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/headless/NullDisplay.h"
#include "present/PresentSupport.h"

#include "support/CountingNew.h"

namespace {
// Draws one crowded world twice per pass, first as a match and then with the menu active, and
// expects the second draw to leave the allocation count at zero. Both names refer to shared
// counting state, which is switched on for that second draw alone.
auto& Counting = vorlax::test::CountingAllocations;
auto& Allocations = vorlax::test::AllocationCount;
}  // namespace

namespace vorlax {
namespace {

using test::TPresentAssets;

TEST(FramePerformance, DrawsWithoutAllocating) {
  auto W = test::MatchWorld();
  TSoldier& p = W->Soldiers[1];
  p.Weapons[2] = W->WeaponCatalogue[5];
  p.CurWeapon = 2;
  p.BarFade = 0;
  p.RespawnTime = 70;
  // Copied only once slot 1 is complete, so the bots share its weapons and visible health bar;
  // they stand from x 220 (i = 2) to 580 (i = 8).
  for (int i = 2; i <= 8; ++i) {
    W->Soldiers[i] = p;
    W->Soldiers[i].Name = "Bot";
    W->Soldiers[i].X = 100 + 60 * i;
  }
  for (int i = 1; i <= 100; ++i) {
    // i % 10 gives each effect kind from 0 to 9 ten times.
    W->Effects[i] = {
        .Active = true, .X = 5.0 * i, .Y = 300, .Angle = 3.0 * i, .Kind = uint8_t(i % 10), .Image = 40};
    W->Projectiles[i] = {.Active = true, .Image = 25, .X = 7.0 * i, .Y = 200, .Angle = 2.0 * i};
  }
  for (int x = 1; x <= MapWidth; ++x) {
    SetWall(W->Map, x, 40, true);
    W->Map.Tiles[x][40].Image = 9 + x % 16;
  }
  W->Map.Tiles[10][10].WeaponSpawn = true;
  W->Map.Tiles[10][10].WeaponNo = 3;
  W->Notice = {10, "You have killed Bot!"};
  W->Console.Open = true;
  W->Console.Line = "setpos 1 10 10";
  W->Editor.Active = true;
  W->Editor.Mode = 2;
  W->Editor.Weapon = 4;
  W->Map.RespawnPoints[3] = {true, 20, 20};

  TPresentAssets& a = TPresentAssets::Get();
  NullDisplay display;
  TRenderContext ctx{display, a.Regular, a.Bold, a.Images, 35, 61};
  for (bool menu : {false, true}) {
    W->Menu.Active = menu;
    W->Menu.Page = TMenuPage::NewGame;
    W->Menu.MapCount = 2;
    W->Menu.Maps[1] = "a.map";
    W->Menu.Maps[2] = "b.map";
    RenderFrame(*W, ctx);  // warm up anything created once per run (the turn table)
    Allocations = 0;
    Counting = true;
    RenderFrame(*W, ctx);
    // Counting stops before the check, so anything the test framework allocates stays out of the
    // count.
    Counting = false;
    EXPECT_EQ(Allocations.load(), 0) << (menu ? "menu" : "match");
  }
  EXPECT_GT(display.Counts.TextureMaps, 100);  // the frame really drew
}

}  // namespace
}  // namespace vorlax
