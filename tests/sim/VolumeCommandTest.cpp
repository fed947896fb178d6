// The VOLUME console command against a pair of levels that records what it was told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/sim/Console.h"
#include "game/world/Errors.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

struct TLevels final : SoundLevelControl {
  int Effects = 100, Music = 50;
  std::vector<std::string> Set;
  int EffectsVolume() const override { return Effects; }
  int MusicVolume() const override { return Music; }
  void SetEffectsVolume(int p) override { Effects = p, Set.push_back("effects " + std::to_string(p)); }
  void SetMusicVolume(int p) override { Music = p, Set.push_back("music " + std::to_string(p)); }
};

struct VolumeCommand : ::testing::Test {
  test::TTempData Data;
  test::TSim Sim{test::RunningWorld(), Data.Paths()};
  TLevels Levels;
  void SetUp() override { Sim.Env.Levels = &Levels; }
  std::string Run(std::string_view line) {
    const std::size_t before = Sim->Console.Log.size();
    ExecuteCommand(*Sim, Sim.Env, line);
    EXPECT_LE(Sim->Console.Log.size(), before + 1);
    return Sim->Console.Log.size() > before ? Sim->Console.Log.back() : "";
  }
};

TEST_F(VolumeCommand, SaysSetsAndRefuses) {
  struct TCase {
    const char* Line;
    const char* Said;
    std::vector<std::string> Set;
  };
  const TCase cases[] = {
      {"VOLUME", "Effects volume 100%, music volume 50%", {}},
      {"volume music 0", "Music volume set to 0%", {"music 0"}},
      {"Volume Effects 100", "Effects volume set to 100%", {"effects 100"}},
      {"VOLUME EFFECTS 7", "Effects volume set to 7%", {"effects 7"}},
      {"VOLUME", "Effects volume 7%, music volume 0%", {}},
      {"VOLUME MUSIC 040", "Music volume set to 40%", {"music 40"}},
      {"VOLUME LOUD 5", "Usage: VOLUME, VOLUME EFFECTS 0..100 or VOLUME MUSIC 0..100", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    Levels.Set.clear();
    EXPECT_EQ(Run(c.Line), c.Said);
    EXPECT_EQ(Levels.Set, c.Set);
  }
  // A level that is not a whole number from 0 to 100 answers the usage line; nothing changes.
  for (const char* line : {"VOLUME MUSIC 101", "VOLUME MUSIC -1", "VOLUME EFFECTS", "VOLUME EFFECTS 5x",
                           "VOLUME MUSIC 1000", "VOLUME MUSIC  50"}) {
    SCOPED_TRACE(line);
    Levels.Set.clear();
    EXPECT_EQ(Run(line), "Usage: VOLUME, VOLUME EFFECTS 0..100 or VOLUME MUSIC 0..100");
    EXPECT_TRUE(Levels.Set.empty());
  }
  EXPECT_EQ(Levels.Music, 40);
  EXPECT_EQ(Levels.Effects, 7);
}

// The levels are heard and nothing else: the world after VOLUME commands differs from one without
// them only by the log's answers.
TEST_F(VolumeCommand, TouchesNothingOfTheMatch) {
  test::TSim other{test::RunningWorld()};
  Run("VOLUME MUSIC 10");
  Run("VOLUME EFFECTS 20");
  Sim.Tick(50);
  other.Tick(50);
  EXPECT_EQ(Sim.Sound.Slots, other.Sound.Slots);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Sim->Soldiers[i].X, other->Soldiers[i].X);
    EXPECT_EQ(Sim->Soldiers[i].Y, other->Soldiers[i].Y);
  }
  EXPECT_EQ(Sim->Rng.NextU64(), other->Rng.NextU64());
}

// A level set is kept in [Sound] of the options file; every other byte of the file stays.
TEST_F(VolumeCommand, KeepsTheLevelInTheOptionsFileAndNothingElse) {
  const std::string path = Data.Paths().Options();
  const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  const auto read = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string head =
      "; my own notes\r\n[Options]\r\nYourNick = \xC1" "d\xE1" "m\r\nVSync=0\r\nno equals sign here\r\n";
  const std::string tail = "\r\n[Keys]\r\nFire=57 ; space\r\n; the end";
  struct TCase {
    std::string Before;
    const char* Line;
    std::string After;
  };
  const TCase cases[] = {
      // No [Sound] yet: the section is added at the end (after a newline for the last line).
      {head + tail, "VOLUME MUSIC 35", head + tail + "\r\n[Sound]\r\nMusicVolume=35\r\n"},
      // The key's value alone is rewritten, its spelling and spacing kept.
      {head + "[sound]\r\nmusicvolume = 80   \r\nEffectsVolume=9\r\n" + tail, "VOLUME MUSIC 5",
       head + "[sound]\r\nmusicvolume = 5   \r\nEffectsVolume=9\r\n" + tail},
      // A missing key goes after the section's last key line.
      {head + "[Sound]\r\nMusicVolume=80\r\n; comment\r\n" + tail, "VOLUME EFFECTS 60",
       head + "[Sound]\r\nMusicVolume=80\r\nEffectsVolume=60\r\n; comment\r\n" + tail},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    write(c.Before);
    Run(c.Line);
    EXPECT_EQ(read(), c.After);
  }
  // A file the game cannot read as text is never saved over; the level is still heard.
  const std::string utf16 = std::string("\xFF\xFE[\0S\0", 6);
  write(utf16);
  EXPECT_THROW(Run("VOLUME MUSIC 12"), TGameError);
  EXPECT_EQ(Levels.Music, 12);
  EXPECT_EQ(read(), utf16);
  // Saying the levels writes nothing.
  std::filesystem::remove(path);
  Run("VOLUME");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VolumeCommand, WithoutLevelsItSaysSo) {
  Sim.Env.Levels = nullptr;
  EXPECT_EQ(Run("VOLUME MUSIC 5"), "No sound levels to set");
}

}  // namespace
}  // namespace vorlax
