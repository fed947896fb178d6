/*
 * Names the replays the game records by itself and clears the old ones away. NewAutoReplayPath
 * builds a name from ReplayStamp, IsAutoReplayName recognises that shape, and PruneAutoReplays
 * sorts and removes only files that pass it. The three must agree on StampShape, the "-N" suffix
 * and Extension: changing one alone would leave new replays unrecognised and so never removed.
 */
#include "game/replay/AutoReplays.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "platform/IniText.h"

namespace vorlax {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Extension = ".vrp";
// "YYYY-MM-DD HH-MM-SS": the digits and where the separators stand.
constexpr std::string_view StampShape = "dddd-dd-dd dd-dd-dd";

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TAutoReplays ReadAutoReplays(const std::string& path, std::ostream& report) {
  const TIniText ini = LoadIniFile(path);
  TAutoReplays r;
  if (const std::optional<std::string> record = ini.Get(ReplaysSection, "Record")) r.Record = *record != "0";
  if (const std::optional<std::string> keep = ini.Get(ReplaysSection, "Keep")) {
    // Digits alone, five at most, keep std::stol from throwing. Other text, such as "-3" or
    // "123456", becomes 0, which is below the range and so takes the reporting branch.
    const long n = Digits(*keep) && keep->size() <= 5 ? std::stol(*keep) : 0;
    if (n >= 1 && n <= MostReplaysKept)
      r.Keep = static_cast<int>(n);
    else
      report << "vorlax: [Replays] Keep needs a whole number from 1 to " << MostReplaysKept << ", not '" << *keep
             << "'; keeping " << DefaultReplaysKept << '\n';
  }
  return r;
}

std::string ReplayStamp(const std::tm& t) {
  char text[32];
  // std::tm counts years from 1900 and months from 0: tm_year 127 and tm_mon 0 give "2027-01". The
  // zero padding is what lets text order stand for time order.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

bool IsAutoReplayName(std::string_view name) {
  // With room for stamp and extension, neither the loop nor the substr below can run past the end.
  if (name.size() < StampShape.size() + Extension.size() || !name.ends_with(Extension)) return false;
  for (std::size_t i = 0; i < StampShape.size(); ++i) {
    const char want = StampShape[i], got = name[i];
    if (want == 'd' ? !(got >= '0' && got <= '9') : got != want) return false;
  }
  // A "-N" after the stamp when two replays started in the same second.
  const std::string_view rest = name.substr(StampShape.size(), name.size() - StampShape.size() - Extension.size());
  // Four digits at most after the dash: enough for "-1000", the last that NewAutoReplayPath tries.
  return rest.empty() || (rest.front() == '-' && rest.size() <= 5 && Digits(rest.substr(1)));
}

std::optional<std::string> NewAutoReplayPath(const std::string& folder, const std::tm& local, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the replays folder " + folder + ": " + ec.message();
    return std::nullopt;
  }
  const std::string stamp = ReplayStamp(local);
  for (int n = 1; n <= 1000; ++n) {
    const fs::path path = fs::path(folder) / (stamp + (n > 1 ? "-" + std::to_string(n) : "") + std::string(Extension));
    // Nothing is created here, so a second call in the same second gives the same path until the
    // caller has made the file.
    if (!fs::exists(path, ec)) return path.string();
  }
  error = "every name for a replay of " + stamp + " is taken in " + folder;
  return std::nullopt;
}

std::vector<std::string> PruneAutoReplays(const std::string& folder, int keep) {
  std::vector<std::string> own;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsAutoReplayName(name) && it->is_regular_file(ec)) own.push_back(name);
  }
  std::vector<std::string> removed;
  if (static_cast<long>(own.size()) <= keep) return removed;
  // The names sort as the times they stand for (a "-2" after its first).
  std::sort(own.begin(), own.end(), [](const std::string& a, const std::string& b) {
    const std::string_view sa = std::string_view(a).substr(0, a.size() - Extension.size());
    const std::string_view sb = std::string_view(b).substr(0, b.size() - Extension.size());
    if (sa.substr(0, StampShape.size()) != sb.substr(0, StampShape.size())) return sa < sb;
    // No suffix counts as 1. Comparing numbers puts "-10" after "-2", which text order would
    // reverse.
    auto suffix = [](std::string_view s) { return s.size() > StampShape.size() ? std::stol(std::string(s.substr(StampShape.size() + 1))) : 1L; };
    return suffix(sa) < suffix(sb);
  });
  // With 23 names and `keep` at 20, i takes 0, 1 and 2: the three oldest.
  for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < own.size(); ++i) {
    std::error_code gone;
    if (fs::remove(fs::path(folder) / own[i], gone) && !gone) removed.push_back(own[i]);
  }
  return removed;
}

}  // namespace vorlax
