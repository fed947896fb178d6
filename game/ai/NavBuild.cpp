// The navigation graph: every place a soldier can stand, found by asking the movement code where
// a soldier's box fits and a step down is refused, and every move from each place, found by
// playing it.
#include "game/ai/NavBuild.h"

#include <algorithm>
#include <functional>

#include "game/sim/Control.h"
#include "game/sim/Geometry.h"
#include "game/sim/Movement.h"

namespace vorlax {

namespace {

constexpr int32_t BoxWide = 16;   // the right edge is X + 16, tested inclusively
constexpr int32_t BoxTall = 34;   // the bottom edge is Y + 34
constexpr int32_t FeetBelow = 35; // the floor's top pixel row is Y + 35
constexpr int32_t JumpTicks = 15;
// How far from a place's standing point a soldier may start a jump or a step off a ledge: a walk
// moves 4 px a tick, so a bot walking to the point gets within 2 px of it.
constexpr int32_t StartSlack = 2;

// The moves tried from every place: walking and stepping off either way, and jumps steering the
// first 0, 4 or 8 ticks or all the way, either way (a jump that never steers only once).
constexpr uint8_t JumpSteers[] = {0, 4, 8, NavSteerAlways};

bool Wall0(const TMap& map, int col, int row) {  // 1-based, off the grid is free
  return col >= 1 && col <= MapWidth && row >= 1 && row <= MapHeight && map.WallBits.At(col - 1, row - 1);
}

// Whether a soldier's box fits at (x, y) and a step down from there is refused: MoveSoldier
// itself is asked, on a soldier that is no part of the match.
bool StandsAt(TWorld& W, int32_t x, int32_t y) {
  if (x < 0 || x + BoxWide > WorldWidth || y < 0 || y + BoxTall > WorldHeight) return false;
  TSoldier s;
  s.Health = 1;
  s.X = x > 0 ? x - 1 : x + 1;
  s.Y = y;
  MoveSoldier(W, s, x - s.X, 0);
  if (s.X != x) return false;  // the box does not fit
  MoveSoldier(W, s, 0, 1);
  return s.Y == y;
}

void Clear(TNavGraph& g) {
  g.NodeAt.fill(NoNavNode);
  g.NodeCount = 0;
  g.EdgeCount = 0;
}

// The places: for each column and floor row where a soldier's middle column has room for the
// body and a wall lies under one of its two columns, the standing point nearest the column's
// middle.
void FindPlaces(TWorld& W, TNavGraph& g) {
  const TMap& map = W.Map;
  for (int c = 1; c <= MapWidth; ++c) {
    for (int r = 4; r <= MapHeight; ++r) {
      if (!(Wall0(map, c - 1, r) || Wall0(map, c, r) || Wall0(map, c + 1, r))) continue;
      if (Wall0(map, c, r - 1) || Wall0(map, c, r - 2) || Wall0(map, c, r - 3)) continue;
      const int32_t y = (r - 1) * TileSize - FeetBelow;
      const int32_t middle = (c - 1) * TileSize;  // X + 8 is the column's middle pixel
      for (int k = 0; k < TileSize; ++k) {
        // middle, middle + 1, middle - 1, middle + 2, ... while X + 8 stays in column c
        const int32_t x = middle + ((k & 1) ? (k + 1) / 2 : -(k / 2));
        if (PixelToTile(int64_t{x} + 8) != c) continue;
        if (!StandsAt(W, x, y)) continue;
        if (g.NodeCount >= NavMaxNodes) return;
        TNavNode& n = g.Nodes[static_cast<std::size_t>(g.NodeCount)];
        n = TNavNode{};
        n.Col = static_cast<uint8_t>(c);
        n.Row = static_cast<uint8_t>(r);
        n.StandX = x;
        n.StandY = y;
        g.NodeAt[static_cast<std::size_t>((c - 1) * MapHeight + (r - 1))] = static_cast<uint16_t>(g.NodeCount);
        ++g.NodeCount;
        break;
      }
    }
  }
}

// Where a move from place `from` ends (NoNavNode for nowhere) and its ticks, played from the
// standing point moved by `dx`.
uint16_t MoveEnd(TWorld& W, const TNavGraph& g, const TNavNode& from, int32_t dx, TNavScript script, int& ticks) {
  TSoldier end;
  ticks = PlayNavMove(W, from.StandX + dx, from.StandY, script, end);
  return ticks > 0 ? NavNodeAt(g, end.X, end.Y) : NoNavNode;
}

// Adds the move to the place's edges, keeping only the cheapest move to each other place.
void OfferEdge(TNavGraph& g, TNavNode& n, uint16_t self, uint16_t to, int ticks, TNavScript script) {
  if (to == NoNavNode || to == self || ticks <= 0 || ticks > 255) return;
  TNavEdge* first = &g.Edges[n.FirstEdge];
  for (int i = 0; i < n.EdgeCount; ++i) {
    if (first[i].To != to) continue;
    if (ticks < first[i].Cost) first[i] = TNavEdge{to, static_cast<uint8_t>(ticks), script};
    return;
  }
  if (n.EdgeCount >= NavMaxEdgesPerNode || g.EdgeCount >= NavMaxEdges) return;
  first[n.EdgeCount++] = TNavEdge{to, static_cast<uint8_t>(ticks), script};
  ++g.EdgeCount;
}

// A jump or a step off a ledge counts only when it ends in the same place from anywhere a bot may
// start it: the standing point and StartSlack pixels either side of it, where it stands there.
bool SureFromAround(TWorld& W, const TNavGraph& g, const TNavNode& n, uint16_t self, TNavScript script,
                    uint16_t to) {
  for (const int32_t dx : {-StartSlack, StartSlack}) {
    const int32_t x = n.StandX + dx;
    if (NavNodeAt(g, x, n.StandY) != self || !StandsAt(W, x, n.StandY)) continue;
    int ticks = 0;
    if (MoveEnd(W, g, n, dx, script, ticks) != to) return false;
  }
  return true;
}

void FindMoves(TWorld& W, TNavGraph& g) {
  for (int i = 0; i < g.NodeCount; ++i) {
    TNavNode& n = g.Nodes[static_cast<std::size_t>(i)];
    const auto self = static_cast<uint16_t>(i);
    n.FirstEdge = static_cast<uint32_t>(g.EdgeCount);
    n.EdgeCount = 0;
    auto offer = [&](TNavScript script, bool mustBeSure) {
      int ticks = 0;
      const uint16_t to = MoveEnd(W, g, n, 0, script, ticks);
      if (to == NoNavNode || to == self) return;
      if (mustBeSure && !SureFromAround(W, g, n, self, script, to)) return;
      OfferEdge(g, n, self, to, ticks, script);
    };
    for (const bool right : {false, true}) {
      offer(TNavScript::Make(TNavKind::Walk, right), false);
      offer(TNavScript::Make(TNavKind::StepOff, right), true);
      for (const uint8_t steer : JumpSteers) {
        if (steer == 0 && right) continue;
        offer(TNavScript::Make(TNavKind::Jump, right, steer), true);
      }
    }
  }
}

}  // namespace

bool OnFloor(TWorld& W, const TSoldier& s) {
  TSoldier probe;
  probe.Health = 1;
  probe.X = s.X;
  probe.Y = s.Y;
  MoveSoldier(W, probe, 0, 1);
  return probe.Y == s.Y;
}

bool StandsStill(const TSoldier& s) {
  return !s.State.Falling && !s.State.Jumping && s.FallSpeed == 0 && s.JumpTime == 0;
}

uint16_t NavNodeAt(const TNavGraph& g, int32_t x, int32_t y) {
  return g.At(PixelToTile(int64_t{x} + 8), PixelToTile(int64_t{y} + FeetBelow));
}

int PlayNavMove(TWorld& W, int32_t x, int32_t y, TNavScript script, TSoldier& end) {
  TSoldier& s = end;
  s = TSoldier{};
  s.Active = true;
  s.Health = 100;
  s.Dead = false;
  s.X = x;
  s.Y = y;
  s.Facing = script.Right() ? 1 : 0;
  const int dir = script.Right() ? +1 : -1;
  const bool jump = script.Kind() == TNavKind::Jump;
  const int col = PixelToTile(int64_t{x} + 8), row = PixelToTile(int64_t{y} + FeetBelow);
  bool airborne = false;
  for (int t = 0; t <= NavMaxMoveTicks; ++t) {
    if (t > 0) {
      // The next tick's world steps, as the tick runs them before the bots think.
      GravityStep(W, s);
      JumpStep(W, s);
      if (s.Health <= 0) return 0;
      const bool still = StandsStill(s) && OnFloor(W, s);
      if (!still) airborne = true;
      if (still && (jump || airborne)) return t;
      if (still && (PixelToTile(int64_t{s.X} + 8) != col || PixelToTile(int64_t{s.Y} + FeetBelow) != row))
        return t;
    }
    // The think of tick t: walking first, then the jump, as player control has them.
    if (script.Walks(t, airborne)) {
      const int32_t before = s.X;
      WalkSoldier(W, s, dir);
      // Walking into a wall on the ground goes nowhere.
      if (!jump && !airborne && s.X == before) return 0;
    }
    if (t == 0 && jump) {
      if (!StandsOnWall(W, s)) return 0;  // a jump needs a floor under a foot, as the player's does
      s.JumpTime = JumpTicks;
      s.State.Jumping = true;
    }
    if (s.Health <= 0) return 0;
  }
  return 0;
}

void BuildNavGraph(TWorld& W) {
  TNavGraph& g = W.Nav;
  Clear(g);
  FindPlaces(W, g);
  FindMoves(W, g);
  g.Walls = W.Map.WallBits;
  g.Built = true;
}

void PrepareBotNavigation(TWorld& W) {
  for (int n = 1; n <= SoldierCount; ++n) {
    const TSoldier& s = W.Soldiers[n];
    if (s.Active && !W.HeldByPlayer[n] && s.Skill > LowestSkill) return EnsureNavGraph(W);
  }
}

void EnsureNavGraph(TWorld& W) {
  if (!W.Nav.Built || !(W.Nav.Walls == W.Map.WallBits)) BuildNavGraph(W);
}

uint16_t NavRouteBack(const TNavGraph& g, uint16_t node, uint32_t& edge) {
  if (node >= g.NodeCount || g.Stamp[node] < 2 * g.Search || g.Via[node] == UINT32_MAX) return NoNavNode;
  edge = g.Via[node];
  return g.ViaNode[node];
}

uint16_t NavRouteTicks(const TNavGraph& g, uint16_t node) {
  if (node >= g.NodeCount || g.Stamp[node] < 2 * g.Search) return 0xFFFF;
  return g.Dist[node];
}

namespace nav_detail {

namespace {
// A heap entry: distance above, node below, so the smallest entry is the nearest node.
uint32_t Entry(uint16_t dist, uint16_t node) { return uint32_t{dist} << 16 | node; }
}  // namespace

void Begin(TNavGraph& g, uint16_t from) {
  ++g.Search;
  if (g.Search >= UINT32_MAX / 2 - 1) {
    g.Stamp.fill(0);
    g.Search = 1;
  }
  g.HeapSize = 0;
  g.Dist[from] = 0;
  g.Via[from] = UINT32_MAX;
  g.ViaNode[from] = NoNavNode;
  g.Stamp[from] = 2 * g.Search;
  g.Heap[static_cast<std::size_t>(g.HeapSize++)] = Entry(0, from);
}

bool Pop(TNavGraph& g, uint16_t& node, uint16_t& dist) {
  auto* heap = g.Heap.data();
  while (g.HeapSize > 0) {
    std::pop_heap(heap, heap + g.HeapSize, std::greater<uint32_t>());
    const uint32_t e = heap[--g.HeapSize];
    node = static_cast<uint16_t>(e & 0xFFFF);
    dist = static_cast<uint16_t>(e >> 16);
    if (g.Stamp[node] != 2 * g.Search || g.Dist[node] != dist) continue;  // done, or a stale entry
    g.Stamp[node] = 2 * g.Search + 1;
    return true;
  }
  return false;
}

void Expand(TNavGraph& g, uint16_t node, uint16_t dist) {
  const TNavNode& n = g.Nodes[node];
  auto* heap = g.Heap.data();
  for (uint32_t i = n.FirstEdge; i < n.FirstEdge + n.EdgeCount; ++i) {
    const TNavEdge& e = g.Edges[i];
    const uint32_t d = std::min<uint32_t>(uint32_t{dist} + e.Cost, 0xFFFE);
    const bool seen = g.Stamp[e.To] >= 2 * g.Search;
    if (seen && (g.Stamp[e.To] & 1 || g.Dist[e.To] <= d)) continue;
    if (g.HeapSize >= static_cast<int>(g.Heap.size())) return;
    g.Stamp[e.To] = 2 * g.Search;
    g.Dist[e.To] = static_cast<uint16_t>(d);
    g.Via[e.To] = i;
    g.ViaNode[e.To] = node;
    heap[g.HeapSize++] = Entry(static_cast<uint16_t>(d), e.To);
    std::push_heap(heap, heap + g.HeapSize, std::greater<uint32_t>());
  }
}

}  // namespace nav_detail

}  // namespace vorlax
