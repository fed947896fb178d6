#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/DataFolder.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// A staged machine: a working folder, an installed prefix with its program folder, and a home.
//   Root/work/Data                  the working folder's Data
//   Root/prefix/games               the program's folder
//   Root/prefix/games/Data          a Data folder beside the program (a built tree)
//   Root/prefix/share/games/vorlax  the installed data folder
class DataFolderTest : public testing::Test {
 protected:
  std::string Working() const { return Dir / "work/Data"; }
  std::string Beside() const { return Dir / "prefix/games/Data"; }
  std::string Installed() const { return Dir / "prefix/share/games/vorlax"; }

  // A data folder that counts: it holds Fonts.vtd.
  void MakeData(const std::string& dir) const {
    fs::create_directories(dir);
    test::WriteText(dir + "/Fonts.vtd", "fonts");
  }

  TLookupPlaces Places() const {
    TLookupPlaces p;
    p.WorkingData = Working();
    p.ProgramDir = Dir / "prefix/games";
    p.Env = [this](const char* name) -> std::optional<std::string> {
      const auto it = Env.find(name);
      if (it == Env.end()) return std::nullopt;
      return it->second;
    };
    p.AccountHome = AccountHome;
    return p;
  }

  test::TempDir Dir;
  std::map<std::string, std::string> Env;
  std::string AccountHome;
};

TEST_F(DataFolderTest, InstalledDataIsFoundFromThePrograms) {
  EXPECT_EQ(InstalledDataDir("/usr/games"), "/usr/share/games/vorlax");
  EXPECT_EQ(InstalledDataDir("/home/ann/.local/games"), "/home/ann/.local/share/games/vorlax");
}

// Every combination of the three places holding the data: the first in the order wins, and only
// the installed folder makes an installed game.
TEST_F(DataFolderTest, LookupOrder) {
  struct TCase {
    bool InWorking, BesideProgram, InInstalled;
    const char* Expected;  // "working", "beside" or "installed"
  };
  const TCase cases[] = {
      {true, true, true, "working"},     {true, false, true, "working"},  {true, true, false, "working"},
      {false, true, true, "beside"},     {false, true, false, "beside"},  {false, false, true, "installed"},
      {false, false, false, "working"},  // nothing anywhere: start-up reports the missing Data
  };
  for (const TCase& c : cases) {
    fs::remove_all(Dir.Path / "work");
    fs::remove_all(Dir.Path / "prefix");
    fs::create_directories(Dir.Path / "prefix/games");
    if (c.InWorking) MakeData(Working());
    if (c.BesideProgram) MakeData(Beside());
    if (c.InInstalled) MakeData(Installed());
    Env = {{"HOME", Dir / "home"}};

    const TLocateResult r = LocateFolders(Places());
    const std::string label = std::string(c.Expected) + " " + std::to_string(c.InWorking) +
                              std::to_string(c.BesideProgram) + std::to_string(c.InInstalled);
    ASSERT_FALSE(r.Error) << label;
    const std::string expected = std::string(c.Expected) == "installed" ? Installed()
                                 : std::string(c.Expected) == "beside"  ? Beside()
                                                                        : Working();
    EXPECT_EQ(r.Folders.DataDir, expected) << label;
    EXPECT_EQ(r.Folders.Installed, std::string(c.Expected) == "installed") << label;
    EXPECT_EQ(r.Folders.MapsDir, expected + "/Maps") << label;
    // Only when nothing was found are the folders looked in kept, in the order looked in.
    const bool none = !c.InWorking && !c.BesideProgram && !c.InInstalled;
    const std::vector<std::string> looked = {Working(), Beside(), Installed()};
    EXPECT_EQ(r.Folders.Searched, none ? looked : std::vector<std::string>()) << label;
  }
  EXPECT_EQ(DescribeSearch({"/a/Data", "/b/Data", "/c"}), "none of /a/Data, /b/Data or /c holds Fonts.vtd");
  EXPECT_EQ(DescribeSearch({"/a/Data"}), "/a/Data does not hold Fonts.vtd");
}

// A Data folder without the font archive (an unrelated ~/Data, or one holding only options)
// never hides the installed game; nor does a folder named Fonts.vtd.
TEST_F(DataFolderTest, OnlyAFolderHoldingTheFontArchiveCounts) {
  MakeData(Installed());
  fs::create_directories(Working() + "/Maps");
  test::WriteText(Working() + "/Options.txt", "[Options]\n");
  fs::create_directories(Beside() + "/Fonts.vtd");
  Env = {{"HOME", Dir / "home"}};

  EXPECT_FALSE(HoldsGameData(Working()));
  EXPECT_FALSE(HoldsGameData(Beside()));
  EXPECT_TRUE(HoldsGameData(Installed()));
  const TLocateResult r = LocateFolders(Places());
  EXPECT_EQ(r.Folders.DataDir, Installed());
  EXPECT_TRUE(r.Folders.Installed);
}

// A built tree keeps everything in its Data folder, as it always has.
TEST_F(DataFolderTest, BuiltTreeKeepsItsFilesInItsDataFolder) {
  MakeData(Beside());
  MakeData(Installed());
  Env = {{"HOME", Dir / "home"}, {"XDG_CONFIG_HOME", Dir / "config"}};
  const TLocateResult r = LocateFolders(Places());
  EXPECT_EQ(r.Folders.OptionsFile, Beside() + "/Options.txt");
  EXPECT_EQ(r.Folders.UserMapsDir, "");
  EXPECT_EQ(DescribeFolders(r.Folders),
            "data " + Beside() + "\noptions " + Beside() + "/Options.txt\nmaps " + Beside() + "/Maps\n");
  EXPECT_FALSE(PrepareOptionsFile(r.Folders));
  EXPECT_FALSE(fs::exists(Beside() + "/Options.txt"));
  EXPECT_FALSE(fs::exists(Dir.Path / "config"));
}

// Installed, the player's files follow the XDG variables; relative or empty values are ignored,
// an unset HOME falls back to the account's home folder, and with neither the game says so.
TEST_F(DataFolderTest, PlayerFilesFollowTheXdgVariables) {
  MakeData(Installed());
  const std::string h = Dir / "home";
  struct TCase {
    const char* Name;
    std::map<std::string, std::string> Env;
    std::string Account;
    std::string Options, Maps;  // "" when the folders cannot be told
  };
  const TCase cases[] = {
      {"defaults", {{"HOME", h}}, "", h + "/.config/vorlax/Options.txt", h + "/.local/share/vorlax/Maps"},
      {"both set",
       {{"HOME", h}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}},
       "",
       "/c/vorlax/Options.txt",
       "/d/vorlax/Maps"},
      {"relative values ignored",
       {{"HOME", h}, {"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", "./d"}},
       "",
       h + "/.config/vorlax/Options.txt",
       h + "/.local/share/vorlax/Maps"},
      {"empty values ignored",
       {{"HOME", h}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}},
       "",
       h + "/.config/vorlax/Options.txt",
       h + "/.local/share/vorlax/Maps"},
      {"no HOME: the account's", {}, "/acct", "/acct/.config/vorlax/Options.txt", "/acct/.local/share/vorlax/Maps"},
      {"relative HOME: the account's", {{"HOME", "home"}}, "/acct", "/acct/.config/vorlax/Options.txt",
       "/acct/.local/share/vorlax/Maps"},
      {"no home, XDG set", {{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}}, "", "/c/vorlax/Options.txt",
       "/d/vorlax/Maps"},
      {"no home at all", {{"XDG_CONFIG_HOME", "/c"}}, "", "", ""},
  };
  for (const TCase& c : cases) {
    Env = c.Env;
    AccountHome = c.Account;
    const TLocateResult r = LocateFolders(Places());
    if (c.Options.empty()) {
      ASSERT_TRUE(r.Error) << c.Name;
      EXPECT_NE(r.Error->find("HOME"), std::string::npos) << c.Name << ": " << *r.Error;
      continue;
    }
    ASSERT_FALSE(r.Error) << c.Name << ": " << *r.Error;
    EXPECT_EQ(r.Folders.OptionsFile, c.Options) << c.Name;
    EXPECT_EQ(r.Folders.UserMapsDir, c.Maps) << c.Name;
    EXPECT_EQ(r.Folders.DefaultOptions, Installed() + "/Options.txt") << c.Name;
    EXPECT_EQ(DescribeFolders(r.Folders), "data " + Installed() + "\noptions " + c.Options + "\nmaps " +
                                              Installed() + "/Maps\nuser-maps " + c.Maps + "\n")
        << c.Name;
  }
  EXPECT_FALSE(fs::exists(h)) << "looking up the folders created something";
}

// The first start copies the shipped options into the player's folder; later starts leave the
// player's file alone; a folder that cannot be made is reported and nothing is left behind.
TEST_F(DataFolderTest, FirstStartCopiesTheShippedOptions) {
  MakeData(Installed());
  const std::string shipped = "[Options]\nYourNick=Player\nRefreshRate=0\n";
  test::WriteText(Installed() + "/Options.txt", shipped);
  Env = {{"HOME", Dir / "home"}};
  const TFolders f = LocateFolders(Places()).Folders;

  EXPECT_FALSE(PrepareOptionsFile(f));
  EXPECT_EQ(test::ReadText(f.OptionsFile), shipped);
  EXPECT_EQ(fs::directory_iterator(fs::path(f.OptionsFile).parent_path())->path().filename(), "Options.txt");

  test::WriteText(f.OptionsFile, "[Options]\nYourNick=Mine\n");
  EXPECT_FALSE(PrepareOptionsFile(f));
  EXPECT_EQ(test::ReadText(f.OptionsFile), "[Options]\nYourNick=Mine\n");
  EXPECT_EQ(test::ReadText(Installed() + "/Options.txt"), shipped);

  // The config home is a file: the options folder cannot be made.
  test::WriteText(Dir / "blocked", "x");
  Env = {{"HOME", Dir / "home"}, {"XDG_CONFIG_HOME", Dir / "blocked"}};
  const TFolders blocked = LocateFolders(Places()).Folders;
  const std::optional<std::string> error = PrepareOptionsFile(blocked);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(Dir / "blocked/vorlax"), std::string::npos) << *error;
  EXPECT_NE(error->find("; playing with the shipped options, without keeping changes"), std::string::npos) << *error;
  EXPECT_EQ(test::ReadText(Dir / "blocked"), "x");

  // No shipped options: said so, nothing created.
  fs::remove(Installed() + "/Options.txt");
  Env = {{"HOME", Dir / "other"}};
  const std::optional<std::string> missing = PrepareOptionsFile(LocateFolders(Places()).Folders);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("cannot read the shipped options"), std::string::npos) << *missing;
  EXPECT_NE(missing->find("; playing with the built-in defaults"), std::string::npos) << *missing;
  EXPECT_FALSE(fs::exists(Dir / "other"));
}

}  // namespace
}  // namespace vorlax
