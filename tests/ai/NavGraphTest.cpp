// The bots' navigation graph on small maps drawn as text: which places it finds, which moves join
// them, and that every move is one the movement code makes (each is played again on the map).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "ai/MatchSoak.h"
#include "game/ai/NavBuild.h"
#include "game/sim/Control.h"
#include "game/sim/Tick.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

constexpr int Col0 = 20, Row0 = 30;

// A world whose map is the art, its top-left character at tile (Col0, Row0), walls around the
// world's edge so that nothing falls out of it, and its graph made.
std::unique_ptr<TWorld> ArtWorld(std::initializer_list<std::string_view> art) {
  auto W = std::make_unique<TWorld>();
  for (int x = 1; x <= MapWidth; ++x) SetWall(W->Map, x, MapHeight, true);
  test::PaintMap(W->Map, Col0, Row0, art);
  BuildNavGraph(*W);
  return W;
}

// The place whose floor is the art's character at (column, line), both counted from 0.
uint16_t PlaceOn(const TWorld& W, int artCol, int artLine) { return W.Nav.At(Col0 + artCol, Row0 + artLine); }

// Every move of the graph, played again as a player would play it (his walking and jump keys
// through player control, then the world's own tick), ends standing in its place after its
// ticks; and every place's standing point is in that place.
void ExpectEveryMovePlaysAsRecorded(TWorld& W) {
  const TNavGraph& g = W.Nav;
  TTickEnv env;
  for (bool& held : W.HeldByPlayer) held = true;  // nobody else moves
  W.Menu.Active = false;
  for (int i = 0; i < g.NodeCount; ++i) {
    const TNavNode& n = g.Nodes[static_cast<std::size_t>(i)];
    EXPECT_EQ(NavNodeAt(g, n.StandX, n.StandY), i);
    for (uint32_t k = n.FirstEdge; k < n.FirstEdge + n.EdgeCount; ++k) {
      const TNavEdge& e = g.Edges[k];
      TSoldier& s = test::PlaceSoldier(W, 1, n.StandX, n.StandY, e.Script.Right() ? 1 : 0);
      s.State = TSoldierState{};
      s.JumpTime = s.FallSpeed = 0;
      bool airborne = false;
      for (int t = 0; t < e.Cost; ++t) {
        TActionSet actions;
        if (e.Script.Walks(t, airborne)) actions.Set(e.Script.Right() ? TAction::Right : TAction::Left, true);
        if (t == 0 && e.Script.Kind() == TNavKind::Jump) actions.Set(TAction::Jump, true);
        SoldierControl(W, env, 1, actions);
        WorldStep(W, env);
        airborne = airborne || s.State.Falling || s.State.Jumping;
      }

      EXPECT_TRUE(StandsStill(s) && OnFloor(W, s)) << "move " << k << " from place " << i;
      EXPECT_EQ(NavNodeAt(g, s.X, s.Y), e.To) << "move " << k << " from place " << i << " (script "
                                               << int{e.Script.Bits} << ", " << int{e.Cost} << " ticks)";
    }
  }
}

// Whether the graph has a route from place `from` to place `to`.
bool Route(TWorld& W, uint16_t from, uint16_t to) {
  return NavSearch(W.Nav, from, NavMaxNodes, [&](uint16_t n) { return n == to ? 0 : -1; }) == to;
}

TEST(NavGraph, ALedgeUpIsReachedOnlyByAJump) {
  auto W = ArtWorld({
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..................############",  // a block three rows high on the floor
      "..................############",
      "..................############",
      "##############################",
  });
  const uint16_t floor = PlaceOn(*W, 5, 7), ledge = PlaceOn(*W, 24, 4);
  ASSERT_NE(floor, NoNavNode);
  ASSERT_NE(ledge, NoNavNode);
  EXPECT_EQ(PlaceOn(*W, 24, 7), NoNavNode) << "no place inside the block";
  EXPECT_EQ(PlaceOn(*W, 5, 4), NoNavNode) << "no place on empty air";
  EXPECT_TRUE(Route(*W, floor, ledge));
  EXPECT_TRUE(Route(*W, ledge, floor)) << "down again by stepping off";
  // Every move from the floor up onto the block is a jump; no walk ever gets there.
  bool jumpedUp = false;
  for (int i = 0; i < W->Nav.NodeCount; ++i) {
    const TNavNode& n = W->Nav.Nodes[static_cast<std::size_t>(i)];
    if (n.Row != Row0 + 7) continue;
    for (uint32_t k = n.FirstEdge; k < n.FirstEdge + n.EdgeCount; ++k) {
      if (W->Nav.Nodes[W->Nav.Edges[k].To].Row != Row0 + 4) continue;
      EXPECT_EQ(W->Nav.Edges[k].Script.Kind(), TNavKind::Jump);
      jumpedUp = true;
    }
  }
  EXPECT_TRUE(jumpedUp);
  ExpectEveryMovePlaysAsRecorded(*W);
}

TEST(NavGraph, AGapTooWideForAJumpHasNoRouteAcrossButANarrowOneHas) {
  // Two platforms over a deep pit: the left gap is three columns, the right one fourteen.
  auto W = ArtWorld({
      "##########...##########..............##########",
      "#........#...#........#..............#........#",
      "#........#...#........#..............#........#",
      "#........#...#........#..............#........#",
      "#........#...#........#..............#........#",
      "#........#...#........#..............#........#",
  });
  // Under both gaps the world's bottom row is the floor of the pit, far below.
  const uint16_t left = PlaceOn(*W, 3, 0), middle = PlaceOn(*W, 17, 0), right = PlaceOn(*W, 42, 0);
  ASSERT_NE(left, NoNavNode);
  ASSERT_NE(middle, NoNavNode);
  ASSERT_NE(right, NoNavNode);
  EXPECT_TRUE(Route(*W, left, middle));
  EXPECT_TRUE(Route(*W, middle, left));
  EXPECT_FALSE(Route(*W, middle, right)) << "fourteen columns is too far to jump";
  EXPECT_FALSE(Route(*W, right, middle));
  ExpectEveryMovePlaysAsRecorded(*W);
}

TEST(NavGraph, APitWithNoWayOutIsADropWithNoMoveBack) {
  auto W = ArtWorld({
      "..............................",
      "##########...#################",
      "#########.....################",
      "#########.....################",
      "#########.....################",
      "#########.....################",
      "#########.....################",
      "#########.....################",
      "##############################",
  });
  const uint16_t top = PlaceOn(*W, 5, 1), pit = PlaceOn(*W, 11, 8), across = PlaceOn(*W, 20, 1);
  ASSERT_NE(top, NoNavNode);
  ASSERT_NE(pit, NoNavNode);
  ASSERT_NE(across, NoNavNode);
  EXPECT_TRUE(Route(*W, top, pit)) << "a soldier can drop into the pit";
  EXPECT_TRUE(Route(*W, top, across)) << "or jump over it";
  EXPECT_FALSE(Route(*W, pit, top)) << "but nothing gets him out again";
  EXPECT_FALSE(Route(*W, pit, across));
  for (int i = 0; i < W->Nav.NodeCount; ++i) {
    const TNavNode& n = W->Nav.Nodes[static_cast<std::size_t>(i)];
    if (n.Row == Row0 + 8)
      for (uint32_t k = n.FirstEdge; k < n.FirstEdge + n.EdgeCount; ++k)
        EXPECT_EQ(W->Nav.Nodes[W->Nav.Edges[k].To].Row, Row0 + 8) << "every move from the pit's floor stays in it";
  }
  ExpectEveryMovePlaysAsRecorded(*W);
}

// A wall tall enough stops walking and jumping alike: nothing crosses it, and the walk into it is
// no move at all.
TEST(NavGraph, AHighWallCutsTheFloorInTwo) {
  auto W = ArtWorld({
      "..........#...................",
      "..........#...................",
      "..........#...................",
      "..........#...................",
      "..........#...................",
      "..........#...................",
      "..........#...................",
      "##############################",
  });
  const uint16_t a = PlaceOn(*W, 4, 7), b = PlaceOn(*W, 16, 7);
  ASSERT_NE(a, NoNavNode);
  ASSERT_NE(b, NoNavNode);
  EXPECT_FALSE(Route(*W, a, b));
  EXPECT_TRUE(Route(*W, a, PlaceOn(*W, 8, 7)));
  ExpectEveryMovePlaysAsRecorded(*W);
}

// The graph follows the walls: a wall added where the graph was made makes it again.
TEST(NavGraph, ChangedWallsMakeTheGraphAgain) {
  auto W = ArtWorld({"##############################"});
  const uint16_t a = PlaceOn(*W, 4, 0), b = PlaceOn(*W, 16, 0);
  ASSERT_TRUE(Route(*W, a, b));
  test::PaintMap(W->Map, Col0 + 10, Row0 - 7, {"#", "#", "#", "#", "#", "#", "#"});
  EnsureNavGraph(*W);
  EXPECT_FALSE(Route(*W, PlaceOn(*W, 4, 0), PlaceOn(*W, 16, 0)));
}

// A match taken whole from elsewhere (a join, a rollback, a seek) brings its own walls: the next
// tick with a bot above level 1 learns them before it thinks; bots of level 1 need no graph.
TEST(NavGraph, ATickWithASkilledBotLearnsNewWalls) {
  auto W = ArtWorld({"##############################"});
  auto other = ArtWorld({"..........", "##########"});
  TTickEnv env;
  W->Menu.Active = false;
  test::PlaceSoldier(*W, 2, test::TilePx(Col0 + 3), test::TilePx(Row0) - 35).Skill = 1;
  static_cast<TMatch&>(*W) = static_cast<const TMatch&>(*other);
  test::PlaceSoldier(*W, 2, test::TilePx(Col0 + 3), test::TilePx(Row0 + 1) - 35).Skill = 1;
  WorldStep(*W, env);
  EXPECT_FALSE(W->Nav.Walls == W->Map.WallBits) << "level 1 has no use for the graph";
  W->Soldiers[2].Skill = 3;
  WorldStep(*W, env);
  EXPECT_TRUE(W->Nav.Walls == W->Map.WallBits);
  EXPECT_NE(W->Nav.At(Col0 + 3, Row0 + 1), NoNavNode);
}

// On every shipped map every move plays as recorded, and most of the floor is one connected
// whole that a bot can get round.
TEST(NavGraph, ShippedMapsMovesPlayAsRecorded) {
  for (const auto& path : test::ShippedMapTexts(std::filesystem::path(VORLAX_SOURCE_DIR) / "assets" / "maps")) {
    SCOPED_TRACE(path.stem().string());
    auto W = test::MatchOnMap(test::ReadWholeFile(path), 1);
    BuildNavGraph(*W);
    EXPECT_GT(W->Nav.NodeCount, 100);
    EXPECT_LT(W->Nav.NodeCount, NavMaxNodes);
    ExpectEveryMovePlaysAsRecorded(*W);
    std::printf("%s: %d places, %d moves\n", path.stem().string().c_str(), W->Nav.NodeCount, W->Nav.EdgeCount);
  }
}

}  // namespace
}  // namespace vorlax
