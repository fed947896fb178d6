#include "game/present/MenuScreen.h"

#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

constexpr int ImageMenuBackground = 56;

// The selection frames: the fixed one around y = 364 in the middle, and the two side columns of
// the new-game page.
constexpr int FrameTop = 361, FrameBottom = 381;

}  // namespace

void DrawMenuScreen(const TWorld& W, TPainter& p, const BitmapFont& bold) {
  const TMenu& M = W.Menu;
  DrawPattern(p, ImageMenuBackground, 0, 131, 0, BlendOpaque);
  DrawTextCentred(p.Draw, bold, TitleLine, 748, ColorCreditsGrey);

  if (M.InNewGame == 0) {
    DrawTextCentred(p.Draw, bold, "New Game", 384 - 20 * int64_t{M.Item}, ColorGrey);
    DrawTextCentred(p.Draw, bold, W.InNetGame ? "Leave Game" : "Exit", 384 - 20 * (int64_t{M.Item} - 1), ColorGrey);
    DrawFrameRect(p.Draw, 412, FrameTop, 612, FrameBottom, ColorGrey);
  } else if (M.InNewGame == 1) {
    // Every name of the list is placed; the ones off screen are skipped by the text draw.
    const int32_t count = M.MapCount < MapNameCount ? M.MapCount : MapNameCount;
    for (int32_t k = 1; k <= count; ++k)
      DrawTextCentred(p.Draw, bold, M.Maps[k].View(), 384 - 20 * (int64_t{M.SelectedMap} - (k - 1)),
                      ColorGrey);
    // An empty list keeps its one empty entry, which starts nothing: the page says why.
    if (count == 1 && M.Maps[1].empty()) DrawTextCentred(p.Draw, bold, NoMapsLine, 364, ColorGrey);

    TTextBuffer<32> soldiers;
    soldiers << "Soldiers Count: " << int64_t{M.SoldierCount};
    p.Draw.TextOut(bold, soldiers.View(), 200, 364, ColorGrey);
    p.Draw.TextOut(bold, "Start Game", 824, 364, ColorGrey);

    DrawFrameRect(p.Draw, 412, FrameTop, 612, FrameBottom, ColorLightGrey);
    switch (M.Row) {
      case 1:
        DrawFrameRect(p.Draw, 140, FrameTop, 340, FrameBottom, ColorGrey);
        break;
      case 2:
        DrawFrameRect(p.Draw, 412, FrameTop, 612, FrameBottom, ColorGrey);
        break;
      case 3:
        DrawFrameRect(p.Draw, 744, FrameTop, 954, FrameBottom, ColorGrey);
        break;
      default:
        break;  // no column is active
    }
  }
  // Any other page number draws neither page.
}

}  // namespace vorlax
