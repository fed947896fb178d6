// The replays folder as the Replays page shows it: each replay's date, map, players and length,
// newest first, read from the files without playing them; and deleting one.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/replay/ReplayFormat.h"
#include "game/world/GameFiles.h"

namespace vorlax {

// What a replay's records say of it, read without playing it.
struct TReplayFacts {
  std::string Problem;  // why it cannot be watched (empty: it can, as far as its form goes)
  uint64_t Ticks = 0;
  bool Ended = false;   // it has its end record, and so its summary
  TReplaySummary Summary;
};
TReplayFacts ReadReplayFacts(const std::string& path);

// The page's line for a replay last written at `modified` (local time):
// "2027-01-03 21:05   arena   1 player, 3 bots   4:12" ("cut short" when it has no end, the reason
// when it cannot be watched).
std::string ReplayListingText(const std::tm& modified, const TReplayFacts& facts);

// The replays folder on disk: its files ending in ".vrp" whose names fit the page (64 bytes),
// newest first by the time they were last written. The replay being recorded now is neither
// listed nor deleted.
class TReplayFolderShelf final : public TReplayShelf {
 public:
  explicit TReplayFolderShelf(std::string folder) : Folder(std::move(folder)) {}
  std::vector<TReplayListing> List() override;
  std::optional<std::string> Delete(std::string_view file) override;

  std::string Folder;
  std::string Recording;  // the path of the replay being recorded (empty: none)
};

}  // namespace vorlax
