// Damage, explosions, deaths and kills, and the hurt indicators.
#include "game/sim/Damage.h"

#include "game/sim/Effects.h"
#include "game/sim/KillFeed.h"
#include "game/sim/ModeRules.h"
#include "game/world/BotProfiles.h"
#include "game/world/Pools.h"

namespace vorlax {

namespace {

constexpr int DeathSound = 1;
constexpr int ExplosionSound = 2;
constexpr int32_t HurtTicks = 100;
constexpr int32_t GrenadeDamage = 35;
constexpr int32_t GrenadeRadius = 35;
constexpr int32_t DeathWait = 200;

// Soldier j's death is booked: one more of his deaths.
void BookDeath(TMatch& M, int j) {
  TSoldier& t = M.Soldiers[j];
  t.Deaths = SaturatingAdd(t.Deaths, 1);
}

// Soldier j has taken damage from killer k with catalogue row `weapon`. The death it causes is
// booked once (what the kind of match books for the kill, and the victim's death); every hit
// that finds the soldier at or below 0 health lets the bots talk and is told as a Kill (the
// killer's player hears whom he killed; the booking hit makes the kill feed's line).
void BookHit(TMatch& M, TTickEvents& told, int j, int k, int weapon) {
  TSoldier& t = M.Soldiers[j];
  t.Hurt = true;
  t.HurtTime = HurtTicks;
  if (t.Health > 0) return;
  // A shot or grenade of no soldier (its slot never filled by one) books the kill for nobody.
  const bool booking = !t.DeathCounted;
  if (booking) {
    BookKill(M, k, j);
    t.DeathCounted = true;
    BookDeath(M, j);
  }
  told.Add({TEventKind::Kill, static_cast<uint8_t>(j), static_cast<uint8_t>(k), booking, weapon, 0, 0});
  BotSay(M, told, k, "KILL");  // only bots talk: BotSay says nothing for a soldier a person plays
  BotSay(M, told, j, "DEAD");
}

}  // namespace

void HitSoldier(TWorld& W, TTickEnv& env, int j, const TProjectile& p) {
  TSoldier& t = W.Soldiers[j];
  t.Health -= p.Damage;
  BookHit(W, env.Events, j, p.Owner, WeaponOfShot(W, p));
  SpawnHitGore(W, t);
}

namespace {

// Whether a body point lies within the blast, as Distance(centre, point) <= r decides it, without
// the square root where that is exact: for a whole squared distance d2 (exact below 2^53) and a
// radius 0 <= r < 2^20, the rounded root is at most r exactly when d2 <= r^2 + r, since no whole
// d2 has a root within a rounding of r + 1/2. Far points and odd radii take the root.
bool PointInBlast(TIntPoint centre, TIntPoint point, int32_t r) {
  const int64_t dx = int64_t{point.X} - centre.X, dy = int64_t{point.Y} - centre.Y;
  constexpr int64_t Near = int64_t{1} << 25;
  if (r >= 0 && r < (1 << 20) && dx > -Near && dx < Near && dy > -Near && dy < Near)
    return dx * dx + dy * dy <= int64_t{r} * r + r;
  return Distance(centre, point) <= r;
}

}  // namespace

bool InBlast(const TSoldier& s, TIntPoint centre, int32_t r) {
  if (!s.Active || s.Dead) return false;
  // A centre more than r across or down from the whole body box (x to x + 16, y to y + 34, where
  // every body point lies, held at the 32-bit edge or not) reaches none of them: a point r + 1
  // away along one axis alone is past r, by the whole squares and by the root alike.
  if (r >= 0 && r < (1 << 20)) {
    const int64_t x = s.X, y = s.Y;
    if (centre.X < x - r || centre.X > x + 16 + r || centre.Y < y - r || centre.Y > y + 34 + r) return false;
  }
  static constexpr int32_t Points[8][2] = {{0, 0},  {16, 0},  {0, 16}, {16, 16},
                                           {0, 32}, {16, 32}, {0, 34}, {16, 34}};
  // Saturating: a soldier may have fallen to the bottom of the 32-bit range.
  for (const auto& b : Points)
    if (PointInBlast(centre, {SaturatingAdd(s.X, b[0]), SaturatingAdd(s.Y, b[1])}, r)) return true;
  return false;
}

void ExplodeGrenade(TWorld& W, TTickEnv& env, int i) {
  SetGrenadeActive(W, i, false);
  const TGrenade& g = W.Grenades[i];
  env.Events.Sound(ExplosionSound);
  const TIntPoint centre{Round(g.X), Round(g.Y)};
  for (int j = 1; j <= SoldierCount; ++j) {
    TSoldier& t = W.Soldiers[j];
    if (!InBlast(t, centre, GrenadeRadius) || HarmlessTo(W, g.Owner, j)) continue;
    t.Health -= GrenadeDamage;
    BookHit(W, env.Events, j, g.Owner, GrenadeWeapon(W));
    SpawnGrenadeBlood(W, t);
  }
  SpawnExplosion(W, g.X, g.Y);
}

// Every active, living soldier whose health has run out dies: the death sound, the 200-tick wait,
// an inventory holding only a fresh pistol, the body blown apart; each death is told.
// A death itself books no frag: frags are booked by the hit that brought the health down, and
// with it the death (so the last kill of a match counts in its results). A death that no hit
// booked (a fall out of the world, the self-kill key) is booked here, with the victim alone.
void SoldierDeaths(TWorld& W, TTickEnv& env) {
  for (int i = 1; i <= SoldierCount; ++i) {
    TSoldier& s = W.Soldiers[i];
    if (!s.Active || s.Dead || s.Health > 0) continue;
    env.Events.Sound(DeathSound);
    s.Dead = true;
    s.RespawnTime = DeathWait;
    if (!s.DeathCounted) {
      BookDeath(W, i);
      env.Events.Add({TEventKind::Kill, static_cast<uint8_t>(i), 0, true, 0, 0, 0});
    }
    for (TWeapon& w : s.Weapons) w.Owned = false;
    s.Weapons[1] = W.WeaponCatalogue[1];
    s.CurWeapon = 1;
    SpawnDeathGore(W, s);
    env.Events.Add({TEventKind::Death, static_cast<uint8_t>(i), 0, 0, 0, 0, 0});
  }
}

// A hit keeps a soldier hurt for 100 ticks; while hurt its health bar fades in (BarFade falls
// towards 0), afterwards it fades out again (back up to 12, where the bar is no longer drawn).
void HurtIndicators(TMatch& M) {
  for (TSoldier& s : M.Soldiers) {
    if (s.HurtTime > 0) {
      --s.HurtTime;
      if (s.HurtTime <= 0) s.Hurt = false;
    }
    s.BarFade += s.Hurt ? -1 : 1;
    if (s.BarFade < 0) s.BarFade = 0;
    if (s.BarFade > 12) s.BarFade = 12;
  }
}

}  // namespace vorlax
