#include "game/HostConfig.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/IniText.h"

namespace vorlax {

namespace {

constexpr const char* ServerSection = "Server";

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
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::optional<THostConfig> ParseHostConfig(const std::string& path, std::string bytes, std::string& error) {
  const std::optional<TIniText> ini = TIniText::Parse(std::move(bytes));
  if (!ini) {
    error = path + " is not text (a NUL byte, UTF-16)";
    return std::nullopt;
  }
  const std::vector<std::pair<std::string, std::string>> keys = ini->Keys(ServerSection);
  if (keys.empty()) {
    error = path + " has no [Server] section with settings (Port, Map, Soldiers, Nick)";
    return std::nullopt;
  }
  THostConfig config;
  for (const auto& [key, value] : keys) {
    const std::string where = path + ": [Server] " + key + "=" + value;
    if (SameName(key, "Port")) {
      const std::optional<int> port = WholeIn(value, 1, 65535);
      if (!port) {
        error = where + ": the port is a whole number from 1 to 65535";
        return std::nullopt;
      }
      config.Port = *port;
    } else if (SameName(key, "Map")) {
      if (value.empty() || value.find('/') != std::string::npos) {
        error = where + ": the map is a file name of the map list, such as arena.map";
        return std::nullopt;
      }
      config.Map = value;
    } else if (SameName(key, "Soldiers")) {
      const std::optional<int> soldiers = WholeIn(value, 2, 8);
      if (!soldiers) {
        error = where + ": the soldiers are a whole number from 2 to 8";
        return std::nullopt;
      }
      config.Soldiers = *soldiers;
    } else if (SameName(key, "Nick")) {
      if (value.empty()) {
        error = where + ": the nick is not empty";
        return std::nullopt;
      }
      config.Nick = value;
    } else {
      error = where + ": not a setting of the host (Port, Map, Soldiers, Nick)";
      return std::nullopt;
    }
  }
  return config;
}

std::optional<THostConfig> ReadHostConfig(const std::string& path, std::string& error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    const int why = errno;
    error = "cannot read the host's settings " + path + (why ? std::string(": ") + std::strerror(why) : "");
    return std::nullopt;
  }
  return ParseHostConfig(path, std::move(bytes), error);
}

}  // namespace vorlax
