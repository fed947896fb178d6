// Watching a replay in the window: the timer runs the replay's ticks at the rate the recording
// had, on a clock of its own that the watcher's keys steer. Space pauses and resumes; Left and
// Right go 5 s back or on, Page Up and Page Down 30 s; Up and Down change the speed (0.25 to 8
// times); `.` plays one tick while paused; 1 to 8 watch from that soldier, Tab from the next one
// in the match; Escape ends the watching. A bar along the bottom shows the time, the length and
// the speed.
#pragma once

#include <array>
#include <string>

#include "game/replay/ReplayStage.h"
#include "game/present/Hud.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class InputDevice;
class TReplaySeeker;

class TReplayWatch {
 public:
  // Makes the form's timer play the replay instead of the live game, and its frames show the bar.
  TReplayWatch(const TReplayStage& form, TReplaySeeker& seeker);
  ~TReplayWatch();
  TReplayWatch(const TReplayWatch&) = delete;
  TReplayWatch& operator=(const TReplayWatch&) = delete;

  // One pass of the idle loop at real time `now` (seconds), with the keys the watcher holds on
  // the live device. Returns the time to hand to the timer; sets Ended when Escape is pressed.
  double Pass(double now, const InputDevice& live);

  bool Ended = false;
  bool Paused = false;
  // The bar as the frames show it.
  const TReplayBar& Bar() const { return BarShown; }

 private:
  // Whether `code` went down since the last pass.
  bool Pressed(const InputDevice& live, int code);
  void FollowNext();
  void UpdateBar();

  TReplayStage Form;
  TReplaySeeker& Seeker;
  bool Started = false;
  double LastReal = 0;
  double Clock = 0;
  std::array<bool, 256> WasDown{};
  TReplayBar BarShown;
};

// The bar of a watched replay as it stands: "Replay 0:40 / 2:51   x1   3: Name", then "(paused)",
// "(end)" or why it stopped, and where a digest differed.
TReplayBar ReplayBarOf(const TReplaySeeker& seeker, const TWorld& W, bool paused);

// "m:ss" of a number of seconds (rounded down).
std::string FormatReplayTime(double seconds);
// "x1", "x0.25", "x8": a watching speed as the bar shows it.
std::string FormatReplaySpeed(double speed);

}  // namespace vorlax
