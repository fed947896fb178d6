#include "game/present/MenuScreen.h"

#include <algorithm>

#include "game/sim/Menu.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

constexpr int ImageMenuBackground = 56;
constexpr int BackgroundTop = 131;
// The frame is at least as wide as the main page's (412..612) and grows round a longer item.
constexpr int FrameMinHalfWidth = 100;
constexpr int FramePadding = 24;
// A setting's selected item shows the arrows that change it this far outside its text.
constexpr int ArrowGap = 10;
constexpr int MessageY = 700;

void DrawPointer(Display& d, int x, int y) {
  // A small arrow pointing up and to the left, its tip on the pointer.
  DrawLine(d, x, y, x, y + 12, ColorLightGrey);
  DrawLine(d, x, y, x + 8, y + 8, ColorLightGrey);
  DrawLine(d, x, y + 12, x + 3, y + 9, ColorLightGrey);
  DrawLine(d, x + 8, y + 8, x + 4, y + 8, ColorLightGrey);
}

}  // namespace

void DrawMenuScreen(const TWorld& W, TPainter& p, const BitmapFont& bold) {
  const TMenu& M = W.Menu;
  DrawPattern(p, ImageMenuBackground, 0, BackgroundTop, 0, BlendOpaque);
  DrawTextCentred(p.Draw, bold, TitleLine, 748, ColorCreditsGrey);

  // The items scroll under the fixed frame's row; those that would reach into the band above the
  // background (the message log) or below the screen are left out.
  const int32_t count = std::min<int32_t>(M.ItemCount, MenuItemCapacity);
  for (int32_t k = 1; k <= count; ++k) {
    const int64_t y = MenuItemY(M, k);
    if (y < BackgroundTop + 4 || y > ScreenHeight) continue;
    DrawTextCentred(p.Draw, bold, M.Items[k].View(), y, ColorGrey);
  }

  // The selected item alone is framed, with arrows round it when Left/Right change it.
  if (M.Selected >= 1 && M.Selected <= count) {
    const int64_t y = MenuItemY(M, M.Selected);
    if (y >= BackgroundTop + 4 && y <= ScreenHeight) {
      const int width = bold.TextWidth(M.Items[M.Selected].View());
      const int half = std::max(FrameMinHalfWidth, width / 2 + FramePadding);
      const int top = static_cast<int>(y) - (MenuSelectionY - MenuFrameTop);
      const int bottom = static_cast<int>(y) + (MenuFrameBottom - MenuSelectionY);
      DrawFrameRect(p.Draw, ScreenWidth / 2 - half, top, ScreenWidth / 2 + half, bottom, ColorGrey);
      if (M.ItemBox[M.Selected])
        p.Draw.TextOut(bold, "_", ScreenWidth / 2 + (width + 1) / 2 + 1, static_cast<int>(y), ColorGrey);
      if (M.ItemSetting[M.Selected]) {
        const int left = ScreenWidth / 2 - width / 2 - ArrowGap - bold.TextWidth("<");
        p.Draw.TextOut(bold, "<", left, static_cast<int>(y), ColorGrey);
        p.Draw.TextOut(bold, ">", ScreenWidth / 2 + (width + 1) / 2 + ArrowGap, static_cast<int>(y), ColorGrey);
      }
    }
  }

  if (!M.Message.View().empty()) DrawTextCentred(p.Draw, bold, M.Message.View(), MessageY, ColorLightGrey);
  if (M.PointerShown) DrawPointer(p.Draw, M.PointerX, M.PointerY);
}

}  // namespace vorlax
