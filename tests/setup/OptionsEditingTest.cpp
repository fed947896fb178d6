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
const std::string CzechNickBox = "Kry\xC5\xA1tof \xC4\x8E\xC3\xA1\x62l\xC3\xADk";

class OptionsEditingTest : public testing::Test {
 protected:
  test::TempDir Dir;
  std::string Path = Dir / "Options.txt";
};

TEST_F(OptionsEditingTest, WithoutAFileTheBoxesShowTheKeyNamesAndClosingWritesThem) {
  bool unreadable = true;
  const TOptionsText boxes = LoadBoxTexts(Path, unreadable);
  EXPECT_FALSE(unreadable);
  EXPECT_EQ(boxes.YourNick, "YourNick");
  EXPECT_EQ(boxes.RefreshRate, "RefreshRate");
  EXPECT_EQ(boxes.VSync, "VSync");
  EXPECT_EQ(boxes.BitDepth, "BitDepth");

  ASSERT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::Saved);
  EXPECT_EQ(ReadText(Path),
            "[Options]\n"
            "YourNick=YourNick\n"
            "RefreshRate=RefreshRate\n"
            "VSync=VSync\n"
            "BitDepth=BitDepth\n");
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
  bool unreadable = true;
  TOptionsText boxes = LoadBoxTexts(Path, unreadable);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(boxes.VSync, "1");
  EXPECT_EQ(boxes.YourNick, "YourNick") << "a missing key shows its name";
  boxes.VSync = "";  // an empty box writes an empty value
  boxes.RefreshRate = "85";
  ASSERT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::Saved);

  const std::string text = ReadText(Path);
  EXPECT_NE(text.find("; written by hand"), std::string::npos) << text;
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
  bool unreadable = true;
  TOptionsText boxes = LoadBoxTexts(Path, unreadable);
  EXPECT_EQ(boxes.YourNick, CzechNickBox);

  // Opened and closed unchanged: the bytes come back as they were.
  ASSERT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::Saved);
  EXPECT_EQ(ReadOptions(Path).YourNick, CzechNickFile);

  // Typed in the box: "Žluťoučký kůň" arrives in the game as Windows-1250.
  boxes.YourNick = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";
  ASSERT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::Saved);
  EXPECT_EQ(InterpretOptions(ReadOptions(Path)).Nick, "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
}

TEST_F(OptionsEditingTest, BoxTextToFileDropsControlsAndReplacesForeignCharacters) {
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
  bool unreadable = false;
  TOptionsText boxes = LoadBoxTexts(Path, unreadable);
  boxes.YourNick = "Pepa\n[Options]\nVSync=0\r\n";
  boxes.VSync = "1";
  ASSERT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::Saved);
  const TOptionsText back = ReadOptions(Path);
  EXPECT_EQ(back.YourNick, "Pepa[Options]VSync=0");
  EXPECT_EQ(back.VSync, "1");
  const std::string text = ReadText(Path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
}

TEST_F(OptionsEditingTest, AFileThatCannotBeReadIsNeverSavedOver) {
  // A folder where the file should be cannot be read as a file.
  fs::create_directories(Dir.Path / "Options.txt" / "inside");
  bool unreadable = false;
  const TOptionsText boxes = LoadBoxTexts(Path, unreadable);
  EXPECT_TRUE(unreadable);
  EXPECT_EQ(boxes.YourNick, "YourNick");
  EXPECT_EQ(boxes.BitDepth, "BitDepth");
  EXPECT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::NotRead);
  EXPECT_TRUE(fs::is_directory(Dir.Path / "Options.txt" / "inside"));

  // Unreadable when the dialog opened, readable by the time it closes: the boxes never held the
  // file's values, so it is still not saved over.
  fs::remove_all(Dir.Path / "Options.txt");
  WriteText(Path, "[Options]\nYourNick=Pepa\n");
  EXPECT_EQ(SaveBoxTexts(Path, boxes, unreadable), TSaveResult::NotRead);
  EXPECT_EQ(ReadText(Path), "[Options]\nYourNick=Pepa\n");
}

TEST_F(OptionsEditingTest, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = "[Video]\nGamma=2\n[Options]\nYourNick=" + CzechNickFile + "\nVSync=0\n";
  WriteText(Path, old);
  bool unreadable = true;
  TOptionsText boxes = LoadBoxTexts(Path, unreadable);
  boxes.YourNick = "A much longer nickname than the file can take now";
  TSaveResult result;
  {
    const test::TFileSizeLimit limit(8);
    ASSERT_TRUE(limit.Ok);
    result = SaveBoxTexts(Path, boxes, unreadable);
    EXPECT_EQ(errno, EFBIG) << "errno tells the dialog why";
  }
  EXPECT_EQ(result, TSaveResult::NotWritten);
  EXPECT_EQ(ReadText(Path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1)
      << "no temporary file is left beside the options";

  // A folder that does not exist cannot take the file either.
  EXPECT_EQ(SaveBoxTexts(Dir / "NoData/Options.txt", boxes, false), TSaveResult::NotWritten);
}

}  // namespace
}  // namespace vorlax
