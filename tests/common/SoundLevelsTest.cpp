// The two sound levels read from the options file: defaults, bounds and junk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/SoundLevels.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// An absent key takes its default silently, while a value that is present but unusable, even an
// empty one, takes the default and is reported. Reports come with EffectsVolume first whatever the
// order in the file, as the case with MusicVolume=-1 on the earlier line shows.
TEST(SoundLevels, ReadFromTheSoundSection) {
  struct TCase {
    const char* File;  // nullptr: no file at all
    int Effects, Music;
    std::string Said;
  };
  const TCase cases[] = {
      {nullptr, 100, DefaultMusicVolume, ""},
      {"[Options]\nYourNick=Ann\n", 100, DefaultMusicVolume, ""},
      {"[Sound]\nEffectsVolume=0\nMusicVolume=100\n", 0, 100, ""},
      {"[Sound]\nEffectsVolume = 55 \r\nMusicVolume=007\r\n", 55, 7, ""},
      {"[Sound]\nMusicVolume=30\nMusicVolume=90\n[Sound]\nEffectsVolume=5\n", 100, 30, ""},
      {"[sound]\neffectsvolume=12\n", 12, DefaultMusicVolume, ""},
      {"[Sound]\nMusicVolume=20\n[Other]\nEffectsVolume=30\n", 100, 20, ""},
      {"[Sound]\nEffectsVolume=101\n", 100, DefaultMusicVolume,
       "Options: [Sound] EffectsVolume '101' is not a level from 0 to 100; using 100\n"},
      {"[Sound]\nMusicVolume=-1\nEffectsVolume=loud\n", 100, DefaultMusicVolume,
       "Options: [Sound] EffectsVolume 'loud' is not a level from 0 to 100; using 100\n"
       "Options: [Sound] MusicVolume '-1' is not a level from 0 to 100; using " +
           std::to_string(DefaultMusicVolume) + "\n"},
      {"[Sound]\nMusicVolume=\nEffectsVolume=50%\n", 100, DefaultMusicVolume,
       "Options: [Sound] EffectsVolume '50%' is not a level from 0 to 100; using 100\n"
       "Options: [Sound] MusicVolume '' is not a level from 0 to 100; using " +
           std::to_string(DefaultMusicVolume) + "\n"},
      {"[Sound]\nMusicVolume=1e2\nEffectsVolume=0x10\n", 100, DefaultMusicVolume,
       "Options: [Sound] EffectsVolume '0x10' is not a level from 0 to 100; using 100\n"
       "Options: [Sound] MusicVolume '1e2' is not a level from 0 to 100; using " +
           std::to_string(DefaultMusicVolume) + "\n"},
  };
  // The process id keeps test processes running at the same time from sharing one file.
  const fs::path path = fs::temp_directory_path() / ("vorlax_levels_" + std::to_string(::getpid()) + ".txt");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File ? c.File : "(no file)");
    // Without this the case with no file could read one left under the same name.
    fs::remove(path);
    if (c.File) std::ofstream(path, std::ios::binary) << c.File;
    std::ostringstream said;
    const TSoundLevels levels = ReadSoundLevels(path.string(), said);
    EXPECT_EQ(levels.Effects, c.Effects);
    EXPECT_EQ(levels.Music, c.Music);
    EXPECT_EQ(said.str(), c.Said);
  }
  fs::remove(path);
}

// Leading zeros pass up to three digits, so "050" is 50, but "0100" is refused although its value
// is in range. Blanks are refused here as well: " 55 " in a file is accepted only because it is
// trimmed before it is parsed.
TEST(SoundLevels, ParseVolumeTakesOnlyWholeNumbersFrom0To100) {
  for (const auto& [text, want] : std::initializer_list<std::pair<const char*, int>>{
           {"0", 0}, {"1", 1}, {"99", 99}, {"100", 100}, {"000", 0}, {"050", 50}})
    EXPECT_EQ(ParseVolume(text), want) << text;
  for (const char* text : {"", "101", "1000", "0100", "-0", "+5", " 5", "5 ", "5.0", "ten", "\xB9"})
    EXPECT_FALSE(ParseVolume(text).has_value()) << text;
}

}  // namespace
}  // namespace vorlax
