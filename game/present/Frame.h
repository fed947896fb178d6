// PowerTimerRender: draws one whole frame from the world state, which it only reads.
#pragma once

#include <string_view>

#include "game/world/TypesUnit.h"

namespace vorlax {

class Display;
class BitmapFont;
class ImageList;

struct TRenderContext {
  Display& Draw;
  BitmapFont& Font1;  // regular
  BitmapFont& Font2;  // bold
  const ImageList& Images;
  int Fps = 35;              // the timer's current tick rate
  int FrameRate = 0;         // the timer's measured frames per second
  std::string_view Caption = {};  // shown above the frame counter when not empty (a replay's time)
};

// When a drawing step throws, the scene is ended, nothing is presented and the error goes on to
// the caller.
void RenderFrame(const TWorld& W, TRenderContext& ctx);

}  // namespace vorlax
