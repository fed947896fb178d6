// Making the bots' navigation graph from a map's walls, and finding routes through it. Every move
// in the graph is measured by playing it with the movement code itself (MoveSoldier, gravity,
// jumps) on a soldier that is no part of the match, so a move in the graph is one a soldier
// really makes.
#pragma once

#include <cstdint>

#include "game/world/NavGraph.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Makes W.Nav from W.Map's walls when they are not the walls it was made from (a map loaded, the
// editor's changes, a match decoded or restored with other walls). Allocates nothing.
void EnsureNavGraph(TWorld& W);
// EnsureNavGraph when a bot above level 1 takes part (an active soldier no person plays): what a
// map loaded, the editor closed or a match decoded calls, so the graph is ready before the first
// think that needs it.
void PrepareBotNavigation(TWorld& W);
// Makes W.Nav from W.Map's walls now.
void BuildNavGraph(TWorld& W);

// The place (node) a soldier standing at (x, y) is in: the column of its middle, the row under
// its feet; NoNavNode where the graph has none.
uint16_t NavNodeAt(const TNavGraph& g, int32_t x, int32_t y);
// Whether a soldier with this movement state stands on the ground (no fall or jump under way).
// At the top of a jump this holds for one tick in the air too (gravity takes over a tick after the
// jump ends): OnFloor tells the two apart.
bool StandsStill(const TSoldier& s);
// Whether a step down from where the soldier is would be refused: a floor is under its feet.
bool OnFloor(TWorld& W, const TSoldier& s);

// Plays `script` from a soldier standing at (x, y) until it stands again, tick by tick as the
// world would: the think (walk, jump) and then the next tick's gravity and jump. Returns the
// ticks it took, or 0 when it never stands again within NavMaxMoveTicks or leaves the world;
// `end` is the soldier as it ends.
int PlayNavMove(TWorld& W, int32_t x, int32_t y, TNavScript script, TSoldier& end);

// A route search from node `from` over at most `maxNodes` nodes, cheapest first. `goal(node)`
// gives a node's extra cost as a goal (0 or more), or a negative number when it is none; the
// search returns the goal whose ticks plus extra cost are lowest, NoNavNode when none is found.
// The route is then read back with NavRouteStep.
template <class Goal>
uint16_t NavSearch(TNavGraph& g, uint16_t from, int maxNodes, Goal goal);
// The node before `node` on the route the last search found (NoNavNode at its start), and the
// edge it came by.
uint16_t NavRouteBack(const TNavGraph& g, uint16_t node, uint32_t& edge);
// The ticks the last search found to `node` (0xFFFF when it did not reach it).
uint16_t NavRouteTicks(const TNavGraph& g, uint16_t node);

// ---- the search itself, here for its goal's sake ----

namespace nav_detail {
void Begin(TNavGraph& g, uint16_t from);
// Pops the cheapest node not yet expanded; false when none is left.
bool Pop(TNavGraph& g, uint16_t& node, uint16_t& dist);
void Expand(TNavGraph& g, uint16_t node, uint16_t dist);
}  // namespace nav_detail

template <class Goal>
uint16_t NavSearch(TNavGraph& g, uint16_t from, int maxNodes, Goal goal) {
  if (from >= g.NodeCount) return NoNavNode;
  nav_detail::Begin(g, from);
  uint16_t best = NoNavNode;
  int64_t bestScore = INT64_MAX;
  uint16_t node, dist;
  g.Farthest = NoNavNode;
  for (int expanded = 0; expanded < maxNodes && nav_detail::Pop(g, node, dist); ++expanded) {
    g.Farthest = node;
    if (dist >= bestScore) break;  // nothing farther can score better
    const int extra = goal(node);
    if (extra >= 0 && int64_t{dist} + extra < bestScore) {
      bestScore = int64_t{dist} + extra;
      best = node;
    }
    nav_detail::Expand(g, node, dist);
  }
  return best;
}

}  // namespace vorlax
