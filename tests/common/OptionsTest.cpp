#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/Options.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

class OptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vorlax_options_XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl, so it needs the writable buffer and tmpl is the real
    // folder name afterwards. If it fails, the assert returns before Dir is set, and TearDown gets
    // an empty path instead of a folder that was not made.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
    Path = (Dir / "Options.txt").string();
  }
  void TearDown() override { fs::remove_all(Dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // reads it; binary mode keeps bytes and line ends as given.
  void WriteText(const std::string& text) const { std::ofstream(Path, std::ios::binary) << text; }
  std::string ReadText() const {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path Dir;
  // SetUp does not create this file: a test that writes nothing works with an absent one.
  std::string Path;
};

TEST_F(OptionsTest, AbsentFileGivesKeyNamesAndTheGameDefaults) {
  const TOptionsText t = ReadOptions(Path);
  EXPECT_EQ(t.YourNick, "YourNick");
  EXPECT_EQ(t.RefreshRate, "RefreshRate");
  EXPECT_EQ(t.VSync, "VSync");
  EXPECT_EQ(t.BitDepth, "BitDepth");
  EXPECT_EQ(t.SmoothMotion, "SmoothMotion");
  EXPECT_EQ(t.ExclusiveMode, "ExclusiveMode");
  const TGameOptions o = InterpretOptions(t);
  EXPECT_EQ(o.Nick, "YourNick");
  EXPECT_EQ(o.RefreshRate, 0);
  EXPECT_TRUE(o.VSync);
  EXPECT_EQ(o.BitDepth, 32);
  EXPECT_TRUE(o.SmoothMotion);
  EXPECT_FALSE(o.ExclusiveMode);
}

// Each line of the file as written, and what the game makes of it after the INI reader.
TEST_F(OptionsTest, ValuesReadFromTheFile) {
  struct TCase {
    const char* Line;
    int RefreshRate;
    bool VSync;
    int BitDepth;
  };
  const TCase cases[] = {
      {"VSync=0", 0, false, 32},
      {"VSync=1", 0, true, 32},
      {"VSync=false", 0, true, 32},
      {"VSync=no", 0, true, 32},
      {"VSync=00", 0, true, 32},
      {"VSync=", 0, true, 32},
      // The INI reader trims values, so a blank before the 0 is gone by the time the game
      // compares: " 0" in the file reads as "0" and turns vertical sync off.
      {"VSync= 0", 0, false, 32},
      {"VSync=\"0\"", 0, true, 32},  // quotes are kept, so this is not "0"
      {"VSync=0\nvsync=1", 0, false, 32},  // the first of equal keys counts
      {"VSync=1\n[Options]\nVSync=0", 0, true, 32},  // and the first of equal sections
      {"BitDepth=16", 0, true, 16},
      {"BitDepth=32", 0, true, 32},
      {"BitDepth=24", 0, true, 32},
      {"BitDepth=16-bit", 0, true, 32},
      {"BitDepth=016", 0, true, 32},
      {"RefreshRate=60", 60, true, 32},
      {"RefreshRate=+85", 85, true, 32},
      {"RefreshRate=abc", 0, true, 32},
      {"RefreshRate=60Hz", 0, true, 32},
      {"RefreshRate=60.0", 0, true, 32},
      {"RefreshRate=-5", 0, true, 32},
      {"RefreshRate=2147483647", 2147483647, true, 32},
      {"RefreshRate=2147483648", 0, true, 32},
      {"RefreshRate=", 0, true, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // A case may hold several lines: "VSync=1\n[Options]\nVSync=0" becomes a file with two
    // [Options] sections.
    WriteText(std::string("[Options]\n") + c.Line + "\n");
    const TGameOptions o = InterpretOptions(ReadOptions(Path));
    EXPECT_EQ(o.RefreshRate, c.RefreshRate);
    EXPECT_EQ(o.VSync, c.VSync);
    EXPECT_EQ(o.BitDepth, c.BitDepth);
  }
}

// The game's own keys: smooth motion is on unless exactly "0"; the mode switch is off unless
// exactly "1". An absent key reads as its name and takes the default.
TEST_F(OptionsTest, SmoothMotionAndExclusiveModeFromTheFile) {
  struct TCase {
    const char* Lines;
    bool Smooth;
    bool Exclusive;
  };
  const TCase cases[] = {
      {"", true, false},
      {"SmoothMotion=0", false, false},
      {"SmoothMotion=1", true, false},
      {"SmoothMotion=off", true, false},
      {"SmoothMotion=00", true, false},
      {"smoothmotion = 0", false, false},
      {"ExclusiveMode=1", true, true},
      {"ExclusiveMode=0", true, false},
      {"ExclusiveMode=yes", true, false},
      {"ExclusiveMode=01", true, false},
      {"SmoothMotion=0\nExclusiveMode=1", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lines);
    WriteText(std::string("[Options]\nYourNick=Kim\n") + c.Lines + "\n");
    const TGameOptions o = InterpretOptions(ReadOptions(Path));
    EXPECT_EQ(o.SmoothMotion, c.Smooth);
    EXPECT_EQ(o.ExclusiveMode, c.Exclusive);
    EXPECT_EQ(o.Nick, "Kim");
  }
}

// The frame cap the Screen page saves: a whole number up to 1000, 0 for none; anything else (an
// absent key, an empty value) is the display's own rate.
TEST_F(OptionsTest, TheFrameCapFromTheFile) {
  const std::pair<const char*, int> cases[] = {{"", -1},          {"FrameCap=", -1},    {"FrameCap=0", 0},
                                               {"FrameCap=144", 144}, {"FrameCap=1000", 1000}, {"FrameCap=1001", -1},
                                               {"FrameCap=-5", -1},  {"FrameCap=60fps", -1}, {"FrameCap=00", -1}};
  for (const auto& [lines, cap] : cases) {
    SCOPED_TRACE(lines);
    WriteText(std::string("[Options]\n") + lines + "\n");
    EXPECT_EQ(InterpretOptions(ReadOptions(Path)).FrameCap, cap);
  }
}

TEST_F(OptionsTest, InterpretationComparesTheTextExactly) {
  TOptionsText t;
  t.VSync = " 0";  // a text that did not come through the INI reader keeps its blank
  t.BitDepth = "16 ";
  t.RefreshRate = " 60";
  const TGameOptions o = InterpretOptions(t);
  EXPECT_TRUE(o.VSync);
  EXPECT_EQ(o.BitDepth, 32);
  EXPECT_EQ(o.RefreshRate, 0);
}

TEST_F(OptionsTest, LongNicknameIsCutTo32Bytes) {
  const std::string nick40 =
      "ABCDEFGHIJ\xE8\x9A\xF8\x9E"
      "KLMNOPQRSTUVWXYZabcdefghij";
  // 10 letters, 4 bytes above ASCII, 16 letters and 10 more make 40. The cut counts bytes, so the
  // 32 kept end in "Zab".
  ASSERT_EQ(nick40.size(), 40u);
  WriteText("[options]\nyournick=" + nick40 + "\n");
  const TGameOptions o = InterpretOptions(ReadOptions(Path));
  EXPECT_EQ(o.Nick, nick40.substr(0, 32));
}

TEST_F(OptionsTest, WriteThenReadKeepsTextsOrderAndOtherContent) {
  WriteText("; my settings\n[Video]\nGamma=2\n[Options]\nBitDepth=32\nExtra=yes\n");
  TOptionsText t;
  t.YourNick = "Kry\xB9tof";
  t.RefreshRate = "75";
  t.VSync = "";  // an empty box writes an empty value
  t.BitDepth = "16";
  ASSERT_TRUE(WriteOptions(Path, t));

  const TOptionsText back = ReadOptions(Path);
  EXPECT_EQ(back.YourNick, t.YourNick);
  EXPECT_EQ(back.RefreshRate, "75");
  // A key present with no value reads back empty; only an absent key gives its own name.
  EXPECT_EQ(back.VSync, "");
  EXPECT_EQ(back.BitDepth, "16");
  const std::string text = ReadText();
  EXPECT_NE(text.find("; my settings"), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma=2"), std::string::npos) << text;
  EXPECT_NE(text.find("Extra=yes"), std::string::npos) << text;
}

TEST_F(OptionsTest, WritingWithoutAFileStoresTheKeyNamesInOrder) {
  ASSERT_TRUE(WriteOptions(Path, ReadOptions(Path)));
  const std::string text = ReadText();
  const size_t nick = text.find("YourNick=YourNick");
  const size_t rate = text.find("RefreshRate=RefreshRate");
  const size_t vsync = text.find("VSync=VSync");
  const size_t depth = text.find("BitDepth=BitDepth");
  ASSERT_NE(text.find("[Options]"), std::string::npos) << text;
  // RefreshRate and VSync need no such check: npos is the largest size_t, so if either were
  // missing, the comparison with the key after it would fail. A missing BitDepth would pass the
  // last comparison.
  ASSERT_NE(nick, std::string::npos) << text;
  ASSERT_NE(depth, std::string::npos) << text;
  EXPECT_LT(nick, rate);
  EXPECT_LT(rate, vsync);
  EXPECT_LT(vsync, depth);
}

TEST_F(OptionsTest, FailedWriteReportsFalse) {
  TOptionsText t;
  EXPECT_FALSE(WriteOptions((Dir / "missing" / "Options.txt").string(), t));
}

}  // namespace
}  // namespace vorlax
