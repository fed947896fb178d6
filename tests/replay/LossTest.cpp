// What a replay loses when things go wrong, and what it keeps. A recording that cannot be made
// refuses to start (status 3); one whose writes fail part-way lets the run finish, then says so
// (status 3), and what reached the disk still plays up to its last whole record. A playback that
// leaves the recorded course says where; --verify gives 4, and a start-up that does not match
// the recording's ends the run with 2.
#include <algorithm>
#include <string>
#include <vector>

#include "replay/ReplaySupport.h"
#include "support/FileSizeLimit.h"

namespace vorlax {
namespace {

using test::ReadAll;
using test::ReplayTest;
using test::TRunResult;
using test::WriteAll;

bool Says(const TRunResult& r, const std::string& text) { return r.Err.find(text) != std::string::npos; }

TEST_F(ReplayTest, ARecordingThatCannotBeCreatedRunsNothing) {
  const TRunResult r = Record("tick 10\ndump\n", "no-such-folder/run.vrp");
  EXPECT_EQ(r.Status, 3);
  EXPECT_TRUE(Says(r, "cannot write replay " + File("no-such-folder/run.vrp"))) << r.Err;
  EXPECT_EQ(r.Out, "") << "no tick ran";
  EXPECT_FALSE(test::fs::exists(File("no-such-folder")));
}

// The disk fills after the first second's records: the run goes on to the end of its script,
// then reports the loss; the bytes that reached the disk play back as a replay cut short.
TEST_F(ReplayTest, ARecordingWhoseWritesFailKeepsWhatReachedTheDisk) {
  // A whole recording of the same run, to know how big it is and where its records end.
  const std::string script = "tick 300\nexec GOD\ntick 300\nwait 1100\ntick 300\nexec AMMO\ntick 300\ndump\n";
  ASSERT_EQ(Record(script, "whole.vrp").Status, 0);
  const std::vector<uint8_t> whole = ReadAll(File("whole.vrp"));
  // Room for the start-up and the GOD command, and a few bytes of the record after it.
  const auto records = test::Records(whole);
  const auto god = std::find_if(records.begin(), records.end(),
                                [](const test::TRecordAt& at) { return at.Kind == TRecordKind::Exec; });
  ASSERT_NE(god, records.end());
  const std::size_t room = god->Payload + god->Length + 3;
  ASSERT_LT(room, whole.size());

  TRunResult r;
  {
    const test::TFileSizeLimit limit(room);
    ASSERT_TRUE(limit.Ok);
    r = Record(script, "full.vrp");
  }
  EXPECT_EQ(r.Status, 3);
  EXPECT_TRUE(Says(r, "cannot write replay " + File("full.vrp"))) << r.Err;
  const nlohmann::json last = r.LastDump();  // the game went on to the end of the script
  EXPECT_TRUE(last["Cheats"]["GodMode"]);
  EXPECT_TRUE(last["Cheats"]["AmmoMode"]);

  // What reached the disk is the whole recording's beginning, and it plays.
  const std::vector<uint8_t> kept = ReadAll(File("full.vrp"));
  ASSERT_EQ(kept.size(), room);
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), whole.begin()));
  const TRunResult played = Play("full.vrp", "dump\n");
  EXPECT_EQ(played.Status, 0) << played.Err;
  EXPECT_TRUE(Says(played, "is cut short")) << played.Err;
  EXPECT_TRUE(played.LastDump()["Cheats"]["GodMode"]) << "the first records were played";
  EXPECT_EQ(Verify("full.vrp").Status, 2);
}

// A replay changed so that the game leaves its course: the message names what differs; --verify
// gives 4 and a plain playback goes on to its script.
TEST_F(ReplayTest, APlaybackThatLeavesTheRecordedCourseSaysWhere) {
  const std::string script = "tick 40\nexec GOD\ntick 40\nexec MAP default.map 4\ntick 1200\nexec AMMO\ntick 40\n";
  ASSERT_EQ(Record(script, "run.vrp").Status, 0);
  const std::vector<uint8_t> bytes = ReadAll(File("run.vrp"));
  // The same bytes with one text of the same length put in place of another.
  auto replaced = [&bytes](const std::string& from, const std::string& to) {
    std::vector<uint8_t> out = bytes;
    const auto at = std::search(out.begin(), out.end(), from.begin(), from.end());
    EXPECT_NE(at, out.end()) << from;
    if (at != out.end()) std::copy(to.begin(), to.end(), at);
    return out;
  };
  std::vector<uint8_t> otherEnd = bytes;
  const auto records = test::Records(bytes);
  ASSERT_EQ(records.back().Kind, TRecordKind::End);
  otherEnd[test::DigestEnd(bytes, records.back()) - 1] ^= 0x01;

  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  const TCase cases[] = {
      {"another map read", replaced("MAP default.map 4", "MAP caverns.map 4"),
       "the game read map CAVERNS.MAP, the recording DEFAULT.MAP"},
      {"a quit where the recording went on", replaced("AMMO", "QUIT"), "where the recording went on"},
      {"the end differs", otherEnd, "the simulation differs between tick 1001 and tick"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(File("changed.vrp"), c.Bytes);
    const TRunResult verified = Verify("changed.vrp");
    EXPECT_EQ(verified.Status, 4) << verified.Err;
    EXPECT_TRUE(Says(verified, c.Message)) << verified.Err;
    EXPECT_FALSE(Says(verified, "all digests match")) << verified.Err;
    const TRunResult played = Play("changed.vrp", "tick 1\ndump\n");
    EXPECT_TRUE(Says(played, c.Message)) << played.Err;
  }
}

// A recording whose start-up read other files than this game's start-up does is refused with 2
// before anything runs, played or verified.
TEST_F(ReplayTest, AStartUpThatDoesNotMatchEndsTheRun) {
  ASSERT_EQ(Record("tick 10\n", "run.vrp").Status, 0);
  std::vector<uint8_t> bytes = ReadAll(File("run.vrp"));
  const auto records = test::Records(bytes);
  const auto bot = std::find_if(records.begin(), records.end(),
                                [](const test::TRecordAt& r) { return r.Kind == TRecordKind::BotProfile; });
  ASSERT_NE(bot, records.end());
  ASSERT_EQ(bytes[bot->Payload], 1);  // the first bot file read is bot 1
  bytes[bot->Payload] = 2;
  WriteAll(File("changed.vrp"), bytes);
  for (const bool verify : {true, false}) {
    SCOPED_TRACE(verify ? "verify" : "play");
    const TRunResult r = verify ? Verify("changed.vrp") : Play("changed.vrp", "dump\n");
    EXPECT_EQ(r.Status, 2);
    EXPECT_TRUE(Says(r, "its start-up does not match this game's: the game read bot file 1, the recording bot file 2"))
        << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

}  // namespace
}  // namespace vorlax
