// The heaviest match the game can see: eight soldiers firing every weapon in turn, the projectile,
// grenade and effect pools kept full, and a death every few ticks. Shared by the tick benchmark
// and the allocation test, so both measure the same thing.
#pragma once

#include <algorithm>
#include <memory>

#include "game/sim/Firing.h"
#include "game/sim/Keys.h"
#include "game/world/Pools.h"
#include "sim/SimSupport.h"

namespace vorlax::test {

class TFullLoad {
 public:
  TSim Sim{std::make_unique<TWorld>()};

  TFullLoad() {
    Sim.W = ArenaMatch(SoldierCount, Sim.Env);
    Sim.Env.Music = [] {};
    for (TSoldier& s : Sim->Soldiers)
      for (int k = 1; k <= FilledCatalogueRows; ++k) s.Weapons[k] = Sim->WeaponCatalogue[k];
    Sim.Press(key::Space);
    Stage();
  }

  // Puts the pools back to full, arms everyone and brings the dead back soon. Not part of a tick.
  void Stage() {
    TWorld& W = *Sim;
    for (int n = 1; n <= SoldierCount; ++n) {
      TSoldier& s = W.Soldiers[n];
      if (s.Dead) {
        s.RespawnTime = std::min(s.RespawnTime, 3);
        continue;
      }
      s.CurWeapon = static_cast<uint8_t>(1 + (Tick / 10 + n) % FilledCatalogueRows);
      TWeapon& w = s.Weapons[s.CurWeapon];
      w.Cooldown = 0;
      w.Loaded = w.Capacity;
    }
    if (Tick % 4 == 0) {
      TSoldier& victim = W.Soldiers[1 + static_cast<int>(Tick / 4 % SoldierCount)];
      if (!victim.Dead) victim.Health = 0;
    }
    for (int i = 1; i <= ProjectilePool; ++i) {
      if (W.Projectiles[i].Active) continue;
      SetProjectileActive(W, i, true);
      TProjectile& p = W.Projectiles[i];
      p.Owner = static_cast<uint8_t>(1 + Rng.Next(SoldierCount));
      p.X = 20 + Rng.Next(WorldWidth - 40);
      p.Y = 20 + Rng.Next(WorldHeight - 40);
      p.Angle = Rng.Next(360);
      p.Speed = 30;
      p.Kind = static_cast<uint8_t>(Rng.Next(4) == 0 ? 1 : 0);
      p.Range = 10;
      p.BlastRadius = 20;
      p.Damage = 5;
      p.Age = 0;
    }
    for (int i = 1; i <= GrenadePool; ++i) {
      if (W.Grenades[i].Active) continue;
      SetGrenadeActive(W, i, true);
      TGrenade& g = W.Grenades[i];
      g = {.Active = true,
           .X = 20.0 + Rng.Next(WorldWidth - 40),
           .Y = 20.0 + Rng.Next(WorldHeight - 40),
           .VX = Rng.Next(15) - 7.0,
           .VY = -1,
           .Fuse = 20 + Rng.Next(100),
           .Owner = 1};
    }
    for (int i = 1; i <= EffectPool; ++i) {
      if (W.Effects[i].Active) continue;
      SetEffectActive(W, i, true);
      TEffect& e = W.Effects[i];
      e.X = Rng.Next(WorldWidth);
      e.Y = Rng.Next(WorldHeight);
      e.VX = Rng.Next(5) - 2;
      e.VY = -2;
      e.Kind = static_cast<uint8_t>(Rng.Next(10));
      e.Image = 41;
      e.Frames = 20;
      e.Frame = 0;
      e.Age = 0;
      e.Lifetime = 10 + Rng.Next(30);
    }
  }

  // One tick: the bots fire as they would while thinking, then the world moves.
  void Run() {
    TWorld& W = *Sim;
    for (int n = 2; n <= SoldierCount; ++n) {
      TSoldier& s = W.Soldiers[n];
      if (s.Active && !s.Dead) Fire(W, Sim.Env, s, n);
    }
    ProcessTick(W, Sim.Env);
    ++Tick;
  }

  long Tick = 0;

 private:
  TRandom Rng{7};
};

}  // namespace vorlax::test
