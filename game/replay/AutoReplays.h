// The replays the game records by itself: every windowed run goes into the replays folder under
// a name made of the date and time it started ("2027-01-03 21-05-09.vrp", a "-2" and so on added
// when that name is taken). Only such names are the game's own: the newest `Keep` of them stay and
// older ones are removed; a replay the player renamed, or recorded with --record, is never
// touched. The options file says whether the game records ([Replays] Record, 1 by default) and
// how many it keeps ([Replays] Keep, 20 by default).
#pragma once

#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

inline constexpr const char* ReplaysSection = "Replays";
inline constexpr int DefaultReplaysKept = 20;
inline constexpr int MostReplaysKept = 10000;

struct TAutoReplays {
  bool Record = true;
  int Keep = DefaultReplaysKept;
};

// The [Replays] keys of the options file at `path`: Record off only for exactly "0"; Keep a whole
// number from 1 to 10,000 (anything else gives one line on `report` and the default).
TAutoReplays ReadAutoReplays(const std::string& path, std::ostream& report);

// "YYYY-MM-DD HH-MM-SS" of a local time.
std::string ReplayStamp(const std::tm& local);
// Whether a file name is one the game gave a replay of its own.
bool IsAutoReplayName(std::string_view name);

// Makes the folder when needed and gives a path in it for a replay starting at `local` that no
// file has yet; the reason when the folder cannot be made.
std::optional<std::string> NewAutoReplayPath(const std::string& folder, const std::tm& local, std::string& error);

// Removes the oldest of the game's own replays in the folder until `keep` are left; gives the
// names removed (those it could not remove are left, and not named).
std::vector<std::string> PruneAutoReplays(const std::string& folder, int keep);

}  // namespace vorlax
