// The replays the game records by itself: their names, the folder they go into, the newest Keep
// of them kept and no other file ever removed, and what the options file says of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/replay/AutoReplays.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// Each test works in its own temporary folder and passes the clock in as a fixed time, so results
// don't depend on when it runs. At builds those times and Touch puts one-byte files on disk, since
// only names and presence matter here. The name tests come first because pruning relies on them: a
// file counts for removal only if its name has the exact stamp form. The options test writes small
// files and reads them back with a report stream.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so January 2027 is stored as 127 and 0.
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  return t;
}

// The temporary stream closes at the end of the statement, so the file is on disk when this
// returns; its folder must already exist.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(AutoReplays, OnlyTheGamesOwnNamesAreItsOwn) {
  EXPECT_EQ(ReplayStamp(At(2027, 1, 3, 21, 5, 9)), "2027-01-03 21-05-09");
  const struct {
    const char* Name;
    bool Own;
  } cases[] = {
      {"2027-01-03 21-05-09.vrp", true},         {"2027-01-03 21-05-09-2.vrp", true},
      {"2027-01-03 21-05-09-1234.vrp", true},    {"2027-01-03 21-05-09-12345.vrp", false},
      {"2027-01-03 21-05-09 best.vrp", false},   {"2027-01-03 21-05-09-.vrp", false},
      {"2027-01-03 21-05-09.vrp.bak", false},    {"2027-01-03_21-05-09.vrp", false},
      {"2027-1-03 21-05-09.vrp", false},         {"my best game.vrp", false},
      {"2027-01-03 21-05-09-99999999999999999999.vrp", false}, {".vrp", false},
  };
  // After the stamp only a dash and one to four digits may follow: 1234 passes, 12345 does not,
  // and the twenty-digit suffix would not fit in 64 bits.
  for (const auto& c : cases) EXPECT_EQ(IsAutoReplayName(c.Name), c.Own) << c.Name;
}

TEST(AutoReplays, ANewReplayTakesAFreeNameInAFolderMadeForIt) {
  test::TempDir dir;
  const std::string folder = dir / "deep/Replays";
  std::string error;
  const auto first = NewAutoReplayPath(folder, At(2027, 1, 3, 21, 5, 9), error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::path(*first).filename(), "2027-01-03 21-05-09.vrp");
  // The file must exist before the second call, so that the same second finds the plain name taken
  // and moves on to "-2".
  Touch(*first);
  const auto second = NewAutoReplayPath(folder, At(2027, 1, 3, 21, 5, 9), error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(fs::path(*second).filename(), "2027-01-03 21-05-09-2.vrp");
  // A folder that cannot be made is said.
  Touch(dir / "file");
  // A plain file stands where the parent folder would have to be, so making the folder fails.
  EXPECT_FALSE(NewAutoReplayPath(dir / "file/Replays", At(2027, 1, 3, 21, 5, 9), error));
  EXPECT_NE(error.find("cannot make the replays folder"), std::string::npos) << error;
}

TEST(AutoReplays, TheNewestAreKeptAndNoOtherFileIsRemoved) {
  test::TempDir dir;
  const std::string folder = dir / "Replays";
  fs::create_directories(folder);
  std::vector<std::string> own;
  for (int i = 0; i < 24; ++i) {
    // Days out of order on disk, two in one second (its "-2" is the later), over a year's end.
    const std::tm t = At(2026 + (i >= 12), 12 - (i >= 12) * 11, 1 + i % 12, 10, 0, 0);
    own.push_back(ReplayStamp(t) + ".vrp");
  }
  // The first 19 characters are the stamp without its ending. This makes 25 names, so keeping 20
  // removes five: 2026-12-01 to 2026-12-05.
  own.push_back(own.back().substr(0, 19) + "-2.vrp");
  for (const std::string& n : own) Touch(folder + "/" + n);
  const char* others[] = {"my best game.vrp", "2026-12-01 10-00-00 renamed.vrp", "notes.txt",
                          "2020-01-01 00-00-00-12345.vrp"};
  for (const char* n : others) Touch(folder + "/" + n);
  // Its name has the right form and is older than the rest, so counting it would shift which five
  // go.
  fs::create_directories(folder + "/2019-01-01 00-00-00.vrp");  // a folder, not a replay

  const std::vector<std::string> removed = PruneAutoReplays(folder, 20);
  std::vector<std::string> sorted = own;
  // Plain text order puts "-2.vrp" before ".vrp", but that pair is at the kept end, so the
  // expected first five are unaffected.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(removed, std::vector<std::string>(sorted.begin(), sorted.begin() + 5));
  for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(fs::exists(folder + "/" + sorted[i]), i >= 5) << sorted[i];
  for (const char* n : others) EXPECT_TRUE(fs::exists(folder + "/" + n)) << n;
  EXPECT_TRUE(fs::is_directory(folder + "/2019-01-01 00-00-00.vrp"));
  EXPECT_TRUE(fs::exists(folder + "/" + own.back())) << "the later of two in one second stays";
  // Exactly 20 are left, so a second pass removes nothing.
  EXPECT_EQ(PruneAutoReplays(folder, 20), std::vector<std::string>{});
  EXPECT_EQ(PruneAutoReplays(dir / "missing", 1), std::vector<std::string>{});
}

TEST(AutoReplays, TheOptionsSayWhetherAndHowManyWithDefaults) {
  test::TempDir dir;
  const struct {
    const char* Text;
    bool Record;
    int Keep;
    bool Said;
  } cases[] = {
      {"", true, 20, false},
      {"[Replays]\nRecord=0\n", false, 20, false},
      {"[Replays]\nRecord=1\nKeep=3\n", true, 3, false},
      {"[Replays]\nRecord=no\nKeep=10000\n", true, 10000, false},
      {"[Replays]\nKeep=0\n", true, 20, true},
      {"[Replays]\nKeep=-4\n", true, 20, true},
      {"[Replays]\nKeep=10001\n", true, 20, true},
      {"[Replays]\nKeep=99999999999999999999\n", true, 20, true},
      {"[Options]\nKeep=3\n", true, 20, false},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "Options.txt";
    // Truncating drops the previous row's text, and the stream closes here, before the file is
    // read.
    std::ofstream(path, std::ios::trunc) << c.Text;
    std::ostringstream report;
    const TAutoReplays r = ReadAutoReplays(path, report);
    EXPECT_EQ(r.Record, c.Record) << c.Text;
    EXPECT_EQ(r.Keep, c.Keep) << c.Text;
    // A Keep outside 1..10000 is reported and becomes 20; "Record=no" leaves recording on without
    // a report.
    EXPECT_EQ(!report.str().empty(), c.Said) << c.Text << report.str();
  }
  std::ostringstream report;
  EXPECT_TRUE(ReadAutoReplays(dir / "none.txt", report).Record);
}

}  // namespace
}  // namespace vorlax
