// The menu screen, the console line and the map editor's overlay, and the frame's order around
// them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/present/MenuScreen.h"
#include "game/sim/MenuPages.h"
#include "present/PresentSupport.h"

namespace vorlax {
namespace {

using test::MatchWorld;
using test::Rect;
using test::Render;
using test::SameLine;
using test::TPresentAssets;

const TColor Grey{119, 119, 119, 255}, LightGrey{187, 187, 187, 255}, Red{255, 0, 0, 255},
    Cyan{0, 204, 204, 255};
// The menu's texts and frame, dark on light panels (the picture's greys stand out too little).
const TColor MenuText{52, 52, 52, 255}, MenuLine{40, 40, 40, 255};

// Settings go in before BuildMenuItems, which makes the item texts from them and from the page. A
// test that changes a map, a count or another setting afterwards must call BuildMenuItems again,
// or the old texts are drawn. Selected and Scroll can change without a rebuild.
std::unique_ptr<TWorld> MenuWorld(TMenuPage page = TMenuPage::Main, bool together = false) {
  auto W = MatchWorld();
  W->Menu.Active = true;
  W->Menu.SoldierCount = 2;
  W->Menu.SelectedMap = 1;
  W->Menu.MapCount = 3;
  W->Menu.Maps[1] = "alpha.map";
  W->Menu.Maps[2] = "bravo.map";
  W->Menu.Maps[3] = "charlie.map";
  W->Menu.Page = page;
  W->InNetGame = together;
  BuildMenuItems(*W, TTickEnv{});
  return W;
}

// Half the width is rounded down, so for an odd width of 81 the text starts at 512 - 40 = 472. The
// expected places follow the same rounding, and the width is the bold font's.
int CentredX(std::string_view text) { return 512 - test::BoldWidth(text) / 2; }

// The frames of four lines each, in drawing order, as (top-left corner, colour).
std::vector<std::pair<TPoint, TColor>> Frames(const test::TFrame& f) {
  // Takes the lines strictly four at a time, so it suits only pictures whose lines all belong to
  // frames. Any other line drawn before a frame, such as the pointer's, would shift the groups and
  // fail the check.
  std::vector<std::pair<TPoint, TColor>> out;
  const auto lines = f.Display.Of(TDrawKind::Line);
  // Writing i + 3 < size, rather than subtracting from the unsigned size, keeps the loop from
  // running when fewer than four lines were drawn. One to three lines left over at the end are
  // ignored.
  for (std::size_t i = 0; i + 3 < lines.size(); i += 4) {
    const TDrawCall &a = lines[i], &b = lines[i + 1], &c = lines[i + 2], &d = lines[i + 3];
    // The order expected is top edge and left edge, both from the top-left corner, then bottom
    // edge and right edge, both from the bottom-right corner. For a frame from (412, 361) to (612,
    // 381), c runs from (612, 381) to (412, 381) and d from (612, 381) to (612, 361).
    const bool frame = a.A == b.A && c.A == d.A && a.B.Y == a.A.Y && b.B.X == b.A.X &&
                       c.B == TPoint{a.A.X, c.A.Y} && d.B == TPoint{c.A.X, a.A.Y};
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. The
    // group is still added to the result, so the caller's count goes on.
    EXPECT_TRUE(frame) << "lines " << i << ".." << i + 3 << " are no frame";
    out.push_back({a.A, a.ColorA});
  }
  return out;
}

TEST(MenuScreen, MainPageItemsScrollUnderTheFixedFrame) {
  struct Case {
    int32_t Selected;
    // Item k stands at y = 364 + 20 * (k - Scroll). With item 2 selected, "New Game" (item 1) is
    // at 364 - 20 = 344 and "Exit" (item 5) at 364 + 60 = 424.
    int NewGameY, ExitY;
  };
  // "New Game", "Play Together", "Replays", "Options", "Exit".
  for (const Case& c : {Case{1, 364, 444}, Case{2, 344, 424}, Case{5, 284, 364}}) {
    auto W = MenuWorld();
    W->Menu.Selected = W->Menu.Scroll = c.Selected;
    auto f = Render(*W);
    const TDrawCall* ng = f->Display.FindText("New Game");
    const TDrawCall* ex = f->Display.FindText("Exit");
    ASSERT_NE(ng, nullptr);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ng->Y, c.NewGameY);
    EXPECT_EQ(ex->Y, c.ExitY);
    EXPECT_EQ(ng->X, CentredX("New Game"));
    EXPECT_EQ(ex->X, CentredX("Exit"));
    EXPECT_EQ(ng->Font, &TPresentAssets::Get().Bold);
    EXPECT_EQ(ng->ColorA, MenuText);
    const auto frames = Frames(*f);
    ASSERT_EQ(frames.size(), 1u) << "only the selected item is framed";
    // The frame is 200 pixels wide round x = 512 and starts 3 pixels above the item's text at y =
    // 364. It is the same for all three cases, since the list moves and the frame does not.
    EXPECT_EQ(frames[0].first, (TPoint{412, 361}));
    EXPECT_EQ(frames[0].second, MenuLine);
    const auto lines = f->Display.Of(TDrawKind::Line);
    // The third line is the bottom edge, drawn from right to left. It fixes the size, 200 by 20,
    // which the corner alone does not.
    EXPECT_TRUE(SameLine(lines[2], {612, 381}, {412, 381}));
  }
}

TEST(MenuScreen, AGamePlayedTogetherOffersResumeOptionsAndLeave) {
  auto W = MenuWorld(TMenuPage::Main, true);
  auto f = Render(*W);
  const char* items[] = {"Resume Game", "Options", "Leave Game"};
  for (int i = 0; i < 3; ++i) {
    const TDrawCall* item = f->Display.FindText(items[i]);
    ASSERT_NE(item, nullptr) << items[i];
    EXPECT_EQ(item->X, CentredX(items[i]));
    // The first item is selected and stands at 364, with the others below it at 384 and 404.
    EXPECT_EQ(item->Y, 364 + 20 * i);
  }
  EXPECT_EQ(f->Display.FindText("Exit"), nullptr);
  EXPECT_EQ(f->Display.FindText("New Game"), nullptr);
}

TEST(MenuScreen, BackgroundTitleAndNothingOfTheWorld) {
  auto W = MenuWorld();
  // A wall with a picture and a running notice would both show in a match, so their absence below
  // comes from the menu and not from an empty world.
  SetWall(W->Map, 1, 1, true);
  W->Map.Tiles[1][1].Image = 9;
  W->Notice = {50, "notice"};
  auto f = Render(*W);
  const auto maps = f->Display.Of(TDrawKind::TextureMap);
  ASSERT_EQ(maps.size(), 1u);  // only the background: no walls, soldiers or status bars
  EXPECT_EQ(maps[0].ImageIndex, 56);
  // The picture fills the screen's width and reaches its bottom edge, 131 + 637 = 768. The strip
  // above it is left to the message log.
  EXPECT_EQ(maps[0].Quad, Rect(0, 131, 1024, 637));
  EXPECT_EQ(maps[0].Blend, 0);
  const TDrawCall* title = f->Display.FindText(TitleLine);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(TitleLine.starts_with("Vorlax v1.0   Programming & Gfx : "));
  EXPECT_EQ(title->Y, 748);
  EXPECT_EQ(title->X, CentredX(TitleLine));
  EXPECT_EQ(title->ColorA, MenuText);
  EXPECT_EQ(f->Display.FindText("notice"), nullptr);
  EXPECT_EQ(f->Display.FindText(":: Player ::"), nullptr);
  EXPECT_NE(f->Display.FindText("line 6"), nullptr);  // the log shows over the menu
  EXPECT_NE(f->Display.FindText("60 fps"), nullptr);
}

TEST(MenuScreen, TheNewGamePageListsItsSettingsAndFramesTheSelectedOneWithArrows) {
  auto W = MenuWorld(TMenuPage::NewGame);
  W->Menu.SelectedMap = 2;
  W->Menu.SoldierCount = 5;
  W->Menu.Selected = W->Menu.Scroll = 6;
  // MenuWorld has already built the items for map 1 and two soldiers, so without this second build
  // the page would still show those.
  BuildMenuItems(*W, TTickEnv{});
  auto f = Render(*W);
  const char* items[] = {"Map: bravo.map", "Mode: Deathmatch",  "Friendly fire: off", "Frag limit: none",
                         "Time limit: none", "Soldiers: 5", "Bots: 3", "Start Game"};
  // Item 6 is selected and stands at 364. Item 1 is five rows higher at 264, and item 8 two rows
  // lower at 404.
  const int ys[] = {264, 284, 304, 324, 344, 364, 384, 404};
  for (int i = 0; i < 8; ++i) {
    const TDrawCall* t = f->Display.FindText(items[i]);
    ASSERT_NE(t, nullptr) << items[i];
    EXPECT_EQ(t->Y, ys[i]);
    EXPECT_EQ(t->X, CentredX(items[i]));
  }
  // The selected setting shows the arrows that change it, left and right of its text.
  const TDrawCall* left = f->Display.FindText("<");
  const TDrawCall* right = f->Display.FindText(">");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->Y, 364);
  EXPECT_LT(left->X, CentredX("Soldiers: 5"));
  EXPECT_GT(right->X, CentredX("Soldiers: 5") + test::BoldWidth("Soldiers: 5"));
  EXPECT_EQ(Frames(*f).size(), 1u);
  // "Start Game" is no setting: framed, without arrows.
  W->Menu.Selected = W->Menu.Scroll = 8;
  // Moving the selection changes no item text, so there is no rebuild. The result goes into a new
  // variable because left and right still point into the draw calls held by f.
  auto g = Render(*W);
  EXPECT_EQ(g->Display.FindText("<"), nullptr);
  EXPECT_EQ(Frames(*g).size(), 1u);
}

// With no map at all the list keeps one empty entry; the map setting says there is none, and
// only then.
TEST(MenuScreen, TheNewGamePageSaysWhenThereIsNoMap) {
  auto W = MenuWorld(TMenuPage::NewGame);
  EXPECT_EQ(Render(*W)->Display.FindText(std::string("Map: ") + NoMapsValue), nullptr);
  W->Menu.MapCount = 1;
  // All three names are cleared, so no name is left over from MenuWorld beyond the shortened
  // count.
  for (int k = 1; k <= 3; ++k) W->Menu.Maps[k] = "";
  BuildMenuItems(*W, TTickEnv{});
  EXPECT_NE(Render(*W)->Display.FindText(std::string("Map: ") + NoMapsValue), nullptr);
}

TEST(MenuScreen, AnItemWiderThanTheFrameWidensItAndAPointedItemIsFramedWhereItIs) {
  auto W = MenuWorld();
  // Written straight into the built list, whose items count from 1. A call to BuildMenuItems after
  // this would replace the long text.
  W->Menu.Items[2] = "A rather long item that does not fit two hundred pixels";
  W->Menu.Selected = 2;  // selected by the pointer: the list has not scrolled
  W->Menu.Scroll = 1;
  auto f = Render(*W);
  const auto frames = Frames(*f);
  ASSERT_EQ(frames.size(), 1u);
  const int width = test::BoldWidth(W->Menu.Items[2].View());
  EXPECT_LT(frames[0].first.X, 512 - width / 2);
  // Scroll alone places the list: with Scroll at 1, item 2 stands at 364 + 20 = 384, and the frame
  // starts 3 pixels above it. Had Selected placed it, the frame would be at 361, as on the pages
  // where the two are equal.
  EXPECT_EQ(frames[0].first.Y, 381) << "round the item at y = 384";
}

TEST(MenuScreen, ItemsAboveTheBackgroundAreLeftOutAndThePageLineAndPointerShow) {
  auto W = MenuWorld();
  // The list is filled by hand to get one long enough to run past the top of the background at y =
  // 131.
  W->Menu.ItemCount = 40;
  for (int k = 1; k <= 40; ++k) W->Menu.Items[k] = "item " + std::to_string(k);
  W->Menu.Selected = W->Menu.Scroll = 30;
  W->Menu.Message = "Fire: Space moved from Jump";
  W->Menu.PointerShown = true;
  W->Menu.PointerX = 100, W->Menu.PointerY = 200;
  auto f = Render(*W);
  ASSERT_NE(f->Display.FindText("item 30"), nullptr);
  EXPECT_EQ(f->Display.FindText("item 30")->Y, 364);
  EXPECT_NE(f->Display.FindText("item 19"), nullptr);  // at y = 144
  EXPECT_EQ(f->Display.FindText("item 18"), nullptr);  // at y = 124: over the message log
  const TDrawCall* message = f->Display.FindText("Fire: Space moved from Jump");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Y, 700);
  EXPECT_EQ(message->ColorA, MenuText);
  bool pointer = false;
  // The pointer is recognised by a line that starts exactly at its position. The selected item's
  // frame lies round y = 364, so none of its lines can be mistaken for it.
  for (const TDrawCall& l : f->Display.Of(TDrawKind::Line)) pointer = pointer || l.A == TPoint{100, 200};
  EXPECT_TRUE(pointer);
}

// Every page draws its items, centred, 20 pixels apart round the selected one at y = 364, and
// frames that one alone.
TEST(MenuScreen, EveryPageDrawsItsItemsRoundTheFrame) {
  // The pages are walked by number up to Screen, so a page placed after Screen in TMenuPage would
  // not be tested here.
  for (int p = 0; p <= static_cast<int>(TMenuPage::Screen); ++p) {
    const TMenuPage page = static_cast<TMenuPage>(p);
    SCOPED_TRACE(std::string(MenuPageName(page)));
    auto W = MenuWorld(page);
    if (W->Menu.ItemCount == 0) continue;  // the Screen page without a display, Join with nothing
    // With the last item selected, every other item stands above the frame, which brings long
    // pages up to the top limit.
    W->Menu.Selected = W->Menu.Scroll = W->Menu.ItemCount;
    auto f = Render(*W);
    for (int k = 1; k <= W->Menu.ItemCount; ++k) {
      const std::string text = W->Menu.Items[k].Str();
      const TDrawCall* t = f->Display.FindText(text);
      const int y = 364 - 20 * (W->Menu.ItemCount - k);
      // Rows this high are left out of the drawing, as the test above shows: y = 144 is drawn and
      // y = 124 is not. On a page of 13 items the first would be at 364 - 240 = 124 and is
      // skipped.
      if (y < 135) continue;
      ASSERT_NE(t, nullptr) << text;
      EXPECT_EQ(t->Y, y) << text;
      EXPECT_EQ(t->X, CentredX(text)) << text;
    }
    EXPECT_EQ(Frames(*f).size(), 1u);
  }
}

TEST(ConsoleLine, BelowTheLogInEveryMode) {
  for (bool menu : {false, true}) {
    auto W = menu ? MenuWorld() : MatchWorld();
    W->Console.Open = true;
    W->Console.Line = "map default.map 4";
    auto f = Render(*W);
    // The line is drawn between a ">> " prompt and a closing "_", so the expected text is longer
    // than Console.Line.
    const TDrawCall* t = f->Display.FindText(">> map default.map 4_");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->X, 10);
    EXPECT_EQ(t->Y, 8 + 15 * 20) << "under the open console's twenty lines";
    EXPECT_EQ(t->Font, &TPresentAssets::Get().Regular);
    // After the log, before the frame counter.
    EXPECT_GT(f->Display.IndexOfText(t->Text), f->Display.IndexOfText("line 6"));
    EXPECT_LT(f->Display.IndexOfText(t->Text), f->Display.IndexOfText("60 fps"));
  }
  auto W = MatchWorld();
  W->Console.Line = "typed";
  // The typed line stays in the world while the console is closed. Only Open decides whether it is
  // drawn.
  EXPECT_EQ(Render(*W)->Display.FindText(">> typed_"), nullptr);  // closed
}

// The own soldier is dead, so the status block draws no bars, icons or soldier among the editor's
// pictures. The camera at (-512, -384) puts the world's origin in the middle of the screen, at
// (512, 384).
std::unique_ptr<TWorld> EditorWorld() {
  auto W = MatchWorld();
  W->Soldiers[1].Dead = true;
  W->Editor.Active = true;
  W->Editor.Tile = 3;
  W->Editor.Weapon = 1;
  W->Editor.PowerUp = 1;
  W->CameraX = -512;
  W->CameraY = -384;
  return W;
}

TEST(EditorOverlay, ModeLinesBoldForTheCurrentMode) {
  TPresentAssets& a = TPresentAssets::Get();
  struct Case {
    uint8_t Mode;
    const char* Lines[4];
  };
  // The current mode's line gets ": " and the name of what is chosen, while the other three end
  // without a colon. Mode 9 matches no line, so all four stay plain.
  const Case cases[] = {
      {0, {"Vlozit policko mapy: ", "Vlozit respawn point", "Vlozit zbran", "Vlozit power up"}},
      {1, {"Vlozit policko mapy", "Vlozit respawn point: ", "Vlozit zbran", "Vlozit power up"}},
      {2, {"Vlozit policko mapy", "Vlozit respawn point", "Vlozit zbran: Glock 18", "Vlozit power up"}},
      {3, {"Vlozit policko mapy", "Vlozit respawn point", "Vlozit zbran", "Vlozit power up: "}},
      {9, {"Vlozit policko mapy", "Vlozit respawn point", "Vlozit zbran", "Vlozit power up"}},
  };
  for (const Case& c : cases) {
    auto W = EditorWorld();
    W->Editor.Mode = c.Mode;
    auto f = Render(*W);
    for (int i = 0; i < 4; ++i) {
      const TDrawCall* t = f->Display.FindText(c.Lines[i]);
      ASSERT_NE(t, nullptr) << c.Lines[i];
      EXPECT_EQ(t->X, 850);
      EXPECT_EQ(t->Y, 698 + 15 * i);
      EXPECT_EQ(t->Font, i == c.Mode ? &a.Bold : &a.Regular) << c.Lines[i];
    }
    // The chosen wall tile is shown only in wall mode.
    std::size_t previews = 0;
    // A draw counts as the preview only when both its picture and its 16 by 16 place at (990, 698)
    // match.
    for (const TDrawCall& d : f->Display.ImageDraws(11)) previews += d.Quad == Rect(990, 698, 16, 16);
    EXPECT_EQ(previews, c.Mode == 0 ? 1u : 0u) << int(c.Mode);
  }
  // Mode lines come after the score table and before the notice.
  auto W = EditorWorld();
  W->Notice = {5, "note"};
  auto f = Render(*W);
  EXPECT_LT(f->Display.IndexOfText("Player"), f->Display.IndexOfText("Vlozit policko mapy: "));
  EXPECT_LT(f->Display.IndexOfText("Vlozit power up"), f->Display.IndexOfText("note"));
}

TEST(EditorOverlay, WeaponRowOrTileOutsideTheTablesShowNoName) {
  auto W = EditorWorld();
  W->Editor.Mode = 2;
  W->Editor.Weapon = 40;
  // The largest int32_t value, which tries the tile's range check at its extreme.
  W->Editor.Tile = 2147483647;
  EXPECT_NE(Render(*W)->Display.FindText("Vlozit zbran: "), nullptr);
  // The tile preview names no image: nothing is drawn in its place, and the frame goes on.
  W->Editor.Mode = 0;
  auto f = Render(*W);
  // The search goes by place and not by picture, because for such a tile there is no picture
  // number to look for.
  for (const TDrawCall& d : f->Display.Of(TDrawKind::TextureMap))
    EXPECT_NE(d.Quad.P[0], (TPoint{990, 698})) << "image " << d.ImageIndex;
  EXPECT_NE(f->Display.FindText("Vlozit policko mapy: "), nullptr);
  EXPECT_NE(f->Display.FindText("Vlozit power up"), nullptr);
}

TEST(EditorOverlay, GridBeforeWallsAndMarkersAfterPowerUps) {
  auto W = EditorWorld();
  // With the camera at the origin, world and screen coordinates are the same, so the expected
  // numbers below can be read straight from the map.
  W->CameraX = 0;
  W->CameraY = 0;
  SetWall(W->Map, 2, 2, true);
  W->Map.Tiles[2][2].Image = 9;
  W->Map.Tiles[3][3].PowerUpSpawn = true;
  W->Map.RespawnPoints[1] = {true, 5, 7};
  W->Map.RespawnPoints[2] = {false, 9, 9};  // removed: not marked
  // Entry 64 is in use behind the unused entry 2, so a gap must not end the drawing of the
  // markers.
  W->Map.RespawnPoints[64] = {true, 1, 1};
  auto f = Render(*W);
  const auto calls = f->Calls();
  std::vector<TDrawCall> grid, pixels;
  int lastGrid = -1, firstWall = -1, lastPowerUp = -1, firstPixel = -1;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const TDrawCall& c = calls[i];
    if (c.Kind == TDrawKind::Line && c.ColorA == TColor{183, 210, 255, 255}) {
      grid.push_back(c);
      lastGrid = static_cast<int>(i);
    }
    // Keeps the first wall drawn, while lastGrid keeps the last grid line, so comparing the two
    // covers every pair. If no wall were drawn, firstWall would stay -1 and the comparison would
    // fail.
    if (c.Kind == TDrawKind::TextureMap && c.ImageIndex == 9 && firstWall < 0)
      firstWall = static_cast<int>(i);
    if (c.Kind == TDrawKind::TextureMap && c.ImageIndex == 38) lastPowerUp = static_cast<int>(i);
    if (c.Kind == TDrawKind::Pixel) {
      pixels.push_back(c);
      if (firstPixel < 0) firstPixel = static_cast<int>(i);
    }
  }
  // The border's top and left edges, then the grid lines that reach the screen: x = 0..1024 and
  // y = 0..768 (the last ones just off its edge are kept, culling being conservative).
  ASSERT_EQ(grid.size(), 2u + 65u + 49u);
  EXPECT_TRUE(SameLine(grid[2], {0, 0}, {0, 1536}));
  EXPECT_TRUE(SameLine(grid[3], {16, 0}, {16, 1536}));
  EXPECT_TRUE(SameLine(grid[2 + 65], {0, 0}, {2048, 0}));
  EXPECT_TRUE(SameLine(grid[2 + 65 + 48], {0, 768}, {2048, 768}));
  EXPECT_LT(lastGrid, firstWall);
  EXPECT_LT(lastPowerUp, firstPixel);
  // Each marker is a block of 2 by 2 pixels at its tile's top-left corner, drawn row by row. Tiles
  // count from 1, so (5, 7) gives x = (5 - 1) * 16 = 64 and y = (7 - 1) * 16 = 96, and (1, 1)
  // gives (0, 0).
  const std::vector<TPoint> expected = {{64, 96}, {65, 96}, {64, 97}, {65, 97},
                                        {0, 0},   {1, 0},   {0, 1},   {1, 1}};
  ASSERT_EQ(pixels.size(), expected.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    EXPECT_EQ(pixels[i].A, expected[i]);
    EXPECT_EQ(pixels[i].ColorA, Red);
  }
}

TEST(EditorOverlay, CursorCrossAtTheVeryEndEvenOverTheMenu) {
  for (bool menu : {false, true}) {
    auto W = EditorWorld();
    W->Menu.Active = menu;
    W->MouseX = 0;
    W->MouseY = 0;
    auto f = Render(*W);
    const auto calls = f->Calls();
    // Guards the index n - 4 below, which would wrap round in a shorter list because the size is
    // unsigned.
    ASSERT_GE(calls.size(), 4u);
    const std::size_t n = calls.size();
    EXPECT_EQ(calls[n - 1].Kind, TDrawKind::Present);
    EXPECT_EQ(calls[n - 2].Kind, TDrawKind::EndScene);
    // The mouse at world (0, 0) is on screen at 0 + 512 and 0 + 384. The cross reaches from 3
    // pixels before that point to 2 after it on both axes.
    EXPECT_TRUE(SameLine(calls[n - 4], {509, 384}, {514, 384}));
    EXPECT_TRUE(SameLine(calls[n - 3], {512, 381}, {512, 386}));
    EXPECT_EQ(calls[n - 3].ColorA, Cyan);
    EXPECT_EQ(calls[n - 3].ColorB, Cyan);
  }
}

TEST(Frame, ClearBeginAndTheFixedEnd) {
  auto W = MatchWorld();
  auto f = Render(*W);
  const auto calls = f->Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].Kind, TDrawKind::Clear);
  EXPECT_EQ(calls[0].ColorA, (TColor{223, 234, 255, 255}));
  EXPECT_EQ(calls[1].Kind, TDrawKind::BeginScene);
  const std::size_t n = calls.size();
  // With the editor off no cursor cross is drawn, so the frame counter is the last thing before
  // EndScene and Present.
  EXPECT_EQ(calls[n - 3].Kind, TDrawKind::Text);
  EXPECT_EQ(calls[n - 3].Text, "60 fps");
  EXPECT_EQ(calls[n - 1].Kind, TDrawKind::Present);
  // The log follows the heads-up display.
  EXPECT_LT(f->Display.IndexOfText("Time to respawn: 0.0 sec."), f->Display.IndexOfText("line 1"));
}

}  // namespace
}  // namespace vorlax
