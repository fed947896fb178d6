// What the command line asks of replays, and opening them before the main form is made.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "game/replay/ReplayStage.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"

namespace vorlax {

struct TReplayOptions {
  std::string Record;   // write a replay of the run here
  std::string Play;     // play this replay
  bool Verify = false;  // headless: compare the replay's digests and read no script
  bool Watch = false;   // headless: the script steers the replay from its tick 0 (seek, speed, follow)
};

// Opens the replay to play (its seed and cursor go into `services`) and the one to record (the
// seed and cursor it fixes go into `services` too). Failures are shown through services.ErrorBox
// and give the exit status: 2 a replay that cannot be played (or, to verify, one cut short), 3 a
// replay that cannot be written. A replay cut short is announced on `note`.
std::optional<int> OpenReplays(const TReplayOptions& options, TPlatformServices& services, std::ostream& note,
                               std::optional<TReplayPlayer>& player,
                               std::optional<TReplayRecording>& recording);

class TReplaySource;

// The replay to watch, from its start: the player's, after comparing the start-up digest (a game
// played alone), or, without a player, the replay of a game played together read into the form's
// world. Null, with the message, when it cannot be watched.
std::unique_ptr<TReplaySource> OpenWatchSource(const TReplayStage& form, TReplayPlayer* player, const std::string& path,
                                               std::string& error);

}  // namespace vorlax
