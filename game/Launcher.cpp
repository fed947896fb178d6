/*
 * Takes a run from attaching the platform to its exit status, with a front supplying the steps
 * that differ between programs. Launch fixes the order: recordings are opened before the form
 * exists, attached before its start-up, and the network starts only once the form is running.
 * OpenRecordings leaves its results in NetRecording, Player and Recording, and the later steps
 * test those members to see what is in place. Finish closes the recordings and settles the final
 * status.
 */
#include "game/Launcher.h"

#include <iostream>
#include <sstream>

#include "game/sim/NetCommands.h"
#include "game/world/MessageLog.h"

namespace vorlax {

// NetReplay is decided from the options as passed in and is const, so a replay chosen later in
// Replay does not change it.
TLauncher::TLauncher(TPlatformServices services, const TGamePaths& paths, const TReplayOptions& replay,
                     const TNetStart& net, std::ostream& err)
    : Services(std::move(services)),
      Paths(paths),
      Replay(replay),
      Net(net),
      Err(err),
      NetReplay(!replay.Play.empty() && IsNetReplay(replay.Play)) {}

std::optional<int> OpenNetRecording(const TReplayOptions& replay, bool together,
                                    std::unique_ptr<TNetReplayWriter>& out, std::ostream& err) {
  // An empty result means either that there was nothing to open or that opening succeeded; the
  // caller tells the two apart by whether `out` is set.
  if (!together || replay.Record.empty()) return std::nullopt;
  out = std::make_unique<TNetReplayWriter>();
  std::string error;
  if (out->Open(replay.Record, error)) return std::nullopt;
  err << "vorlax: cannot write replay " << replay.Record << ": " << error << '\n';
  out.reset();
  return 3;
}

bool FinishNetRecording(TMainForm& form, TNetReplayWriter& replay) {
  // The game ends while the writer is still attached, so its last confirmed ticks reach the file.
  // Only then is the form's raw pointer cleared, and the summary is taken from the world before
  // the file is closed.
  form.Net.EndGame();
  form.Net.Replay = nullptr;
  replay.Summary = SummaryOf(form.W);
  return replay.Finish();
}

// May run before the form is made; the reason then goes to the error stream alone.
void TLauncher::SayNotRecorded(const std::string& why) {
  if (NotRecordedSaid) return;
  NotRecordedSaid = true;
  Err << "vorlax: this game is not recorded: " << why << '\n';
  if (Form) ShowPlayerNotice(Form->W, "This game cannot be recorded");
}

std::optional<int> TLauncher::OpenRecordings() {
  // The game's own recording that cannot be opened is said later, once the form can show it,
  // and the game plays on unrecorded.
  std::ostringstream quiet;
  if (auto status = OpenNetRecording(Replay, Net.Host || !Net.Connect.empty(), NetRecording, Automatic ? quiet : Err)) {
    if (!Automatic) return status;
    AutoProblem = quiet.str();
  }
  // ErrorBox is swapped only around OpenReplays, so that a failure of the game's own recording
  // lands in AutoProblem instead of being shown, and is put back whatever the outcome. If the
  // network recording has already failed, AutoProblem is set and OpenReplays gets empty options.
  const auto errorBox = Services.ErrorBox;
  if (Automatic) Services.ErrorBox = [this](const std::string& text) { AutoProblem = text; };
  // A replay of a game played together holds the whole match: no input to play, none to record.
  const std::optional<int> opened = OpenReplays(
      NetRecording || NetReplay || !AutoProblem.empty() ? TReplayOptions{} : Replay, Services, Err, Player, Recording);
  Services.ErrorBox = errorBox;
  if (opened && !Automatic) return opened;
  // Drops what a failed open may have left, so that the later `if (Recording)` tests skip it and
  // the game runs unrecorded.
  if (opened) Recording.reset();
  return std::nullopt;
}

std::optional<int> TLauncher::StartNetwork(TLaunchFront& front) {
  TNetGame& game = Form->Net;
  if (Net.Host) {
    game.Host(Net.Port ? Net.Port : DefaultNetPort);
    if (!game.InNetGame()) {
      Services.ErrorBox(front.Texts.NetFailed + game.Failure());
      return 5;
    }
    // Run only after hosting has succeeded, so the commands act on the hosted game.
    for (const std::string& command : Net.Commands) Form->RunCommand(command);
  } else if (!Net.Connect.empty()) {
    game.Connect(Net.Connect);
    // Without this wait the connection may still be pending on return. With it, the loop below
    // ends when the host lets this player in or the attempt is given up, and Playing tells which.
    if (!front.JoinBeforeRunning) return std::nullopt;
    while (game.InNetGame() && !game.Playing()) game.Pump(50);
    if (!game.Playing()) {
      Services.ErrorBox(front.Texts.NetFailed + game.Failure());
      return 5;
    }
  }
  return std::nullopt;
}

int TLauncher::Launch(TLaunchFront& front) {
  if (auto status = front.AttachPlatform(*this)) return *status;
  if (auto status = front.Prepare(*this)) return *status;
  // Up to here a status is returned directly and not through Finish, which may use the form, and
  // that does not exist yet.
  if (auto status = OpenRecordings()) return *status;

  Form = std::make_unique<TMainForm>(Services, Paths);
  front.Made(*this);
  if (Player) Player->Attach(Form->Stage());
  if (Recording) Recording->Attach(Form->Stage());
  // A borrowed pointer: the launcher owns the writer and declares it before Form, so it outlives
  // the form.
  Form->Net.Replay = NetRecording.get();
  // The Replays page neither lists nor deletes the replay being recorded.
  Form->Shelf.Recording = Replay.Record;
  try {
    if (!Form->FormCreate()) return Finish(front, 1);
  } catch (const TReplayDiverged& e) {
    Services.ErrorBox(front.Texts.StartDiffers + e.what());
    return 2;
  }
  if (Recording) Recording->Started();
  if (Watch) {
    std::string error;
    Source = OpenWatchSource(Form->Stage(), Player ? &*Player : nullptr, Replay.Play, error);
    if (!Source) {
      Services.ErrorBox(error);
      return Finish(front, 2);
    }
    // The seeker works on *Source, so the source has to be open first.
    Seeker.emplace(Form->Stage(), *Source);
  }
  if (auto status = front.Started(*this)) return Finish(front, *status);

  // The game's own recording moves to a recording of its own when a game played together starts;
  // one asked for on the command line, or a replay played, keeps the network out.
  if (!Automatic && (Recording || Player || Source))
    Form->Net.Unavailable = "Network play cannot start while a replay is recorded or played";
  // Replaces the std::cerr set by the form's constructor, before StartNetwork can produce
  // messages.
  Form->Net.Err = &Err;
  Form->Net.Dedicated = Net.Dedicated;
  if (!Net.Nick.empty()) Form->Net.DedicatedNick = Net.Nick;
  if (auto status = StartNetwork(front)) return Finish(front, *status);

  const int status = front.Run(*this);
  // A mismatch is reported but leaves the exit status as Run returned it.
  if (Seeker && !Seeker->Mismatch().empty()) Err << "replay: the simulation differs " << Seeker->Mismatch() << '\n';
  return Finish(front, status);
}

int TLauncher::Finish(TLaunchFront& front, int status) {
  const bool netWritten = !NetRecording || FinishNetRecording(*Form, *NetRecording);
  // Recording->Finish() stands on the left of the && so that it runs even when the network replay
  // could not be written.
  const bool written = (!Recording || Recording->Finish()) && netWritten;
  // An earlier failure keeps its status: 5 stays 5 even if the replay was not written. With status
  // 0, a failed write gives 3 for a requested recording and stays 0 for the game's own.
  if (written || status != 0) return status;
  if (Automatic) {
    SayNotRecorded("writing " + Replay.Record + " failed");
    return status;
  }
  Err << front.Texts.NotWritten << Replay.Record << '\n';
  return 3;
}

}  // namespace vorlax
