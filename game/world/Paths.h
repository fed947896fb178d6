// Where the game's files are: the data folder (see common/DataFolder.h for how it is found) and,
// for a game running on its installed data, the player's own options file and maps folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorlax {

struct TGamePaths {
  TGamePaths() = default;
  explicit TGamePaths(std::string dataDir) : DataDir(std::move(dataDir)) {}

  std::string DataDir = "Data";
  // The options file when it is not the one in the data folder (an installed game).
  std::string OptionsFile;
  // An installed game's shipped options: read while the player's own file does not exist (it
  // could not be made), never written.
  std::string ShippedOptions;
  // The player's maps when they are kept apart from the shipped ones (an installed game): saved
  // maps go there, and its maps shadow shipped ones of the same name.
  std::string UserMapsDir;
  // Where the game keeps the replays it records by itself (an installed game: the player's own
  // folder); empty: the data folder's Replays.
  std::string ReplaysDir;
  // When no data folder was found: the folders looked in (start-up failures about data name them).
  std::vector<std::string> SearchedDataDirs;

  std::string Options() const { return OptionsFile.empty() ? DataDir + "/Options.txt" : OptionsFile; }
  std::string MapsDir() const { return DataDir + "/Maps"; }
  std::string BotsDir() const { return DataDir + "/Bots"; }
  std::string GfxDir() const { return DataDir + "/Gfx"; }
  std::string FontsArchive() const { return DataDir + "/Fonts.vtd"; }
  std::string GfxArchive() const { return DataDir + "/Gfx.vtd"; }
  std::string SoundsDir() const { return DataDir + "/Sounds"; }
  std::string MusicDir() const { return DataDir + "/Music"; }
  std::string Replays() const { return ReplaysDir.empty() ? DataDir + "/Replays" : ReplaysDir; }
  // Where SAVEMAP and the editor write.
  std::string SaveMapsDir() const { return UserMapsDir.empty() ? MapsDir() : UserMapsDir; }
};

}  // namespace vorlax
