// Weapon and health pick-ups lying on the map: their timers and animation, and soldiers taking
// them. A soldier takes what lies in its pick-up cell: the cell of its upper body's centre.
#include "game/sim/PickUps.h"

#include "game/sim/Geometry.h"

namespace vorlax {

namespace {

constexpr int32_t AwayTicks = 360;
constexpr int32_t HealthGain = 25;
constexpr int32_t MaxHealth = 100;
constexpr uint8_t HealthKind = 0;
constexpr int WeaponSound = 4;
constexpr int HealthSound = 3;
constexpr int32_t LastPowerUpFrame = 15;

// Calls f(tile) for every cell that may hold a pick-up: the others have nothing to count down.
template <typename F>
void ForEachPickUpCell(TMap& map, F f) {
  map.PickUpCells.ForEach([&](int x, int y) { f(map.Tiles[x][y]); });
}

// The pick-up cell of soldier s, or null when it lies off the grid. The sums are made in 64 bits:
// a soldier may have fallen to the bottom of the 32-bit range.
TTile* PickUpCell(TMatch& M, const TSoldier& s) {
  const int x = PixelToTile(int64_t{s.X} + 8);
  const int y = PixelToTile(int64_t{s.Y} + 12);
  if (x < 1 || x > MapWidth || y < 1 || y > MapHeight) return nullptr;
  return &M.Map.Tiles[x][y];
}

// Only soldiers taking part and alive pick things up; a dead body or a parked record does not.
bool MayTake(const TSoldier& s) { return s.Active && !s.Dead; }

// The inventory slot a picked-up weapon goes into: the slot already holding that weapon (same
// code), else the first empty slot, else slot 1.
int SlotFor(const TSoldier& s, const TWeapon& w) {
  for (int k = 1; k <= WeaponSlots; ++k) {
    const TWeapon& slot = s.Weapons[k];
    if (!slot.Owned || slot.Code == w.Code) return k;
  }
  return 1;
}

}  // namespace

// Frames 0..15 in turn. A map file may hold any frame: one past the last goes back to 0 as well.
void AnimatePowerUps(TMatch& M) {
  ForEachPickUpCell(M.Map, [](TTile& t) {
    if (!t.PowerUpSpawn) return;
    t.PowerUpFrame = t.PowerUpFrame >= LastPowerUpFrame ? 0 : t.PowerUpFrame + 1;
  });
}

void PickUpTimers(TMatch& M) {
  ForEachPickUpCell(M.Map, [](TTile& t) {
    if (t.WeaponSpawn && t.WeaponTime > 0) t.WeaponTime -= 1;
    if (t.PowerUpSpawn && t.PowerUpTime > 0) t.PowerUpTime -= 1;
  });
}

// Soldiers 1..8 in order, so when two share a cell the lower-numbered takes the weapon. A cell
// naming a catalogue row that holds no weapon (0, an empty row, beyond the catalogue) is left
// lying: it gives nothing and never goes away.
void WeaponPickUps(TMatch& M, TTickEnv& env) {
  for (int n = 1; n <= SoldierCount; ++n) {
    TSoldier& s = M.Soldiers[n];
    if (!MayTake(s)) continue;
    TTile* c = PickUpCell(M, s);
    if (!c || !c->WeaponSpawn || c->WeaponTime > 0) continue;
    if (!M.WeaponCatalogue.InRange(c->WeaponNo) || !M.WeaponCatalogue[c->WeaponNo].Owned) continue;
    const TWeapon& w = M.WeaponCatalogue[c->WeaponNo];
    const int k = SlotFor(s, w);
    s.Weapons[k] = w;
    s.CurWeapon = static_cast<uint8_t>(k);
    c->WeaponTime = AwayTicks;
    env.Events.Add({TEventKind::PickUp, static_cast<uint8_t>(n), 0, 0, c->WeaponNo, 0, 0});
    env.Events.Sound(WeaponSound);
  }
}

// Health gives 25 up to 100; a power-up of another kind is still taken but gives nothing.
void HealthPickUps(TMatch& M, TTickEnv& env) {
  for (int n = 1; n <= SoldierCount; ++n) {
    TSoldier& s = M.Soldiers[n];
    if (!MayTake(s)) continue;
    TTile* c = PickUpCell(M, s);
    if (!c || !c->PowerUpSpawn || c->PowerUpTime > 0) continue;
    if (c->PowerUpNo == HealthKind) {
      s.Health += HealthGain;
      if (s.Health > MaxHealth) s.Health = MaxHealth;
    }
    c->PowerUpTime = AwayTicks;
    env.Events.Add({TEventKind::PickUp, static_cast<uint8_t>(n), 0, 0, 0, 0, 0});
    env.Events.Sound(HealthSound);
  }
}

}  // namespace vorlax
