// PowerTimerRender: one whole frame, in the game's fixed order. The world is only read; the one
// thing the frame changes is the fonts' spacing, set to -1 on both fonts at its start.
#include "game/present/Frame.h"

#include "game/present/DrawRoutines.h"
#include "game/present/Hud.h"
#include "game/present/MenuScreen.h"
#include "game/present/Overlays.h"
#include "game/present/WorldLayers.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

void DrawScene(const TWorld& W, TRenderContext& ctx) {
  Display& d = ctx.Draw;
  TPainter paint{d, ctx.Images};
  const TView view = TView::Of(W);
  THudPainter hud{paint, ctx.Font1, ctx.Font2, ctx.Fps, ctx.FrameRate};

  if (!W.Menu.Active) {
    TWorldPainter world{paint, ctx.Font1, ctx.Font2, view, ctx.Motion, ctx.Fraction};
    DrawWorldLayers(W, world);
    DrawStatusBlock(W, hud);
    DrawScoreTable(W, hud);
    DrawKillFeed(W, hud);
    DrawTimeLeft(W, hud);
    DrawFlagStates(W, hud);
    DrawLinkTrouble(W, hud);
    DrawResults(W, hud);
    if (W.Editor.Active) DrawEditorModeLines(W, paint, ctx.Font1, ctx.Font2);
    DrawNotice(W, hud);
  } else {
    DrawMenuScreen(W, paint, ctx.Font2);
  }

  DrawMessageLog(W, hud);
  DrawConsoleLine(W, d, ctx.Font1);
  DrawChatPrompt(W, d, ctx.Font1);
  DrawFrameCounter(hud);
  if (!ctx.Caption.empty()) DrawCaption(hud, ctx.Caption);
  if (ctx.Bar) DrawReplayBar(hud, *ctx.Bar);
  if (W.Editor.Active) DrawEditorCursor(W, d, view);
}

}  // namespace

// A drawing step that throws ends the scene and leaves the frame unpresented: the screen keeps
// the last whole frame, and the caller decides what to say about it.
void RenderFrame(const TWorld& W, TRenderContext& ctx) {
  Display& d = ctx.Draw;
  d.Clear(ColorClear);
  d.BeginScene();
  ctx.Font1.Spacing = -1;
  ctx.Font2.Spacing = -1;
  try {
    DrawScene(W, ctx);
  } catch (...) {
    d.EndScene();
    throw;
  }
  d.EndScene();
  d.Present();
}

}  // namespace vorlax
