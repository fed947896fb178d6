// The one way the game reaches its data files: the options (the sound levels among them), the
// bot profiles, the map list and the map files. Start-up and the tick both go through it, so a
// replay recorder sees every outcome and a replay player can serve them back without touching the
// disk. The live game and the tests use TDiskFiles, the data folder on disk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Options.h"
#include "common/SoundLevels.h"
#include "game/world/Bindings.h"
#include "game/world/Paths.h"
#include "game/world/TypesUnit.h"
#include "platform/IniText.h"

namespace vorlax {

class FileWriter;

// One bot profile as the INI reader returns it, defaults already in place for whatever is missing.
struct TBotProfileText {
  std::string Name;
  std::string Skill;  // the [Bot] Skill value as written; empty when the key is missing
  std::array<std::string, ChatLinesPerEvent> Dead, Kill, Respawn;
};

enum class TFileStatus : uint8_t { Found = 0, Missing = 1, Failed = 2 };

// The outcome of reading a map file: Found with exactly MapFileSize bytes (the first record of the
// file), Missing (no such map; not an error), or Failed with the whole message for the player.
struct TMapRead {
  TFileStatus Status = TFileStatus::Missing;
  std::vector<uint8_t> Bytes;
  std::string Error;
};

// One replay of the replays folder: its file's name and the line the Replays page shows for it.
struct TReplayListing {
  std::string File;
  std::string Text;
};

// The replays folder as the Replays page sees it; game/replay/ReplayShelf.h has the real one.
class TReplayShelf {
 public:
  virtual ~TReplayShelf() = default;
  // The replays, newest first, at most ReplayListCapacity.
  virtual std::vector<TReplayListing> List() = 0;
  // Removes the replay `file` (a name List gave); the message for the player when it could not.
  virtual std::optional<std::string> Delete(std::string_view file) = 0;
};

class TGameFiles {
 public:
  virtual ~TGameFiles() = default;

  // The four option texts; a missing file or key reads as the key's own name.
  virtual TOptionsText ReadOptions() = 0;
  // Sections [Keys] and [Pad] of the options file (empty when absent).
  virtual TBindingsText ReadBindings() = 0;
  // The two keys of section [Sound] of the options file. Read through here, the levels a recording
  // started with are in the replay, so that VOLUME says the same wherever it is played back.
  virtual TSoundLevelsText ReadSoundLevels() = 0;
  // The keys and values of one section of the options file in file order (empty when absent): the
  // menu's remembered choices in [Menu].
  virtual std::vector<std::pair<std::string, std::string>> ReadOptionsSection(std::string_view section) = 0;
  // Bot file k (1..7).
  virtual TBotProfileText ReadBotProfile(int k) = 0;
  // The map files' names, sorted, at most MapNameCount of them.
  virtual std::vector<std::string> ListMaps() = 0;
  // The map file whose name equals `name` without regard to case; `name` must be a plain file name.
  virtual TMapRead ReadMap(std::string_view name) = 0;
  // Writes the map as `fileName` in the maps folder, replacing a file of that name in any case.
  // The message for the player when it failed, nothing when it was written.
  virtual std::optional<std::string> SaveMap(std::string_view fileName, const TMap& map) = 0;
  // Changes keys of the options file in place (EditIniFile): the given keys get their values,
  // missing ones are added, every other byte of the file stays. The message for the player when
  // it failed, nothing when it was saved.
  virtual std::optional<std::string> EditOptions(const std::vector<TIniEdit>& edits) = 0;
  // The replays folder for the Replays page: its replays, newest first, and deleting one (the
  // message for the player when it could not be deleted).
  virtual std::vector<TReplayListing> ListReplays() = 0;
  virtual std::optional<std::string> DeleteReplay(std::string_view file) = 0;
};

// The data folder on disk.
class TDiskFiles final : public TGameFiles {
 public:
  explicit TDiskFiles(TGamePaths paths = {}) : Paths(std::move(paths)) {}

  TOptionsText ReadOptions() override;
  TBindingsText ReadBindings() override;
  TSoundLevelsText ReadSoundLevels() override;
  std::vector<std::pair<std::string, std::string>> ReadOptionsSection(std::string_view section) override;
  TBotProfileText ReadBotProfile(int k) override;
  std::vector<std::string> ListMaps() override;
  TMapRead ReadMap(std::string_view name) override;
  std::optional<std::string> SaveMap(std::string_view fileName, const TMap& map) override;
  std::optional<std::string> EditOptions(const std::vector<TIniEdit>& edits) override;
  std::vector<TReplayListing> ListReplays() override;
  std::optional<std::string> DeleteReplay(std::string_view file) override;

  // The options file ReadOptions reads: the player's own, or an installed game's shipped one
  // while the player has none.
  std::string OptionsFileRead() const;
  // Why that file cannot be used, when it exists but cannot be read or is not text the game reads
  // (a NUL byte, UTF-16): the line for the player, saying what the game plays with instead.
  std::optional<std::string> OptionsProblem() const;

  TGamePaths Paths;
  // The steps map saves are written by; null: the disk's own.
  FileWriter* MapWriter = nullptr;
  // The replays folder (null: none; the Replays page then lists nothing).
  TReplayShelf* Shelf = nullptr;
};

}  // namespace vorlax
