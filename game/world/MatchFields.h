// The fields of the shared match in the one fixed order that the digests hash them in and the
// match's byte form writes and reads them in: one list, so the three can never disagree. Each
// routine walks one part of the match with a visitor, passing it every field itself, by
// reference (a reader fills what it is given; a hasher or a writer walks a const match):
//
//   Int(field)          a flag, or a whole number of the field's own width
//   Real(field)         a double or a float
//   Text(field)         a text of fixed capacity
//   Random(generator)   the random generator's state
//   Section(what, n)    the walk enters record `what` number n (for a reader's messages)
//
// Left out are the shortcuts that only mirror other fields: the map's wall bits and pick-up
// cells, and the pools' slot indexes.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax::fields {

// Every record of a table with `one`, each announced as section `what` with its number.
template <class V, class Table, class F>
void Each(V& v, const char* what, Table& table, F one) {
  long n = 0;
  for (auto& record : table) {
    v.Section(what, ++n);
    one(v, record);
  }
}

template <class V, class T>
void Weapon(V& v, T& w) {
  v.Int(w.Owned), v.Int(w.Image), v.Int(w.MuzzleLeftX), v.Int(w.MuzzleRightX), v.Int(w.MuzzleY);
  v.Text(w.Name), v.Text(w.Code), v.Int(w.Damage), v.Int(w.FireDelay), v.Int(w.Cooldown), v.Real(w.Spread);
  v.Int(w.CaseImage), v.Int(w.CaseLeftX), v.Int(w.CaseRightX), v.Int(w.ProjectileImage), v.Int(w.Pellets);
  v.Int(w.Speed), v.Int(w.ProjectileKind), v.Int(w.Range), v.Int(w.BlastRadius), v.Int(w.Loaded);
  v.Int(w.Capacity), v.Int(w.LaserSight), v.Int(w.Sound);
}

template <class V, class T>
void Soldier(V& v, T& s) {
  v.Int(s.Active), v.Int(s.X), v.Int(s.Y), v.Int(s.Facing), v.Int(s.WalkFrame);
  v.Int(s.State.Walking), v.Int(s.State.Falling), v.Int(s.State.Jumping), v.Int(s.JumpTime),
      v.Int(s.FallSpeed);
  for (auto& w : s.Weapons) Weapon(v, w);
  v.Int(s.CurWeapon), v.Real(s.Angle), v.Int(s.Health), v.Int(s.Dead), v.Int(s.RespawnTime), v.Text(s.Name);
  v.Int(s.SwitchDelay), v.Int(s.Frags), v.Int(s.DeathCounted), v.Int(s.Hurt), v.Int(s.BarFade),
      v.Int(s.HurtTime);
}

// The tiles column after column, then the respawn table.
template <class V, class T>
void Map(V& v, T& map) {
  Each(v, "map column", map.Tiles, [](V& v, auto& column) {
    for (auto& t : column) {
      v.Int(t.Wall), v.Int(t.Image), v.Int(t.WeaponSpawn), v.Int(t.WeaponNo), v.Int(t.WeaponTime);
      v.Int(t.PowerUpSpawn), v.Int(t.PowerUpNo), v.Int(t.PowerUpTime), v.Int(t.PowerUpFrame);
    }
  });
  Each(v, "respawn point", map.RespawnPoints, [](V& v, auto& r) { v.Int(r.Used), v.Int(r.X), v.Int(r.Y); });
}

template <class V, class T>
void Soldiers(V& v, T& m) {
  Each(v, "soldier", m.Soldiers, [](V& v, auto& s) { Soldier(v, s); });
}

// Which soldiers a person plays, 1 to 8.
template <class V, class T>
void Seats(V& v, T& m) {
  v.Section("seats", 1);
  for (auto& held : m.HeldByPlayer) v.Int(held);
}

template <class V, class T>
void Pools(V& v, T& m) {
  Each(v, "projectile", m.Projectiles, [](V& v, auto& p) {
    v.Int(p.Active), v.Int(p.Owner), v.Int(p.Image), v.Real(p.X), v.Real(p.Y), v.Real(p.Angle),
        v.Int(p.Speed);
    v.Int(p.Kind), v.Int(p.Range), v.Int(p.BlastRadius), v.Int(p.Damage), v.Int(p.Age), v.Int(p.Frames);
  });
  Each(v, "grenade", m.Grenades, [](V& v, auto& g) {
    v.Int(g.Active), v.Real(g.X), v.Real(g.Y), v.Real(g.VX), v.Real(g.VY), v.Real(g.Angle), v.Int(g.Fuse);
    v.Int(g.Owner);
  });
  Each(v, "effect", m.Effects, [](V& v, auto& e) {
    v.Int(e.Active), v.Real(e.X), v.Real(e.Y), v.Real(e.VX), v.Real(e.VY), v.Real(e.Angle), v.Real(e.Spin);
    v.Int(e.Size), v.Int(e.Kind), v.Int(e.Image), v.Int(e.Frames), v.Int(e.Frame), v.Int(e.Age),
        v.Int(e.Lifetime);
  });
}

template <class V, class T>
void Catalogue(V& v, T& m) {
  Each(v, "catalogue row", m.WeaponCatalogue, [](V& v, auto& w) { Weapon(v, w); });
}

template <class V, class T>
void BotChat(V& v, T& m) {
  Each(v, "bot chat", m.BotChat, [](V& v, auto& chat) {
    for (auto& line : chat.Dead) v.Text(line);
    for (auto& line : chat.Respawn) v.Text(line);
    for (auto& line : chat.Kill) v.Text(line);
  });
}

template <class V, class T>
void Random(V& v, T& m) {
  v.Section("random generator", 1);
  v.Random(m.Rng);
}

// The whole shared match, in the order of its digest.
template <class V, class T>
void Match(V& v, T& m) {
  Map(v, m.Map);
  Soldiers(v, m);
  Seats(v, m);
  Pools(v, m);
  Catalogue(v, m);
  BotChat(v, m);
  Random(v, m);
  v.Section("match tick", 1);
  v.Int(m.MatchTick);
}

}  // namespace vorlax::fields
