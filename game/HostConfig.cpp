/*
 * Turns the text of a host's settings file into a THostConfig, and a THostConfig into console
 * commands. ReadHostConfig loads the bytes and passes them to ParseHostConfig, which starts from
 * the struct's defaults and overwrites a field for each key it accepts. Whole numbers go through
 * one table of ranges and target fields, while the two text settings have branches of their own.
 * The first key that is refused ends the parse, so a caller gets either a complete configuration
 * or a reason in `error`.
 */
#include "game/HostConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "game/world/MatchFields.h"
#include "game/world/TypesUnit.h"
#include "platform/IniText.h"

namespace vorlax {

namespace {

constexpr const char* ServerSection = "Server";

// Folds only A to Z, so "fraglimit" matches "FragLimit" whatever the locale. The length check
// comes first because the loop indexes both strings by the length of `a`.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A whole number in [lo, hi], or nothing.
std::optional<int> WholeIn(const std::string& text, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol stops at once on the terminating NUL, which would
  // otherwise pass as a fully read 0. Text such as "80x" leaves `end` on the x and is refused. The
  // range is checked while the value is still a long, before it is narrowed to int.
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

// The settings that are whole numbers: the key, its range and what the message calls it.
struct TWholeSetting {
  const char* Key;
  long Lo, Hi;
  const char* What;
  int THostConfig::*Field;
};
// Port starts at 1, so the 0 that means "not given" in THostConfig can't come from the file. The
// two limits do accept 0, which means none.
constexpr TWholeSetting WholeSettings[] = {
    {"Port", 1, 65535, "the port", &THostConfig::Port},
    {"Soldiers", 2, SoldierCount, "the soldier count", &THostConfig::Soldiers},
    {"FragLimit", 0, fields::MostFrags, "the frag limit (0: none)", &THostConfig::FragLimit},
    {"TimeLimit", 0, fields::LongestMinutes, "the time limit in minutes (0: none)", &THostConfig::TimeLimit},
};
constexpr const char* SettingNames = "Port, Map, Soldiers, Nick, FragLimit, TimeLimit";

}  // namespace

std::optional<THostConfig> ParseHostConfig(const std::string& path, std::string bytes, std::string& error) {
  const std::optional<TIniText> ini = TIniText::Parse(std::move(bytes));
  if (!ini) {
    error = path + " is not text (a NUL byte, UTF-16)";
    return std::nullopt;
  }
  const std::vector<std::pair<std::string, std::string>> keys = ini->Keys(ServerSection);
  if (keys.empty()) {
    error = path + " has no [Server] section with settings (" + SettingNames + ")";
    return std::nullopt;
  }
  THostConfig config;
  for (const auto& [key, value] : keys) {
    const std::string where = path + ": [Server] " + key + "=" + value + ": ";
    // The capture is spelled `key = key` because C++17 does not let a lambda capture a structured
    // binding directly.
    const auto whole = std::find_if(std::begin(WholeSettings), std::end(WholeSettings),
                                    [&key = key](const TWholeSetting& s) { return SameName(key, s.Key); });
    if (whole != std::end(WholeSettings)) {
      const std::optional<int> n = WholeIn(value, whole->Lo, whole->Hi);
      if (!n) {
        error = where + whole->What + " is a whole number from " + std::to_string(whole->Lo) + " to " +
                std::to_string(whole->Hi);
        return std::nullopt;
      }
      config.*(whole->Field) = *n;
    } else if (SameName(key, "Map")) {
      // Refusing a slash keeps the value a bare file name rather than a path with folders.
      if (value.empty() || value.find('/') != std::string::npos) {
        error = where + "the map is a file name of the map list, such as arena.map";
        return std::nullopt;
      }
      config.Map = value;
    } else if (SameName(key, "Nick")) {
      if (value.empty()) {
        error = where + "the nick is not empty";
        return std::nullopt;
      }
      config.Nick = value;
    } else {
      error = where + "not a setting of the host (" + SettingNames + ")";
      return std::nullopt;
    }
  }
  return config;
}

std::vector<std::string> HostStartCommands(const THostConfig& config) {
  // The defaults give "fraglimit 0", "timelimit 0" and "map arena.map 8". Port and Nick have no
  // command here.
  return {"fraglimit " + std::to_string(config.FragLimit), "timelimit " + std::to_string(config.TimeLimit),
          "map " + config.Map + " " + std::to_string(config.Soldiers)};
}

std::optional<THostConfig> ReadHostConfig(const std::string& path, std::string& error) {
  // Cleared so that an error left by an earlier call is not reported as the reason for this one.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    // Copied before the message is built, since the string work may change errno. If it is 0, the
    // message goes out without a reason.
    const int why = errno;
    error = "cannot read the host's settings " + path + (why ? std::string(": ") + std::strerror(why) : "");
    return std::nullopt;
  }
  return ParseHostConfig(path, std::move(bytes), error);
}

}  // namespace vorlax
