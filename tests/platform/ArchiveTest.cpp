/*
 * Writes archives into a temporary directory made for each test, then checks what opening them
 * gives back. The round trip goes from Archive::Write through the file on disk to Open, Keys and
 * Find. The damage tests put raw bytes at the same path instead, so Open meets files that Write
 * did not make. Whenever Open fails here, the archive must end up closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Result.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class ArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters inside this string, so it has to be writable, and Dir
    // can be set only after the call.
    std::string tmpl = (fs::temp_directory_path() / "vorlax_vtdb_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
    Path = (Dir / "Fonts.vtd").string();
  }
  void TearDown() override { fs::remove_all(Dir); }

  void WriteBytes(const Bytes& b) const {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so an Open
    // that follows sees all the bytes.
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  Bytes ReadBytes() const {
    std::ifstream in(Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  static std::vector<Archive::TEntry> SampleEntries() {
    // Covers zero and 255 bytes in the data, an entry with no data, a key that is the start of
    // another, and a key byte outside ASCII.
    return {{"Verdana7", {1, 2, 3, 0, 255}}, {"Verdana7bold", {}}, {"x\xE8", Bytes(1000, 7)}};
  }

  fs::path Dir;
  std::string Path;
};

TEST_F(ArchiveTest, RoundTripKeepsEveryEntry) {
  ASSERT_TRUE(Archive::Write(Path, ArchiveSignature, SampleEntries()));
  const Bytes raw = ReadBytes();
  ASSERT_GE(raw.size(), 8u);
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 4), "VTDB") << "the signature reads as VTDB";

  Archive a;
  ASSERT_EQ(a.Open(Path, ArchiveSignature), ResultOk);
  EXPECT_TRUE(a.IsOpen());
  EXPECT_EQ(a.Keys(), (std::vector<std::string>{"Verdana7", "Verdana7bold", "x\xE8"}));
  for (const auto& e : SampleEntries()) {
    const Bytes* found = a.Find(e.Key);
    ASSERT_NE(found, nullptr) << e.Key;
    EXPECT_EQ(*found, e.Data) << e.Key;
  }
  EXPECT_EQ(a.Find("verdana7"), nullptr) << "keys compare exactly";
  EXPECT_EQ(a.Find("Verdana"), nullptr);
  a.Close();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_EQ(a.Find("Verdana7"), nullptr);
}

TEST_F(ArchiveTest, EmptyArchiveOpens) {
  ASSERT_TRUE(Archive::Write(Path, ArchiveSignature, {}));
  // Four signature bytes and a four-byte count of zero.
  EXPECT_EQ(ReadBytes().size(), 8u);
  Archive a;
  ASSERT_EQ(a.Open(Path, ArchiveSignature), ResultOk);
  EXPECT_TRUE(a.Keys().empty());
  EXPECT_EQ(a.Find(""), nullptr);
}

TEST_F(ArchiveTest, MissingUnreadableAndForeignFilesAreRefused) {
  Archive a;
  EXPECT_EQ(a.Open(Path, ArchiveSignature), ResultFileNotFound);
  EXPECT_EQ(a.Open((Dir / "no" / "Gfx.vtd").string(), ArchiveSignature), ResultFileNotFound);
  fs::create_directory(Dir / "Gfx.vtd");
  EXPECT_EQ(a.Open((Dir / "Gfx.vtd").string(), ArchiveSignature), ResultFileUnreadable);

  ASSERT_TRUE(Archive::Write(Path, ArchiveSignature, SampleEntries()));
  EXPECT_EQ(a.Open(Path, ArchiveSignature + 1), ResultBadSignature);
  EXPECT_FALSE(a.IsOpen());
}

// Every cut of a good archive is refused as damaged, never read past its end, and a failed open
// leaves nothing of an archive opened before.
TEST_F(ArchiveTest, EveryTruncationIsRefused) {
  ASSERT_TRUE(Archive::Write(Path, ArchiveSignature, {{"A", {1, 2, 3}}, {"Bc", {}}, {"D", {9}}}));
  const Bytes good = ReadBytes();
  // Length 0 and cuts inside the signature count too: they must give ResultBadFormat, not
  // ResultBadSignature.
  for (size_t len = 0; len < good.size(); ++len) {
    SCOPED_TRACE(len);
    // Each pass opens a whole archive first, so the failed Open has old entries to drop.
    ASSERT_TRUE(Archive::Write(Path, ArchiveSignature, SampleEntries()));
    Archive a;
    ASSERT_EQ(a.Open(Path, ArchiveSignature), ResultOk);
    WriteBytes(Bytes(good.begin(), good.begin() + len));
    EXPECT_EQ(a.Open(Path, ArchiveSignature), ResultBadFormat);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(a.Find("Verdana7"), nullptr);
  }
}

TEST_F(ArchiveTest, DamagedHeadersAreRefused) {
  const Bytes sig = {'V', 'T', 'D', 'B'};
  // A tail is a four-byte count, then per entry a two-byte key length, the key, a four-byte data
  // size and the data, low byte first. In {1,0,0,0, 1,0,'A', 3,0,0,0, 1,2} one entry promises
  // three data bytes and two follow.
  auto with = [&](Bytes tail) {
    Bytes b = sig;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const Bytes cases[] = {
      with({0xFF, 0xFF, 0xFF, 0xFF}),                                    // absurd count, no entries
      with({1, 0, 0, 0, 0xFF, 0xFF, 'A'}),                               // key longer than the file
      with({1, 0, 0, 0, 1, 0, 'A', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}),    // data size far past the end
      with({1, 0, 0, 0, 1, 0, 'A', 3, 0, 0, 0, 1, 2}),                   // data one byte short
      with({1, 0, 0, 0, 1, 0, 'A', 1, 0, 0, 0, 1, 99}),                  // a stray byte after the last entry
      with({2, 0, 0, 0, 1, 0, 'A', 0, 0, 0, 0, 1, 0, 'A', 0, 0, 0, 0}),  // the same key twice
  };
  for (const Bytes& b : cases) {
    SCOPED_TRACE(testing::PrintToString(b));
    WriteBytes(b);
    Archive a;
    EXPECT_EQ(a.Open(Path, ArchiveSignature), ResultBadFormat);
    EXPECT_FALSE(a.IsOpen());
  }
}

TEST_F(ArchiveTest, WriteRefusesWhatCannotBeStored) {
  EXPECT_FALSE(Archive::Write((Dir / "no" / "x.vtd").string(), ArchiveSignature, {}));
  EXPECT_FALSE(Archive::Write(Path, ArchiveSignature, {{"A", {1}}, {"A", {2}}}));
  // A two-byte key length ends at 65535, so 70000 does not fit.
  EXPECT_FALSE(Archive::Write(Path, ArchiveSignature, {{std::string(70000, 'k'), {}}}));
  // Refused entries must not leave even a partial file behind.
  EXPECT_FALSE(fs::exists(Path));
}

}  // namespace
}  // namespace vorlax
