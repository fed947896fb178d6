/*
 * Works out how far each moving thing must be shifted back from its current place so that a frame
 * can show it part of the way through a tick. AfterTick records places alternately into two
 * snapshots, and the queries compare the older one with the live world, so they must be asked with
 * the world as the last AfterTick saw it. Pooled objects also need the newer snapshot's marks,
 * which tell a moved object from a new one in a reused slot.
 */
#include "game/present/Motion.h"

#include <cmath>

#include "game/present/DrawRoutines.h"

namespace vorlax {

double Blend(double a, double b, double t) {
  if (t >= 1) return b;
  if (t <= 0) return a;
  return (1 - t) * a + t * b;
}

// The difference is brought into -180..180 before it is scaled, so 10 to 350 turns by -20, not
// 340: at t = 0.75 the sum is -5, which wraps to 355. An exact half turn goes in the positive
// direction.
double BlendAngle(double a, double b, double t) {
  if (t >= 1) return b;
  if (t <= 0) return a;
  if (!std::isfinite(a) || !std::isfinite(b)) return b;
  double d = std::fmod(b - a, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  double r = std::fmod(a + d * t, 360.0);
  if (r < 0) r += 360;
  return r;
}

TMotionHistory::TMotionHistory() {
  Snap[0] = std::make_unique<TSnapshot>();
  Snap[1] = std::make_unique<TSnapshot>();
}

TMotionHistory::~TMotionHistory() = default;

// Blending resumes only after the second AfterTick from here, since the first still leaves a blank
// snapshot as the previous one.
void TMotionHistory::Forget() {
  for (auto& s : Snap) *s = TSnapshot{};
}

namespace {

template <typename Pool, typename Places, typename Slots>
void Keep(const Pool& pool, Places& places, const Slots& used) {
  // The buffer still holds the places of two ticks ago, so slots no longer in use must be cleared
  // before the used ones are filled.
  for (TMotionHistory::TPlace& p : places) p.Live = false;
  for (long i = used.NextUsed(1); i != 0; i = used.NextUsed(i + 1)) {
    const auto& o = pool[i];
    TMotionHistory::TPlace& p = places[static_cast<std::size_t>(i)];
    p.X = o.X, p.Y = o.Y, p.Angle = o.Angle, p.Live = o.Active;
  }
}

// Whether a thing moved no farther than a step in one tick (NaN places count as a jump).
bool Steps(double px, double py, double x, double y) {
  return std::fabs(x - px) <= TMotionHistory::MaxStep && std::fabs(y - py) <= TMotionHistory::MaxStep;
}

// The shift from a place now at (x, y) back towards its previous place (px, py), fraction t of
// the way from there: whole-pixel places at both ticks, exactly as a whole tick draws them, and
// any fraction between.
TBetween ShiftBack(double px, double py, double x, double y, double t) {
  TBetween b;
  if (t >= 1) return b;
  const double s = t <= 0 ? 1 : 1 - t;
  // Each place is rounded before subtracting, so t = 0 lands on the previous tick's pixel. From
  // 100 to 110 at t = 0.25 the shift is -7.5, drawn at 102.5.
  b.DX = s * static_cast<double>(RoundWide(px) - RoundWide(x));
  b.DY = s * static_cast<double>(RoundWide(py) - RoundWide(y));
  return b;
}

}  // namespace

void TMotionHistory::AfterTick(const TWorld& W, TSpawnMarks* marks) {
  // Flipping first turns the last snapshot into the previous one and overwrites the older.
  Current ^= 1;
  TSnapshot& s = *Snap[Current];
  s.Camera = {W.CameraX, W.CameraY, 0, 0, !W.Editor.Active};
  for (int i = 1; i <= SoldierCount; ++i) {
    const TSoldier& o = W.Soldiers[i];
    s.Soldiers[static_cast<std::size_t>(i)] = {static_cast<double>(o.X), static_cast<double>(o.Y), 0, 0,
                                               o.Active && !o.Dead};
  }
  Keep(W.Projectiles, s.Projectiles, W.ProjectileSlots);
  Keep(W.Grenades, s.Grenades, W.GrenadeSlots);
  Keep(W.Effects, s.Effects, W.EffectSlots);
  // Keep copies no Age, so effects need this second pass.
  for (long i = W.EffectSlots.NextUsed(1); i != 0; i = W.EffectSlots.NextUsed(i + 1))
    s.Effects[static_cast<std::size_t>(i)].Age = W.Effects[i].Age;
  if (marks) {
    s.New = *marks;
    marks->Clear();
  } else {
    s.New.Clear();
  }
}

TBetween TMotionHistory::Camera(const TWorld& W, double t) const {
  const TPlace& p = Previous().Camera;
  if (!p.Live || W.Editor.Active || !Steps(p.X, p.Y, W.CameraX, W.CameraY)) return {};
  return ShiftBack(p.X, p.Y, W.CameraX, W.CameraY, t);
}

TBetween TMotionHistory::Soldier(const TWorld& W, int i, double t) const {
  if (i < 1 || i > SoldierCount) return {};
  const TSoldier& o = W.Soldiers[i];
  const TPlace& p = Previous().Soldiers[static_cast<std::size_t>(i)];
  if (!p.Live || !o.Active || o.Dead || !Steps(p.X, p.Y, o.X, o.Y)) return {};
  return ShiftBack(p.X, p.Y, o.X, o.Y, t);
}

namespace {

template <typename Object, typename Places, typename Marks>
TBetween Between(const Object& o, long i, const Places& previous, const Marks& fresh, double t) {
  TBetween b;
  // Set before the tests so that an early return still carries the current angle; ShiftBack's
  // result replaces it, hence the second assignment below.
  b.Angle = o.Angle;
  const TMotionHistory::TPlace& p = previous[static_cast<std::size_t>(i)];
  if (!p.Live || !o.Active || fresh.Used(i) || !Steps(p.X, p.Y, o.X, o.Y)) return b;
  b = ShiftBack(p.X, p.Y, o.X, o.Y, t);
  b.Angle = BlendAngle(p.Angle, o.Angle, t);
  return b;
}

}  // namespace

TBetween TMotionHistory::Projectile(const TWorld& W, int i, double t) const {
  if (i < 1 || i > ProjectilePool) return {};
  return Between(W.Projectiles[i], i, Previous().Projectiles, Last().New.Projectiles, t);
}

TBetween TMotionHistory::Grenade(const TWorld& W, int i, double t) const {
  if (i < 1 || i > GrenadePool) return {};
  return Between(W.Grenades[i], i, Previous().Grenades, Last().New.Grenades, t);
}

TBetween TMotionHistory::Effect(const TWorld& W, int i, double t) const {
  if (i < 1 || i > EffectPool) return {};
  return Between(W.Effects[i], i, Previous().Effects, Last().New.Effects, t);
}

double TMotionHistory::EffectAge(const TWorld& W, int i, double t) const {
  if (i < 1 || i > EffectPool) return 0;
  const TEffect& e = W.Effects[i];
  const TPlace& p = Previous().Effects[static_cast<std::size_t>(i)];
  // The same tests as in Between, so an effect's size and place blend or jump together.
  if (!p.Live || !e.Active || Last().New.Effects.Used(i) || !Steps(p.X, p.Y, e.X, e.Y)) return e.Age;
  return Blend(p.Age, e.Age, t);
}

}  // namespace vorlax
