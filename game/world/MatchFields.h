// The fields of the shared match in the one fixed order that the digests hash them in and the
// match's byte form writes and reads them in: one list, so the three can never disagree. Each
// routine walks one part of the match with a visitor, passing it every field itself, by
// reference (a reader fills what it is given; a hasher or a writer walks a const match):
//
//   Int(field)          a flag, or a whole number of the field's own width
//   Int(field, range)   a whole number that play keeps within `range` (only a reader looks)
//   Real(field)         a double or a float
//   Text(field)         a text of fixed capacity
//   Random(generator)   the random generator's state
//   Section(what, n)    the walk enters record `what` number n (for a reader's messages)
//
// Left out are the shortcuts that only mirror other fields: the map's wall bits and pick-up
// cells, the pools' slot indexes, and the projectiles' step memo.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "game/world/TypesUnit.h"

namespace vorlax::fields {

// ---- the values play can reach ----
// A number field the rules keep inside narrower bounds than its type holds names them here, so a
// reader can refuse a match that no play could have left: from such a match the next ticks could
// take a count past the 32-bit edge. Every bound holds all that the rules reach, with room to
// spare where the reach is not a fixed number; a field with no bound may hold anything its type
// holds (a map file may put any number into a tile, and the rules skip what they cannot use).
struct TRange {
  int64_t Low, High;  // both included
  const char* What;   // what the field is, for the reader's refusal
};

inline constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// No count of ticks goes beyond 2^30: more than ten months of play at 35 ticks a second, in one
// match (a new map starts the count again). Ages, ranges and lifetimes are counted in ticks too.
inline constexpr int64_t LongestCount = int64_t{1} << 30;
// A soldier stands within 2^21 px of the world's corner: a respawn point puts him at most 65,537
// tiles (1,048,592 px) off it and SETPOS at most 1,000,000 px, and the first step out of the world
// kills him, so he walks or jumps only a few dozen pixels farther.
inline constexpr int64_t SoldierReach = int64_t{1} << 21;

inline constexpr TRange SoldierX{-SoldierReach, SoldierReach, "a soldier's X"};
// Y is bounded above the world only: a soldier with no floor under him (dead, waiting for a
// respawn point, or taking no part) falls without end, 8 px a tick, until Y would leave 32 bits.
inline constexpr TRange SoldierY{-SoldierReach, Int32Max, "a soldier's Y"};
inline constexpr TRange Facing{0, 1, "a facing"};                // 0 left, 1 right
inline constexpr TRange WalkFrame{0, 13, "a walking frame"};     // 1..13, back to 0 after 13
inline constexpr TRange FallSpeed{0, Int32Max, "a fall speed"};  // grows while falling, held at the top
// 0 (no weapon chosen yet, as in a fresh world) or an inventory slot.
inline constexpr TRange CurWeapon{0, WeaponSlots, "a current weapon"};
// At most 100 (a respawn, a health pick-up, god mode). Hits land only on a living soldier and he
// dies in the next tick's death step, so one tick's hits take him lowest: each of the 256 shots
// going off at most once a sub-step at 255 damage and the 128 grenades at 35 come to 265,600.
inline constexpr TRange Health{-(int64_t{1} << 20), 100, "a health"};
inline constexpr TRange BarFade{0, 12, "a health bar's fade"};
// Timers that the rules set to a few ticks and count down to 0 (15 for a jump, 200 for a death, 45
// for a start, 5 for a weapon switch, 100 for a hurt, 90..99 for a grenade's fuse): never below 0,
// and never longer than the longest count.
inline constexpr TRange JumpTime{0, LongestCount, "a jump time"};
inline constexpr TRange RespawnTime{0, LongestCount, "a respawn time"};
inline constexpr TRange SwitchDelay{0, LongestCount, "a weapon-switch delay"};
inline constexpr TRange HurtTime{0, LongestCount, "a hurt time"};
inline constexpr TRange Fuse{0, LongestCount, "a fuse"};
// A shot's range in ticks (the catalogue's longest is 65,535), and its age: one more a tick until
// it passes the range, when the shot ends.
inline constexpr TRange ShotRange{0, LongestCount, "a range"};
inline constexpr TRange ShotAge{0, LongestCount + 1, "an age"};
// The soldier who fired a shot or threw a grenade, 0 in a slot never used.
inline constexpr TRange Owner{0, SoldierCount, "an owner"};
// An effect lives for its lifetime in ticks (the longest is 80) and ends when its age passes it.
inline constexpr TRange Lifetime{0, LongestCount, "a lifetime"};
inline constexpr TRange EffectAge{0, LongestCount + 1, "an age"};
inline constexpr TRange MatchTick{0, LongestCount, "a match tick"};
// A soldier dies at most once a tick; the count stays at its 32-bit end.
inline constexpr TRange Deaths{0, Int32Max, "a count of deaths"};
// The limits a match can be given (0: none), the ticks of play left of the longest, and the
// results screen's 350 ticks.
inline constexpr int32_t MostFrags = 100;
inline constexpr int32_t LongestMinutes = 60;
inline constexpr int32_t TicksPerMinute = 60 * 35;
inline constexpr int32_t ResultsTicks = 350;
inline constexpr TRange FragLimit{0, MostFrags, "a frag limit"};
inline constexpr TRange TimeLimit{0, LongestMinutes, "a time limit"};
inline constexpr TRange TicksLeft{0, LongestMinutes * TicksPerMinute, "the ticks left"};
inline constexpr TRange ResultsTime{0, ResultsTicks, "a results time"};
inline constexpr TRange Skill{LowestSkill, HighestSkill, "a bot skill level"};
inline constexpr TRange BotGoal{NoGoal, HealthGoal, "a bot's goal"};
inline constexpr TRange RouteLength{0, BotRouteLength, "a bot's route length"};
inline constexpr TRange BotTarget{0, SoldierCount, "a bot's target"};
inline constexpr TRange Team{NoTeam, BlueTeam, "a team"};
inline constexpr TRange Mode{0, ModeCount - 1, "a kind of match"};
inline constexpr TRange FlagState{FlagHome, FlagDropped, "a flag's state"};
inline constexpr TRange Carrier{0, SoldierCount, "a flag's carrier"};
// A flag is carried on a soldier's back or dropped where he died: within his reach and a few
// pixels more.
inline constexpr TRange FlagX{-SoldierReach, SoldierReach + 32, "a flag's X"};
inline constexpr TRange FlagY{-SoldierReach, Int32Max, "a flag's Y"};
inline constexpr TRange FlagReturn{0, FlagReturnTicks, "a flag's return time"};
// One capture at most a tick; the count stays at its 32-bit end.
inline constexpr TRange Captures{0, Int32Max, "a team's captures"};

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
  v.Int(w.Speed), v.Int(w.ProjectileKind), v.Int(w.Range, ShotRange), v.Int(w.BlastRadius), v.Int(w.Loaded);
  v.Int(w.Capacity), v.Int(w.LaserSight), v.Int(w.Sound);
}

template <class V, class T>
void Soldier(V& v, T& s) {
  v.Int(s.Active), v.Int(s.X, SoldierX), v.Int(s.Y, SoldierY), v.Int(s.Facing, Facing),
      v.Int(s.WalkFrame, WalkFrame);
  v.Int(s.State.Walking), v.Int(s.State.Falling), v.Int(s.State.Jumping), v.Int(s.JumpTime, JumpTime),
      v.Int(s.FallSpeed, FallSpeed);
  for (auto& w : s.Weapons) Weapon(v, w);
  v.Int(s.CurWeapon, CurWeapon), v.Real(s.Angle), v.Int(s.Health, Health), v.Int(s.Dead),
      v.Int(s.RespawnTime, RespawnTime), v.Text(s.Name);
  v.Int(s.SwitchDelay, SwitchDelay), v.Int(s.Frags), v.Int(s.Deaths, Deaths), v.Int(s.DeathCounted), v.Int(s.Hurt),
      v.Int(s.BarFade, BarFade), v.Int(s.HurtTime, HurtTime), v.Int(s.Skill, Skill);
  auto& m = s.Mind;
  v.Int(m.Goal, BotGoal), v.Int(m.RouteLength, RouteLength), v.Int(m.RouteStep, RouteLength);
  for (auto& c : m.RouteCol) v.Int(c);
  for (auto& r : m.RouteRow) v.Int(r);
  v.Int(m.Move), v.Int(m.Moving), v.Int(m.Airborne), v.Int(m.MoveTick), v.Int(m.Target, BotTarget),
      v.Int(m.SeenFor), v.Int(m.RouteAge);
  v.Int(s.Team, Team);
}

// The tiles column after column, then the respawn table, then the flag bases.
template <class V, class T>
void Map(V& v, T& map) {
  Each(v, "map column", map.Tiles, [](V& v, auto& column) {
    for (auto& t : column) {
      v.Int(t.Wall), v.Int(t.Image), v.Int(t.WeaponSpawn), v.Int(t.WeaponNo), v.Int(t.WeaponTime);
      v.Int(t.PowerUpSpawn), v.Int(t.PowerUpNo), v.Int(t.PowerUpTime), v.Int(t.PowerUpFrame);
    }
  });
  Each(v, "respawn point", map.RespawnPoints, [](V& v, auto& r) { v.Int(r.Used), v.Int(r.X), v.Int(r.Y); });
  Each(v, "flag base", map.FlagBases, [](V& v, auto& b) { v.Int(b.Used), v.Int(b.X), v.Int(b.Y); });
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
    v.Int(p.Active), v.Int(p.Owner, Owner), v.Int(p.Image), v.Real(p.X), v.Real(p.Y), v.Real(p.Angle),
        v.Int(p.Speed);
    v.Int(p.Kind), v.Int(p.Range, ShotRange), v.Int(p.BlastRadius), v.Int(p.Damage), v.Int(p.Age, ShotAge),
        v.Int(p.Frames);
  });
  Each(v, "grenade", m.Grenades, [](V& v, auto& g) {
    v.Int(g.Active), v.Real(g.X), v.Real(g.Y), v.Real(g.VX), v.Real(g.VY), v.Real(g.Angle),
        v.Int(g.Fuse, Fuse);
    v.Int(g.Owner, Owner);
  });
  Each(v, "effect", m.Effects, [](V& v, auto& e) {
    v.Int(e.Active), v.Real(e.X), v.Real(e.Y), v.Real(e.VX), v.Real(e.VY), v.Real(e.Angle), v.Real(e.Spin);
    v.Int(e.Size), v.Int(e.Kind), v.Int(e.Image), v.Int(e.Frames), v.Int(e.Frame), v.Int(e.Age, EffectAge),
        v.Int(e.Lifetime, Lifetime);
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

// The match's limits and how far it has come towards its end.
template <class V, class T>
void Limits(V& v, T& m) {
  v.Section("limits", 1);
  v.Int(m.FragLimit, FragLimit), v.Int(m.TimeLimit, TimeLimit), v.Int(m.TicksLeft, TicksLeft);
  v.Int(m.Ended), v.Int(m.ResultsTime, ResultsTime);
}

// The kind of match (a number of its own width, walked as one), friendly fire, and the flags with
// the captures.
template <class V, class T>
void Kind(V& v, T& m) {
  v.Section("kind of match", 1);
  auto mode = static_cast<uint8_t>(m.Mode);
  v.Int(mode, Mode);
  if constexpr (!std::is_const_v<T>) m.Mode = static_cast<TMode>(mode);
  v.Int(m.FriendlyFire), v.Int(m.FlagsInPlay);
  for (auto& c : m.Captures) v.Int(c, Captures);
  Each(v, "flag", m.Flags, [](V& v, auto& f) {
    v.Int(f.State, FlagState), v.Int(f.Carrier, Carrier), v.Int(f.X, FlagX), v.Int(f.Y, FlagY),
        v.Int(f.ReturnTime, FlagReturn);
  });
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
  v.Int(m.MatchTick, MatchTick);
  Limits(v, m);
  Kind(v, m);
}

}  // namespace vorlax::fields
