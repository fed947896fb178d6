// Replays that cannot be played: each is refused with its message and exit status 2, and nothing
// is written. A replay cut short plays up to its last whole record; a digest that differs names
// its thousand ticks and gives 4.
#include "game/replay/ReplayRecorder.h"
#include "game/world/MapFile.h"
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReadAll;
using test::ReplayTest;
using test::WriteAll;

std::vector<uint8_t> Header(uint16_t version = ReplayFormatVersion, std::string_view game = GameVersion) {
  TReplayHeader h;
  h.FormatVersion = version;
  h.GameVersionText = std::string(game);
  std::vector<uint8_t> out;
  WriteHeader(out, h);
  return out;
}

// A header followed by one record of the given kind and payload.
std::vector<uint8_t> WithRecord(TRecordKind kind, std::vector<uint8_t> payload) {
  std::vector<uint8_t> out = Header();
  TByteWriter w(out);
  w.U8(static_cast<uint8_t>(kind));
  w.Varint(payload.size());
  w.Bytes(payload.data(), payload.size());
  return out;
}

// A tick record whose key, button, pad button and pad axis lists are given as they stand (each
// axis listed moves to `axisValue`), and the text typed in it.
std::vector<uint8_t> Tick(std::vector<uint64_t> downs, std::vector<uint64_t> pressed,
                          std::vector<uint64_t> padDowns = {}, std::vector<uint64_t> axes = {},
                          int64_t axisValue = 0, std::string_view typed = {}) {
  std::vector<uint8_t> p;
  TByteWriter w(p);
  w.U8(0);
  w.Varint(downs.size());
  for (const uint64_t k : downs) w.Varint(k);
  w.Varint(0);
  w.Varint(pressed.size());
  for (const uint64_t b : pressed) w.Varint(b);
  w.Varint(0);
  w.Zigzag(0);
  w.Zigzag(0);
  w.Zigzag(0);  // the wheel
  w.Varint(padDowns.size());
  for (const uint64_t b : padDowns) w.Varint(b);
  w.Varint(0);
  w.Varint(axes.size());
  for (const uint64_t a : axes) w.Varint(a);
  for (std::size_t i = 0; i < axes.size(); ++i) w.Zigzag(axisValue);
  w.Text(typed);
  return WithRecord(TRecordKind::Tick, p);
}

TEST_F(ReplayTest, BadReplaysAreRefused) {
  ASSERT_EQ(Record("tick 40\nexec GOD\ntick 1100\n", "good.vrp").Status, 0);
  const std::vector<uint8_t> good = ReadAll(File("good.vrp"));
  std::vector<uint8_t> otherVersion = good;
  otherVersion[8] = 2;  // the format before the sound levels and the seats were recorded
  std::vector<uint8_t> cut(good.begin(), good.end() - 5);
  std::vector<uint8_t> untyped = good;
  untyped[8] = 3;  // the format whose ticks held no typed text
  std::vector<uint8_t> unskilled = good;
  unskilled[8] = 4;  // the format whose bot profiles held no level
  std::vector<uint8_t> unlimited = good;
  unlimited[8] = 6;  // the format whose matches had no limits and never ended
  std::vector<uint8_t> levelOne = good;
  levelOne[8] = 9;  // the format whose bots above level 1 played as level 1
  std::vector<uint8_t> firstTable = good;
  firstTable[8] = 10;  // the format whose bots above level 1 played by a first table of levels
  std::vector<uint8_t> oneSwitch = good;
  oneSwitch[8] = 12;  // the format whose bots above level 1 changed weapons only once a life
  std::vector<uint8_t> plainMaps = good;
  plainMaps[8] = 11;  // the format whose maps had no flag bases
  const std::string typed(TypedPerUpdate + 1, 'a');

  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Message;
  };
  const std::string text = "not a replay at all";
  const auto versionMessage = [](int v) {
    return "format version " + std::to_string(v) + "; this game reads version " + std::to_string(ReplayFormatVersion);
  };
  const std::string otherVersionMessage = versionMessage(2), untypedMessage = versionMessage(3),
                    unskilledMessage = versionMessage(4), unlimitedMessage = versionMessage(6),
                    levelOneMessage = versionMessage(9),
                    firstTableMessage = versionMessage(10), oneSwitchMessage = versionMessage(12),
                    plainMapsMessage = versionMessage(11);
  const std::string otherGame = "recorded by Vorlax 0.9.00, this is Vorlax " + std::string(GameVersion);
  const TCase cases[] = {
      {"text file", std::vector<uint8_t>(text.begin(), text.end()), "this is not a Vorlax replay"},
      {"empty file", {}, "this is not a Vorlax replay"},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12),
       "cut short inside its header"},
      {"another format version", otherVersion, otherVersionMessage.c_str()},
      {"the format before typed text", untyped, untypedMessage.c_str()},
      {"the format before bot levels", unskilled, unskilledMessage.c_str()},
      {"the format before match limits", unlimited, unlimitedMessage.c_str()},
      {"the format before bot levels played", levelOne, levelOneMessage.c_str()},
      {"the format of the first table of bot levels", firstTable, firstTableMessage.c_str()},
      {"the format before flag bases", plainMaps, plainMapsMessage.c_str()},
      {"the format whose bots changed weapons once a life", oneSwitch, oneSwitchMessage.c_str()},
      {"another game version", Header(ReplayFormatVersion, "0.9.00"), otherGame.c_str()},
      {"key 0", Tick({0}, {}), "names key 0, outside 1..255"},
      {"key 256", Tick({30, 256}, {}), "names key 256, outside 1..255"},
      {"mouse button 8", Tick({}, {8}), "names mouse button 8, outside 0..7"},
      {"pad button 21", Tick({}, {}, {21}), "names pad button 21, outside 0..20"},
      {"pad axis 6", Tick({}, {}, {}, {6}), "names pad axis 6, outside 0..5"},
      {"pad axis past its end", Tick({}, {}, {}, {0}, 32768), "moves a pad axis too far"},
      {"typed text too long", Tick({}, {}, {}, {}, 0, typed), "a tick's typed text of length 65 is out of range"},
      {"bindings past their record", WithRecord(TRecordKind::Bindings, {1, 4, 'F'}), "out of range"},
      {"sound level of unknown presence", WithRecord(TRecordKind::SoundLevels, {0, 2}),
       "a sound levels record has unknown presence 2"},
      {"sound level past its record", WithRecord(TRecordKind::SoundLevels, {1, 3, '5', '0'}),
       "ends inside one of its fields"},
      {"unknown record", WithRecord(static_cast<TRecordKind>(99), {}), "unknown record kind 99"},
      {"a record of a game played together", WithRecord(TRecordKind::NetTicks, {}),
       "a record of a game played together stands in the replay of a game played alone"},
      {"record too long", WithRecord(TRecordKind::Exec, std::vector<uint8_t>(MaxRecordPayload + 1, 'a')),
       "too long"},
      {"text past its record", WithRecord(TRecordKind::Exec, {50, 'a'}),
       "a text of length 50 is out of range"},
      {"field past its record", WithRecord(TRecordKind::Digest, {1, 2, 3}), "ends inside one of its fields"},
      {"bytes left over", WithRecord(TRecordKind::Started, std::vector<uint8_t>(9, 0)), "bytes left over"},
      // 344,640 bytes announced (a varint), then runs of nothing.
      {"map that never ends", WithRecord(TRecordKind::MapRead, {1, 'a', 0, 0xC0, 0x84, 0x15, 0, 0}), "makes no progress"},
      {"map of a size no map has", WithRecord(TRecordKind::MapRead, {1, 'a', 0, 5, 5, 1, 2, 3, 4, 5, 0}),
       "a map of 5 bytes: a map has 344640, or 344663 with its flag bases"},
      {"options edit of unknown status", WithRecord(TRecordKind::OptionsEdit, {1, 1, 'S', 1, 'K', 0, 5}),
       "an options edit record has unknown status 5"},
      {"options edit past its record", WithRecord(TRecordKind::OptionsEdit, {2, 1, 'S', 1, 'K', 0, 0}),
       "ends inside one of its fields"},
      {"cut short", cut, "is cut short after tick"},
  };
  const auto mapsBefore = std::distance(test::fs::directory_iterator(Maps()), test::fs::directory_iterator());
  for (const TCase& c : cases) {
    WriteAll(File("bad.vrp"), c.Bytes);
    const test::TRunResult r = Verify("bad.vrp");
    EXPECT_EQ(r.Status, 2) << c.Name << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.Name << ": " << r.Err;
    EXPECT_TRUE(r.Out.empty()) << c.Name;
  }
  EXPECT_EQ(std::distance(test::fs::directory_iterator(Maps()), test::fs::directory_iterator()), mapsBefore);
}

// A recording whose end is missing (the program crashed) plays up to its last whole record and
// says where it ends; the script runs after it.
TEST_F(ReplayTest, ReplayCutShortPlaysUpToWhereItEnds) {
  ASSERT_EQ(Record("tick 40\nexec GOD\ntick 1500\ndump\n", "whole.vrp").Status, 0);
  std::vector<uint8_t> bytes = ReadAll(File("whole.vrp"));
  const auto records = test::Records(bytes);
  // Cut inside the record after the first digest (the run of idle ticks that follows it).
  std::size_t cutAt = 0;
  for (std::size_t i = 0; i + 1 < records.size(); ++i)
    if (records[i].Kind == TRecordKind::Digest) cutAt = records[i + 1].Payload;
  ASSERT_GT(cutAt, 0u);
  bytes.resize(cutAt);
  WriteAll(File("cut.vrp"), bytes);

  const test::TRunResult played = Play("cut.vrp", "dump\n");
  EXPECT_EQ(played.Status, 0) << played.Err;
  EXPECT_NE(played.Err.find("cut short after tick 1000"), std::string::npos) << played.Err;
  EXPECT_TRUE(played.LastDump()["Cheats"]["GodMode"]);
  EXPECT_EQ(Verify("cut.vrp").Status, 2);
}

// A digest that differs is named by the thousand ticks it closes, and --verify gives 4.
TEST_F(ReplayTest, DifferingDigestNamesItsTicks) {
  ASSERT_EQ(Record("tick 2500\n", "run.vrp").Status, 0);
  const std::vector<uint8_t> bytes = ReadAll(File("run.vrp"));
  const auto records = test::Records(bytes);
  struct TCase {
    TRecordKind Kind;
    int Nth;
    const char* Range;
  };
  for (const TCase c : {TCase{TRecordKind::Digest, 1, "between tick 1001 and tick 2000"},
                        TCase{TRecordKind::End, 0, "between tick 2001 and tick 2500"},
                        TCase{TRecordKind::Started, 0, "at start-up"}}) {
    std::vector<uint8_t> changed = bytes;
    int seen = 0;
    for (const auto& r : records)
      if (r.Kind == c.Kind && seen++ == c.Nth)
        changed[(c.Kind == TRecordKind::Started ? r.Payload + r.Length : test::DigestEnd(bytes, r)) - 1] ^=
            0x40;  // the digest's last byte
    WriteAll(File("changed.vrp"), changed);
    const test::TRunResult r = Verify("changed.vrp");
    EXPECT_EQ(r.Status, 4) << r.Err;
    EXPECT_NE(r.Err.find(c.Range), std::string::npos) << r.Err;
  }
}

// The recording reaches the disk at least once a second: a crash loses at most the last second.
TEST(ReplayWriter, FlushesEverySecond) {
  const std::string path =
      (test::fs::temp_directory_path() / ("vorlax-flush-" + std::to_string(::getpid()))).string();
  double now = 100;
  TReplayWriter w;
  w.Clock = [&now] { return now; };
  ASSERT_FALSE(w.Open(path).has_value());
  w.Header(TReplayHeader{});
  const std::size_t header = ReadAll(path).size();
  std::vector<uint8_t> payload{1, 2, 3};
  for (int i = 0; i < 30; ++i) {
    w.IdleTick();
    w.Put(TRecordKind::Exec, payload);
    now += 0.02;
  }
  EXPECT_EQ(ReadAll(path).size(), header);  // 0.6 s: still buffered
  now += 0.5;
  w.IdleTick();
  const std::size_t written = ReadAll(path).size();
  EXPECT_GT(written, header + 30 * 5);  // every record so far, the pending idle tick included
  EXPECT_TRUE(w.Finish());
  test::fs::remove(path);
}

// Maps are stored packed, with or without their flag bases; every byte comes back.
TEST(ReplayFormat, MapsPackAndUnpack) {
  for (const std::size_t size : {MapFileSize, MapWithBasesSize}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> map(size, 0);
    for (std::size_t i = 0; i < map.size(); i += 97) map[i] = static_cast<uint8_t>(i % 251 + 1);
    map[size - 1] = 7;
    std::vector<uint8_t> packed;
    TByteWriter w(packed);
    PackMap(w, map);
    EXPECT_LT(packed.size(), map.size() / 10);
    TByteReader r(packed.data(), packed.size());
    EXPECT_EQ(UnpackMap(r), map);
    EXPECT_TRUE(r.AtEnd());
    // A run past the map's end is damage.
    std::vector<uint8_t> over;
    TByteWriter(over).Varint(size);
    TByteWriter(over).Varint(0);
    TByteWriter(over).Varint(size + 1);
    TByteReader bad(over.data(), over.size());
    EXPECT_THROW(UnpackMap(bad), TReplayBad);
  }
}

}  // namespace
}  // namespace vorlax
