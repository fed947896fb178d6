/*
 * Checks a settings file through the class that loads and saves it. Each test gets a fresh
 * temporary folder, puts raw bytes there when it needs them, then builds an IniFile on the path,
 * reads with a fallback value and calls Save after its WriteString calls. What reached the disk is
 * judged by a second IniFile or by the raw bytes, and a count of folder entries shows whether a
 * stray file stayed behind.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/IniFile.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vorlax_ini_XXXXXX").string();
    // mkdtemp fills in the X's of tmpl in place, so Dir can only be set after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string PathOf(const std::string& name) const { return (Dir / name).string(); }
  void WriteText(const std::string& name, const std::string& text) const {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything opens it.
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  std::string ReadText(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Counts direct entries only; what lies inside a subfolder is not seen.
  int EntryCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir)) ++n;
    return n;
  }

  fs::path Dir;
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndSaveCreatesIt) {
  IniFile ini(PathOf("Options.txt"));
  EXPECT_FALSE(ini.LoadFailed()) << "a missing file is no failure";
  EXPECT_EQ(ini.ReadString("Options", "YourNick", "YourNick"), "YourNick");
  ini.WriteString("Options", "YourNick", "Pepa");
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(EntryCount(), 1) << "no temporary file may be left beside the target";

  IniFile again(PathOf("Options.txt"));
  EXPECT_EQ(again.ReadString("Options", "YourNick", "x"), "Pepa");
  EXPECT_NE(ReadText("Options.txt").rfind("\xEF\xBB\xBF", 0), 0u) << "saved without a byte-order mark";
}

TEST_F(IniFileTest, KeysAreCaseInsensitiveAndValuesTrimmed) {
  // The inner blank of "Big Joe" must survive the trimming, and E8 9A is not valid UTF-8, so a
  // conversion would show.
  WriteText("a.ini",
            "[options]\n"
            "yournick =   Big Joe  \n"
            "VSync= 0\n"
            "Empty=\n"
            "Comment=a ; b\n"
            "Quoted=\"q\"\n"
            "Czech=\xE8\x9A\n");
  IniFile ini(PathOf("a.ini"));
  EXPECT_EQ(ini.ReadString("OPTIONS", "YourNick", "-"), "Big Joe");
  EXPECT_EQ(ini.ReadString("Options", "vsync", "-"), "0");
  EXPECT_EQ(ini.ReadString("Options", "Empty", "-"), "") << "a present empty value is not the default";
  EXPECT_EQ(ini.ReadString("Options", "Comment", "-"), "a ; b");
  EXPECT_EQ(ini.ReadString("Options", "Quoted", "-"), "\"q\"");
  EXPECT_EQ(ini.ReadString("Options", "Czech", "-"), "\xE8\x9A") << "bytes pass unconverted";
  EXPECT_EQ(ini.ReadString("Other", "YourNick", "def"), "def");
}

TEST_F(IniFileTest, SaveKeepsOtherSectionsAndReplacesValues) {
  WriteText("a.ini", "\xEF\xBB\xBF[Bot]\nName=Tux\n\n[Options]\nVSync=1\n");
  {
    IniFile ini(PathOf("a.ini"));
    ini.WriteString("options", "VSYNC", "0");
    ini.WriteString("Options", "BitDepth", "16");
    ASSERT_TRUE(ini.Save());
  }
  const std::string text = ReadText("a.ini");
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos) << "saved without a byte-order mark";
  IniFile ini(PathOf("a.ini"));
  EXPECT_EQ(ini.ReadString("Bot", "Name", "-"), "Tux");
  EXPECT_EQ(ini.ReadString("Options", "VSync", "-"), "0");
  EXPECT_EQ(ini.ReadString("Options", "BitDepth", "-"), "16");
  // Searches the raw text because a stale second line for the key could hide behind the new one
  // when read by name.
  EXPECT_EQ(text.find("VSync=1"), std::string::npos) << text;
}

TEST_F(IniFileTest, UnreadablePathReadsEmptyAndIsNeverOverwritten) {
  // A directory where the file should be: it cannot be read, so saving must not replace it.
  fs::create_directory(Dir / "Options.txt");
  // The inner folder is the witness: it survives only if nothing cleared the path to make room for
  // a file.
  fs::create_directory(Dir / "Options.txt" / "keep");
  IniFile ini(PathOf("Options.txt"));
  EXPECT_TRUE(ini.LoadFailed());
  EXPECT_EQ(ini.ReadString("Options", "VSync", "VSync"), "VSync");
  ini.WriteString("Options", "VSync", "0");
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(errno, 0) << "no write failed";
  EXPECT_TRUE(fs::is_directory(Dir / "Options.txt" / "keep"));
  EXPECT_EQ(EntryCount(), 1) << "no temporary file may be left behind";
}

TEST_F(IniFileTest, SaveIntoMissingFolderFails) {
  IniFile ini(PathOf("NoSuchFolder/Options.txt"));
  ini.WriteString("Options", "VSync", "0");
  // The path counts as missing, not as unreadable, so unlike the test above the write is tried and
  // errno carries its failure.
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(errno, ENOENT) << "errno tells why";
  EXPECT_EQ(EntryCount(), 0);
}

}  // namespace
}  // namespace vorlax
