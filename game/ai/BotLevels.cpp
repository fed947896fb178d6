// The bot brain above level 1: seeing, choosing a weapon, shooting after a reaction time, getting
// out of the way of explosives, and going somewhere on purpose along the navigation graph. A
// think reads and writes only the match (the graph follows from its walls) and draws only from
// its generator.
#include "game/ai/BotLevels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cmath>

#include "game/ai/AIUnit.h"
#include "game/ai/NavBuild.h"
#include "game/sim/Control.h"
#include "game/sim/Firing.h"
#include "game/sim/Geometry.h"
#include "game/sim/ModeRules.h"
#include "game/sim/Movement.h"

namespace vorlax {

namespace {

constexpr uint8_t FacingLeft = 0;
constexpr uint8_t FacingRight = 1;
constexpr int32_t JumpTicks = 15;
// How far from a place's standing point a jump or a step off may start (see NavBuild).
constexpr int32_t StartSlack = 2;
constexpr int32_t EyeY = 8;    // the eyes, below the top of the box
constexpr int32_t BodyMid = 17;
constexpr int ViewHeight = 400;  // nobody is seen farther above or below than this
// Within this distance an explosive shot hurts its shooter too.
constexpr int32_t BlastKeepOff = 70;
// A bot with no route and none to plan stays this long on its way before it asks again.
constexpr uint16_t StaleRoute = 600;

constexpr TBotLevel Levels[HighestSkill] = {
    // reaction, view, seeks weapons, seeks health below, chooses weapon every, dodges, jumps shots,
    // route ticks, search places, hit chance, times jumps, lead ticks, knows reach, dodges bullets,
    // counts kill time
    {0, 0, false, 0, 0, 0, 0, 0, 0, 0, false, 0, false, false, false},  // level 1 is the first brain (AIUnit)
    {5, 750, false, 30, 0, 20, 40, 160, 450, 30, true, 0, false, false, false},
    {3, 900, true, 35, 35, 30, 40, 160, 450, 30, true, 0, false, false, false},
    {1, 1050, true, 40, 1, 50, 40, 70, 1000, 40, true, 0, true, false, true},
    {0, 1100, true, 70, 1, 100, 100, 45, 900, 55, true, 21, true, true, true},
};

// In capture the flag, what is not the objective costs this much more to go for.
constexpr int ObjectiveFirst = 250;

// Each bot may plan a route only in one tick of eight, its own: at most one search a tick.
bool PlanningTick(const TWorld& W, int n) { return (W.MatchTick + 3 * n) % 8 == 0; }

bool Alive(const TSoldier& s) { return s.Active && !s.Dead; }

// The node a soldier stands in, or the first one under it (a soldier in the air is where he
// will land, near enough).
uint16_t NodeBelow(const TNavGraph& g, int64_t x, int64_t y) {
  const int col = PixelToTile(x);
  const int row = PixelToTile(y);
  for (int r = row; r <= std::min(row + 8, MapHeight); ++r)
    if (const uint16_t node = g.At(col, r); node != NoNavNode) return node;
  return NoNavNode;
}
uint16_t NodeUnder(const TNavGraph& g, const TSoldier& s) {
  return NodeBelow(g, int64_t{s.X} + 8, int64_t{s.Y} + 35);
}

// Capture the flag: the places a bot of a team plays the objective at, by what the flags do. With
// the enemy's flag on its back, its own base (where it captures); its own flag dropped, that flag
// (a touch returns it); its own flag carried, the carrier (shot, he drops it); the enemy's flag
// not yet taken by a teammate, that flag. Each is marked by `mark`; false when there is none.
template <class F>
bool MarkFlagGoals(const TWorld& W, const TSoldier& b, int n, F mark) {
  const int team = b.Team;
  if (!W.FlagsInPlay || (team != RedTeam && team != BlueTeam)) return false;
  const TNavGraph& g = W.Nav;
  const TFlag& own = W.Flags[team];
  const TFlag& enemy = W.Flags[TeamCount + 1 - team];
  auto flagNode = [&](const TFlag& f) { return NodeBelow(g, f.X, int64_t{f.Y} + FlagSize / 2); };
  bool any = false;
  auto goal = [&](uint16_t node) {
    if (node == NoNavNode) return;
    mark(node, 0);
    any = true;
  };
  if (enemy.State == FlagCarried && enemy.Carrier == n) {
    goal(NodeBelow(g, (int64_t{W.Map.FlagBases[team].X} - 1) * TileSize + 8, int64_t{W.Map.FlagBases[team].Y} * TileSize));
    return any;
  }
  if (own.State == FlagDropped) goal(flagNode(own));
  if (own.State == FlagCarried && W.Soldiers.InRange(own.Carrier) && Alive(W.Soldiers[own.Carrier]))
    goal(NodeUnder(g, W.Soldiers[own.Carrier]));
  if (enemy.State != FlagCarried) goal(flagNode(enemy));
  return any;
}

void Face(TSoldier& b, bool right) {
  const uint8_t want = right ? FacingRight : FacingLeft;
  if (b.Facing != want) TurnSoldier(b, want);
}

// One walking tick the way `right` says, facing that way as the player's soldier does.
void WalkTowards(TWorld& W, TSoldier& b, bool right) {
  Face(b, right);
  WalkSoldier(W, b, right ? +1 : -1);
  b.State.Walking = true;
}

void StartJump(TWorld& W, TSoldier& b) {
  if (!StandsStill(b) || !StandsOnWall(W, b)) return;  // the player's rule
  b.JumpTime = JumpTicks;
  b.State.Jumping = true;
}

// ---- seeing ----

// The nearest living enemy in view: within the level's range, not too far above or below, and no
// wall on the line between the eyes. 0 for none.
int EnemyInView(const TWorld& W, const TSoldier& b, int n, const TBotLevel& level) {
  int best = 0;
  int64_t bestDist = INT64_MAX;
  for (int j = 1; j <= SoldierCount; ++j) {
    const TSoldier& t = W.Soldiers[j];
    if (SameSide(W, n, j) || !Alive(t)) continue;
    const int64_t dx = int64_t{t.X} - b.X, dy = int64_t{t.Y} - b.Y;
    if (std::llabs(dx) > level.ViewRange || std::llabs(dy) > ViewHeight) continue;
    const int64_t dist = dx * dx + dy * dy;
    if (dist >= bestDist) continue;
    if (!LineOfSight(W.Map, int64_t{b.X} + 8, int64_t{b.Y} + EyeY, int64_t{t.X} + 8, int64_t{t.Y} + EyeY)) continue;
    best = j;
    bestDist = dist;
  }
  return best;
}

// ---- weapons ----

bool Loaded(const TWeapon& w) { return w.Owned && w.Loaded > 0; }

// How far a bullet of w flies before it is spent (a rocket or a grenade flies on until it hits).
int64_t Reach(const TWeapon& w) {
  if (w.ProjectileKind != BulletShot) return INT64_MAX;
  return int64_t{w.Speed} * (int64_t{w.Range} + 1);
}

// How much a weapon is worth at a distance of `d` pixels (0: not to be used there).
int WeaponWorth(const TWeapon& w, int64_t d) {
  if (!Loaded(w)) return 0;
  const bool blast = w.ProjectileKind == ExplosiveShot || w.ProjectileKind == GrenadeShot;
  if (blast && d < BlastKeepOff) return 0;
  const int perTick = w.Damage * std::max<int>(w.Pellets, 1) * 100 / std::max<int32_t>(w.FireDelay, 1);
  int worth = perTick;
  if (w.Pellets > 1) worth = d < 160 ? worth * 4 : worth / 3;  // a spread of pellets is for close work
  if (w.ProjectileKind == GrenadeShot) worth = d < 320 ? worth : worth / 4;
  if (blast) worth += w.BlastRadius * 10;
  if (w.Spread <= 0.5f && d > 400) worth += 200;  // a straight shot for far targets
  return std::max(worth, 1);
}

// How much a weapon is worth for finishing an enemy with `health` left at a distance of `d`
// pixels: the sooner its shots would kill him, counting the share of its spread that meets his
// body at that range, its cool-down between shots, the shot's flight and the rounds it holds
// (0: not to be used there).
int KillWorth(const TWeapon& w, int64_t d, int32_t health) {
  if (!Loaded(w) || d + 2 > Reach(w)) return 0;
  const bool blast = w.ProjectileKind == ExplosiveShot || w.ProjectileKind == GrenadeShot;
  if (blast && d < BlastKeepOff) return 0;
  const double fan = static_cast<double>(d) * std::tan(w.Spread * 3.14159265358979 / 180);
  const double body = 34 + (w.ProjectileKind == ExplosiveShot ? w.BlastRadius : 0);
  double share = fan < 0.5 ? 1.0 : std::min(1.0, body / (2 * fan));
  if (w.ProjectileKind == GrenadeShot) share = d < 320 ? 0.5 : 0.1;
  const double perShot = w.Damage * std::max<int>(w.Pellets, 1) * share;
  const int64_t shots = static_cast<int64_t>(std::ceil(std::clamp(health, 1, 100) / std::max(perShot, 0.5)));
  int64_t ticks = (shots - 1) * std::max<int32_t>(w.FireDelay, 1) + d / std::max<int>(w.Speed, 1);
  if (shots > w.Loaded) ticks += 200;  // it runs dry before he falls
  return static_cast<int>(std::max<int64_t>(100000 / (ticks + 1), 1));
}

// Takes the best weapon for the range, judged as the level judges, in its own tick of every
// ChoosesWeapon (or, when the level does not choose, the best loaded one in place of an empty
// one at once), as the player switches: only when the switch delay allows.
void ChooseWeapon(const TWorld& W, TSoldier& b, int n, const TBotLevel& level, int64_t range, int32_t health) {
  auto worthOf = [&](const TWeapon& w) {
    return level.CountsKillTime ? KillWorth(w, range, health) : WeaponWorth(w, range);
  };
  if (b.SwitchDelay > 0 || !b.Weapons.InRange(b.CurWeapon)) return;
  const bool empty = !Loaded(b.Weapons[b.CurWeapon]);
  if (!empty && (level.ChoosesWeapon == 0 || (W.MatchTick + n) % level.ChoosesWeapon != 0)) return;
  int bestSlot = 0, bestWorth = 0;
  for (int k = 1; k <= WeaponSlots; ++k) {
    const int worth = worthOf(b.Weapons[k]);
    if (worth > bestWorth) bestWorth = worth, bestSlot = k;
  }
  // An empty gun is put away even for one of no use at this range: it will be at another.
  for (int k = 1; k <= WeaponSlots && empty && bestSlot == 0; ++k)
    if (Loaded(b.Weapons[k])) bestSlot = k;
  if (bestSlot == 0 || bestSlot == b.CurWeapon) return;
  if (!empty && bestWorth <= worthOf(b.Weapons[b.CurWeapon]) * 5 / 4) return;  // not worth a switch
  b.CurWeapon = static_cast<uint8_t>(bestSlot);
  b.SwitchDelay = 5;
}

// Whether a shot from b now would meet t: a bullet flies level from the muzzle, so the muzzle's
// row must cross t's body (an explosive's blast reaches a little beyond), with no wall tile on
// the way; a grenade is lobbed at a soldier near and level enough.
bool ShotMeets(const TMap& map, const TSoldier& b, const TSoldier& t, int minChance = 0, bool knowsReach = false) {
  const TWeapon& w = b.Weapons[b.CurWeapon];
  // Sums in 64 bits: a soldier far below the world holds a Y near the 32-bit top.
  const int64_t muzzle = int64_t{b.Y} + w.MuzzleY, top = t.Y;
  const int64_t dx = int64_t{t.X} - b.X;
  if (w.ProjectileKind == GrenadeShot) {
    return std::llabs(dx) < 330 && std::llabs(top - b.Y) < 50 &&
           LineOfSight(map, int64_t{b.X} + 8, muzzle, int64_t{t.X} + 8, top + BodyMid);
  }
  if (knowsReach && std::llabs(dx) + 2 > Reach(w)) return false;
  const int32_t reach = w.ProjectileKind == ExplosiveShot ? w.BlastRadius / 2 : 0;
  if (muzzle < top - reach || muzzle > top + 34 + reach) return false;
  if (minChance > 0) {
    // The share of the spread's fan, at the target's distance, that crosses its body.
    const double fan = std::llabs(dx) * std::tan(w.Spread * 3.14159265358979 / 180);
    const double low = std::max<double>(static_cast<double>(muzzle) - fan, static_cast<double>(top - reach));
    const double high = std::min<double>(static_cast<double>(muzzle) + fan, static_cast<double>(top + 34 + reach));
    const int chance = fan < 0.5 ? 100 : static_cast<int>(std::max(0.0, high - low) * 100 / (2 * fan));
    if (chance < minChance) return false;
  }
  const int row = PixelToTile(muzzle);
  const int from = PixelToTile(int64_t{b.X} + 10), to = PixelToTile(int64_t{t.X} + 8);
  return !WallInRow(map, std::min(from, to), row, std::abs(to - from));
}

// Where t will be when a bullet from b gets to him: his fall or jump played on by the movement
// code for the ticks the bullet flies, at most the level's lead (his walking cannot be known and
// is left out). Only a level that leads its shots asks; a target on the ground stays where he is.
TSoldier WhereWhenHit(TWorld& W, const TSoldier& b, const TSoldier& t) {
  TSoldier ahead = t;
  const TWeapon& w = b.Weapons[b.CurWeapon];
  if (w.ProjectileKind == GrenadeShot || w.Speed == 0 || StandsStill(t)) return ahead;
  const int64_t flight = std::min<int64_t>(BotLevel(b.Skill).LeadTicks, std::llabs(int64_t{t.X} - b.X) / w.Speed);
  for (int64_t k = 0; k < flight; ++k) {
    GravityStep(W, ahead);
    JumpStep(W, ahead);
  }
  return ahead;
}

// ---- getting out of the way ----

// Whether a rocket or a grenade is about to hit b: an explosive shot flying towards it along its
// body's height, or a grenade about to go off close by; with `bullets`, a bullet flying at its
// body too. `away` says which way to step.
bool DangerNear(const TWorld& W, const TSoldier& b, int n, bool bullets, bool& away) {
  const double mx = b.X + 8.0, my = b.Y + BodyMid;
  bool found = false;
  W.ProjectileSlots.ForEachUsed([&](long i) {
    const TProjectile& p = W.Projectiles[i];
    if (found || p.Owner == n || (p.Kind != ExplosiveShot && !(bullets && p.Kind == BulletShot))) return;
    const double dx = mx - p.X, dy = my - p.Y;
    if (std::abs(dy) > (p.Kind == BulletShot ? BodyMid : 30) || std::abs(dx) > 260) return;
    // A bullet is jumped only while far enough off for the jump to lift the body above it.
    if (p.Kind == BulletShot && std::abs(dx) < 3.0 * p.Speed) return;
    const bool flyingRight = p.Angle > 0 && p.Angle < 180;
    if ((dx > 0) != flyingRight) return;  // going away
    found = true;
    away = !flyingRight;  // towards where it came from is no better; jump is what helps
  });
  if (found) return true;
  W.GrenadeSlots.ForEachUsed([&](long i) {
    const TGrenade& g = W.Grenades[i];
    if (found || g.Fuse > 30) return;
    const double dx = mx - g.X, dy = my - g.Y;
    if (std::abs(dx) > 90 || std::abs(dy) > 60) return;
    found = true;
    away = dx > 0;
  });
  return found;
}

// ---- going somewhere ----

void ForgetRoute(TBotMind& m) {
  m.RouteLength = 0;
  m.RouteStep = 0;
  m.Goal = NoGoal;
}

// Marks the places worth going to for this bot, with their extra cost: enemies, weapons it lacks
// or has emptied, health when hurt.
void MarkGoals(TWorld& W, const TSoldier& b, int n, const TBotLevel& level) {
  TNavGraph& g = W.Nav;
  if (++g.Goals == 0) {
    g.GoalStamp.fill(0);
    g.Goals = 1;
  }
  auto mark = [&](uint16_t node, int extra) {
    if (node == NoNavNode) return;
    if (g.GoalStamp[node] == g.Goals && g.GoalExtra[node] <= extra) return;
    g.GoalStamp[node] = g.Goals;
    g.GoalExtra[node] = static_cast<uint16_t>(std::clamp(extra, 0, 60000));
  };
  const bool hurt = b.Health < level.SeeksHealthBelow;
  // Armed: a loaded weapon better than the pistol; loaded: any round at all. A bot with an empty
  // gun goes for a weapon whatever its level.
  bool armed = false, loaded = false;
  for (const TWeapon& w : b.Weapons) {
    armed = armed || (Loaded(w) && w.Damage * std::max<int>(w.Pellets, 1) > 20);
    loaded = loaded || Loaded(w);
  }
  const bool seeksWeapons = level.SeeksWeapons || !loaded;
  // The flags come first in capture the flag (a bot carrying the enemy's goes nowhere else); the
  // rest of what it marks then costs more.
  const bool objective = MarkFlagGoals(W, b, n, mark);
  if (objective && W.Flags[TeamCount + 1 - b.Team].Carrier == n && W.Flags[TeamCount + 1 - b.Team].State == FlagCarried)
    return;
  const int later = objective ? ObjectiveFirst : 0;
  // Enemies, unless the bot had better heal or arm itself first; never with nothing to shoot.
  for (int j = 1; j <= SoldierCount && loaded; ++j) {
    const TSoldier& t = W.Soldiers[j];
    if (SameSide(W, n, j) || !Alive(t)) continue;
    mark(NodeUnder(g, t), later + (hurt ? 400 : 0) + (!armed && level.SeeksWeapons ? 150 : 0));
  }
  W.Map.PickUpCells.ForEach([&](int x, int y) {
    const TTile& t = W.Map.Tiles[x][y];
    // A soldier takes what lies two rows above the floor under his middle.
    const uint16_t node = g.At(x, y + 2);
    // With nothing to shoot, a weapon comes before health unless the bot is nearly dead.
    if (t.PowerUpSpawn && t.PowerUpTime == 0 && hurt) mark(node, (loaded || b.Health < 25 ? 0 : 100) + later);
    if (t.WeaponSpawn && t.WeaponTime == 0 && seeksWeapons && W.WeaponCatalogue.InRange(t.WeaponNo)) {
      const TWeapon& kind = W.WeaponCatalogue[t.WeaponNo];
      bool have = false;
      for (const TWeapon& w : b.Weapons) have = have || (w.Owned && w.Image == kind.Image && w.Loaded * 2 > w.Capacity);
      if (!have && kind.Owned) mark(node, (armed ? 60 : 0) + (loaded ? later : 0));
    }
  });
}

// Plans a route from the place the bot stands in to the best goal it can reach, keeping the
// first BotRouteLength places after its own.
void PlanRoute(TWorld& W, TSoldier& b, int n, const TBotLevel& level, uint16_t here) {
  TBotMind& m = b.Mind;
  ForgetRoute(m);
  m.RouteAge = 0;
  TNavGraph& g = W.Nav;
  MarkGoals(W, b, n, level);
  uint16_t goal = NavSearch(g, here, level.SearchPlaces, [&](uint16_t node) {
    return g.GoalStamp[node] == g.Goals ? int{g.GoalExtra[node]} : -1;
  });
  // Nothing worth going to within reach: off to the farthest place the search looked at, to find
  // something there.
  if (goal == NoNavNode) goal = g.Farthest;
  if (goal == NoNavNode || goal == here) return;
  // Walk back from the goal; the places nearest the bot are the last found.
  uint16_t path[256];
  int count = 0;
  for (uint16_t node = goal; node != here && node != NoNavNode && count < 256;) {
    path[count++] = node;
    uint32_t edge = 0;
    node = NavRouteBack(g, node, edge);
  }
  const int keep = std::min(count, BotRouteLength);
  for (int i = 0; i < keep; ++i) {
    const TNavNode& p = g.Nodes[path[count - 1 - i]];
    m.RouteCol[static_cast<std::size_t>(i)] = p.Col;
    m.RouteRow[static_cast<std::size_t>(i)] = p.Row;
  }
  m.RouteLength = static_cast<uint8_t>(keep);
  m.RouteStep = 0;
  bool enemy = false;
  for (int j = 1; j <= SoldierCount; ++j)
    enemy = enemy || (j != n && Alive(W.Soldiers[j]) && NodeUnder(g, W.Soldiers[j]) == goal);
  m.Goal = enemy ? EnemyGoal : (b.Health < level.SeeksHealthBelow ? HealthGoal : WeaponGoal);
}

// The edge from `here` to the route's next place, or null.
const TNavEdge* NextEdge(const TNavGraph& g, const TBotMind& m, uint16_t here) {
  if (m.RouteStep >= m.RouteLength) return nullptr;
  const uint16_t next = g.At(m.RouteCol[m.RouteStep], m.RouteRow[m.RouteStep]);
  if (next == NoNavNode || here >= g.NodeCount) return nullptr;
  const TNavNode& n = g.Nodes[here];
  for (uint32_t k = n.FirstEdge; k < n.FirstEdge + n.EdgeCount; ++k)
    if (g.Edges[k].To == next) return &g.Edges[k];
  return nullptr;
}

// One tick of the move under way: walking as its input says, the jump at its start.
void PlayMoveTick(TWorld& W, TSoldier& b) {
  TBotMind& m = b.Mind;
  const TNavScript script{m.Move};
  if (script.Walks(m.MoveTick, m.Airborne)) WalkTowards(W, b, script.Right());
  if (m.MoveTick == 0 && script.Kind() == TNavKind::Jump) StartJump(W, b);
  if (m.MoveTick < 255) ++m.MoveTick;
}

// Goes on along the route: continues the move under way, or, standing in a place, starts the
// move to the next one (walking to the standing point first for a jump or a step off).
void FollowRoute(TWorld& W, TSoldier& b, int n, const TBotLevel& level) {
  TBotMind& m = b.Mind;
  TNavGraph& g = W.Nav;
  const bool standing = StandsStill(b) && OnFloor(W, b);
  if (m.Moving) {
    if (!standing) m.Airborne = true;
    if (standing && m.MoveTick > 0) {
      m.Moving = false;  // landed: the move is over
    } else {
      PlayMoveTick(W, b);
      return;
    }
  }
  if (!standing) return;  // knocked off the route: wait to land
  const uint16_t here = NavNodeAt(g, b.X, b.Y);
  if (here == NoNavNode) return PatrolGround(W, b);
  // Passed places are behind it.
  while (m.RouteStep < m.RouteLength &&
         g.At(m.RouteCol[m.RouteStep], m.RouteRow[m.RouteStep]) == here)
    ++m.RouteStep;
  const bool done = m.RouteStep >= m.RouteLength;
  const bool stale = (m.Goal == EnemyGoal && m.RouteAge > level.RouteTicks) || m.RouteAge > StaleRoute;
  const TNavEdge* edge = done ? nullptr : NextEdge(g, m, here);
  if ((done || stale || !edge) && PlanningTick(W, n)) {
    PlanRoute(W, b, n, level, here);
    edge = NextEdge(g, m, here);
  }
  if (!edge) return PatrolGround(W, b);
  const TNavScript script = edge->Script;
  if (script.Kind() != TNavKind::Walk) {
    const TNavNode& from = g.Nodes[here];
    if (std::abs(b.X - from.StandX) > StartSlack) return WalkTowards(W, b, from.StandX > b.X);
  }
  m.Move = script.Bits;
  m.Moving = script.Kind() != TNavKind::Walk;  // a walk is one tick at a time
  m.Airborne = false;
  m.MoveTick = 0;
  PlayMoveTick(W, b);
}

}  // namespace

const TBotLevel& BotLevel(int skill) {
  return Levels[static_cast<std::size_t>(std::clamp(skill, LowestSkill, HighestSkill) - 1)];
}

bool LineOfSight(const TMap& map, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // A line that leaves the world far behind is looked along only near the grid.
  x1 = std::clamp<int64_t>(x1, -WorldWidth, 2 * WorldWidth), x2 = std::clamp<int64_t>(x2, -WorldWidth, 2 * WorldWidth);
  y1 = std::clamp<int64_t>(y1, -WorldHeight, 2 * WorldHeight), y2 = std::clamp<int64_t>(y2, -WorldHeight, 2 * WorldHeight);
  // Tile by tile along the line (every tile it crosses, in order), the first and last left out.
  auto tile = [](int64_t p) { return p >= 0 ? p / TileSize : -((-p + TileSize - 1) / TileSize); };
  int64_t cx = tile(x1), cy = tile(y1);
  const int64_t ex = tile(x2), ey = tile(y2);
  const int64_t ax = std::llabs(x2 - x1), ay = std::llabs(y2 - y1);
  const int64_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  // How far along each axis to the next tile edge.
  int64_t nx = sx > 0 ? (cx + 1) * TileSize - x1 : x1 - cx * TileSize;
  int64_t ny = sy > 0 ? (cy + 1) * TileSize - y1 : y1 - cy * TileSize;
  while (cx != ex || cy != ey) {
    const int64_t across = nx * ay, down = ny * ax;  // which edge the line meets first
    if (cy == ey || (cx != ex && across < down)) {
      cx += sx, nx += TileSize;
    } else if (cx == ex || across > down) {
      cy += sy, ny += TileSize;
    } else {  // through a corner
      cx += sx, nx += TileSize;
      cy += sy, ny += TileSize;
    }
    if ((cx == ex && cy == ey) || cx < 0 || cy < 0 || cx >= MapWidth || cy >= MapHeight) continue;
    if (map.WallBits.At(static_cast<int>(cx), static_cast<int>(cy))) return false;
  }
  return true;
}

void SkilledBotThink(TWorld& W, TTickEnv& env, TSoldier& b, int n) {
  const TBotLevel& level = BotLevel(b.Skill);
  TBotMind& m = b.Mind;
  b.State.Walking = false;
  if (m.RouteAge < UINT16_MAX) ++m.RouteAge;
  // The weapon-switch delay counts down in the think, as it does in a player's control: nothing
  // else counts it for a soldier no person plays.
  if (b.SwitchDelay > 0) b.SwitchDelay -= 1;

  // Whom it sees.
  const int seen = EnemyInView(W, b, n, level);
  if (seen != m.Target) {
    m.Target = static_cast<uint8_t>(seen);
    m.SeenFor = 0;
  }

  // The weapon for the range.
  const int64_t range = seen ? std::llabs(int64_t{W.Soldiers[seen].X} - b.X) : 300;
  ChooseWeapon(W, b, n, level, range, seen ? W.Soldiers[seen].Health : 100);

  // Out of the way of a rocket or a grenade (and at the top level of a bullet), when it notices
  // in time: it looks every other tick (the think's budget; a rocket flies 10 px a tick, a
  // bullet 30, and one is looked for between 90 and 260 px off).
  bool away = false;
  if (level.DodgeChance > 0 && (W.MatchTick + n) % 2 == 0 && !m.Moving && StandsStill(b) && DangerNear(W, b, n, level.DodgesBullets, away) &&
      W.Random(100) < level.DodgeChance) {
    WalkTowards(W, b, away);
    StartJump(W, b);
    return;
  }

  // Out of the line of an enemy who faces it with a loaded gun: a bullet flies level, so a jump
  // takes the body out of its way.
  if (seen && level.JumpShotsChance > 0 && !m.Moving && StandsStill(b)) {
    const TSoldier& t = W.Soldiers[seen];
    const bool facesMe = (t.Facing == FacingRight) == (b.X > t.X);
    // A level that reads the enemy's gun jumps just as it comes off its cool-down.
    const bool due = !level.TimesJumps || (t.Weapons.InRange(t.CurWeapon) && t.Weapons[t.CurWeapon].Cooldown <= 1);
    if (facesMe && due && t.Weapons.InRange(t.CurWeapon) && Loaded(t.Weapons[t.CurWeapon]) && ShotMeets(W.Map, t, b, 0, level.KnowsReach) &&
        W.Random(100) < level.JumpShotsChance)
      StartJump(W, b);
  }

  // Shoot once the enemy has been in the line of fire long enough for it to react.
  if (seen && b.Weapons.InRange(b.CurWeapon) && Loaded(b.Weapons[b.CurWeapon]) &&
      ShotMeets(W.Map, b, level.LeadTicks > 0 ? WhereWhenHit(W, b, W.Soldiers[seen]) : W.Soldiers[seen],
                level.HitChance, level.KnowsReach)) {
    const TSoldier& t = W.Soldiers[seen];
    if (m.SeenFor < 255) ++m.SeenFor;
    if (m.SeenFor > level.ReactionTicks) {
      if (!m.Moving) Face(b, t.X > b.X);
      if ((b.Facing == FacingRight) == (t.X > b.X)) Fire(W, env, b, n);
    }
  } else {
    m.SeenFor = 0;
  }

  FollowRoute(W, b, n, level);
}

}  // namespace vorlax
