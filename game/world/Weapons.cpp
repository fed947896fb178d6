// The weapon catalogue. The seven weapons of the game are fixed values, kept here as one table
// whose columns are the catalogue rows; rows 8..16 are never written and stay empty.
#include "game/world/Weapons.h"

#include <cstddef>

namespace vorlax {

namespace {

struct TWeaponRow {
  int32_t Image;
  int8_t MuzzleLeftX, MuzzleRightX, MuzzleY;
  const char* Name;
  const char* Code;
  uint8_t Damage;
  int32_t FireDelay;
  float Spread;
  int32_t CaseImage;
  int8_t CaseLeftX, CaseRightX;
  int32_t ProjectileImage;
  uint8_t Pellets, Speed, ProjectileKind;
  int32_t Range;
  uint8_t BlastRadius;
  int32_t Capacity;
  bool LaserSight;
  int32_t Sound;
};

// The submachine gun's code is its display name; the rocket launcher and the ZF-1 are silent
// (their explosions make the noise).
constexpr TWeaponRow Rows[FilledCatalogueRows] = {
    // Img  MzL  MzR  MzY  Name                Code              Dmg Delay Spread Case CsL CsR Proj Pel Spd Kind Range Blast Cap  Laser Snd
    {2, -15, 32, 14, "Glock 18", "PISTOL", 20, 5, 3.0f, 30, 6, 14, 25, 1, 30, BulletShot, 10, 2, 5, false, 5},
    {3, -20, 37, 16, "Shotgun", "SHOTGUN", 5, 35, 10.0f, 29, 19, 1, 25, 6, 30, BulletShot, 10, 2, 8, false, 6},
    {4, -10, 27, 16, "Submachine Gun", "Submachine Gun", 9, 4, 5.0f, 30, 19, 1, 25, 1, 30, BulletShot, 30, 2, 40, false, 8},
    {6, 0, 0, 19, "Rocket Launcher", "ROCKETL", 50, 80, 0.0f, 0, 0, 0, 26, 1, 10, ExplosiveShot, 65535, 20, 5, false, 0},
    {5, -23, 40, 18, "Sniper Rifle", "SNIPERR", 75, 75, 0.0f, 30, 19, 1, 25, 1, 35, BulletShot, 65535, 2, 6, true, 7},
    {7, 0, 0, 19, "Grenade Launcher", "GRENADEL", 15, 20, 0.0f, 0, 0, 0, 28, 1, 15, GrenadeShot, 65535, 20, 10, false, 9},
    {8, 0, 0, 19, "ZF-1", "ZF1", 10, 10, 3.0f, 0, 0, 0, 27, 1, 10, ExplosiveShot, 65535, 20, 40, false, 0},
};

}  // namespace

// Fills catalogue rows 1..7; a fresh row is a full load (Loaded = Capacity) that has not fired yet.
void InitWeapons(TWorld& W) {
  for (int i = 1; i <= FilledCatalogueRows; ++i) {
    const TWeaponRow& r = Rows[static_cast<std::size_t>(i - 1)];
    TWeapon& w = W.WeaponCatalogue[i];
    w.Owned = true;
    w.Image = r.Image;
    w.MuzzleLeftX = r.MuzzleLeftX;
    w.MuzzleRightX = r.MuzzleRightX;
    w.MuzzleY = r.MuzzleY;
    w.Name = r.Name;
    w.Code = r.Code;
    w.Damage = r.Damage;
    w.FireDelay = r.FireDelay;
    w.Cooldown = 0;
    w.Spread = r.Spread;
    w.CaseImage = r.CaseImage;
    w.CaseLeftX = r.CaseLeftX;
    w.CaseRightX = r.CaseRightX;
    w.ProjectileImage = r.ProjectileImage;
    w.Pellets = r.Pellets;
    w.Speed = r.Speed;
    w.ProjectileKind = r.ProjectileKind;
    w.Range = r.Range;
    w.BlastRadius = r.BlastRadius;
    w.Loaded = r.Capacity;
    w.Capacity = r.Capacity;
    w.LaserSight = r.LaserSight;
    w.Sound = r.Sound;
  }
}

}  // namespace vorlax
