/*
 * Lists the replays of one folder and deletes single ones, working from the files alone. List
 * filters, sorts and shortens the list of names first, and only then has ReadReplayFacts walk the
 * records of those left, which ReplayListingText turns into lines. Delete repeats List's tests on
 * name, recording and file type, because it is given just a name.
 */
#include "game/replay/ReplayShelf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplaySeeker.h"
#include "game/replay/ReplayWatch.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

namespace {

struct TCloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr std::string_view ReplayExtension = ".vrp";

// A name the page can hold and hand back: a plain ".vrp" file name of at most 64 bytes.
bool ShelfName(std::string_view name) {
  // The name must be longer than the extension, so ".vrp" alone fails. Without a '/' the joined
  // path stays directly in the folder, and a NUL would end the path early once it is passed as a C
  // string.
  return name.size() > ReplayExtension.size() && name.size() <= 64 && name.ends_with(ReplayExtension) &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos && name[0] != '.';
}

// Whether `path` is the replay being recorded (however either path is written).
bool BeingRecorded(const std::string& path, const std::string& recording) {
  std::error_code ec;
  // Compares the files themselves, so a relative path or a link to the recording matches too. An
  // error counts as not being recorded.
  return !recording.empty() && std::filesystem::equivalent(path, recording, ec) && !ec;
}

std::string Plural(int n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

}  // namespace

TReplayFacts ReadReplayFacts(const std::string& path) {
  TReplayFacts facts;
  std::unique_ptr<std::FILE, TCloseFile> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    facts.Problem = std::string("cannot be read: ") + std::strerror(errno);
    return facts;
  }
  try {
    ReadHeader(f.get());
    std::vector<uint8_t> payload;
    // Running out of whole records just ends the loop: Ended stays false and the ticks counted so
    // far stand.
    for (TRecordKind kind{}; ReadRecord(f.get(), kind, payload) == TReadOutcome::Record;) {
      TByteReader r(payload.data(), payload.size());
      switch (kind) {
        case TRecordKind::Tick:
          facts.Ticks += 1;
          break;
        case TRecordKind::IdleTicks:
          facts.Ticks += r.Varint();
          break;
        case TRecordKind::NetTicks:
          // These two fields are read only to get past them to the count.
          r.Zigzag(), r.U8();
          facts.Ticks += r.Varint();
          break;
        case TRecordKind::End:
          // The end record's total replaces the sum counted so far. Ended is set only after the
          // summary has been read, so a bad summary leaves it false.
          facts.Ticks = r.Varint();
          r.U64();
          facts.Summary = ReadSummary(r);
          facts.Ended = true;
          return facts;
        default:
          break;
      }
    }
  } catch (const TReplayBad& e) {
    facts.Problem = e.what();
  }
  return facts;
}

std::string ReplayListingText(const std::tm& modified, const TReplayFacts& facts) {
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &modified);
  std::string text = date;
  if (!facts.Problem.empty()) return text + "   cannot be watched: " + facts.Problem;
  if (facts.Ended) {
    const TReplaySummary& s = facts.Summary;
    const int bots = s.Soldiers - s.People;
    // Drops the four characters of ".map", so "arena.map" shows as "arena".
    const std::string_view map = std::string_view(s.Map).ends_with(".map") ? std::string_view(s.Map).substr(0, s.Map.size() - 4) : s.Map;
    text += "   " + std::string(map) + "   " + Plural(s.People, "player");
    if (bots > 0) text += ", " + Plural(bots, "bot");
  } else {
    text += "   cut short";
  }
  // For example, 8820 ticks at 35 a second are 252 s, shown as 4:12.
  return text + "   " + FormatReplayTime(static_cast<double>(facts.Ticks) / TReplaySeeker::TicksPerSecond);
}

std::vector<TReplayListing> TReplayFolderShelf::List() {
  struct TFound {
    std::string Name;
    std::time_t Modified;
  };
  std::vector<TFound> found;
  std::error_code ec;
  // An error ends the walk and keeps what was found; a folder that cannot be opened gives an empty
  // list.
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!ShelfName(name) || BeingRecorded(it->path().string(), Recording)) continue;
    struct stat st{};
    // lstat does not follow links, so a symbolic link with a fitting name is passed over.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({name, st.st_mtime});
  }
  // Newest first; replays of the same second by name, the later name first.
  std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
    return a.Modified != b.Modified ? a.Modified > b.Modified : a.Name > b.Name;
  });
  // Cut before any file is opened, so a large folder costs at most this many reads.
  if (found.size() > static_cast<std::size_t>(ReplayListCapacity)) found.resize(ReplayListCapacity);
  std::vector<TReplayListing> list;
  for (const TFound& f : found) {
    std::tm local{};
    localtime_r(&f.Modified, &local);
    list.push_back({f.Name, ReplayListingText(local, ReadReplayFacts(Folder + "/" + f.Name))});
  }
  return list;
}

std::optional<std::string> TReplayFolderShelf::Delete(std::string_view file) {
  const std::string path = Folder + "/" + std::string(file);
  if (!ShelfName(file)) return "There is no replay " + std::string(file);
  if (BeingRecorded(path, Recording)) return "The replay being recorded cannot be deleted";
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "There is no replay " + std::string(file);
  std::error_code ec;
  // remove gives false without an error when the file is already gone, hence both tests.
  if (!std::filesystem::remove(path, ec) || ec)
    return "The replay " + std::string(file) + " could not be deleted: " + ec.message();
  return std::nullopt;
}

}  // namespace vorlax
