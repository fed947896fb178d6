// Where both programs find their data, and where the player's own files go.
//
// The data is looked for in this order:
//   1. "Data" in the working folder,
//   2. "Data" beside the running program (a built tree),
//   3. the installed data folder, found relative to the program (games/ -> share/games/vorlax).
// A folder counts only when it holds Fonts.vtd, so an unrelated "Data" folder never hides the
// game's own. A game running on a "Data" folder keeps everything in it, as it always has. A game
// running on its installed data folder never writes there: the options go to
// $XDG_CONFIG_HOME/vorlax/Options.txt and the player's maps to $XDG_DATA_HOME/vorlax/Maps.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlax {

// The folders one run of the game uses.
struct TFolders {
  std::string DataDir = "Data";  // the data folder in use
  bool Installed = false;        // running on the installed data folder
  std::string OptionsFile;       // the options file read by the game and edited by setup
  std::string DefaultOptions;    // installed only: the shipped options a new player starts from
  std::string MapsDir;           // the shipped maps (also where a built tree saves maps)
  std::string UserMapsDir;       // installed only: where the player's maps are saved and found
  std::string ReplaysDir;        // where the game keeps the replays it records by itself
  // When no folder holds the data: the folders looked in, in order (absolute); empty otherwise.
  std::vector<std::string> Searched;
};

// "none of A, B or C holds Fonts.vtd": what start-up failures about data add when no data folder
// was found.
std::string DescribeSearch(const std::vector<std::string>& searched);

// Reads an environment variable; nothing when it is not set.
using TEnvLookup = std::function<std::optional<std::string>(const char* name)>;

// What the lookup looks at, so tests can stage it without touching the process.
struct TLookupPlaces {
  std::string WorkingData = "Data";  // "Data" in the working folder
  std::string ProgramDir;            // the folder of the running program; "" when unknown
  TEnvLookup Env;                    // the environment
  std::string AccountHome;           // the home folder of the account, for an unset HOME
};

// True when `dir` holds the game's font archive, Fonts.vtd (a regular file).
bool HoldsGameData(const std::string& dir);

// The installed data folder for a program in `programDir`.
std::string InstalledDataDir(const std::string& programDir);

// The folders in the order above. When no folder holds the data, DataDir is "Data" (start-up
// then reports what is missing) and Searched lists the folders looked in. Installed, the user folders come from the XDG variables (only
// absolute values count) or from HOME; when neither gives a folder, the message saying so.
// Creates nothing.
struct TLocateResult {
  TFolders Folders;
  std::optional<std::string> Error;
};
TLocateResult LocateFolders(const TLookupPlaces& places);

// The same for this process: its working folder, its own place and its environment.
TLocateResult LocateFolders();

// The folder of the running program, or "" when it cannot be told.
std::string RunningProgramDir();

// Installed: when the options file does not exist yet, creates its folder and copies the shipped
// options into it. The message for the player when that failed, saying what the game plays with
// instead; nothing otherwise (also for a built tree, where there is nothing to do).
std::optional<std::string> PrepareOptionsFile(const TFolders& folders);

// The lines of `vorlax --paths`: "data PATH", "options PATH", "maps PATH" and, installed,
// "user-maps PATH", each ending in a line break. (With no data folder found there is nothing to
// describe: `--paths` says which folders it looked in instead.)
std::string DescribeFolders(const TFolders& folders);

}  // namespace vorlax
