// Matches that play themselves: eight soldiers on a map, the seven bots thinking and the player
// played by the same brain (a stand-in for a person at the keys), run tick after tick while the
// figures that make a match worth playing are counted and the world is checked.
//
// The checks come in two kinds: after every tick (cheap, the rules every tick must keep) and
// every 1000 ticks (a list of named checks, EveryThousand, that longer runs may extend). A check
// reports a fault as a line of text; the run goes on, so one run shows every fault it meets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/AIUnit.h"
#include "game/present/Assets.h"
#include "game/sim/Tick.h"
#include "game/sim/TickEnv.h"
#include "game/world/MapText.h"
#include "game/world/Match.h"
#include "game/world/Pools.h"
#include "game/world/TypesUnit.h"
#include "game/world/Weapons.h"

namespace vorlax::test {

// The shipped maps, in name order.
inline std::vector<std::filesystem::path> ShippedMapTexts(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> maps;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".txt") maps.push_back(entry.path());
  std::sort(maps.begin(), maps.end());
  return maps;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Smallest and largest of the values pushed during the last Span ticks.
class TWindowRange {
 public:
  explicit TWindowRange(int64_t span) : Span(span) {}
  void Clear() {
    Lows.clear();
    Highs.clear();
  }
  void Push(int64_t tick, int32_t v) {
    while (!Lows.empty() && Lows.back().second >= v) Lows.pop_back();
    while (!Highs.empty() && Highs.back().second <= v) Highs.pop_back();
    Lows.emplace_back(tick, v);
    Highs.emplace_back(tick, v);
    while (Lows.front().first <= tick - Span) Lows.pop_front();
    while (Highs.front().first <= tick - Span) Highs.pop_front();
  }
  int64_t Range() const { return Lows.empty() ? 0 : int64_t{Highs.front().second} - Lows.front().second; }

 private:
  int64_t Span;
  std::deque<std::pair<int64_t, int32_t>> Lows, Highs;
};

struct TSoldierFigures {
  int64_t AliveTicks = 0;
  int64_t StuckTicks = 0;  // alive, with all of its last 350 positions inside one 16 x 16 box
  int64_t Moved = 0;       // pixels moved while alive, both axes
  int64_t Deaths = 0;
  int64_t Shots = 0;
};

struct TSoakFigures {
  int64_t Ticks = 0;
  int64_t Kills = 0;   // deaths booked to a killer (a soldier's own blast included)
  int64_t Deaths = 0;  // every death, with a killer or without
  int64_t Shots = 0;   // rounds spent
  int64_t PlayerSpawns = 0;
  int64_t PlayerSpawnsWithBotInView = 0;
  int64_t FloorCells = 0;         // cells a soldier can stand on
  int64_t FloorCellsReached = 0;  // ... on which some soldier did stand
  TSoldierFigures Soldiers[SoldierCount + 1];

  double StuckShare(int n) const {
    const TSoldierFigures& s = Soldiers[n];
    return s.AliveTicks ? static_cast<double>(s.StuckTicks) / static_cast<double>(s.AliveTicks) : 0;
  }
  double WorstBotStuckShare() const {
    double worst = 0;
    for (int n = 2; n <= SoldierCount; ++n) worst = std::max(worst, StuckShare(n));
    return worst;
  }
  double MeanBotStuckShare() const {
    int64_t alive = 0, stuck = 0;
    for (int n = 2; n <= SoldierCount; ++n) {
      alive += Soldiers[n].AliveTicks;
      stuck += Soldiers[n].StuckTicks;
    }
    return alive ? static_cast<double>(stuck) / static_cast<double>(alive) : 0;
  }
  double SpawnInViewShare() const {
    return PlayerSpawns ? static_cast<double>(PlayerSpawnsWithBotInView) / static_cast<double>(PlayerSpawns)
                        : 0;
  }
  double ReachedShare() const {
    return FloorCells ? static_cast<double>(FloorCellsReached) / static_cast<double>(FloorCells) : 0;
  }
};

// A match of eight soldiers on the map text `mapText`, seeded with `seed`, everyone waiting for
// the first spawn (as after the console's MAP command).
inline std::unique_ptr<TWorld> MatchOnMap(const std::string& mapText, uint64_t seed) {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  MapFromText(mapText, W->Map);
  W->Rng.Seed(seed);
  W->Menu.Active = false;
  ResetSoldiers(*W, SoldierCount);
  for (int i = 2; i <= SoldierCount; ++i) W->Soldiers[i].Name = "Bot " + std::to_string(i);
  return W;
}

// The player played by the bot brain: it acts where player control would, before the world moves.
inline void PlayerThinks(TWorld& W, TTickEnv& env) {
  TSoldier& p = W.Soldiers[1];
  if (p.Active && !p.Dead) BotThink(W, env, p, 1);
}

class TMatchSoak {
 public:
  static constexpr int64_t StuckSpan = 350;
  static constexpr int32_t StuckBox = 16;
  static constexpr int64_t CheckEvery = 1000;
  static constexpr std::size_t MaxFaults = 50;

  using TCheck = std::function<void(TMatchSoak&)>;

  // A match of eight on the map text `mapText`, seeded with `seed`; the player is played by the
  // bot brain unless `playerPlays` is false (then it stands wherever it spawns). With a `skill`
  // above 1 all eight are bots of that level (no one plays soldier 1).
  TMatchSoak(const std::string& mapText, uint64_t seed, bool playerPlays = true, int skill = 1)
      : W(MatchOnMap(mapText, seed)), PlayerPlays(playerPlays && skill <= 1) {
    if (skill > 1) {
      for (bool& held : W->HeldByPlayer) held = false;
      for (TSoldier& s : W->Soldiers) s.Skill = static_cast<uint8_t>(skill);
    }
    for (int n = 1; n <= SoldierCount; ++n) {
      Xs.emplace_back(StuckSpan);
      Ys.emplace_back(StuckSpan);
    }
    Runs.assign(SoldierCount + 1, 0);
    DeadRuns.assign(SoldierCount + 1, 0);
    Reached.assign(static_cast<std::size_t>(MapWidth + 1) * (MapHeight + 1), false);
    for (int x = 1; x <= MapWidth; ++x)
      for (int y = 1; y <= MapHeight; ++y) Figures.FloorCells += IsFloor(x, y);
    EveryThousand = {CheckSlotIndexes, CheckWeapons, CheckRespawns, CheckIndexes,
                     CheckFinite,      CheckFreeSlots, CheckWalls};
  }

  TWorld& World() { return *W; }
  TTickEnv& Env() { return Environment; }
  const TSoakFigures& Results() const { return Figures; }
  const std::vector<std::string>& Faults() const { return FaultLines; }

  void Fault(const std::string& text) {
    if (FaultLines.size() < MaxFaults)
      FaultLines.push_back("tick " + std::to_string(Figures.Ticks) + ": " + text);
  }

  // Checks run every 1000 ticks, in order; a longer run may add its own.
  std::vector<TCheck> EveryThousand;

  void Run(int64_t ticks) {
    for (int64_t i = 0; i < ticks; ++i) Tick();
  }

  void Tick() {
    const Array1<TSoldier, 1, SoldierCount> before = W->Soldiers;
    TSoldier& p = W->Soldiers[1];
    if (PlayerPlays) {
      const int32_t loaded = p.Weapons[p.CurWeapon].Loaded;
      PlayerThinks(*W, Environment);
      const int32_t spent = std::max(0, loaded - p.Weapons[p.CurWeapon].Loaded);
      Figures.Shots += spent;
      Figures.Soldiers[1].Shots += spent;
    }
    ProcessTick(*W, Environment);
    ++Figures.Ticks;
    for (int n = 1; n <= SoldierCount; ++n) Measure(n, before[n]);
    CheckEveryTick();
    if (Figures.Ticks % CheckEvery == 0)
      for (const TCheck& check : EveryThousand) check(*this);
  }

  // The floor cells nobody reached, as map text rows ('#' wall, '.' empty, 'x' never reached).
  std::string UnreachedPicture() const {
    std::string out;
    for (int y = 1; y <= MapHeight; ++y) {
      for (int x = 1; x <= MapWidth; ++x) {
        const bool wall = W->Map.Tiles[x][y].Wall;
        out += IsFloor(x, y) && !Reached[Cell(x, y)] ? 'x' : wall ? '#' : '.';
      }
      out += '\n';
    }
    return out;
  }

 private:
  static std::size_t Cell(int x, int y) { return static_cast<std::size_t>(y) * (MapWidth + 1) + x; }

  // A wall with room above it for a soldier's three body rows.
  bool IsFloor(int x, int y) const {
    const TMap& m = W->Map;
    if (!m.Tiles[x][y].Wall || y < 4) return false;
    for (int k = 1; k <= 3; ++k)
      if (m.Tiles[x][y - k].Wall) return false;
    return true;
  }

  static bool Alive(const TSoldier& s) { return s.Active && !s.Dead; }

  void Measure(int n, const TSoldier& was) {
    const TSoldier& s = W->Soldiers[n];
    TSoldierFigures& f = Figures.Soldiers[n];
    if (Alive(was) && s.Active && s.Dead) {
      ++f.Deaths;
      ++Figures.Deaths;
    }
    if (!was.DeathCounted && s.DeathCounted) ++Figures.Kills;
    if (n >= 2 && Alive(was) && Alive(s)) {
      // A bot fires after the deaths of the tick, so a round it spent shows in its slot.
      for (int k = 1; k <= WeaponSlots; ++k) {
        if (!was.Weapons[k].Owned || !s.Weapons[k].Owned) continue;
        const int32_t spent = std::max(0, was.Weapons[k].Loaded - s.Weapons[k].Loaded);
        f.Shots += spent;
        Figures.Shots += spent;
      }
    }
    if (n == 1 && was.Active && was.Dead && Alive(s)) {
      ++Figures.PlayerSpawns;
      if (BotInView(s)) ++Figures.PlayerSpawnsWithBotInView;
    }
    DeadRuns[n] = s.Active && s.Dead ? DeadRuns[n] + 1 : 0;
    if (!Alive(s)) {
      Runs[n] = 0;
      Xs[n - 1].Clear();
      Ys[n - 1].Clear();
      return;
    }
    ++f.AliveTicks;
    if (Alive(was)) f.Moved += std::abs(int64_t{s.X} - was.X) + std::abs(int64_t{s.Y} - was.Y);
    Xs[n - 1].Push(Figures.Ticks, s.X);
    Ys[n - 1].Push(Figures.Ticks, s.Y);
    ++Runs[n];
    if (Runs[n] >= StuckSpan && Xs[n - 1].Range() < StuckBox && Ys[n - 1].Range() < StuckBox) ++f.StuckTicks;
    if (!s.State.Falling && !s.State.Jumping && s.FallSpeed == 0) MarkStanding(s);
  }

  void MarkStanding(const TSoldier& s) {
    const int64_t row = (int64_t{s.Y} + 35) / TileSize + 1;
    if (row < 1 || row > MapHeight) return;
    for (int64_t px : {int64_t{s.X}, int64_t{s.X} + 16}) {
      const int64_t col = px / TileSize + 1;
      if (col >= 1 && col <= MapWidth && IsFloor(static_cast<int>(col), static_cast<int>(row)) &&
          !Reached[Cell(static_cast<int>(col), static_cast<int>(row))]) {
        Reached[Cell(static_cast<int>(col), static_cast<int>(row))] = true;
        ++Figures.FloorCellsReached;
      }
    }
  }

  // Whether a living bot's box overlaps the 1024 x 768 view centred on soldier s.
  bool BotInView(const TSoldier& s) const {
    const int64_t left = int64_t{s.X} - ScreenWidth / 2, top = int64_t{s.Y} - ScreenHeight / 2;
    for (int n = 2; n <= SoldierCount; ++n) {
      const TSoldier& b = W->Soldiers[n];
      if (!Alive(b)) continue;
      if (b.X + 16 >= left && b.X < left + ScreenWidth && b.Y + 34 >= top && b.Y < top + ScreenHeight)
        return true;
    }
    return false;
  }

  // A soldier with health left is inside the world: one that steps out has its health zeroed by
  // the step and dies in the next tick's death check.
  void CheckEveryTick() {
    for (int n = 1; n <= SoldierCount; ++n) {
      const TSoldier& s = W->Soldiers[n];
      if (!s.Active || s.Health <= 0) continue;
      if (s.X < 0 || int64_t{s.X} + 16 > WorldWidth || s.Y < 0 || int64_t{s.Y} + 34 > WorldHeight)
        Fault("soldier " + std::to_string(n) + " has health " + std::to_string(s.Health) +
              " outside the world at " + std::to_string(s.X) + "," + std::to_string(s.Y));
    }
  }

  // The free-slot answer of a plain scan: the first slot whose Active is false, 0 for none.
  template <typename Pool>
  static long FirstInactive(const Pool& pool) {
    for (long i = Pool::Low; i <= Pool::High; ++i)
      if (!pool[i].Active) return i;
    return 0;
  }

  // Each pool's fast free-slot answer is the plain scan's (a full projectile pool answers 1).
  static void CheckFreeSlots(TMatchSoak& m) {
    const TWorld& W = *m.W;
    const long projectile = FirstInactive(W.Projectiles);
    if (FreeProjectile(W) != (projectile ? projectile : 1))
      m.Fault("the projectile pool's free slot is wrong");
    if (FreeGrenade(W) != FirstInactive(W.Grenades)) m.Fault("the grenade pool's free slot is wrong");
    if (FreeEffect(W) != FirstInactive(W.Effects)) m.Fault("the effect pool's free slot is wrong");
  }

  static bool IsImage(int32_t i) { return i >= 0 && i < ImageCount; }
  static bool IsSoldier(int32_t n) { return n >= 1 && n <= SoldierCount; }

  // Every index the world keeps points into its table: weapon slots and images of the soldiers'
  // weapons, the owners and images of shots, grenades and effects.
  static void CheckIndexes(TMatchSoak& m) {
    const TWorld& W = *m.W;
    for (int n = 1; n <= SoldierCount; ++n) {
      const TSoldier& s = W.Soldiers[n];
      if (!s.Active) continue;
      if (!s.Weapons.InRange(s.CurWeapon))
        m.Fault("soldier " + std::to_string(n) + " has weapon slot " + std::to_string(s.CurWeapon));
      for (const TWeapon& w : s.Weapons)
        if (w.Owned && !(IsImage(w.Image) && IsImage(w.CaseImage) && IsImage(w.ProjectileImage)))
          m.Fault("soldier " + std::to_string(n) + " holds " + w.Name.Str() + " with an image off the list");
    }
    for (const TProjectile& p : W.Projectiles)
      if (p.Active && !(IsSoldier(p.Owner) && IsImage(p.Image)))
        m.Fault("a projectile of owner " + std::to_string(p.Owner) + " has image " + std::to_string(p.Image));
    for (const TGrenade& g : W.Grenades)
      if (g.Active && !IsSoldier(g.Owner)) m.Fault("a grenade has owner " + std::to_string(g.Owner));
    for (const TEffect& e : W.Effects)
      if (e.Active && !(e.Kind <= Gib && IsImage(e.Image)))
        m.Fault("an effect of kind " + std::to_string(e.Kind) + " has image " + std::to_string(e.Image));
  }

  // Every position and angle is a finite number.
  static void CheckFinite(TMatchSoak& m) {
    const TWorld& W = *m.W;
    auto finite = [](std::initializer_list<double> values) {
      for (double v : values)
        if (!std::isfinite(v)) return false;
      return true;
    };
    for (const TSoldier& s : W.Soldiers)
      if (s.Active && !finite({s.Angle})) m.Fault("a soldier's angle is not a number");
    for (const TProjectile& p : W.Projectiles)
      if (p.Active && !finite({p.X, p.Y, p.Angle})) m.Fault("a projectile's position is not a number");
    for (const TGrenade& g : W.Grenades)
      if (g.Active && !finite({g.X, g.Y, g.VX, g.VY, g.Angle}))
        m.Fault("a grenade's position is not a number");
    for (const TEffect& e : W.Effects)
      if (e.Active && !finite({e.X, e.Y, e.VX, e.VY, e.Angle, e.Spin}))
        m.Fault("an effect's position is not a number");
    if (!finite({W.CameraX, W.CameraY, W.CameraSpeedX, W.CameraSpeedY}))
      m.Fault("the camera is not a number");
  }

  // The map's wall bits, which every wall look-up of the game reads, say what its tiles say.
  static void CheckWalls(TMatchSoak& m) {
    if (!WallsAgree(m.W->Map)) m.Fault("the map's wall bits disagree with its tiles");
  }

  static void CheckSlotIndexes(TMatchSoak& m) {
    if (!SlotIndexesAgree(*m.W)) m.Fault("a pool's slot index disagrees with its Active flags");
  }

  // A living soldier holds its current weapon with 0..Capacity rounds.
  static void CheckWeapons(TMatchSoak& m) {
    for (int n = 1; n <= SoldierCount; ++n) {
      const TSoldier& s = m.W->Soldiers[n];
      if (!Alive(s)) continue;
      if (!s.Weapons.InRange(s.CurWeapon) || !s.Weapons[s.CurWeapon].Owned) {
        m.Fault("soldier " + std::to_string(n) + " holds no weapon");
        continue;
      }
      const TWeapon& w = s.Weapons[s.CurWeapon];
      if (w.Loaded < 0 || w.Loaded > w.Capacity)
        m.Fault("soldier " + std::to_string(n) + " has " + std::to_string(w.Loaded) + " rounds");
    }
  }

  // Nobody waits longer than the 200 ticks of a respawn on a map with respawn points.
  static void CheckRespawns(TMatchSoak& m) {
    for (int n = 1; n <= SoldierCount; ++n)
      if (m.DeadRuns[n] > 201)
        m.Fault("soldier " + std::to_string(n) + " has waited " + std::to_string(m.DeadRuns[n]) +
                " ticks to respawn");
  }

  std::unique_ptr<TWorld> W;
  TTickEnv Environment;
  bool PlayerPlays;
  TSoakFigures Figures;
  std::vector<TWindowRange> Xs, Ys;
  std::vector<int64_t> Runs;      // ticks alive in a row
  std::vector<int64_t> DeadRuns;  // ticks dead in a row
  std::vector<bool> Reached;
  std::vector<std::string> FaultLines;
};

}  // namespace vorlax::test
