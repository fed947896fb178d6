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
constexpr int TitleY = 748;
// The pages' texts stand on light panels laid over the picture, in a dark grey: the picture's
// grey and light grey would not stand out enough against its pale sky (3.6:1 at best).
constexpr TColor ColorMenuText{52, 52, 52, 255};
constexpr TColor ColorMenuLine{40, 40, 40, 255};
constexpr int PanelMargin = 18;

// A light panel round the texts drawn from y `top` (the first text's top) to `bottom` (the
// last's), `half` pixels either side of the centre.
void Panel(Display& d, int64_t top, int64_t bottom, int half) {
  const int64_t y0 = std::max<int64_t>(top - 8, BackgroundTop);
  const int64_t y1 = std::min<int64_t>(bottom + 22, ScreenHeight);
  if (y1 <= y0) return;
  d.FillRect({ScreenWidth / 2 - half, static_cast<int>(y0)}, {2 * half, static_cast<int>(y1 - y0)}, ColorPanel);
}

void DrawPointer(Display& d, int x, int y) {
  // A small arrow pointing up and to the left, its tip on the pointer.
  DrawLine(d, x, y, x, y + 12, ColorMenuLine);
  DrawLine(d, x, y, x + 8, y + 8, ColorMenuLine);
  DrawLine(d, x, y + 12, x + 3, y + 9, ColorMenuLine);
  DrawLine(d, x + 8, y + 8, x + 4, y + 8, ColorMenuLine);
}

}  // namespace

void DrawMenuScreen(const TWorld& W, TPainter& p, const BitmapFont& bold) {
  const TMenu& M = W.Menu;
  DrawPattern(p, ImageMenuBackground, 0, BackgroundTop, 0, BlendOpaque);
  const int titleHalf = bold.TextWidth(TitleLine) / 2 + PanelMargin;
  Panel(p.Draw, TitleY, TitleY, titleHalf);
  DrawTextCentred(p.Draw, bold, TitleLine, TitleY, ColorMenuText);

  // The items scroll under the fixed frame's row; those that would reach into the band above the
  // background (the message log) or below the screen are left out. They stand on one panel.
  const int32_t count = std::min<int32_t>(M.ItemCount, MenuItemCapacity);
  auto shown = [](int64_t y) { return y >= BackgroundTop + 4 && y <= ScreenHeight; };
  int64_t top = ScreenHeight, bottom = 0;
  int widest = 0;
  for (int32_t k = 1; k <= count; ++k) {
    const int64_t y = MenuItemY(M, k);
    if (!shown(y)) continue;
    top = std::min(top, y), bottom = std::max(bottom, y);
    widest = std::max(widest, bold.TextWidth(M.Items[k].View()));
  }
  if (top <= bottom)
    Panel(p.Draw, top, bottom, std::max(FrameMinHalfWidth, widest / 2 + FramePadding) + PanelMargin);
  for (int32_t k = 1; k <= count; ++k) {
    const int64_t y = MenuItemY(M, k);
    if (shown(y)) DrawTextCentred(p.Draw, bold, M.Items[k].View(), y, ColorMenuText);
  }

  // The selected item alone is framed, with arrows round it when Left/Right change it.
  if (M.Selected >= 1 && M.Selected <= count) {
    const int64_t y = MenuItemY(M, M.Selected);
    if (y >= BackgroundTop + 4 && y <= ScreenHeight) {
      const int width = bold.TextWidth(M.Items[M.Selected].View());
      const int half = std::max(FrameMinHalfWidth, width / 2 + FramePadding);
      const int top = static_cast<int>(y) - (MenuSelectionY - MenuFrameTop);
      const int bottom = static_cast<int>(y) + (MenuFrameBottom - MenuSelectionY);
      DrawFrameRect(p.Draw, ScreenWidth / 2 - half, top, ScreenWidth / 2 + half, bottom, ColorMenuLine);
      if (M.ItemBox[M.Selected])
        p.Draw.TextOut(bold, "_", ScreenWidth / 2 + (width + 1) / 2 + 1, static_cast<int>(y), ColorMenuText);
      if (M.ItemSetting[M.Selected]) {
        const int left = ScreenWidth / 2 - width / 2 - ArrowGap - bold.TextWidth("<");
        p.Draw.TextOut(bold, "<", left, static_cast<int>(y), ColorMenuText);
        p.Draw.TextOut(bold, ">", ScreenWidth / 2 + (width + 1) / 2 + ArrowGap, static_cast<int>(y), ColorMenuText);
      }
    }
  }

  if (!M.Message.View().empty()) {
    Panel(p.Draw, MessageY, MessageY, bold.TextWidth(M.Message.View()) / 2 + PanelMargin);
    DrawTextCentred(p.Draw, bold, M.Message.View(), MessageY, ColorMenuText);
  }
  if (M.PointerShown) DrawPointer(p.Draw, M.PointerX, M.PointerY);
}

}  // namespace vorlax
