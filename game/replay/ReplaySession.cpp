/*
 * Opens the replays named in the options before the main form exists, and later picks the source
 * to watch. OpenReplays stops at the first failure with its exit status, and nullopt means
 * start-up may go on.
 */
#include "game/replay/ReplaySession.h"

#include <ostream>

#include "game/replay/ReplayStage.h"
#include "game/replay/NetReplay.h"
#include "game/replay/ReplaySeeker.h"

namespace vorlax {

std::optional<int> OpenReplays(const TReplayOptions& options, TPlatformServices& services, std::ostream& note,
                               std::optional<TReplayPlayer>& player,
                               std::optional<TReplayRecording>& recording) {
  auto fail = [&](const std::string& text, int status) {
    if (services.ErrorBox)
      services.ErrorBox(text);
    else
      note << text << '\n';
    return status;
  };
  if (!options.Play.empty()) {
    player.emplace();
    if (auto error = player->Open(options.Play)) return fail(*error, 2);
    if (player->IsCut) {
      if (options.Verify)
        return fail("replay " + options.Play + " is cut short after tick " +
                        std::to_string(player->CutAfterTicks) + ": it has no final digest to compare",
                    2);
      note << "replay: " << options.Play << " is cut short; it plays up to tick " << player->CutAfterTicks
           << '\n';
    }
    // Done before the recording is opened, so that when both are asked for, the new recording
    // starts from the seed and cursor this replay put into `services`.
    player->Prepare(services);
  }
  if (!options.Record.empty()) {
    recording.emplace();
    if (auto error = recording->Open(options.Record, services)) return fail(*error, 3);
  }
  return std::nullopt;
}

std::unique_ptr<TReplaySource> OpenWatchSource(const TReplayStage& form, TReplayPlayer* player, const std::string& path,
                                               std::string& error) {
  if (player) {
    player->Started();
    return std::make_unique<TSoloReplaySource>(*player);
  }
  // Handed over only after Open succeeds; on failure the half-opened source is freed on return and
  // the caller gets the message.
  auto net = std::make_unique<TNetReplaySource>(form);
  if (auto failed = net->Open(path)) {
    error = *failed;
    return nullptr;
  }
  return net;
}

}  // namespace vorlax
