// Firing, the flight of projectiles and grenades, and weapon cool-downs.
#include "game/sim/Firing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/sim/Damage.h"
#include "game/sim/Effects.h"
#include "game/sim/Geometry.h"
#include "game/sim/ModeRules.h"
#include "game/world/Pools.h"

namespace vorlax {

namespace {

constexpr double DegToRad = 3.14159265358979323846 / 180.0;

constexpr int ExplosionSound = 2;
constexpr int SubSteps = 4;
// Where a projectile that hit something waits out the rest of its tick: far from every wall
// and soldier, so no later sub-step touches anything.
constexpr double ParkedAt = -100;
// The world with the margin a projectile may fly beyond it before it is lost.
constexpr double FlightMinX = -32, FlightMaxX = WorldWidth + 32;
constexpr double FlightMinY = -32, FlightMaxY = WorldHeight + 32;
// An explosive shot flies slowly for ten ticks, then speeds up.
constexpr int32_t BoostAge = 10;
constexpr uint8_t BoostSpeed = 25;

constexpr double GrenadeThrowSpeed = 7;
constexpr double GrenadeThrowLift = -0.2;
constexpr int32_t GrenadeMuzzleY = 19;
constexpr double GrenadeSpinStep = 7;

// One sub-step's move along compass angle a at speed v, quadrant by quadrant. An angle outside
// 0..<360 (only 360 itself can reach here) does not move.
void StepOf(double a, double v, double& dx, double& dy) {
  dx = dy = 0;
  if (a >= 0 && a < 90) {
    dx = std::sin(a * DegToRad) * v;
    dy = -std::cos(a * DegToRad) * v;
  } else if (a >= 90 && a < 180) {
    dx = std::cos((a - 90) * DegToRad) * v;
    dy = std::sin((a - 90) * DegToRad) * v;
  } else if (a >= 180 && a < 270) {
    dx = -std::sin((a - 180) * DegToRad) * v;
    dy = std::cos((a - 180) * DegToRad) * v;
  } else if (a >= 270 && a < 360) {
    dx = -std::cos((a - 270) * DegToRad) * v;
    dy = -std::sin((a - 270) * DegToRad) * v;
  }
}

// StepOf for projectile i's angle and speed, from the slot's memo when it was worked out for
// exactly these (a shot keeps its angle all its flight, and its speed changes once at most).
void StepOfShot(TWorld& W, int i, double& dx, double& dy) {
  const TProjectile& p = W.Projectiles[i];
  TStepMemo& m = W.ProjectileSteps[i];
  const uint64_t angle = std::bit_cast<uint64_t>(p.Angle);
  if (!m.Known || m.AngleBits != angle || m.Speed != p.Speed) {
    m.AngleBits = angle;
    m.Speed = p.Speed;
    m.Known = true;
    StepOf(p.Angle, p.Speed / 4.0, m.DX, m.DY);
  }
  dx = m.DX;
  dy = m.DY;
}

// An explosive shot goes off at its position: every soldier in the blast is hit, the shooter
// included, his teammates only with friendly fire on. A shot that struck a soldier sounds once per soldier caught; one that struck a wall
// sounds once after the blast.
void Detonate(TWorld& W, TTickEnv& env, const TProjectile& p, bool soundPerSoldier) {
  const TIntPoint centre{Round(p.X), Round(p.Y)};
  for (int j = 1; j <= SoldierCount; ++j) {
    if (!InBlast(W.Soldiers[j], centre, p.BlastRadius) || HarmlessTo(W, p.Owner, j)) continue;
    if (soundPerSoldier) env.Events.Sound(ExplosionSound);
    HitSoldier(W, env, j, p);
  }
  if (!soundPerSoldier) env.Events.Sound(ExplosionSound);
  SpawnExplosion(W, p.X, p.Y);
}

void Park(TWorld& W, int i) {
  SetProjectileActive(W, i, false);
  TProjectile& p = W.Projectiles[i];
  p.X = ParkedAt;
  p.Y = ParkedAt;
}

// The box a projectile's four sub-steps along (dx, dy) from where it stands sweep this tick,
// widened by a pixel: far more than the rounding of four additions at the positions a flying
// projectile can have (a point outside the flight area ends the flight before any test). NaN
// positions give a box that holds nothing.
struct TSweep {
  double LoX, HiX, LoY, HiY;

  TSweep(const TProjectile& p, double dx, double dy) {
    const double x1 = p.X + dx, x4 = p.X + SubSteps * dx;
    const double y1 = p.Y + dy, y4 = p.Y + SubSteps * dy;
    LoX = (x1 < x4 ? x1 : x4) - 1, HiX = (x1 < x4 ? x4 : x1) + 1;
    LoY = (y1 < y4 ? y1 : y4) - 1, HiY = (y1 < y4 ? y4 : y1) + 1;
  }

  // Whether every sub-step stays within the flight area, so none of them ends the flight there.
  bool WithinFlightArea() const {
    return LoX >= FlightMinX && HiX <= FlightMaxX && LoY >= FlightMinY && HiY <= FlightMaxY;
  }
};

// The soldiers a projectile can strike this tick: active and alive, in soldier order. Nothing a
// projectile does changes who they are or where they stand, so the list holds for the whole step.
struct TTargets {
  int Count = 0;
  int Number[SoldierCount];
  // Each target's body box, 16 x 34 px, both edges included, and the box around them all.
  double Left[SoldierCount], Right[SoldierCount], Top[SoldierCount], Bottom[SoldierCount];
  double AllLeft = std::numeric_limits<double>::infinity(), AllRight = -AllLeft;
  double AllTop = AllLeft, AllBottom = -AllLeft;

  explicit TTargets(const TWorld& W) {
    for (int j = 1; j <= SoldierCount; ++j) {
      const TSoldier& t = W.Soldiers[j];
      if (!t.Active || t.Dead) continue;
      Number[Count] = j;
      Left[Count] = t.X;
      Right[Count] = t.X + 16.0;
      Top[Count] = t.Y;
      Bottom[Count] = t.Y + 34.0;
      AllLeft = std::min(AllLeft, Left[Count]), AllRight = std::max(AllRight, Right[Count]);
      AllTop = std::min(AllTop, Top[Count]), AllBottom = std::max(AllBottom, Bottom[Count]);
      ++Count;
    }
  }

  // The targets whose body box the swept box touches, as bits in target order: a box test per
  // target for the whole tick instead of one per sub-step.
  unsigned Reachable(const TSweep& b) const {
    if (b.HiX < AllLeft || AllRight < b.LoX || b.HiY < AllTop || AllBottom < b.LoY) return 0;
    unsigned bits = 0;
    for (int k = 0; k < Count; ++k)
      if (Left[k] <= b.HiX && b.LoX <= Right[k] && Top[k] <= b.HiY && b.LoY <= Bottom[k]) bits |= 1u << k;
    return bits;
  }
};

// One tick of projectile i: four equal sub-steps, each tested against the world's edge, the
// walls and the soldiers' bodies; then it ages and ends when its range is spent.
void MoveProjectile(TWorld& W, TTickEnv& env, const TTargets& targets, int i) {
  TProjectile& p = W.Projectiles[i];
  double dx, dy;
  StepOfShot(W, i, dx, dy);
  const TSweep sweep(p, dx, dy);
  const unsigned reachable = targets.Reachable(sweep);
  // (A shot parked after a hit flies its remaining sub-steps from where it waits, but those can
  // only end a flight that has already ended.)
  const bool staysInFlight = sweep.WithinFlightArea();
  // Each sub-step moves, then is tested; an explosive shot puffs smoke after its first move.
  p.X += dx;
  p.Y += dy;
  if (p.Kind == ExplosiveShot) SpawnRocketSmoke(W, p.X, p.Y);
  for (int step = 1;; ++step) {
    if (!staysInFlight && (p.X < FlightMinX || p.X > FlightMaxX || p.Y < FlightMinY || p.Y > FlightMaxY))
      SetProjectileActive(W, i, false);

    if (WallAtPoint(W.Map, p.X, p.Y)) {
      SetProjectileActive(W, i, false);
      if (p.Kind == ExplosiveShot) Detonate(W, env, p, false);
      Park(W, i);
    }

    // The body box is 16 x 34 px, both edges included.
    for (unsigned left = reachable; left != 0 && p.Active; left &= left - 1) {
      const int k = std::countr_zero(left);
      const bool inBox = targets.Left[k] <= p.X && p.X <= targets.Right[k] && targets.Top[k] <= p.Y &&
                         p.Y <= targets.Bottom[k];
      // A shot passes through its shooter, and through his teammates while friendly fire is off.
      if (!inBox || targets.Number[k] == p.Owner || HarmlessTo(W, p.Owner, targets.Number[k])) continue;
      if (p.Kind == BulletShot)
        HitSoldier(W, env, targets.Number[k], p);
      else if (p.Kind == ExplosiveShot)
        Detonate(W, env, p, true);
      Park(W, i);
    }
    if (step == SubSteps) break;
    p.X += dx;
    p.Y += dy;
  }
  p.Age += 1;
  if (p.Age > p.Range) SetProjectileActive(W, i, false);
}

// One tick of grenade i: a step unless it would enter a wall, bounces looked up one step ahead,
// drag while rolling, gravity, spin, and the fuse. A grenade found outside the world (thrown by
// a soldier SETPOS put out there) is taken away at once, silently and without a blast, as a projectile leaving the
// world is; one that flies out during its step still burns its fuse this tick.
void MoveGrenade(TWorld& W, TTickEnv& env, int i) {
  TGrenade& g = W.Grenades[i];
  auto outside = [&g] { return g.X < 0 || g.Y < 0 || g.X > WorldWidth || g.Y > WorldHeight; };
  if (outside()) {
    SetGrenadeActive(W, i, false);
    return;
  }

  if (!WallAtPoint(W.Map, g.X + g.VX, g.Y + g.VY)) {
    g.X += g.VX;
    g.Y += g.VY;
  } else {
    g.VX = 0;
    g.VY = 0;
  }
  if (WallAtPoint(W.Map, g.X, g.Y + g.VY)) g.VY = -g.VY / (1.2 + W.Random(100) / 1000.0);
  if (WallAtPoint(W.Map, g.X + g.VX, g.Y)) g.VX = -g.VX / (1.2 + W.Random(100) / 1000.0);
  if (g.VX >= 0.1 || g.VX <= -0.1) g.VX = g.VX / (1 + W.Random(100) / 10000.0);
  g.VY = g.VY + 0.05 + W.Random(500) / 10000.0;
  if (g.VX >= 0.25 || g.VX <= -0.25 || g.VY >= 0.15 || g.VY <= -0.15 ||
      !WallAtPoint(W.Map, g.X, g.Y + g.VY)) {
    g.Angle += GrenadeSpinStep;
    if (g.Angle > 360) g.Angle = 0;
  }
  if (outside()) SetGrenadeActive(W, i, false);
  g.Fuse -= 1;
  if (g.Fuse <= 0) ExplodeGrenade(W, env, i);
}

}  // namespace

// Fires soldier s's current weapon (soldier number n) unless it is empty or cooling down: bullet
// weapons put out a flash, smoke and a case; then each pellet becomes a projectile (or a grenade)
// with a sound of its own; the weapon cools down and spends one round for the whole shot.
void Fire(TWorld& W, TTickEnv& env, TSoldier& s, int n) {
  if (!s.Weapons.InRange(s.CurWeapon)) return;
  TWeapon& w = s.Weapons[s.CurWeapon];
  if (w.Loaded <= 0 || w.Cooldown > 0) return;

  if (w.ProjectileKind == BulletShot) {
    SpawnMuzzleFlash(W, s, n);
    SpawnGunSmoke(W, s, w);
    SpawnCase(W, s, w);
  }
  const bool right = s.Facing != 0;
  for (int pellet = 0; pellet < w.Pellets; ++pellet) {
    if (w.ProjectileKind == BulletShot || w.ProjectileKind == ExplosiveShot) {
      const int i = FreeProjectile(W);
      if (w.Sound != 0) env.Events.Sound(w.Sound);
      SetProjectileActive(W, i, true);
      TProjectile& p = W.Projectiles[i];
      p.Owner = static_cast<uint8_t>(n);
      p.Image = w.ProjectileImage;
      p.X = s.X + 10.0;
      p.Y = static_cast<double>(s.Y) + w.MuzzleY;
      const double base = AddAngle(right ? 90 : -90, s.Angle);
      const double spread = w.Spread;
      p.Angle = AddAngle(base, (W.Random(Round(2 * spread * 1000)) - spread * 1000) / 1000);
      p.Speed = w.Speed;
      p.Kind = w.ProjectileKind;
      p.Range = w.Range;
      p.BlastRadius = w.BlastRadius;
      p.Damage = w.Damage;
      p.Age = 0;
    } else if (w.ProjectileKind == GrenadeShot) {
      const int i = FreeGrenade(W);
      if (i == 0) continue;  // every grenade is in the air: this one is not thrown
      if (w.Sound != 0) env.Events.Sound(w.Sound);
      SetGrenadeActive(W, i, true);
      TGrenade& g = W.Grenades[i];
      g.Owner = static_cast<uint8_t>(n);
      g.X = s.X + 10.0;
      g.Y = static_cast<double>(s.Y) + GrenadeMuzzleY;
      g.VX = right ? GrenadeThrowSpeed : -GrenadeThrowSpeed;
      g.VY = GrenadeThrowLift;
      g.Angle = 0;
      g.Fuse = 90 + W.Random(10);
    }
  }
  w.Cooldown = w.FireDelay;
  w.Loaded -= 1;
}

// Every active projectile in slot order, then explosive shots that have flown ten ticks speed up.
void MoveProjectiles(TWorld& W, TTickEnv& env) {
  const TTargets targets(W);
  for (int i = 1; i <= ProjectilePool; ++i)
    if (W.Projectiles[i].Active) MoveProjectile(W, env, targets, i);
  for (TProjectile& p : W.Projectiles)
    if (p.Active && p.Kind == ExplosiveShot && p.Age == BoostAge) p.Speed = BoostSpeed;
}

void MoveGrenades(TWorld& W, TTickEnv& env) {
  for (int i = 1; i <= GrenadePool; ++i)
    if (W.Grenades[i].Active) MoveGrenade(W, env, i);
}

void WeaponCooldowns(TMatch& M) {
  for (TSoldier& s : M.Soldiers)
    for (TWeapon& w : s.Weapons)
      if (w.Cooldown > 0) w.Cooldown -= 1;
}

}  // namespace vorlax
