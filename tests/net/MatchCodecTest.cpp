// The match as bytes: fought matches, the heaviest load and a match with every field at its widest
// come back with the same digest and the same shortcuts; damaged bytes are refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/net/MatchCodec.h"
#include "game/replay/ReplayFormat.h"
#include "game/world/StateDigest.h"
#include "game/world/MatchFields.h"
#include "game/world/Pools.h"
#include "net/FoughtMatch.h"
#include "net/MatchFiller.h"
#include "sim/FullLoad.h"

namespace vorlax {
namespace {

// Decodes into a fresh match; fails the test with the reason when the bytes are refused.
std::unique_ptr<TMatch> Decoded(const std::vector<uint8_t>& bytes) {
  auto m = std::make_unique<TMatch>();
  std::string why;
  EXPECT_TRUE(DecodeMatch(bytes.data(), bytes.size(), *m, why)) << why;
  return m;
}

// The shortcuts of `got` say what those of `want` say: wall bits, pick-up cells, slot indexes.
void ExpectSameShortcuts(const TMatch& got, const TMatch& want) {
  EXPECT_TRUE(WallsAgree(got.Map));
  EXPECT_TRUE(PickUpsIndexed(got.Map));
  EXPECT_TRUE(SlotIndexesAgree(got));
  int differ = 0;
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      differ += got.Map.WallBits.At(x - 1, y - 1) != want.Map.WallBits.At(x - 1, y - 1) ||
                got.Map.PickUpCells.Has(x, y) != want.Map.PickUpCells.Has(x, y);
  for (long i = 1; i <= EffectPool; ++i)
    differ += (i <= ProjectilePool && got.ProjectileSlots.Used(i) != want.ProjectileSlots.Used(i)) ||
              (i <= GrenadePool && got.GrenadeSlots.Used(i) != want.GrenadeSlots.Used(i)) ||
              got.EffectSlots.Used(i) != want.EffectSlots.Used(i);
  EXPECT_EQ(differ, 0);
}

// Encodes, decodes into a fresh match, and checks the match came back whole; the size.
std::size_t RoundTrip(const TMatch& match, const char* name) {
  std::vector<uint8_t> bytes;
  EncodeMatch(match, bytes);
  EXPECT_LE(bytes.size(), MaxEncodedMatch) << name;
  const auto back = Decoded(bytes);
  EXPECT_EQ(MatchDigest(*back), MatchDigest(match)) << name;
  ExpectSameShortcuts(*back, match);
  std::vector<uint8_t> again;
  EncodeMatch(*back, again);
  EXPECT_EQ(again, bytes) << name << ": the match read back writes the same bytes";
  std::printf("encoded match, %s: %zu bytes\n", name, bytes.size());
  return bytes.size();
}

TEST(MatchCodec, FoughtMatchesComeBackWhole) {
  const auto arena = test::FoughtMatch(7, 3000);
  const auto towers = test::FoughtMatch(20240611, 1500, "towers");
  ASSERT_GT(arena->Results().Kills, 0);
  // On to a moment of the fight when the pools hold something.
  auto inUse = [](const TMatch& m) {
    return m.EffectSlots.UsedCount() > 0 && m.ProjectileSlots.UsedCount() > 0;
  };
  for (int t = 0; t < 5000 && !inUse(arena->World()); ++t) arena->Tick();
  ASSERT_TRUE(inUse(arena->World()));
  EXPECT_LT(RoundTrip(arena->World(), "fought arena"), 100000u) << "a match in play is small";
  RoundTrip(towers->World(), "fought towers");
  RoundTrip(*std::make_unique<TMatch>(), "a new match");
}

TEST(MatchCodec, TheHeaviestLoadComesBackWhole) {
  test::TFullLoad load;
  for (int t = 0; t < 200; ++t) {
    load.Stage();
    load.Run();
  }
  load.Stage();
  RoundTrip(*load.Sim, "full load");
}

// Every field at its widest still fits the limit, and random values of every field come back.
// The widest field bytes hold no zero byte, so they pack as one literal run: no other match has
// more field bytes, and zero runs only ever take away more than their counts add but for one byte
// per split of a literal run longer than 127 bytes, so no match packs to much more either.
TEST(MatchCodec, EveryFieldAtItsWidestFitsTheLimit) {
  const auto widest = test::FilledMatch(test::TFill::Widest);
  EXPECT_EQ(widest->Soldiers[8].Weapons[16].Name.size(), 64u) << "the filler reached the last record";
  EXPECT_LT(RoundTrip(*widest, "every field at its widest"), MaxEncodedMatch);
  for (uint64_t seed : {1, 2, 3}) RoundTrip(*test::FilledMatch(test::TFill::Random, seed), "random fields");
  RoundTrip(*test::FilledMatch(test::TFill::Lowest), "every field at its lowest");
  RoundTrip(*test::FilledMatch(test::TFill::Highest), "every field at its highest");
}

// ---- damaged bytes ----

// The field bytes of an encoded match, and an encoded match around given field bytes: the frame
// the codec writes (format 1, the length, the zero runs), so tests can damage single fields.
std::vector<uint8_t> FieldBytesOf(const std::vector<uint8_t>& encoded) {
  TByteReader r(encoded.data(), encoded.size());
  r.U8();
  const std::size_t n = r.Varint();
  std::vector<uint8_t> fields;
  UnpackZeroRuns(r, n, fields, "match");
  return fields;
}

std::vector<uint8_t> Framed(const std::vector<uint8_t>& fields, uint8_t format = MatchFormat) {
  std::vector<uint8_t> out;
  TByteWriter w(out);
  w.U8(format);
  w.Varint(fields.size());
  PackZeroRuns(w, fields.data(), fields.size());
  return out;
}

// A small match with a marked weapon name, a marked chat line and a match tick of 0, so the
// fields to damage are easy to find in its bytes.
std::vector<uint8_t> SmallMatch() {
  auto m = std::make_unique<TMatch>();
  m->Soldiers[1].Weapons[1].Name = "MARKER";
  m->BotChat[2].Kill[3] = "LINE";
  std::vector<uint8_t> bytes;
  EncodeMatch(*m, bytes);
  return bytes;
}

// Where the text `s` stands in the field bytes, its length byte first.
std::size_t TextAt(const std::vector<uint8_t>& fields, std::string_view s) {
  std::vector<uint8_t> needle{static_cast<uint8_t>(s.size())};
  needle.insert(needle.end(), s.begin(), s.end());
  const auto at = std::search(fields.begin(), fields.end(), needle.begin(), needle.end());
  EXPECT_NE(at, fields.end()) << s;
  return static_cast<std::size_t>(at - fields.begin());
}

std::vector<uint8_t> Spliced(std::vector<uint8_t> v, std::size_t at, std::size_t remove,
                             std::vector<uint8_t> insert) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(at + remove));
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), insert.begin(), insert.end());
  return v;
}

std::vector<uint8_t> Varint(uint64_t v) {
  std::vector<uint8_t> out;
  TByteWriter(out).Varint(v);
  return out;
}

TEST(MatchCodec, EveryCutOfAnEncodingIsRefused) {
  const std::vector<uint8_t> bytes = SmallMatch();
  std::printf("encoded match, small: %zu bytes\n", bytes.size());
  ASSERT_EQ(Framed(FieldBytesOf(bytes)), bytes) << "the tests' frame is the codec's";
  auto m = std::make_unique<TMatch>();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::string why;
    EXPECT_FALSE(DecodeMatch(bytes.data(), n, *m, why)) << n << " bytes";
    EXPECT_FALSE(why.empty()) << n << " bytes";
  }
  Decoded(bytes);
}

TEST(MatchCodec, DamagedBytesAreRefusedWithTheirReason) {
  const std::vector<uint8_t> bytes = SmallMatch();
  const std::vector<uint8_t> fields = FieldBytesOf(bytes);
  const std::size_t name = TextAt(fields, "MARKER"), line = TextAt(fields, "LINE");
  // The first tile's fields lead: Wall (a flag), Image (zigzag), WeaponSpawn, WeaponNo (varint).
  // A weapon's name follows Owned (a flag) and four numbers of one byte each (all 0 here). The
  // generator's 32 bytes come last but for the match tick, the five fields of the limits and the
  // fifteen of the kind of match (all 0, one byte each).
  const std::size_t rng = fields.size() - 53;
  auto withByte = [&](std::size_t at, uint8_t b) { return Spliced(fields, at, 1, {b}); };
  std::vector<uint8_t> longName = Spliced(fields, name, 1, {65});
  longName.insert(longName.begin() + static_cast<std::ptrdiff_t>(name + 7), 59, 'x');
  std::vector<uint8_t> longLine = Spliced(fields, line, 1, Varint(129));
  longLine.insert(longLine.begin() + static_cast<std::ptrdiff_t>(line + 6), 125, 'y');
  std::vector<uint8_t> trailing = bytes;
  trailing.push_back(0);
  std::vector<uint8_t> tooBig(MaxEncodedMatch + 1, 0);
  tooBig[0] = MatchFormat;
  const std::string olderFormat = "format " + std::to_string(MatchFormat - 1);

  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Why;
  } cases[] = {
      {"a flag set to 2", Framed(withByte(0, 2)), "map column 1: a flag holds 2"},
      {"a weapon's Owned set to 255", Framed(withByte(name - 5, 0xFF)), "soldier 1: a flag holds 255"},
      {"a signed number beyond 32 bits", Framed(Spliced(fields, 1, 1, Varint(uint64_t{1} << 32))),
       "the number 2147483648 does not fit"},
      {"an unsigned byte of 256", Framed(Spliced(fields, 3, 1, Varint(256))), "the number 256 does not fit"},
      {"a number of eleven bytes", Framed(Spliced(fields, 1, 1, std::vector<uint8_t>(11, 0x80))), "too long"},
      {"a weapon name of 65 bytes", Framed(longName), "soldier 1: a text of 65 bytes is longer than its 64"},
      {"a chat line of 129 bytes", Framed(longLine),
       "bot chat 2: a text of 129 bytes is longer than its 128"},
      {"a generator of zeros", Framed(Spliced(fields, rng, 32, std::vector<uint8_t>(32, 0))),
       "random generator 1: its state is all zeros"},
      {"a field byte left over", Framed(Spliced(fields, fields.size(), 0, {0})),
       "1 field bytes are left over"},
      {"a field byte missing", Framed(Spliced(fields, fields.size() - 1, 1, {})), "flag 2"},
      {"a byte after the match", trailing, "1 bytes follow the match"},
      {"another format", Framed(fields, MatchFormat - 1), olderFormat.c_str()},
      {"a length beyond the limit", Spliced(bytes, 1, 3, Varint(MaxEncodedMatch + 1)), "out of range"},
      {"a huge literal run", Spliced(Spliced(bytes, 1, 3, Varint(10)), 2, 0, Varint(uint64_t{1} << 40)),
       "a match's literal run of 1099511627776 is out of range"},
      {"a huge zero run",
       Spliced(Spliced(bytes, 1, 3, Varint(10)), 2, 0, {1, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
       "a match's zero run of 4294967295 is out of range"},
      {"a run that makes no progress", Spliced(bytes, 4, 0, {0, 0}), "makes no progress"},
      {"more than the limit", tooBig, "longer than 1000000"},
  };
  ASSERT_EQ(bytes[1] & 0x80, 0x80) << "the length takes three bytes";
  for (const auto& c : cases) {
    auto m = std::make_unique<TMatch>();
    std::string why;
    EXPECT_FALSE(DecodeMatch(c.Bytes.data(), c.Bytes.size(), *m, why)) << c.Name;
    EXPECT_NE(why.find(c.Why), std::string::npos) << c.Name << ": " << why;
  }
}

}  // namespace
}  // namespace vorlax
