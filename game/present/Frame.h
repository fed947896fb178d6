// PowerTimerRender: draws one whole frame from the world state, which it only reads.
#pragma once

#include <string_view>

#include "game/world/TypesUnit.h"

namespace vorlax {

class Display;
class BitmapFont;
class ImageList;
class TMotionHistory;
struct TReplayBar;

struct TRenderContext {
  Display& Draw;
  BitmapFont& Font1;  // regular
  BitmapFont& Font2;  // bold
  const ImageList& Images;
  int Fps = 35;              // the timer's current tick rate
  int FrameRate = 0;         // the timer's measured frames per second
  std::string_view Caption = {};  // shown above the frame counter when not empty (a replay's time)
  // Drawing between two ticks: the world is drawn Fraction of the way from the previous tick's
  // places kept in Motion (0) to the current tick (1). The heads-up display always shows the
  // current tick. Without a history, or at 1, the frame is exactly the current tick.
  const TMotionHistory* Motion = nullptr;
  double Fraction = 1;
  // A watched replay's bar along the bottom (null: none).
  const TReplayBar* Bar = nullptr;
};

// When a drawing step throws, the scene is ended, nothing is presented and the error goes on to
// the caller.
void RenderFrame(const TWorld& W, TRenderContext& ctx);

}  // namespace vorlax
