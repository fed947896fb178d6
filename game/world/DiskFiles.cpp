// The data folder on disk behind the game's file seam.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "game/world/Errors.h"
#include "game/world/GameFiles.h"
#include "game/world/MapFile.h"
#include "platform/IniText.h"
#include "platform/SystemServices.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

constexpr const char* DefaultBotName = "Unknown soldier";
constexpr const char* DefaultBotLine = "Nemam co rict...";

void ReadLines(const TIniText& ini, const char* word, std::array<std::string, ChatLinesPerEvent>& lines) {
  for (int n = 1; n <= ChatLinesPerEvent; ++n)
    lines[static_cast<std::size_t>(n - 1)] =
        ini.Get("BotChat", word + std::to_string(n)).value_or(DefaultBotLine);
}

}  // namespace

// An installed game whose player has no options file of his own reads the shipped one; edits
// always go to the player's file.
std::string TDiskFiles::OptionsFileRead() const {
  std::error_code ec;
  const bool own = Paths.ShippedOptions.empty() ||
                   std::filesystem::symlink_status(Paths.Options(), ec).type() != std::filesystem::file_type::not_found;
  return own ? Paths.Options() : Paths.ShippedOptions;
}

TOptionsText TDiskFiles::ReadOptions() { return vorlax::ReadOptions(OptionsFileRead()); }

std::optional<std::string> TDiskFiles::OptionsProblem() const {
  const std::string path = OptionsFileRead();
  bool unusable = false;
  LoadIniFile(path, &unusable);
  if (!unusable) return std::nullopt;
  return "Options: cannot use " + path +
         ": it cannot be read or is not text (a NUL byte, UTF-16); playing with the default options";
}

// Sections [Keys] and [Pad] of the options file, read by the same rules as its other keys; a
// missing or unreadable file reads as empty (every action keeps its default).
TBindingsText TDiskFiles::ReadBindings() {
  const TIniText ini = LoadIniFile(Paths.Options());
  return TBindingsText{ini.Keys(KeysSection), ini.Keys(PadSection)};
}

TSoundLevelsText TDiskFiles::ReadSoundLevels() { return ReadSoundLevelsText(Paths.Options()); }

std::vector<std::pair<std::string, std::string>> TDiskFiles::ReadOptionsSection(std::string_view section) {
  return LoadIniFile(Paths.Options()).Keys(section);
}

// Keys in the order Name, Dead1..5, Kill1..5, Respawn1..5; a missing or unreadable file, section
// or key gives the defaults. Read by the options file's rules: the first of equal sections and of
// equal keys counts.
TBotProfileText TDiskFiles::ReadBotProfile(int k) {
  const TIniText ini = LoadIniFile(Paths.BotsDir() + "/Bot" + std::to_string(k) + ".txt");
  TBotProfileText p;
  p.Name = ini.Get("Bot", "Name").value_or(DefaultBotName);
  p.Skill = ini.Get("Bot", "Skill").value_or("");
  ReadLines(ini, "Dead", p.Dead);
  ReadLines(ini, "Kill", p.Kill);
  ReadLines(ini, "Respawn", p.Respawn);
  return p;
}

std::vector<std::string> TDiskFiles::ListMaps() { return ListMapFiles(Paths); }

TMapRead TDiskFiles::ReadMap(std::string_view name) {
  const std::optional<std::string> path = FindMapFile(Paths, name);
  if (!path) return TMapRead{};  // Missing
  return ReadMapBytes(*path);
}

// A file of that name in another case is replaced rather than joined by a second one (MAP finds
// names without regard to case). A new file's name is written in UTF-8, as the map list reads
// names on disk. The player's own maps folder is made when the first map is saved into it.
std::optional<std::string> TDiskFiles::SaveMap(std::string_view fileName, const TMap& map) {
  const std::string dir = Paths.SaveMapsDir();
  if (!Paths.UserMapsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "Cannot create the maps folder " + dir + ": " + ec.message();
  }
  const std::optional<std::string> existing = FindFileNoCase(dir, fileName);
  try {
    const std::string path = existing ? *existing : dir + "/" + Cp1250ToUtf8(fileName);
    if (MapWriter)
      SaveMapFile(path, map, *MapWriter);
    else
      SaveMapFile(path, map);
  } catch (const TGameError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::optional<std::string> TDiskFiles::EditOptions(const std::vector<TIniEdit>& edits) {
  const std::string path = Paths.Options();
  errno = 0;
  switch (EditIniFile(path, edits)) {
    case TIniSave::Saved:
      return std::nullopt;
    case TIniSave::NotRead:
      return "The options were not saved: " + path + " exists but could not be read.";
    case TIniSave::NotWritten:
      break;
  }
  const int why = errno;
  return "The options could not be saved to " + path + (why ? std::string(": ") + std::strerror(why) : "") + ".";
}

std::vector<TReplayListing> TDiskFiles::ListReplays() { return Shelf ? Shelf->List() : std::vector<TReplayListing>{}; }

std::optional<std::string> TDiskFiles::DeleteReplay(std::string_view file) {
  if (!Shelf) return "There is no replays folder";
  return Shelf->Delete(file);
}

}  // namespace vorlax
