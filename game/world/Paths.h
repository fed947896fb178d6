// Where the game's data lives: the folder "Data" (relative to the working directory, or beside
// the executable when the working directory has none).
#pragma once

#include <string>

namespace vorlax {

struct TGamePaths {
  std::string DataDir = "Data";

  std::string Options() const { return DataDir + "/Options.txt"; }
  std::string MapsDir() const { return DataDir + "/Maps"; }
  std::string BotsDir() const { return DataDir + "/Bots"; }
  std::string GfxDir() const { return DataDir + "/Gfx"; }
  std::string FontsArchive() const { return DataDir + "/Fonts.vtd"; }
  std::string GfxArchive() const { return DataDir + "/Gfx.vtd"; }
  std::string SoundsDir() const { return DataDir + "/Sounds"; }
  std::string MusicDir() const { return DataDir + "/Music"; }
};

}  // namespace vorlax
