/*
 * Plays a replay through the main form's timer. Pass bends real time into a clock that can stand
 * still or run fast and returns it, while the timer's callback advances the player one step at a
 * time. Both look at Over: once the playback ends, the steps and the clock stop.
 */
#include "game/replay/ReplayWatch.h"

#include <cmath>

#include "game/MainUnit.h"
#include "game/replay/ReplayPlayer.h"
#include "game/sim/Keys.h"
#include "game/world/Errors.h"
#include "platform/Input.h"

namespace vorlax {

std::string FormatReplayTime(double seconds) {
  const long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  const long s = total % 60;
  return std::to_string(total / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

TReplayWatch::TReplayWatch(TMainForm& form, TReplayPlayer& player) : Form(form), Player(player) {
  // The callback holds this, so the watch must outlive every firing of the timer.
  Form.PowerTimer.OnProcess = [this] {
    if (Over) return;
    if (!Player.Step()) {
      Over = true;
      // A QUIT in the replay ends the playback as it ended the game.
      if (Player.Quit) throw TQuitRequest{};
    }
    UpdateCaption();
  };
  UpdateCaption();
}

double TReplayWatch::Pass(double now, const InputDevice& live) {
  if (live.KeyHeld(key::Escape)) Ended = true;
  const bool space = live.KeyHeld(key::Space);
  if (space && !SpaceWasDown) Paused = !Paused;
  SpaceWasDown = space;
  Fast = live.KeyHeld(key::Right);
  if (!Started) {
    Started = true;
    LastReal = now;
    Clock = now;
  }
  const double step = now - LastReal;
  // Moves on even while paused, so the pause is not added on resuming. With Right held, 0.02 s of
  // real time adds 0.08 s to the clock.
  LastReal = now;
  if (!Paused && !Over) Clock += step * (Fast ? 4.0 : 1.0);
  UpdateCaption();
  return Clock;
}

void TReplayWatch::UpdateCaption() {
  std::string text = "Replay " + FormatReplayTime(Player.Elapsed);
  if (Over) {
    text += Player.State == TReplayPlayer::TState::Finished ? "  (end)" : "  (" + Player.Message + ")";
  } else if (Paused) {
    text += "  (paused)";
  } else if (Fast) {
    text += "  x4";
  }
  if (!Player.Mismatch.empty()) text += "  differs " + Player.Mismatch;
  Form.Caption = text;
}

}  // namespace vorlax
