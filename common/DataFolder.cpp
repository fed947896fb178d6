/*
 * Finds the folder holding the game data and derives from it where options, maps and replays live.
 * LocateFolders without arguments gathers the process's own places and passes them to the overload
 * that decides, which only probes the disk and writes nothing. Its TFolders result then feeds
 * PrepareOptionsFile, the one function here that creates files, and DescribeFolders, which prints
 * the paths. Failures come back as text in an optional, not as exceptions thrown by this code.
 */
#include "common/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "BuildInfo.h"

namespace vorlax {

namespace fs = std::filesystem;

namespace {

constexpr const char* FolderName = "vorlax";

// An environment value that names a folder: set, not empty and absolute (the XDG rules ignore
// relative values).
std::optional<std::string> AbsoluteValue(const TLookupPlaces& places, const char* name) {
  if (!places.Env) return std::nullopt;
  const std::optional<std::string> v = places.Env(name);
  if (!v || v->empty() || (*v)[0] != '/') return std::nullopt;
  return v;
}

// $XDG_<kind>_HOME, or HOME (or the account's home) followed by `fallback`.
std::optional<std::string> XdgBase(const TLookupPlaces& places, const char* variable, const char* fallback) {
  // An unset, empty or relative variable falls through to the home folder: with HOME=/home/p and
  // no XDG_CONFIG_HOME, the fallback ".config" gives /home/p/.config.
  if (auto v = AbsoluteValue(places, variable)) return v;
  std::optional<std::string> home = AbsoluteValue(places, "HOME");
  if (!home && !places.AccountHome.empty() && places.AccountHome[0] == '/') home = places.AccountHome;
  if (!home) return std::nullopt;
  return (fs::path(*home) / fallback).string();
}

std::string AccountHome() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null result when the account has no entry, so both are checked.
  // pw_dir points into buf, so it must be copied into the returned string before buf goes.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr || !pw.pw_dir) return {};
  return pw.pw_dir;
}

}  // namespace

bool HoldsGameData(const std::string& dir) {
  std::error_code ec;
  // The error_code overload turns an unreadable or missing folder into false instead of an
  // exception.
  return fs::is_regular_file(fs::path(dir) / "Fonts.vtd", ec);
}

std::string InstalledDataDir(const std::string& programDir) {
  // Normalising is purely textual: it folds any ".." without needing the folder to exist.
  return (fs::path(programDir) / std::string(InstalledDataFromPrograms)).lexically_normal().string();
}

std::string DescribeSearch(const std::vector<std::string>& searched) {
  std::string text = searched.size() > 1 ? "none of " : "";
  for (std::size_t i = 0; i < searched.size(); ++i) {
    // The last of several names is joined by " or ", the earlier ones by ", "; a single folder A
    // reads "A does not hold Fonts.vtd".
    if (i > 0) text += i + 1 == searched.size() ? " or " : ", ";
    text += searched[i];
  }
  return text + (searched.size() > 1 ? " holds Fonts.vtd" : " does not hold Fonts.vtd");
}

TLocateResult LocateFolders(const TLookupPlaces& places) {
  TLocateResult result;
  TFolders& f = result.Folders;
  f.DataDir = places.WorkingData;
  if (!HoldsGameData(places.WorkingData)) {
    std::error_code ec;
    // Recorded as absolute so the message makes sense outside the working folder. Both successful
    // branches below clear the list again, so it stays filled only when no folder holds the data.
    f.Searched.push_back(fs::absolute(places.WorkingData, ec).lexically_normal().string());
    if (!places.ProgramDir.empty()) {
      const std::string beside = (fs::path(places.ProgramDir) / "Data").string();
      const std::string installed = InstalledDataDir(places.ProgramDir);
      if (HoldsGameData(beside)) {
        f.DataDir = beside;
        f.Searched.clear();
      } else if (HoldsGameData(installed)) {
        f.DataDir = installed;
        f.Installed = true;
        f.Searched.clear();
      } else {
        f.Searched.push_back(beside);
        f.Searched.push_back(installed);
      }
    }
  }
  f.MapsDir = f.DataDir + "/Maps";
  // This also covers the case where nothing was found: DataDir is then still the working folder's,
  // and the paths hang off it.
  if (!f.Installed) {
    f.OptionsFile = f.DataDir + "/Options.txt";
    f.ReplaysDir = f.DataDir + "/Replays";
    return result;
  }

  f.DefaultOptions = f.DataDir + "/Options.txt";
  const std::optional<std::string> config = XdgBase(places, "XDG_CONFIG_HOME", ".config");
  const std::optional<std::string> data = XdgBase(places, "XDG_DATA_HOME", ".local/share");
  // Both bases are required, even if one was found. On this return the data, maps and default
  // options paths are set, while the options, user maps and replays paths stay empty.
  if (!config || !data) {
    result.Error =
        "cannot tell where your own files go: HOME is not set to an absolute folder and the "
        "account has no home folder (set HOME, or XDG_CONFIG_HOME and XDG_DATA_HOME)";
    return result;
  }
  f.OptionsFile = (fs::path(*config) / FolderName / "Options.txt").string();
  f.UserMapsDir = (fs::path(*data) / FolderName / "Maps").string();
  f.ReplaysDir = (fs::path(*data) / FolderName / "Replays").string();
  return result;
}

std::string RunningProgramDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

TLocateResult LocateFolders() {
  TLookupPlaces places;
  places.ProgramDir = RunningProgramDir();
  places.Env = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
  };
  places.AccountHome = AccountHome();
  return LocateFolders(places);
}

std::optional<std::string> PrepareOptionsFile(const TFolders& folders) {
  if (!folders.Installed) return std::nullopt;
  std::error_code ec;
  const fs::path target(folders.OptionsFile);
  // Anything already there (even a broken link or an unreadable folder) is the player's own.
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return std::nullopt;

  std::ifstream in(folders.DefaultOptions, std::ios::binary);
  std::stringstream text;
  // Inserting a stream buffer that yields no characters sets the fail bit, so an empty shipped
  // file is reported here as well.
  if (!(in && text << in.rdbuf()))
    return "cannot read the shipped options " + folders.DefaultOptions + "; playing with the built-in defaults";
  // The game then reads the shipped options where they are; changes cannot be kept.
  const std::string instead = "; playing with the shipped options, without keeping changes to them";
  // Folders that already exist are no error.
  fs::create_directories(target.parent_path(), ec);
  if (ec) return "cannot create the folder " + target.parent_path().string() + ": " + ec.message() + instead;

  // Written beside the target and renamed over it, so no half-written file is ever read.
  const std::string temporary = folders.OptionsFile + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    // Pushes the buffered bytes out now, so that a full disk shows in the stream state tested next
    // and not only when the stream closes.
    out.flush();
    if (!out) {
      // Taken before the remove, which may overwrite errno.
      const std::string why = std::strerror(errno);
      fs::remove(temporary, ec);
      return "cannot write " + temporary + ": " + why + instead;
    }
  }
  // The stream was closed at the end of the block above, so the content is complete. Both names
  // share a folder, which lets the rename replace the target in one step.
  fs::rename(temporary, target, ec);
  if (ec) {
    // A separate code keeps the reason for the failed rename in ec for the message.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot create " + folders.OptionsFile + ": " + ec.message() + instead;
  }
  return std::nullopt;
}

std::string DescribeFolders(const TFolders& folders) {
  std::string text = "data " + folders.DataDir + "\noptions " + folders.OptionsFile + "\nmaps " + folders.MapsDir + "\n";
  if (folders.Installed) text += "user-maps " + folders.UserMapsDir + "\n";
  return text;
}

}  // namespace vorlax
