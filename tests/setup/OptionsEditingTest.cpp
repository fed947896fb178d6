/*
 * Checks how the options text file passes through the setup dialog's boxes and back. OpenOptions
 * takes a snapshot of the box texts. SaveBoxTexts gets that snapshot together with the edited
 * boxes and applies only their differences, plus missing keys, to the file as it stands at
 * closing. Boxes hold UTF-8 and the file Windows-1250; BoxTextToFile converts towards the file. A
 * file that cannot be read, at opening or at closing, has to give NotRead and keep its bytes,
 * while a write that fails gives NotWritten and leaves the old text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "common/Options.h"
#include "platform/IniText.h"
#include "setup/OptionsEditing.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

// "Kryštof Ďáblík" as the file stores it (Windows-1250) and as a box shows it (UTF-8).
const std::string CzechNickFile = "Kry\x9Atof \xCF\xE1\x62l\xEDk";
// The b is spelled \x62 because a plain b straight after \xA1 would be taken as one more hex digit
// of that escape.
const std::string CzechNickBox = "Kry\xC5\xA1tof \xC4\x8E\xC3\xA1\x62l\xC3\xADk";

// GoogleTest builds a new fixture object for each test, so no test sees an options file left by
// another.
class OptionsEditingTest : public testing::Test {
 protected:
  // Must stay declared before Path, whose initializer uses it; members are initialized in
  // declaration order.
  test::TempDir Dir;
  std::string Path = Dir / "Options.txt";
};

TEST_F(OptionsEditingTest, WithoutAFileTheBoxesShowTheKeyNamesAndClosingWritesThem) {
  // A missing file is not an unreadable one: Unreadable stays false, so the save below may create
  // the file.
  const TOpenedOptions opened = OpenOptions(Path);
  EXPECT_FALSE(opened.Unreadable);
  const TOptionsText& boxes = opened.Boxes;
  EXPECT_EQ(boxes.YourNick, "YourNick");
  EXPECT_EQ(boxes.RefreshRate, "RefreshRate");
  EXPECT_EQ(boxes.VSync, "VSync");
  EXPECT_EQ(boxes.BitDepth, "BitDepth");

  // The boxes are exactly as opened, yet all four keys are written, because a key absent from the
  // file is added even when its box was not touched.
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);
  EXPECT_EQ(ReadText(Path),
            "[Options]\n"
            "YourNick=YourNick\n"
            "RefreshRate=RefreshRate\n"
            "VSync=VSync\n"
            "BitDepth=BitDepth\n");
}

// A hand-written file opened and closed with nothing changed, and with the nickname box changed
// to "Ádám": only the bytes the change needs are new, and missing keys are added.
TEST_F(OptionsEditingTest, ClosingEditsTheFileInPlace) {
  // Supplies the three other keys, so that rows using it gain no added lines and can differ only
  // in the nickname.
  const std::string rest = "RefreshRate=85\nVSync=1\nBitDepth=32\n";
  // The length is given because construction from a plain literal would stop at the NUL: 10 bytes
  // for the section line, 9 for "YourNick=" and 6 for the value with its newline make 25.
  const std::string nul("[Options]\nYourNick=Pe\0pa\n", 25);
  const std::string utf16 = "\xFF\xFE[\0O\0p\0t\0i\0o\0n\0s\0]\0\n\0";
  struct TCase {
    const char* Why;
    std::string File;
    std::string Shown;      // the nickname box when the dialog opens
    std::string Unchanged;  // the file after closing with nothing changed
    std::string Changed;    // the file after typing the new nickname
  };
  // "\xC1" "d\xE1m" is split in two because d is a hex digit and would extend the escape. The rows
  // with byte 0x81 and with a tab show why an untouched box must not be converted back: 0x81 is
  // shown as U+FFFD, which has no Windows-1250 byte, and a tab is dropped by BoxTextToFile, so
  // either value would change on a mere open and close.
  const TCase cases[] = {
      {"comments at the top and the end", "; mine\n[Options]\nYourNick=Pepa\n" + rest + "; end\n", "Pepa",
       "; mine\n[Options]\nYourNick=Pepa\n" + rest + "; end\n",
       "; mine\n[Options]\nYourNick=\xC1" "d\xE1m\n" + rest + "; end\n"},
      {"a line without '='", "[Options]\nYourNick=Pepa\njust words\n" + rest, "Pepa",
       "[Options]\nYourNick=Pepa\njust words\n" + rest,
       "[Options]\nYourNick=\xC1" "d\xE1m\njust words\n" + rest},
      {"a duplicate key: the first counts", "[Options]\nYourNick=First\nYourNick=Second\n" + rest, "First",
       "[Options]\nYourNick=First\nYourNick=Second\n" + rest,
       "[Options]\nYourNick=\xC1" "d\xE1m\nYourNick=Second\n" + rest},
      {"a NUL byte: never saved over", nul + rest, "YourNick", nul + rest, nul + rest},
      {"UTF-16 with a byte-order mark: never saved over", utf16, "YourNick", utf16, utf16},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[Options]\nYourNick=Pepa\n" + rest, "Pepa",
       "\xEF\xBB\xBF[Options]\nYourNick=Pepa\n" + rest,
       "\xEF\xBB\xBF[Options]\nYourNick=\xC1" "d\xE1m\n" + rest},
      {"CR LF", "[Options]\r\nYourNick=Pepa\r\nRefreshRate=85\r\nVSync=1\r\nBitDepth=32\r\n", "Pepa",
       "[Options]\r\nYourNick=Pepa\r\nRefreshRate=85\r\nVSync=1\r\nBitDepth=32\r\n",
       "[Options]\r\nYourNick=\xC1" "d\xE1m\r\nRefreshRate=85\r\nVSync=1\r\nBitDepth=32\r\n"},
      {"no final newline", "[Options]\nBitDepth=32\nVSync=1\nRefreshRate=85\nYourNick=Pepa", "Pepa",
       "[Options]\nBitDepth=32\nVSync=1\nRefreshRate=85\nYourNick=Pepa",
       "[Options]\nBitDepth=32\nVSync=1\nRefreshRate=85\nYourNick=\xC1" "d\xE1m"},
      {"byte 0x81 (UTF-8 typed in a text editor)", "[Options]\nYourNick = \xC3\x81" "d\xC3\xA1m\n" + rest,
       "\xC4\x82\xEF\xBF\xBD" "d\xC4\x82\xCB\x87m", "[Options]\nYourNick = \xC3\x81" "d\xC3\xA1m\n" + rest,
       "[Options]\nYourNick = \xC1" "d\xE1m\n" + rest},
      {"a tab in a value", "[Options]\nYourNick=Pe\tpa\n" + rest, "Pe\tpa",
       "[Options]\nYourNick=Pe\tpa\n" + rest, "[Options]\nYourNick=\xC1" "d\xE1m\n" + rest},
      {"key = value", "[Options]\nYourNick  =  Pepa  \nRefreshRate = 85\nVSync = 1\nBitDepth = 32\n", "Pepa",
       "[Options]\nYourNick  =  Pepa  \nRefreshRate = 85\nVSync = 1\nBitDepth = 32\n",
       "[Options]\nYourNick  =  \xC1" "d\xE1m  \nRefreshRate = 85\nVSync = 1\nBitDepth = 32\n"},
      {"names in another case", "[OPTIONS]\nyournick=Pepa\n" + rest, "Pepa", "[OPTIONS]\nyournick=Pepa\n" + rest,
       "[OPTIONS]\nyournick=\xC1" "d\xE1m\n" + rest},
      {"missing keys go after the last key line", "[Options]\nVSync=1\n; video\n[Video]\nGamma=2\n", "YourNick",
       "[Options]\nVSync=1\nYourNick=YourNick\nRefreshRate=RefreshRate\nBitDepth=BitDepth\n; video\n[Video]\nGamma=2\n",
       "[Options]\nVSync=1\nYourNick=\xC1" "d\xE1m\nRefreshRate=RefreshRate\nBitDepth=BitDepth\n; video\n[Video]\nGamma=2\n"},
      {"a missing section goes at the end", "[Video]\r\nGamma=2", "YourNick",
       "[Video]\r\nGamma=2\r\n[Options]\r\nYourNick=YourNick\r\nRefreshRate=RefreshRate\r\nVSync=VSync\r\n"
       "BitDepth=BitDepth\r\n",
       "[Video]\r\nGamma=2\r\n[Options]\r\nYourNick=\xC1" "d\xE1m\r\nRefreshRate=RefreshRate\r\nVSync=VSync\r\n"
       "BitDepth=BitDepth\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    WriteText(Path, c.File);
    const TOpenedOptions opened = OpenOptions(Path);
    EXPECT_EQ(opened.Boxes.YourNick, c.Shown);
    // A row whose three file texts are equal is one that must be refused. Comparing Unchanged
    // alone would not do, since it also equals File wherever all four keys are present; only in
    // refused rows does the typed nickname fail to appear in Changed.
    const TSaveResult expected = c.Unchanged == c.File && c.Changed == c.File ? TSaveResult::NotRead
                                                                                : TSaveResult::Saved;
    EXPECT_EQ(SaveBoxTexts(Path, opened, opened.Boxes), expected);
    EXPECT_EQ(ReadText(Path), c.Unchanged);

    // The first save may have added missing keys, so the starting text is put back before the
    // second one. The snapshot in opened still fits it and is used again.
    WriteText(Path, c.File);
    TOptionsText boxes = opened.Boxes;
    boxes.YourNick = "\xC3\x81" "d\xC3\xA1m";
    EXPECT_EQ(SaveBoxTexts(Path, opened, boxes), expected);
    EXPECT_EQ(ReadText(Path), c.Changed);
  }
}

// Saving must merge into the current file, not write back the text seen at opening, or the [Bind]
// section would be lost.
TEST_F(OptionsEditingTest, WhatAnotherProgramWroteMeanwhileSurvives) {
  WriteText(Path, "[Options]\nYourNick=Pepa\nVSync=1\n");
  const TOpenedOptions opened = OpenOptions(Path);
  // While the dialog is open, the game saves key bindings and the player removes VSync by hand.
  WriteText(Path, "[Options]\nYourNick=Pepa\n[Bind]\nFire=57\n");
  TOptionsText boxes = opened.Boxes;
  boxes.RefreshRate = "75";
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);
  // Traced by key: YourNick is untouched and stays; RefreshRate was edited to 75; VSync is now
  // missing, so its box text 1 is written again; BitDepth was never there and gets its own name.
  // The added lines go after the last key of [Options], ahead of [Bind].
  EXPECT_EQ(ReadText(Path),
            "[Options]\nYourNick=Pepa\nRefreshRate=75\nVSync=1\nBitDepth=BitDepth\n[Bind]\nFire=57\n");
}

TEST_F(OptionsEditingTest, ALinkedOptionsFileStaysALink) {
  fs::create_directories(Dir.Path / "dotfiles");
  WriteText(Dir / "dotfiles/vorlax.ini", "; shared\n[Options]\nYourNick=Pepa\n");
  // The link text is relative and resolves against the folder holding the link, which is Dir.
  fs::create_symlink("dotfiles/vorlax.ini", Path);
  const TOpenedOptions opened = OpenOptions(Path);
  EXPECT_EQ(opened.Boxes.YourNick, "Pepa");
  TOptionsText boxes = opened.Boxes;
  boxes.VSync = "0";
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);
  // Replacing Path itself with a new file would turn the link into a plain file and leave the
  // shared one stale, so the save has to land in the link's target.
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(fs::read_symlink(Path), "dotfiles/vorlax.ini");
  EXPECT_EQ(ReadText(Dir / "dotfiles/vorlax.ini"),
            "; shared\n[Options]\nYourNick=Pepa\nRefreshRate=RefreshRate\nVSync=0\nBitDepth=BitDepth\n");
}

TEST_F(OptionsEditingTest, ClosingKeepsOtherSectionsKeysAndValues) {
  WriteText(Path,
            "; written by hand\n"
            "[Video]\n"
            "Gamma=2\n"
            "[Options]\n"
            "Extra=keep me\n"
            "VSync=1\n"
            "[Bot]\n"
            "Name=Tux\n");
  const TOpenedOptions opened = OpenOptions(Path);
  ASSERT_FALSE(opened.Unreadable);
  TOptionsText boxes = opened.Boxes;
  EXPECT_EQ(boxes.VSync, "1");
  EXPECT_EQ(boxes.YourNick, "YourNick") << "a missing key shows its name";
  boxes.VSync = "";  // an empty box writes an empty value
  boxes.RefreshRate = "85";
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);

  const std::string text = ReadText(Path);
  EXPECT_NE(text.find("; written by hand"), std::string::npos) << text;
  // The newline is part of the search because "VSync=" alone would also match a line that still
  // had its old value 1.
  EXPECT_NE(text.find("VSync=\n"), std::string::npos) << text;
  const TIniText ini = LoadIniFile(Path);
  EXPECT_EQ(ini.Get("Video", "Gamma"), "2");
  EXPECT_EQ(ini.Get("Options", "Extra"), "keep me");
  EXPECT_EQ(ini.Get("Bot", "Name"), "Tux");
  EXPECT_EQ(ini.Get("Options", "VSync"), "");
  EXPECT_EQ(ini.Get("Options", "RefreshRate"), "85");
  EXPECT_EQ(ini.Get("Options", "YourNick"), "YourNick");
}

TEST_F(OptionsEditingTest, CzechNicknameSurvivesSetupAndReachesTheGame) {
  WriteText(Path, "[Options]\nYourNick=" + CzechNickFile + "\n");
  const TOpenedOptions opened = OpenOptions(Path);
  TOptionsText boxes = opened.Boxes;
  EXPECT_EQ(boxes.YourNick, CzechNickBox);

  // Opened and closed unchanged: the bytes come back as they were.
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);
  // ReadOptions returns the value in the file's own bytes, without the conversion to UTF-8 that
  // the boxes get.
  EXPECT_EQ(ReadOptions(Path).YourNick, CzechNickFile);

  // Typed in the box: "Žluťoučký kůň" arrives in the game as Windows-1250.
  boxes.YourNick = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";
  // The snapshot still holds the first nickname, so this box counts as edited and is converted: 19
  // bytes of UTF-8 become 13 bytes, one for each character.
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);
  EXPECT_EQ(InterpretOptions(ReadOptions(Path)).Nick, "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
}

TEST_F(OptionsEditingTest, BoxTextToFileDropsControlsAndReplacesForeignCharacters) {
  // Both rules work on whole characters, not bytes: a four-byte emoji gives one question mark, and
  // U+0085 vanishes with both its bytes. Controls have to be judged before conversion, since the
  // euro sign becomes byte 0x80, which a filter for C1 values run on the result would remove.
  const struct {
    const char* Box;
    const char* File;
  } cases[] = {
      {"Pepa", "Pepa"},
      {" spaces kept ", " spaces kept "},
      {"a;b=c[d]", "a;b=c[d]"},
      {"line\nbreak", "linebreak"},
      {"cr\r\nlf", "crlf"},
      {"tab\there", "tabhere"},
      {"del\x7F", "del"},
      {"nel\xC2\x85x", "nelx"},            // U+0085, a C1 control
      {"nbsp\xC2\xA0x", "nbsp\xA0x"},      // U+00A0 is no control
      {"\xE2\x82\xAC", "\x80"},            // the euro sign is in the code page
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},  // Japanese is not
      {"\xF0\x9F\x98\x80!", "?!"},         // nor is an emoji
      {"bad\xC3", "bad?"},                 // a cut UTF-8 sequence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Box);
    EXPECT_EQ(BoxTextToFile(c.Box), c.File);
  }
}

TEST_F(OptionsEditingTest, APastedLineBreakCannotAddAKeyOrSection) {
  const TOpenedOptions opened = OpenOptions(Path);
  TOptionsText boxes = opened.Boxes;
  // With the line breaks dropped, the pasted lines join into one value, so their brackets and '='
  // are plain text within the YourNick line.
  boxes.YourNick = "Pepa\n[Options]\nVSync=0\r\n";
  boxes.VSync = "1";
  ASSERT_EQ(SaveBoxTexts(Path, opened, boxes), TSaveResult::Saved);
  const TOptionsText back = ReadOptions(Path);
  EXPECT_EQ(back.YourNick, "Pepa[Options]VSync=0");
  EXPECT_EQ(back.VSync, "1");
  const std::string text = ReadText(Path);
  // One section line and four key lines make five newlines; a sixth would mean that the pasted
  // text had started a line of its own.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
}

TEST_F(OptionsEditingTest, AFileThatCannotBeReadIsNeverSavedOver) {
  // A folder where the file should be cannot be read as a file.
  fs::create_directories(Dir.Path / "Options.txt" / "inside");
  const TOpenedOptions opened = OpenOptions(Path);
  EXPECT_TRUE(opened.Unreadable);
  EXPECT_EQ(opened.Boxes.YourNick, "YourNick");
  EXPECT_EQ(opened.Boxes.BitDepth, "BitDepth");
  // Even with the boxes untouched the save is refused, because they show key names that stand in
  // for values nobody could read.
  EXPECT_EQ(SaveBoxTexts(Path, opened, opened.Boxes), TSaveResult::NotRead);
  EXPECT_TRUE(fs::is_directory(Dir.Path / "Options.txt" / "inside"));

  // Unreadable when the dialog opened, readable by the time it closes: the boxes never held the
  // file's values, so it is still not saved over.
  fs::remove_all(Dir.Path / "Options.txt");
  WriteText(Path, "[Options]\nYourNick=Pepa\n");
  // The refusal comes from the Unreadable state carried in opened; the file now on disk would be
  // readable.
  EXPECT_EQ(SaveBoxTexts(Path, opened, opened.Boxes), TSaveResult::NotRead);
  EXPECT_EQ(ReadText(Path), "[Options]\nYourNick=Pepa\n");

  // Readable when the dialog opened, not by the time it closes (another program wrote a NUL
  // byte into it): it is not saved over either.
  const TOpenedOptions readable = OpenOptions(Path);
  ASSERT_FALSE(readable.Unreadable);
  TOptionsText boxes = readable.Boxes;
  boxes.YourNick = "Lost";
  // The explicit length keeps the NUL and the newline after it: 10 bytes, then 13, then 2, make
  // 25.
  const std::string damaged("[Options]\nYourNick=Pepa\0\n", 25);
  WriteText(Path, damaged);
  // The snapshot is good here, so the refusal depends on the file being read again when saving.
  EXPECT_EQ(SaveBoxTexts(Path, readable, boxes), TSaveResult::NotRead);
  EXPECT_EQ(ReadText(Path), damaged);
}

TEST_F(OptionsEditingTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = "[Video]\nGamma=2\n[Options]\nYourNick=" + CzechNickFile + "\nVSync=0\n";
  WriteText(Path, old);
  const TOpenedOptions opened = OpenOptions(Path);
  TOptionsText boxes = opened.Boxes;
  boxes.YourNick = "A much longer nickname than the file can take now";
  TSaveResult result;
  {
    // The limit is confined to this block so that it covers the save alone. errno is checked
    // before the block ends, as later calls may overwrite it.
    const test::TFileSizeLimit limit(8);
    ASSERT_TRUE(limit.Ok);
    result = SaveBoxTexts(Path, opened, boxes);
    EXPECT_EQ(errno, EFBIG) << "errno tells the dialog why";
  }
  EXPECT_EQ(result, TSaveResult::NotWritten);
  EXPECT_EQ(ReadText(Path), old);
  // The one entry allowed is Options.txt itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1)
      << "no temporary file is left beside the options";

  // A folder that does not exist cannot take the file either.
  EXPECT_EQ(SaveBoxTexts(Dir / "NoData/Options.txt", opened, boxes), TSaveResult::NotWritten);
}

}  // namespace
}  // namespace vorlax
