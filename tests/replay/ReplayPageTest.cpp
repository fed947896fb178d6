// The Replays page: the folder's replays newest first with their date, map, players and length,
// Delete after a confirmation, and a replay of a game that used the page playing it back as it
// was, whatever the folder holds by then.
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "game/replay/ReplayShelf.h"
#include "game/replay/ReplayWatch.h"
#include "tests/replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReadAll;
using test::TScript;
using test::WriteAll;
namespace fs = std::filesystem;

class ReplayPageTest : public test::ReplayTest {
 protected:
  fs::path Shelf() const { return fs::path(Paths.Replays()); }
  // Sets a file's last-written time to `when` (seconds since the epoch).
  static void Touch(const fs::path& p, std::time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(p.c_str(), &times), 0) << p;
  }
  static std::string Date(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
  }
  // Main page: New Game, Play Together, Replays: two Downs and Space.
  static TScript& ToReplaysPage(TScript& s) { return s.Tick(10).Tap(key::Down).Tap(key::Down).Tap(key::Space); }
  // The ticks a replay holds, as verifying it counts them.
  double TicksOf(const std::string& file) {
    const test::TRunResult r = Verify(file);
    const std::size_t at = r.Err.find("match (");
    return at == std::string::npos ? -1 : std::stod(r.Err.substr(at + 7));
  }
  static std::vector<std::string> Items(const nlohmann::json& dump) {
    return dump["Menu"]["Items"].get<std::vector<std::string>>();
  }
};

// Three replays recorded by the game, one cut short, one damaged, and files that are no replays:
// listed newest first, each as the page shows it; the others left out.
TEST_F(ReplayPageTest, TheFolderIsListedNewestFirstWithDateMapPlayersAndLength) {
  ASSERT_EQ(Record(TScript().StartFromMenu().Exec("MAP caverns.map 4").Tick(350).Str(), "four.vrp").Status, 0);
  ASSERT_EQ(Record(TScript().Tick(70).Str(), "menu.vrp").Status, 0);
  fs::create_directories(Shelf());
  fs::copy_file(File("four.vrp"), Shelf() / "four.vrp");
  fs::copy_file(File("menu.vrp"), Shelf() / "2027-01-03 21-05-09.vrp");
  std::vector<uint8_t> cut = ReadAll(File("four.vrp"));
  cut.resize(cut.size() - 40);  // the end record is gone, and a few ticks
  WriteAll((Shelf() / "cut.vrp").string(), cut);
  std::vector<uint8_t> damaged = ReadAll(File("four.vrp"));
  damaged[8] = 99;  // another format version
  WriteAll((Shelf() / "old.vrp").string(), damaged);
  WriteAll((Shelf() / "notes.txt").string(), {'h', 'i'});
  fs::create_directories(Shelf() / "folder.vrp");
  const std::time_t t0 = 1800000000;
  Touch(Shelf() / "2027-01-03 21-05-09.vrp", t0 + 600);
  Touch(Shelf() / "four.vrp", t0 + 300);
  Touch(Shelf() / "cut.vrp", t0 + 200);
  Touch(Shelf() / "old.vrp", t0);

  TReplayFolderShelf shelf(Shelf().string());
  const std::vector<TReplayListing> list = shelf.List();
  std::vector<std::string> files, texts;
  for (const TReplayListing& e : list) files.push_back(e.File), texts.push_back(e.Text);
  EXPECT_EQ(files, (std::vector<std::string>{"2027-01-03 21-05-09.vrp", "four.vrp", "cut.vrp", "old.vrp"}));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], Date(t0 + 600) + "   default   1 player   0:02");
  EXPECT_EQ(texts[1], Date(t0 + 300) + "   caverns   1 player, 3 bots   " + FormatReplayTime(TicksOf("four.vrp") / 35.0));
  EXPECT_EQ(texts[2].rfind(Date(t0 + 200) + "   cut short   0:", 0), 0u) << texts[2];
  EXPECT_EQ(texts[3].rfind(Date(t0) + "   cannot be watched: the replay has format version 99", 0), 0u) << texts[3];

  // The replay being recorded is neither listed nor deleted.
  shelf.Recording = (Shelf() / "four.vrp").string();
  EXPECT_EQ(shelf.List().size(), 3u);
  EXPECT_TRUE(shelf.Delete("four.vrp").has_value());
  EXPECT_TRUE(fs::exists(Shelf() / "four.vrp"));
  // Only a replay of the folder is deleted: no path, no other file, no folder.
  for (const char* name : {"../four.vrp", "notes.txt", "folder.vrp", "gone.vrp", "", ".vrp"})
    EXPECT_TRUE(shelf.Delete(name).has_value()) << name;
  EXPECT_TRUE(fs::exists(Shelf() / "notes.txt"));
  EXPECT_TRUE(fs::is_directory(Shelf() / "folder.vrp"));
  EXPECT_FALSE(shelf.Delete("cut.vrp").has_value());
  EXPECT_FALSE(fs::exists(Shelf() / "cut.vrp"));
}

// The page through the real menu: "Replays" on the main page, the list, Delete asks, Escape
// keeps the replay, Delete and Enter delete it. Recorded, the run verifies and plays back to the
// same page after the folder has changed: the page is read from the replay, not the disk.
TEST_F(ReplayPageTest, DeleteAsksFirstAndAReplayOfThePageIsTheSameWhateverTheFolderHoldsLater) {
  ASSERT_EQ(Record(TScript().Tick(70).Str(), "a.vrp").Status, 0);
  fs::create_directories(Shelf());
  for (const char* name : {"first.vrp", "second.vrp"}) fs::copy_file(File("a.vrp"), Shelf() / name);
  Touch(Shelf() / "first.vrp", 1800000000);
  Touch(Shelf() / "second.vrp", 1800000600);
  const std::string second = Date(1800000600) + "   default   1 player   0:02";
  const std::string first = Date(1800000000) + "   default   1 player   0:02";

  TScript s;
  ToReplaysPage(s).Tick(5).Line("dump");
  s.Tap(key::Delete).Line("dump");
  s.Tap(key::Down).Line("dump");                  // no other key acts while it asks
  s.Down(key::Escape).Tick(30).Up(key::Escape).Tick(5).Line("dump");  // keeps it; held on, stays on the page
  s.Tick(10).Tap(key::Down).Tap(key::Delete).Tap(key::Enter).Tick(5).Line("dump");
  s.Tap(key::Delete).Tap(key::Enter).Tick(5).Line("dump");
  s.Tap(key::Escape).Line("dump");
  const test::TRunResult rec = Record(s.Str(), "page.vrp");
  ASSERT_EQ(rec.Status, 0) << rec.Err;
  const std::vector<nlohmann::json> d = rec.Dumps();
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(d[0]["Menu"]["Page"], "Replays");
  EXPECT_EQ(Items(d[0]), (std::vector<std::string>{second, first}));
  EXPECT_EQ(d[1]["Menu"]["Message"], "Delete the replay of " + Date(1800000600) + "? Enter deletes it, Escape keeps it");
  EXPECT_EQ(d[2]["Menu"]["Selected"], 1);
  EXPECT_EQ(d[2]["Menu"]["Message"], d[1]["Menu"]["Message"]);
  EXPECT_EQ(d[3]["Menu"]["Page"], "Replays");
  EXPECT_EQ(d[3]["Menu"]["Message"], "The replay is kept");
  EXPECT_EQ(Items(d[4]), (std::vector<std::string>{second}));
  EXPECT_EQ(d[4]["Menu"]["Message"], "Replay deleted");
  EXPECT_EQ(Items(d[5]), (std::vector<std::string>{}));
  EXPECT_EQ(d[5]["Menu"]["Message"], "No replays yet");
  EXPECT_EQ(d[6]["Menu"]["Page"], "Main");
  EXPECT_FALSE(fs::exists(Shelf() / "first.vrp"));
  EXPECT_FALSE(fs::exists(Shelf() / "second.vrp"));

  // Other replays in the folder now, and the deleted ones back: the playback lists and deletes
  // what the recording did, and touches nothing.
  fs::copy_file(File("a.vrp"), Shelf() / "third.vrp");
  fs::copy_file(File("a.vrp"), Shelf() / "second.vrp");
  const test::TRunResult verified = Verify("page.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  const test::TRunResult played = Play("page.vrp", "dump\n");
  ASSERT_EQ(played.Status, 0) << played.Err;
  EXPECT_EQ(played.LastDump()["Menu"], d[6]["Menu"]);
  EXPECT_TRUE(fs::exists(Shelf() / "second.vrp"));
  EXPECT_TRUE(fs::exists(Shelf() / "third.vrp"));
}

}  // namespace
}  // namespace vorlax
