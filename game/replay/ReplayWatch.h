// Watching a replay in the window: the timer runs the replay's ticks at the rate the recording
// had, on a clock of its own that the watcher's keys bend. Space pauses, Right arrow runs four
// times faster while held, Escape ends. The frame's caption shows "Replay" and the time played.
#pragma once

#include <string>

namespace vorlax {

class InputDevice;
class TMainForm;
class TReplayPlayer;

class TReplayWatch {
 public:
  // Makes the form's timer play the replay instead of the live game.
  TReplayWatch(TMainForm& form, TReplayPlayer& player);

  // One pass of the idle loop at real time `now` (seconds), with the keys the watcher holds on
  // the live device. Returns the time to hand to the timer; sets Ended when Escape is pressed.
  double Pass(double now, const InputDevice& live);

  bool Ended = false;
  bool Paused = false;

 private:
  void UpdateCaption();

  TMainForm& Form;
  TReplayPlayer& Player;
  bool Started = false;
  double LastReal = 0;
  double Clock = 0;
  bool SpaceWasDown = false;
  bool Over = false;
  bool Fast = false;
};

// "m:ss" of a number of seconds (rounded down).
std::string FormatReplayTime(double seconds);

}  // namespace vorlax
