/*
 * Steers a replay shown in the window. The idle loop calls Pass, which turns key presses into
 * seeks, speed, pause and the followed soldier, then returns a clock for the timer. When the timer
 * fires, its callback has the seeker play a tick. Both paths rebuild the bar from the seeker's
 * state.
 */
#include "game/replay/ReplayWatch.h"

#include <cmath>
#include <cstdio>

#include "game/replay/ReplayStage.h"
#include "game/replay/ReplaySeeker.h"
#include "game/sim/Keys.h"
#include "platform/Input.h"

namespace vorlax {

namespace {

// The watcher's seeks, in seconds: Left and Right, Page Up and Page Down.
struct TSeekKey {
  int Code;
  double Seconds;
};
constexpr TSeekKey SeekKeys[] = {{key::Left, -5}, {key::Right, 5}, {key::PageUp, -30}, {key::PageDown, 30}};

}  // namespace

std::string FormatReplayTime(double seconds) {
  // Zero and negative times show as 0:00; 65.9 gives 1:05, and 3600 gives 60:00, as hours are not
  // split off.
  const long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  const long s = total % 60;
  return std::to_string(total / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string FormatReplaySpeed(double speed) {
  char text[16];
  std::snprintf(text, sizeof text, "x%g", speed);
  return text;
}

TReplayWatch::TReplayWatch(const TReplayStage& form, TReplaySeeker& seeker) : Form(form), Seeker(seeker) {
  Form.PowerTimer.OnProcess = [this] {
    Seeker.Play(1);
    UpdateBar();
  };
  Form.Bar = &BarShown;
  UpdateBar();
}

TReplayWatch::~TReplayWatch() {
  if (Form.Bar == &BarShown) Form.Bar = nullptr;
}

// WasDown is overwritten on each call, so ask about a key once per pass: a second call finds it
// already down. `code` must be 0 to 255.
bool TReplayWatch::Pressed(const InputDevice& live, int code) {
  const bool down = live.KeyHeld(code);
  const bool pressed = down && !WasDown[static_cast<std::size_t>(code)];
  WasDown[static_cast<std::size_t>(code)] = down;
  return pressed;
}

void TReplayWatch::FollowNext() {
  for (int step = 1; step <= SoldierCount; ++step) {
    // From soldier 8, step 1 gives (8 - 1 + 1) % 8 + 1 = 1; the last step tries the followed
    // soldier himself.
    const int n = (Seeker.Follow() - 1 + step) % SoldierCount + 1;
    if (Form.W.Soldiers[n].Active) {
      Seeker.SetFollow(n);
      return;
    }
  }
}

double TReplayWatch::Pass(double now, const InputDevice& live) {
  if (Pressed(live, key::Escape)) Ended = true;
  if (Pressed(live, key::Space)) Paused = !Paused;
  for (const TSeekKey& k : SeekKeys)
    if (Pressed(live, k.Code)) Seeker.SeekBy(k.Seconds);
  if (Pressed(live, key::Up)) Seeker.StepSpeed(+1);
  if (Pressed(live, key::Down)) Seeker.StepSpeed(-1);
  // Pressed stands before Paused so the key's state is recorded while playing too; otherwise a key
  // held since before the pause would count as a new press.
  if (Pressed(live, key::Period) && Paused) Seeker.Play(1);
  // The top row's 1 to 8 name the soldiers (scan codes 2 to 9).
  for (int n = 1; n <= SoldierCount; ++n)
    if (Pressed(live, key::Top1 + n - 1)) Seeker.SetFollow(n);
  if (Pressed(live, key::Tab)) FollowNext();
  if (!Started) {
    Started = true;
    LastReal = now;
    Clock = now;
  }
  const double step = now - LastReal;
  // Moves on during a pause too, so resuming does not jump ahead by the time spent paused.
  LastReal = now;
  if (!Paused && !Seeker.AtEnd()) Clock += step * Seeker.Speed();
  UpdateBar();
  return Clock;
}

TReplayBar ReplayBarOf(const TReplaySeeker& seeker, const TWorld& W, bool paused) {
  const double perSecond = TReplaySeeker::TicksPerSecond;
  std::string text = "Replay " + FormatReplayTime(static_cast<double>(seeker.Tick()) / perSecond) + " / " +
                     FormatReplayTime(static_cast<double>(seeker.Length()) / perSecond) + "   " +
                     FormatReplaySpeed(seeker.Speed());
  const int n = seeker.Follow();
  text += "   " + std::to_string(n) + ": " + W.Soldiers[n].Name.Str();
  if (seeker.AtEnd()) {
    const std::string why = seeker.EndMessage();
    text += why.empty() ? "   (end)" : "   (" + why + ")";
  } else if (paused) {
    text += "   (paused)";
  }
  const std::string differs = seeker.Mismatch();
  if (!differs.empty()) text += "   differs " + differs;
  return {text, seeker.Tick(), seeker.Length()};
}

void TReplayWatch::UpdateBar() { BarShown = ReplayBarOf(Seeker, Form.W, Paused); }

}  // namespace vorlax
