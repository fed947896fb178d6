// The bots' map of a map: the places a soldier can stand and the moves between them (walking,
// stepping off a ledge, jumping with some steering), each with its cost in ticks. It follows from
// the walls alone, so it is not part of the match: no digest or byte form holds it, and it is made
// again whenever the walls it was made from are not the map's walls any more (see
// game/ai/NavBuild.h). All of it lives in fixed arrays: building it and searching it allocate
// nothing.
#pragma once

#include <array>
#include <cstdint>

#include "game/world/WallBits.h"

namespace vorlax {

inline constexpr int NavMaxNodes = 4096;
inline constexpr int NavMaxEdgesPerNode = 16;
inline constexpr int NavMaxEdges = NavMaxNodes * NavMaxEdgesPerNode;
inline constexpr uint16_t NoNavNode = 0xFFFF;
// A move that takes longer than this many ticks is no move (a fall off the bottom of the world).
inline constexpr int NavMaxMoveTicks = 250;

// A move's input, one byte: what the soldier does tick by tick from standing still until it
// stands again. Bits 7-6 the kind, bit 5 the direction (set: right), bits 4-0 for a jump the
// ticks it steers from take-off (31: all the way down).
enum class TNavKind : uint8_t {
  Walk = 0,     // walk on, until standing in the next place or, off a ledge, until landing
  StepOff = 1,  // walk until the feet leave the floor, then drop straight
  Jump = 2,     // jump, steering for the first ticks
};
inline constexpr uint8_t NavSteerAlways = 31;

struct TNavScript {
  uint8_t Bits = 0;

  static TNavScript Make(TNavKind kind, bool right, uint8_t steer = 0) {
    return TNavScript{static_cast<uint8_t>(static_cast<uint8_t>(kind) << 6 | (right ? 0x20 : 0) | (steer & 0x1F))};
  }
  TNavKind Kind() const {
    const uint8_t k = Bits >> 6;
    return k > 2 ? TNavKind::Walk : static_cast<TNavKind>(k);
  }
  bool Right() const { return (Bits & 0x20) != 0; }
  uint8_t Steer() const { return Bits & 0x1F; }
  // Whether the soldier walks in tick `t` of the move (0 is the tick it starts, on the ground),
  // `airborne` saying whether it has left the floor since the start.
  bool Walks(int t, bool airborne) const {
    switch (Kind()) {
      case TNavKind::Walk: return true;
      case TNavKind::StepOff: return !airborne;
      case TNavKind::Jump: return Steer() == NavSteerAlways || t < Steer();
    }
    return false;
  }
};

struct TNavNode {
  uint8_t Col = 0, Row = 0;  // the column of the soldier's middle (X + 8) and the floor row (Y + 35)
  int32_t StandX = 0;        // where in that column a soldier stands when the moves are measured
  int32_t StandY = 0;
  uint32_t FirstEdge = 0;
  uint8_t EdgeCount = 0;
};

struct TNavEdge {
  uint16_t To = 0;
  uint8_t Cost = 0;  // ticks from standing here to standing there
  TNavScript Script;
};

struct TNavGraph {
  // Whether the graph was made, and from which walls; a map with other walls needs it again.
  bool Built = false;
  TWallBits Walls;
  int NodeCount = 0;
  int EdgeCount = 0;
  std::array<TNavNode, NavMaxNodes> Nodes{};
  std::array<TNavEdge, NavMaxEdges> Edges{};
  // The node of each place, column after column (0-based), NoNavNode where no soldier stands.
  std::array<uint16_t, MapWidth * MapHeight> NodeAt{};

  // The node at 1-based column `col`, floor row `row`; NoNavNode off the grid or where none is.
  uint16_t At(int col, int row) const {
    if (col < 1 || col > MapWidth || row < 1 || row > MapHeight) return NoNavNode;
    return NodeAt[static_cast<std::size_t>((col - 1) * MapHeight + (row - 1))];
  }

  // Scratch of the route search (game/ai/NavBuild.h), kept here so that searching allocates nothing.
  std::array<uint16_t, NavMaxNodes> Dist{};
  std::array<uint32_t, NavMaxNodes> Via{};      // the edge a node was reached by
  std::array<uint16_t, NavMaxNodes> ViaNode{};  // and the node it leaves
  std::array<uint32_t, NavMaxNodes> Stamp{};
  std::array<uint32_t, NavMaxEdges + 1> Heap{};  // distance << 16 | node
  uint32_t Search = 0;
  int HeapSize = 0;
  // The goals a bot's search looks for: a place's extra cost as a goal, while its stamp is the
  // current goal stamp.
  std::array<uint16_t, NavMaxNodes> GoalExtra{};
  std::array<uint32_t, NavMaxNodes> GoalStamp{};
  uint32_t Goals = 0;
  uint16_t Farthest = NoNavNode;  // the last place the last search took, its farthest
};

}  // namespace vorlax
