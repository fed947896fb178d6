/*
 * Pins down the settings text at two levels. In memory, Parse either refuses the bytes or gives an
 * object that answers Get and Keys, takes edits through Set, and hands back the whole text through
 * Bytes, with everything the edits did not touch left byte for byte. On disk, EditIniFile reads a
 * file, applies a list of edits or a callback, and replaces the file only if the text changed. Its
 * result tells a file that could not be read, which is left alone, from a write that failed.
 */
#include "platform/IniText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

// ---- reading ----

TEST(IniTextTest, GetFollowsTheReadersRules) {
  struct TCase {
    const char* Why;
    std::string File;
    const char* Section;
    const char* Key;
    // nullopt means the key is not there; an empty string means it is there with nothing after the
    // '='.
    std::optional<std::string> Value;
  };
  // Lookup stops at the first section of the name: with A=1 in [Options] and VSync=0 in a later
  // [OPTIONS], VSync is not found. "[Video" without its bracket opens no section, so the VSync=0
  // below it still belongs to [Options]. Keys above the first section line are reached by an empty
  // section name, but an empty key name finds nothing, not even the line "=0".
  const TCase cases[] = {
      {"plain", "[Options]\nVSync=0\n", "Options", "VSync", "0"},
      {"names in any case", "[options]\nvsync=0\n", "OPTIONS", "VSYNC", "0"},
      {"blanks round the name and '='", " [ Options ] tail\n\tVSync \t= \t0 \t\n", "Options", "VSync", "0"},
      {"an empty value is a value", "[Options]\nVSync=\n", "Options", "VSync", ""},
      {"';' '#' and quotes stay in a value", "[Options]\nYourNick=\"a\" ; b # c\n", "Options", "YourNick",
       "\"a\" ; b # c"},
      {"the first '=' ends the key", "[Options]\nYourNick=a=b\n", "Options", "YourNick", "a=b"},
      {"first of equal keys", "[Options]\nVSync=0\nvsync=1\n", "Options", "VSync", "0"},
      {"first of equal sections", "[Options]\nA=1\n[Other]\n[OPTIONS]\nVSync=0\n", "Options", "VSync",
       std::nullopt},
      {"a key of another section", "[Video]\nVSync=0\n[Options]\n", "Options", "VSync", std::nullopt},
      {"comment lines mean nothing", "[Options]\n;VSync=0\n  # VSync=1\n", "Options", "VSync", std::nullopt},
      {"a line without '='", "[Options]\nVSync\n", "Options", "VSync", std::nullopt},
      {"a line with nothing before '='", "[Options]\n=0\n", "Options", "", std::nullopt},
      {"an unclosed section line is no section", "[Options]\n[Video\nVSync=0\n", "Options", "VSync", "0"},
      {"CR LF and lone CR end lines", "[Options]\r\nA=1\rVSync=0\r\n", "Options", "VSync", "0"},
      {"a last line without a line ending", "[Options]\nVSync=0", "Options", "VSync", "0"},
      {"a UTF-8 byte-order mark is skipped", "\xEF\xBB\xBF[Options]\nVSync=0\n", "Options", "VSync", "0"},
      {"keys before any section", "VSync=0\n[Options]\n", "", "VSync", "0"},
      {"bytes pass unconverted", "[Options]\nYourNick=\x81\xE8\x9A\xC3\x81\n", "Options", "YourNick",
       "\x81\xE8\x9A\xC3\x81"},
      {"an empty file", "", "Options", "VSync", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    const std::optional<TIniText> ini = TIniText::Parse(c.File);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->Get(c.Section, c.Key), c.Value);
    // Bytes must return even what lookup skips: the byte-order mark, comments, odd blanks and
    // mixed line endings.
    EXPECT_EQ(ini->Bytes(), c.File) << "reading changes nothing";
  }
}

TEST(IniTextTest, BytesThatAreNoTextAreRefused) {
  // The explicit lengths carry the zero bytes into the strings. One zero refuses the whole input,
  // not just its line, and the last case shows that a UTF-16 mark is enough without any zero.
  const std::string cases[] = {
      std::string("[Options]\nYourNick=a\0b\n", 22),
      std::string("\0[Options]\n", 11),
      "\xFF\xFE[\0O\0]\0",                   // UTF-16, little-endian
      "\xFE\xFF\0[\0O\0]",                   // UTF-16, big-endian
      std::string("\xFF\xFE\0\0[\0\0\0", 8),  // UTF-32, little-endian
      std::string("\0\0\xFE\xFF\0\0\0[", 8),  // UTF-32, big-endian
      "\xFF\xFE[Options]\n",                 // a UTF-16 mark before bytes that look like text
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_FALSE(TIniText::Parse(bytes));
  }
}

TEST(IniTextTest, KeysListsTheFirstOfEqualKeysInFileOrder) {
  const std::optional<TIniText> ini = TIniText::Parse(
      "[Bind]\nFire = Space\nJump=Up\n; Fire=X\nfire=Enter\n[Other]\nLeft=A\n[bind]\nRight=D\n");
  ASSERT_TRUE(ini);
  using TKeys = std::vector<std::pair<std::string, std::string>>;
  // "fire=Enter" is dropped as a repeat of "Fire" in another case, and Right=D is missed because
  // it sits in a second [bind]. Names come back trimmed but in the file's own spelling.
  EXPECT_EQ(ini->Keys("BIND"), (TKeys{{"Fire", "Space"}, {"Jump", "Up"}}));
  EXPECT_EQ(ini->Keys("Other"), (TKeys{{"Left", "A"}}));
  EXPECT_EQ(ini->Keys("Missing"), TKeys{});
}

// ---- editing ----

TEST(IniTextTest, SetChangesOnlyWhatItMust) {
  struct TCase {
    const char* Why;
    std::string Before;
    const char* Key;
    const char* Value;
    std::string After;
  };
  // A new key goes right below the last key line of the first matching section, ahead of trailing
  // comments and blank lines; without any key line it goes below the section line. So with A=1 in
  // the first [Options] and VSync=1 in a second one, VSync=0 lands under A=1 and the second
  // section stays as it was. An old value reaches to its last non-blank, so "1 ; on" is replaced
  // whole. Line breaks are dropped from a value: "b", CR LF, "[Video]", LF, "c" becomes
  // "b[Video]c" and cannot open a section.
  const TCase cases[] = {
      {"only the value part", "[Options]\nVSync = 1 \t\r\n", "VSync", "0", "[Options]\nVSync = 0 \t\r\n"},
      {"a ';' is part of the value", "[Options]\nVSync=1 ; on\n", "VSync", "0", "[Options]\nVSync=0\n"},
      {"the key's own spelling", "[options]\n  vsync=1\n", "VSync", "0", "[options]\n  vsync=0\n"},
      {"an empty value gets one", "[Options]\nVSync =\n", "VSync", "0", "[Options]\nVSync =0\n"},
      {"a value can be emptied", "[Options]\nVSync=1\n", "VSync", "", "[Options]\nVSync=\n"},
      {"the first of equal keys", "[Options]\nVSync=1\nVSync=2\n", "VSync", "0", "[Options]\nVSync=0\nVSync=2\n"},
      {"the first of equal sections", "[Options]\nA=1\n[Options]\nVSync=1\n", "VSync", "0",
       "[Options]\nA=1\nVSync=0\n[Options]\nVSync=1\n"},
      {"a missing key after the last key line", "[Options]\nA=1\n; about B\n\n[Video]\nB=2\n", "VSync", "0",
       "[Options]\nA=1\nVSync=0\n; about B\n\n[Video]\nB=2\n"},
      {"a section without keys", "; top\n[Options]\n; none yet\n", "VSync", "0",
       "; top\n[Options]\nVSync=0\n; none yet\n"},
      {"the file's own line ending", "[Video]\r\nB=2\r\n[Options]\r\nA=1\r\n", "VSync", "0",
       "[Video]\r\nB=2\r\n[Options]\r\nA=1\r\nVSync=0\r\n"},
      {"a last line gets its line ending first", "[Options]\r\nA=1", "VSync", "0",
       "[Options]\r\nA=1\r\nVSync=0\r\n"},
      {"a section line at the end", "[Options]", "VSync", "0", "[Options]\nVSync=0\n"},
      {"a missing section at the end", "\xEF\xBB\xBF[Video]\nB=2", "VSync", "0",
       "\xEF\xBB\xBF[Video]\nB=2\n[Options]\nVSync=0\n"},
      {"a new file", "", "VSync", "0", "[Options]\nVSync=0\n"},
      {"a line break cannot start a line", "[Options]\nYourNick=a\n", "YourNick", "b\r\n[Video]\nc",
       "[Options]\nYourNick=b[Video]c\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    std::optional<TIniText> ini = TIniText::Parse(c.Before);
    ASSERT_TRUE(ini);
    ini->Set("Options", c.Key, c.Value);
    EXPECT_EQ(ini->Bytes(), c.After);
    // Parsing the result afresh catches an object whose own lookups no longer agree with its bytes
    // after the edit.
    const std::optional<TIniText> again = TIniText::Parse(ini->Bytes());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Get("Options", c.Key), ini->Get("Options", c.Key)) << "reads back";
  }
}

TEST(IniTextTest, MissingKeysAreAddedInTheOrderTheyAreSet) {
  std::optional<TIniText> ini = TIniText::Parse("[Options]\nVSync=1\n[Bind]\nFire=Space\n");
  ASSERT_TRUE(ini);
  ini->Set("Options", "BitDepth", "16");
  ini->Set("Options", "YourNick", "Pepa");
  // The two lines added to [Options] have pushed [Bind] further down, so this fails if positions
  // from the parse are used unadjusted.
  ini->Set("Bind", "Jump", "Up");
  ini->Set("Sound", "Music", "80");
  EXPECT_EQ(ini->Bytes(),
            "[Options]\nVSync=1\nBitDepth=16\nYourNick=Pepa\n[Bind]\nFire=Space\nJump=Up\n[Sound]\nMusic=80\n");
}

// ---- on disk ----

class IniFileOnDiskTest : public testing::Test {
 protected:
  static struct stat StatOf(const std::string& path) {
    // lstat looks at the entry itself and does not follow a link. EXPECT is used since ASSERT
    // cannot return from a function with a result; on failure the caller gets a zeroed struct.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
  }
  int EntryCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir.Path)) ++n;
    return n;
  }
  test::TempDir Dir;
  // Built from Dir, which therefore has to stay declared above it.
  std::string Path = Dir / "Options.txt";
  const std::vector<TIniEdit> Edit{{"Options", "VSync", "0"}};
};

TEST_F(IniFileOnDiskTest, LoadReadsMissingAndUnreadableFilesAsEmpty) {
  // Starts as true so that the first load has to clear it, not merely leave it alone.
  bool unreadable = true;
  EXPECT_EQ(LoadIniFile(Path, &unreadable).Bytes(), "");
  EXPECT_FALSE(unreadable) << "a missing file is no failure";

  WriteText(Path, "[Options]\nVSync=0\n");
  EXPECT_EQ(LoadIniFile(Path, &unreadable).Get("Options", "VSync"), "0");
  EXPECT_FALSE(unreadable);

  // The 18th byte is the zero after "VSync=0". The line before it is intact, yet nothing of the
  // file is used.
  WriteText(Path, std::string("[Options]\nVSync=0\0", 18));
  EXPECT_EQ(LoadIniFile(Path, &unreadable).Get("Options", "VSync"), std::nullopt);
  EXPECT_TRUE(unreadable);

  fs::remove(Path);
  fs::create_directory(Path);
  EXPECT_EQ(LoadIniFile(Path, &unreadable).Bytes(), "");
  EXPECT_TRUE(unreadable);

  fs::remove(Path);
  // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0);
  EXPECT_EQ(LoadIniFile(Path, &unreadable).Bytes(), "") << "a pipe is never waited on";
  EXPECT_TRUE(unreadable);
}

TEST_F(IniFileOnDiskTest, AMissingFileIsCreatedWithTheUsualMode) {
  // The mask is fixed so that the expected mode is 0666 less 022, which is 0644, whatever the
  // environment. It belongs to the whole process, so it is put back before the first ASSERT can
  // leave the test.
  const mode_t mask = ::umask(022);
  const TIniSave result = EditIniFile(Path, Edit);
  ::umask(mask);
  ASSERT_EQ(result, TIniSave::Saved);
  EXPECT_EQ(ReadText(Path), "[Options]\nVSync=0\n");
  EXPECT_EQ(StatOf(Path).st_mode & 07777, 0644u);
  EXPECT_EQ(EntryCount(), 1) << "no temporary file is left";
}

TEST_F(IniFileOnDiskTest, TheFileKeepsItsModeAndOwner) {
  WriteText(Path, "[Options]\nVSync=1\n");
  // The file is replaced by a new one, so its mode has to be carried over. A usual mask of 022
  // would cut 0664 down to 0644 if the mode were only asked for at creation.
  for (const mode_t mode : {0600u, 0640u, 0604u, 0664u}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(Path.c_str(), mode), 0);
    // Run as root, the file is first given to someone else, whom the save must keep.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(Path.c_str(), 4242, 4243), 0);
    }
    const struct stat before = StatOf(Path);
    // The value is the mode in decimal, 384 for 0600, so it differs on each turn. An edit that
    // changed nothing would write nothing, and the inode check below would fail.
    ASSERT_EQ(EditIniFile(Path, {{"Options", "VSync", std::to_string(mode)}}), TIniSave::Saved);
    const struct stat after = StatOf(Path);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced through a new file";
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(LoadIniFile(Path).Get("Options", "VSync"), std::to_string(mode));
  }
}

TEST_F(IniFileOnDiskTest, AFileTheEditsLeaveAsItWasIsNotWritten) {
  WriteText(Path, "[Options]\nVSync = 0\n");
  const struct stat before = StatOf(Path);
  // Saved also covers the case where there was nothing to write; the unchanged inode shows that no
  // new file took the place of the old.
  ASSERT_EQ(EditIniFile(Path, Edit), TIniSave::Saved);
  EXPECT_EQ(StatOf(Path).st_ino, before.st_ino);
  EXPECT_EQ(ReadText(Path), "[Options]\nVSync = 0\n");
}

TEST_F(IniFileOnDiskTest, ASymbolicLinkIsFollowedAndStaysALink) {
  fs::create_directories(Dir.Path / "real" / "conf");
  WriteText(Dir / "real/conf/options.ini", "; mine\n[Options]\nVSync=1\n");
  // The chain runs from Options.txt to real/link2 to real/conf/options.ini. The second step
  // resolves only against the folder that holds link2, not against the folder of Options.txt or
  // the working directory.
  fs::create_symlink("conf/options.ini", Dir.Path / "real" / "link2");  // relative to its folder
  fs::create_symlink(Dir.Path / "real" / "link2", Path);                // a link to a link
  ASSERT_EQ(EditIniFile(Path, Edit), TIniSave::Saved);
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(fs::read_symlink(Path), Dir.Path / "real" / "link2");
  EXPECT_EQ(fs::read_symlink(Dir.Path / "real" / "link2"), "conf/options.ini");
  EXPECT_EQ(ReadText(Dir / "real/conf/options.ini"), "; mine\n[Options]\nVSync=0\n");
  // Looks for leftovers in the folder of the real file, which EntryCount does not reach.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path / "real" / "conf"), fs::directory_iterator()), 1);

  // A link to a file not there yet creates the file it names.
  fs::remove(Dir.Path / "real" / "conf" / "options.ini");
  ASSERT_EQ(EditIniFile(Path, Edit), TIniSave::Saved);
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(ReadText(Dir / "real/conf/options.ini"), "[Options]\nVSync=0\n");

  // Links that lead round in a circle name no file.
  fs::remove(Path);
  fs::create_symlink("Loop.txt", Path);
  fs::create_symlink("Options.txt", Dir.Path / "Loop.txt");
  // NotRead rather than NotWritten: the path is given up before any write, so both links survive.
  EXPECT_EQ(EditIniFile(Path, Edit), TIniSave::NotRead);
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_TRUE(fs::is_symlink(Dir.Path / "Loop.txt"));
}

TEST_F(IniFileOnDiskTest, WhatIsNotReadableTextIsNeverSavedOver) {
  const std::string unreadable[] = {
      std::string("[Options]\nVSync=1\n\0", 19),
      "\xFF\xFE[\0O\0p\0t\0]\0",
  };
  for (const std::string& bytes : unreadable) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    WriteText(Path, bytes);
    // Starting from empty text here, as a missing file does, would wipe out the user's bytes.
    EXPECT_EQ(EditIniFile(Path, Edit), TIniSave::NotRead);
    EXPECT_EQ(ReadText(Path), bytes);
  }
  fs::remove(Path);
  fs::create_directories(Dir.Path / "Options.txt" / "inside");
  EXPECT_EQ(EditIniFile(Path, Edit), TIniSave::NotRead);
  EXPECT_TRUE(fs::is_directory(Dir.Path / "Options.txt" / "inside"));
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(IniFileOnDiskTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string old = "[Options]\nVSync=1\n";
  WriteText(Path, old);
  {
    // The new text is 18 bytes long, so the limit stops the write partway. The block ends the
    // limit before the checks that follow.
    const test::TFileSizeLimit limit(8);
    ASSERT_TRUE(limit.Ok);
    // Cleared so that an older error cannot pass for this one. The cause must also outlast the
    // removal of the temporary file.
    errno = 0;
    EXPECT_EQ(EditIniFile(Path, Edit), TIniSave::NotWritten);
    EXPECT_EQ(errno, EFBIG) << "errno tells why";
  }
  EXPECT_EQ(ReadText(Path), old);
  EXPECT_EQ(EntryCount(), 1);

  errno = 0;
  // A missing folder reads as a missing file, so the failure comes from the write, and the folder
  // is not created.
  EXPECT_EQ(EditIniFile(Dir / "NoData/Options.txt", Edit), TIniSave::NotWritten);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(IniFileOnDiskTest, AFailedRenameLeavesNoTemporary) {
  WriteText(Path, "[Options]\nVSync=1\n");
  // Between the read and the rename, a folder takes the file's place: the rename cannot replace it.
  const TIniSave result = EditIniFile(Path, [this](TIniText& text) {
    // The text has to change, or no write would be tried and the rename never reached.
    text.Set("Options", "VSync", "0");
    fs::remove(Path);
    fs::create_directories(Dir.Path / "Options.txt" / "inside");
  });
  EXPECT_EQ(result, TIniSave::NotWritten);
  EXPECT_TRUE(fs::is_directory(Dir.Path / "Options.txt" / "inside"));
  EXPECT_EQ(EntryCount(), 1) << "no temporary file is left";
}

}  // namespace
}  // namespace vorlax
