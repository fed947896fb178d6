// The one way the game is launched, by the window and by the headless runner alike: the
// platform is attached, the replays to play or record are opened, the main form is made with
// them in place and started, a watched replay is opened, the network is started, the program
// runs, and its recordings are finished. What the two programs do differently (their devices,
// their own steps before and after the start, the run itself, how they say a failure) is their
// front's.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "game/CommandLine.h"
#include "game/MainUnit.h"
#include "game/replay/NetReplay.h"
#include "game/replay/ReplaySeeker.h"
#include "game/replay/ReplaySession.h"

namespace vorlax {

class TLauncher;

// The words each program puts before the reason of a failure.
struct TLaunchTexts {
  std::string StartDiffers;  // a replay's start-up differs from this game's
  std::string NetFailed;     // hosting failed
  std::string NotWritten;    // before the name of a replay that could not be written
};

// What one program does around the shared launch. It is made after its launcher and ends before
// it: what it keeps of the form (a watcher's keys) goes before the form does.
class TLaunchFront {
 public:
  virtual ~TLaunchFront() = default;
  // The devices go into the launcher's services. A status ends the launch before anything opens.
  virtual std::optional<int> AttachPlatform(TLauncher& launch) = 0;
  // Before the replays open (the game's own recording is chosen here, or a replay of a game played
  // together is played through on its own). A status ends the launch.
  virtual std::optional<int> Prepare(TLauncher&) { return std::nullopt; }
  // The form is made, before its start-up.
  virtual void Made(TLauncher&) {}
  // The form has started (and a watched replay is open), before the network starts. A status
  // ends the launch.
  virtual std::optional<int> Started(TLauncher&) { return std::nullopt; }
  // Plays; returns the exit status.
  virtual int Run(TLauncher& launch) = 0;

  TLaunchTexts Texts;
  // A joiner waits until the host has let it in before it runs (a script's ticks are the match's).
  bool JoinBeforeRunning = false;
};

class TLauncher {
 public:
  TLauncher(TPlatformServices services, const TGamePaths& paths, const TReplayOptions& replay, const TNetStart& net,
            std::ostream& err);
  // Runs the whole launch; the exit status.
  int Launch(TLaunchFront& front);
  // Says once, on the error stream and in the notice, that the game's own recording is not being
  // made, and why.
  void SayNotRecorded(const std::string& why);

  TPlatformServices Services;
  const TGamePaths Paths;
  // The replays as asked; a front may choose the replay to record (the game's own recording).
  TReplayOptions Replay;
  const TNetStart Net;
  std::ostream& Err;
  // The replay to play is of a game played together (it holds the whole match, no start-up).
  const bool NetReplay;
  // Set by Prepare: the replay to record is the game's own, whose failure is said and never ends
  // the game; the replay to play is watched (steered from its tick 0).
  bool Automatic = false;
  bool Watch = false;
  std::string AutoProblem;  // why the game's own recording could not be opened

  // The devices the front attached, kept until the form that uses them is gone.
  std::unique_ptr<Display> OwnDisplay;
  std::unique_ptr<InputDevice> OwnInput;
  std::optional<TReplayPlayer> Player;
  std::optional<TReplayRecording> Recording;
  // A game played together records the match's confirmed ticks, not this machine's input.
  std::unique_ptr<TNetReplayWriter> NetRecording;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TReplaySource> Source;
  std::optional<TReplaySeeker> Seeker;

 private:
  std::optional<int> OpenRecordings();
  std::optional<int> StartNetwork(TLaunchFront& front);
  // Finishes the recordings; a replay that could not be written whole turns a status 0 into 3.
  int Finish(TLaunchFront& front, int status);
  bool NotRecordedSaid = false;
};

// With `together` (--host or --connect) and a replay to record, opens the replay of a game played
// together into `out` (its failure said on `err`: the exit status 3); otherwise leaves `out` empty.
std::optional<int> OpenNetRecording(const TReplayOptions& replay, bool together,
                                    std::unique_ptr<TNetReplayWriter>& out, std::ostream& err);
// Ends the form's game played together, so every tick it confirmed is in the replay, and closes
// the replay; false when it could not be written whole.
bool FinishNetRecording(TMainForm& form, TNetReplayWriter& replay);

}  // namespace vorlax
