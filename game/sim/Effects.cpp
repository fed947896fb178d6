// The effects pool: what every spawn writes into a new effect, and the two steps of the tick that
// animate the effects and move, bounce, spin, age and end them.
//
// Each spawn takes the lowest free slot first and only then makes its random draws, in the order
// of its fields: position (x, then y), velocity (side, then speed), image, lifetime, then angle,
// spin and size. A spawn that finds the pool full is dropped without drawing anything; a chance
// draw that decides whether a gib is thrown at all is made before the slot is looked for, so it
// happens whether or not the gib then finds room. Fields a spawn does not write keep what the
// slot's previous effect left there.
#include "game/sim/Effects.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/sim/Geometry.h"
#include "game/world/Pools.h"

namespace vorlax {

namespace {

// Image-list indices of the effect pictures.
constexpr int32_t ImageExplo1 = 39;
constexpr int32_t ImageSmoke1 = 40;
constexpr int32_t ImageBlood1 = 41;
constexpr int32_t ImageSmoke2 = 42;
constexpr int32_t ImageBodyExplo = 43;
constexpr int32_t ImageSmoke3 = 44;
constexpr int32_t ImageSmoke4 = 45;
constexpr int32_t ImageSmoke5 = 46;
constexpr int32_t ImageGunFlashLeft = 47;
constexpr int32_t ImageGunFlashRight = 48;
constexpr int32_t ImageSmoke6 = 49;
constexpr int32_t ImageSmoke7 = 50;
constexpr int32_t ImageSmoke8 = 51;
constexpr int32_t ImageSmoke9 = 52;
constexpr int32_t ImageBlood2 = 55;
constexpr int32_t ImageBlood3 = 57;
constexpr int32_t ImageBlood4 = 58;
constexpr int32_t ImageBlood5 = 59;
constexpr int32_t ImageBlood6 = 60;
constexpr int32_t ImageBlood7 = 61;
constexpr int32_t ImageBlood8 = 62;

// The look of a new effect: its image, animation length and lifetime in ticks.
struct TLook {
  int32_t Image;
  uint8_t Frames;
  int32_t Lifetime;
};

// One range of a look chosen by a draw: draws up to Last (and above the previous range's Last)
// pick Look.
struct TLookRange {
  int32_t Last;
  TLook Look;
};

constexpr TLookRange BloodDropLooks[] = {
    {33, {ImageBlood1, 20, 20}}, {66, {ImageBlood6, 20, 20}}, {99, {ImageBlood7, 20, 20}}};
constexpr TLookRange GunSmokeLooks[] = {{25, {ImageSmoke6, 40, 39}},
                                        {50, {ImageSmoke7, 40, 39}},
                                        {75, {ImageSmoke8, 40, 39}},
                                        {99, {ImageSmoke9, 40, 39}}};
constexpr TLookRange RocketSmokeLooks[] = {{25, {ImageSmoke1, 40, 39}},
                                           {50, {ImageSmoke3, 40, 39}},
                                           {75, {ImageSmoke4, 40, 39}},
                                           {100, {ImageSmoke5, 40, 39}},
                                           {124, {ImageSmoke6, 40, 39}}};
// The splashes of a death: the bigger the splash, the longer it lasts.
constexpr TLookRange DeathSplashLooks[] = {
    {50, {ImageBlood2, 40, 40}}, {83, {ImageBlood4, 60, 60}}, {99, {ImageBlood3, 80, 80}}};

constexpr TLook ExplosionLook{ImageExplo1, 10, 10};
constexpr TLook ExplosionSmokeLook{ImageSmoke2, 20, 19};
constexpr TLook BodyExplosionLook{ImageBodyExplo, 10, 10};
constexpr TLook GrenadeBloodLook{ImageBlood1, 20, 20};
constexpr TLook HitSplashLook{ImageBlood2, 40, 40};
constexpr TLook GibBurstLook{ImageBlood8, 20, 19};
constexpr uint8_t GibFrames = 60;

// Takes the lowest free slot for a new effect of `kind`: active, at frame 0 and age 0, every
// other field as the slot held it. Null when the pool is full.
TEffect* NewEffect(TWorld& W, TEffectKind kind) {
  const int i = FreeEffect(W);
  if (i == 0) return nullptr;
  SetEffectActive(W, i, true);
  TEffect& e = W.Effects[i];
  e.Kind = kind;
  e.Frame = 0;
  e.Age = 0;
  return &e;
}

void SetLook(TEffect& e, const TLook& look) {
  e.Image = look.Image;
  e.Frames = look.Frames;
  e.Lifetime = look.Lifetime;
}

// One draw of Random(last + 1) picks a look from consecutive ranges.
template <std::size_t N>
const TLook& DrawLook(TWorld& W, const TLookRange (&ranges)[N]) {
  const int32_t r = W.Random(ranges[N - 1].Last + 1);
  for (const TLookRange& range : ranges)
    if (r <= range.Last) return range.Look;
  return ranges[N - 1].Look;
}

void StandStill(TEffect& e, double x, double y) {
  e.X = x;
  e.Y = y;
  e.VX = 0;
  e.VY = 0;
}

// A point scattered over a few whole pixels from a corner: x + Random(KX), y + Random(KY).
struct TSpot {
  double X;
  int32_t KX;
  double Y;
  int32_t KY;
};

void PlaceAt(TWorld& W, TEffect& e, const TSpot& spot) {
  e.X = spot.X + W.Random(spot.KX);
  e.Y = spot.Y + W.Random(spot.KY);
}

// Where the gore of a hit lands on soldier t.
TSpot HitSpot(const TSoldier& t) { return {t.X + 4.0, 8, t.Y + 4.0, 8}; }
// Where the gore of a death lands on soldier s: piece i of a column spread down the body.
TSpot BodySpot(const TSoldier& s, double step, int i) { return {s.X + 3.0, 10, s.Y + step * i, 4}; }

// A speed of base + Random(k) / div thrown to the left when a first draw of Random(100) is above
// 50, else to the right.
double Sideways(TWorld& W, double base, int32_t k, double div) {
  const bool left = W.Random(100) > 50;
  const double v = base + W.Random(k) / div;
  return left ? -v : v;
}

// The flight of a blood splash or a gib: fast to either side, barely upwards.
void SplashVelocity(TWorld& W, TEffect& e) {
  const bool left = W.Random(100) > 50;
  const int32_t speed = W.Random(70000);
  e.VX = (left ? -speed : speed) / 10000.0;
  e.VY = -W.Random(10000) / 100000.0;
}

bool FacingLeft(const TSoldier& s) { return s.Facing == 0; }

double MuzzleX(const TSoldier& s, const TWeapon& w) {
  return static_cast<double>(s.X) + (FacingLeft(s) ? w.MuzzleLeftX : w.MuzzleRightX);
}

double MuzzleY(const TSoldier& s, const TWeapon& w) { return static_cast<double>(s.Y) + w.MuzzleY; }

// The blood drop of a hit on soldier t; the grenade's drop always uses the first blood image.
void SpawnHitBlood(TWorld& W, const TSoldier& t, const TLook* fixedLook) {
  TEffect* e = NewEffect(W, BloodDrop);
  if (e == nullptr) return;
  PlaceAt(W, *e, HitSpot(t));
  e->VX = Sideways(W, 1.9, 200, 2000);
  e->VY = -1.8 - W.Random(200) / 2000.0;
  SetLook(*e, fixedLook != nullptr ? *fixedLook : DrawLook(W, BloodDropLooks));
}

void SpawnGib(TWorld& W, const TSpot& spot) {
  TEffect* e = NewEffect(W, Gib);
  if (e == nullptr) return;
  PlaceAt(W, *e, spot);
  SplashVelocity(W, *e);
  e->Image = ImageBlood5;
  e->Frames = GibFrames;
  e->Lifetime = 40 + W.Random(20);
  e->Spin = 10 + W.Random(20);
}

// A thrown gib: only when a draw of Random(100) is above `above`, a draw made even when the pool
// then has no room for it.
void MaybeSpawnGib(TWorld& W, int32_t above, const TSpot& spot) {
  if (W.Random(100) > above) SpawnGib(W, spot);
}

void SpawnExplosionSmoke(TWorld& W, double x, double y) {
  TEffect* e = NewEffect(W, ExplosionSmoke);
  if (e == nullptr) return;
  const double sx = x + 5 - W.Random(10);
  const double sy = y + 5 - W.Random(10);
  StandStill(*e, sx, sy);
  SetLook(*e, ExplosionSmokeLook);
}

// The five blood drops a gib bursts into at the end of its life, at (x, y).
void SpawnGibBurst(TWorld& W, double x, double y) {
  for (int i = 1; i <= 5; ++i) {
    TEffect* e = NewEffect(W, BloodDrop);
    if (e == nullptr) return;
    e->X = x - 1 + W.Random(100000) / 50000.0;
    e->Y = y - 1 + W.Random(100000) / 50000.0;
    e->VX = Sideways(W, 0.1 * i, 2000, 2000);
    e->VY = W.Random(2000) / 2000.0 - 2;
    SetLook(*e, GibBurstLook);
  }
}

// A flash sits on the muzzle of the weapon slot it was fired from, wherever its shooter has walked
// or turned since. A flash naming no soldier or no slot stays where it is.
void FollowMuzzle(const TWorld& W, TEffect& e) {
  const int32_t n = Round(e.VX);
  const int32_t slot = Round(e.VY);
  if (n < 1 || n > SoldierCount || slot < 1 || slot > WeaponSlots) return;
  const TSoldier& s = W.Soldiers[n];
  const TWeapon& w = s.Weapons[slot];
  e.X = MuzzleX(s, w);
  e.Y = MuzzleY(s, w);
}

// A bounce divides the speed by 1.2 to 1.699.
double BounceLoss(TWorld& W) { return 1.2 + W.Random(500) / 1000.0; }

// The step by its velocity, unless it enters a wall.
[[gnu::always_inline]] inline void StepUnlessWall(const TMap& map, TEffect& e) {
  const double x = e.X + e.VX, y = e.Y + e.VY;
  if (WallAtPoint(map, x, y)) return;
  e.X = x;
  e.Y = y;
}

[[gnu::always_inline]] inline void DragAndGravity(TEffect& e) {
  e.VX = e.VX / 1.05;
  e.VY = e.VY + 0.2;
}

// An effect resting against a wall (its next step would enter one) stops turning.
[[gnu::always_inline]] inline void Turn(const TMap& map, TEffect& e) {
  if (WallAtPoint(map, e.X + e.VX, e.Y + e.VY)) return;
  e.Angle += e.Spin;
  if (e.Angle > 360) e.Angle -= 360;
  if (e.Angle < 0) e.Angle += 360;
}

// One physics step of the active effect in slot i: its motion by its kind, then a turn by its
// spin unless its next step would enter a wall, and a tick of age. Whether it spawned effects
// (a gib's burst at the end of its life).
[[gnu::always_inline]] inline bool StepEffect(TWorld& W, TEffect& e, int i) {
  const TMap& map = W.Map;
  switch (e.Kind) {
    // Smoke and explosions drift by their velocity. Stopped by a wall, such an effect neither
    // moves nor turns: its next step is the same one.
    case ExplosionSmoke:
    case Explosion:
    case RocketSmoke:
    case BodyExplosion:
    case GunSmoke: {
      const double x = e.X + e.VX, y = e.Y + e.VY;
      if (WallAtPoint(map, x, y)) break;
      e.X = x;
      e.Y = y;
      Turn(map, e);
      break;
    }
    // Blood drops and cases fly, slowed by the air and pulled down.
    case BloodDrop:
    case Case:
      StepUnlessWall(map, e);
      DragAndGravity(e);
      Turn(map, e);
      break;
    // Splashes and gibs also reverse off walls, losing speed.
    case BloodSplash:
    case Gib:
      StepUnlessWall(map, e);
      if (WallAtPoint(map, e.X, e.Y + e.VY)) e.VY = -e.VY / BounceLoss(W);
      if (WallAtPoint(map, e.X + e.VX, e.Y)) e.VX = -e.VX / BounceLoss(W);
      DragAndGravity(e);
      Turn(map, e);
      break;
    case MuzzleFlash:
      FollowMuzzle(W, e);
      Turn(map, e);
      break;
    default:  // a stored kind the game does not know sits still
      Turn(map, e);
      break;
  }
  e.Age += 1;
  if (e.Age <= e.Lifetime) return false;
  SetEffectActive(W, i, false);
  if (e.Kind != Gib) return false;
  // The burst may take this very slot; its position is passed by value.
  SpawnGibBurst(W, e.X, e.Y);
  return true;
}

// Calls f(e, i) for each active effect e, in slot i, in index order. The walk follows the slot
// index as it changes, so an effect spawned during the walk into a later slot is visited too; f
// tells whether it may have spawned one (see TSlotIndex::ForEachUsedTelling).
template <typename F>
void ForEachActive(TWorld& W, F&& f) {
  TEffect* const slots = W.Effects.begin();  // slot i at slots[i - 1]: the index names only 1..EffectPool
  W.EffectSlots.ForEachUsedTelling([&](long i) {
    TEffect& e = slots[i - 1];
    return e.Active && f(e, static_cast<int>(i));
  });
}

}  // namespace

void SpawnMuzzleFlash(TWorld& W, const TSoldier& s, int n) {
  const TWeapon& w = s.Weapons[s.CurWeapon];
  TEffect* e = NewEffect(W, MuzzleFlash);
  if (e == nullptr) return;
  e->X = MuzzleX(s, w);
  e->Y = MuzzleY(s, w);
  // The flash remembers whose muzzle it sits on: the shooter's number and weapon slot.
  e->VX = n;
  e->VY = s.CurWeapon;
  SetLook(*e, {FacingLeft(s) ? ImageGunFlashLeft : ImageGunFlashRight, 5, 4});
}

void SpawnGunSmoke(TWorld& W, const TSoldier& s, const TWeapon& w) {
  TEffect* e = NewEffect(W, GunSmoke);
  if (e == nullptr) return;
  // A little in front of the muzzle, drifting up.
  e->X = MuzzleX(s, w) + (FacingLeft(s) ? 2 : -2);
  e->Y = MuzzleY(s, w);
  e->VX = W.Random(50) / 50.0 - 0.25;
  e->VY = -0.75;
  SetLook(*e, DrawLook(W, GunSmokeLooks));
  e->Angle = 9 * W.Random(40);
  const bool big = w.Code == "SHOTGUN" || w.Code == "SNIPERR";
  e->Size = (big ? 7 : 0) + W.Random(5);
}

void SpawnCase(TWorld& W, const TSoldier& s, const TWeapon& w) {
  TEffect* e = NewEffect(W, Case);
  if (e == nullptr) return;
  const bool left = FacingLeft(s);
  // Thrown backwards and up, turning as it flies.
  e->X = static_cast<double>(s.X) + (left ? w.CaseLeftX : w.CaseRightX);
  e->Y = MuzzleY(s, w);
  const double vx = 0.5 + W.Random(150) / 100.0;
  e->VX = left ? vx : -vx;
  e->VY = -1.5 - W.Random(50) / 100.0;
  SetLook(*e, {w.CaseImage, 25, 24});
  e->Angle = 90 * W.Random(3);
  const int32_t spin = 7 + W.Random(5);
  e->Spin = left ? spin : -spin;
  e->Size = 0;
}

void SpawnRocketSmoke(TWorld& W, double x, double y) {
  TEffect* e = NewEffect(W, RocketSmoke);
  if (e == nullptr) return;
  StandStill(*e, x, y);
  SetLook(*e, DrawLook(W, RocketSmokeLooks));
  e->Angle = 9 * W.Random(40);
  e->Spin = W.Random(10) - 5;
  e->Size = W.Random(5);
}

void SpawnExplosion(TWorld& W, double x, double y) {
  TEffect* e = NewEffect(W, Explosion);
  if (e == nullptr) return;
  StandStill(*e, x, y);
  SetLook(*e, ExplosionLook);
}

void SpawnHitGore(TWorld& W, const TSoldier& t) {
  SpawnHitBlood(W, t, nullptr);
  if (TEffect* e = NewEffect(W, BloodSplash)) {
    PlaceAt(W, *e, HitSpot(t));
    SplashVelocity(W, *e);
    SetLook(*e, HitSplashLook);
    e->Spin = 20;
  }
  MaybeSpawnGib(W, 65, HitSpot(t));
}

void SpawnGrenadeBlood(TWorld& W, const TSoldier& t) { SpawnHitBlood(W, t, &GrenadeBloodLook); }

void SpawnDeathGore(TWorld& W, const TSoldier& s) {
  if (TEffect* e = NewEffect(W, BodyExplosion)) {
    StandStill(*e, s.X + 10.0, s.Y + 15.0);
    SetLook(*e, BodyExplosionLook);
  }
  for (int i = 1; i <= 15; ++i) {
    TEffect* e = NewEffect(W, BloodDrop);
    if (e == nullptr) continue;
    PlaceAt(W, *e, BodySpot(s, 1.5, i));
    e->VX = Sideways(W, i / 15.0, 15000, 10000);
    e->VY = -W.Random(3500) / 3500.0;
    SetLook(*e, DrawLook(W, BloodDropLooks));
  }
  for (int i = 1; i <= 10; ++i) {
    TEffect* e = NewEffect(W, BloodSplash);
    if (e == nullptr) continue;
    PlaceAt(W, *e, BodySpot(s, 2, i));
    SplashVelocity(W, *e);
    SetLook(*e, DrawLook(W, DeathSplashLooks));
    e->Spin = 10 + W.Random(20);
  }
  for (int i = 1; i <= 5; ++i) MaybeSpawnGib(W, 40, BodySpot(s, 2, i));
}

// Frames advance and wrap; an explosion releases its three puffs of smoke when its frame reaches 4,
// which happens once in its life.
[[gnu::flatten]] void AnimateEffects(TWorld& W) {
  ForEachActive(W, [&W](TEffect& e, int) {
    e.Frame = static_cast<uint8_t>(e.Frame + 1);
    if (e.Frame >= e.Frames) e.Frame = 0;
    if (e.Kind != Explosion || e.Frame != 4) return false;
    const double x = e.X, y = e.Y;
    for (int k = 0; k < 3; ++k) SpawnExplosionSmoke(W, x, y);
    return true;
  });
}

[[gnu::flatten]] void MoveEffects(TWorld& W) {
  ForEachActive(W, [&W](TEffect& e, int i) { return StepEffect(W, e, i); });
}

}  // namespace vorlax
