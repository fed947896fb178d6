/*
 * Pins down the weapon catalogue that InitWeapons fills. One test compares rows 1 to 7 field by
 * field with a table written out here, so a change of balance must be made in both places; the
 * other checks that rows 8 to 16 stay as they were. Each test starts from a fresh world, since the
 * catalogue lives in it.
 */
#include <gtest/gtest.h>

#include "game/world/Weapons.h"
#include "world/WorldTestSupport.h"

namespace vorlax {
namespace {

// The table fills these fields by position, so their order must match its columns; two swapped int
// fields would still compile.
struct TExpectedRow {
  int Image, MuzzleLeftX, MuzzleRightX, MuzzleY;
  const char* Name;
  const char* Code;
  int Damage, FireDelay;
  float Spread;
  int CaseImage, CaseLeftX, CaseRightX, ProjectileImage, Pellets, Speed, Kind, Range, Blast, Loaded,
      Capacity;
  bool Laser;
  int Sound;
};

// The catalogue as the game's weapons are balanced, one line per row.
const TExpectedRow Expected[7] = {
    {2, -15, 32, 14, "Glock 18", "PISTOL", 20, 5, 3.0f, 30, 6, 14, 25, 1, 30, 0, 10, 2, 5, 5, false, 5},
    {3, -20, 37, 16, "Shotgun", "SHOTGUN", 5, 35, 10.0f, 29, 19, 1, 25, 6, 30, 0, 10, 2, 8, 8, false, 6},
    {4, -10, 27, 16, "Submachine Gun", "Submachine Gun", 9, 4, 5.0f, 30, 19, 1, 25, 1, 30, 0, 30, 2, 40, 40,
     false, 8},
    {6, 0, 0, 19, "Rocket Launcher", "ROCKETL", 50, 80, 0.0f, 0, 0, 0, 26, 1, 10, 1, 65535, 20, 5, 5, false, 0},
    {5, -23, 40, 18, "Sniper Rifle", "SNIPERR", 75, 75, 0.0f, 30, 19, 1, 25, 1, 35, 0, 65535, 2, 6, 6, true, 7},
    {7, 0, 0, 19, "Grenade Launcher", "GRENADEL", 15, 20, 0.0f, 0, 0, 0, 28, 1, 15, 3, 65535, 20, 10, 10, false,
     9},
    {8, 0, 0, 19, "ZF-1", "ZF1", 10, 10, 3.0f, 0, 0, 0, 27, 1, 10, 1, 65535, 20, 40, 40, false, 0},
};

TEST(WeaponCatalogue, RowsOneToSevenHoldTheTable) {
  auto W = test::NewWorld();
  InitWeapons(*W);
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    // The table counts from 0 and the catalogue from 1: row 4, the rocket launcher, is
    // Expected[3].
    const TExpectedRow& e = Expected[i - 1];
    const TWeapon& w = W->WeaponCatalogue[i];
    EXPECT_TRUE(w.Owned);
    EXPECT_EQ(w.Image, e.Image);
    EXPECT_EQ(w.MuzzleLeftX, e.MuzzleLeftX);
    EXPECT_EQ(w.MuzzleRightX, e.MuzzleRightX);
    EXPECT_EQ(w.MuzzleY, e.MuzzleY);
    EXPECT_EQ(w.Name.View(), e.Name);
    // Row 3 has its full name as its code, unlike the short codes of the other rows.
    EXPECT_EQ(w.Code.View(), e.Code);
    EXPECT_EQ(w.Damage, e.Damage);
    EXPECT_EQ(w.FireDelay, e.FireDelay);
    EXPECT_EQ(w.Cooldown, 0);
    EXPECT_EQ(w.Spread, e.Spread);
    EXPECT_EQ(w.CaseImage, e.CaseImage);
    EXPECT_EQ(w.CaseLeftX, e.CaseLeftX);
    EXPECT_EQ(w.CaseRightX, e.CaseRightX);
    EXPECT_EQ(w.ProjectileImage, e.ProjectileImage);
    EXPECT_EQ(w.Pellets, e.Pellets);
    EXPECT_EQ(w.Speed, e.Speed);
    EXPECT_EQ(w.ProjectileKind, e.Kind);
    EXPECT_EQ(w.Range, e.Range);
    EXPECT_EQ(w.BlastRadius, e.Blast);
    EXPECT_EQ(w.Loaded, e.Loaded);
    EXPECT_EQ(w.Capacity, e.Capacity);
    EXPECT_EQ(w.LaserSight, e.Laser);
    EXPECT_EQ(w.Sound, e.Sound);
  }
}

TEST(WeaponCatalogue, RowsEightToSixteenAreNeverWritten) {
  auto W = test::NewWorld();
  // Marks that InitWeapons must leave alone.
  for (int i = 8; i <= 16; ++i) W->WeaponCatalogue[i].Damage = static_cast<uint8_t>(i);
  InitWeapons(*W);
  // Owned and Name look the same whether a row was cleared or left alone; only the Damage mark, 12
  // in row 12, tells the two apart.
  for (int i = 8; i <= 16; ++i) {
    EXPECT_FALSE(W->WeaponCatalogue[i].Owned) << i;
    EXPECT_EQ(W->WeaponCatalogue[i].Damage, i) << i;
    EXPECT_TRUE(W->WeaponCatalogue[i].Name.empty()) << i;
  }
}

}  // namespace
}  // namespace vorlax
