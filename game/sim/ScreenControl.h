// What the menu's Screen page may ask of this machine's display: full screen or a window (as
// Alt+Enter), frames drawn between ticks, the frame cap, vertical sync. None of it is part of the
// game's state: it changes how frames are shown, never what a tick does.
#pragma once

namespace vorlax {

class TScreenControl {
 public:
  virtual ~TScreenControl() = default;
  virtual bool FullScreen() const = 0;
  virtual void SetFullScreen(bool on) = 0;
  virtual bool SmoothMotion() const = 0;
  virtual void SetSmoothMotion(bool on) = 0;
  // Frames a second at most; 0: no cap; -1: the display's refresh rate.
  virtual int FrameCap() const = 0;
  virtual void SetFrameCap(int cap) = 0;
  virtual bool VSync() const = 0;
  virtual void SetVSync(bool on) = 0;
};

}  // namespace vorlax
