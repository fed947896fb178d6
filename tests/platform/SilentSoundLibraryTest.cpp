// The headless runner's sound library: it plays nothing, but loads what the mixer would load, and
// a track's position runs with the clock (here a clock the test turns), looping or ending.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/SilentSoundLibrary.h"
#include "support/WaveFile.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

class SilentSoundLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "vorlax_silent_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
    // 100 frames of MPEG-1 layer III at 44.1 kHz: 115,200 samples, 2612 ms.
    std::vector<char> mp3;
    for (int i = 0; i < 100; ++i) {
      const std::size_t at = mp3.size();
      mp3.resize(at + 417, 0);
      mp3[at] = '\xFF', mp3[at + 1] = '\xFB', mp3[at + 2] = '\x90', mp3[at + 3] = '\x64';
    }
    std::ofstream(Dir / "Track.mp3", std::ios::binary)
        .write(mp3.data(), static_cast<std::streamsize>(mp3.size()));
    std::ofstream(Dir / "Words.mp3") << "no frames in here";
    std::ofstream(Dir / "Shot.wav", std::ios::binary) << std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
    std::ofstream(Dir / "Bad.wav") << "not a wave";
    Sound = MakeSilentSoundLibrary([this] { return Now; });
    ASSERT_TRUE(Sound->Init(44100, 32));
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string At(const char* name) const { return (Dir / name).string(); }

  fs::path Dir;
  double Now = 1000.0;
  std::unique_ptr<SoundLibrary> Sound;
};

TEST_F(SilentSoundLibraryTest, LoadsWhatTheMixerWouldAndPlaysNothing) {
  const int shot = Sound->SampleLoad(At("Shot.wav"));
  EXPECT_GT(shot, 0);
  for (const char* name : {"Bad.wav", "Missing.wav", "Track.mp3"}) {
    EXPECT_EQ(Sound->SampleLoad(At(name)), 0) << name;
    EXPECT_FALSE(Sound->ErrorText().empty());
  }
  Sound->PlaySound(3, shot);
  Sound->SetVolume(3, 100);
  EXPECT_GT(Sound->StreamOpen(At("Track.mp3")), 0);
  EXPECT_EQ(Sound->StreamOpen(At("Words.mp3")), 0);
  EXPECT_EQ(Sound->StreamOpen(At("Missing.mp3")), 0);
  // A WAVE file streams by its header when it is named .wav; named .mp3 it is taken for MP3 and
  // has no frames, as the mixer takes it.
  const std::vector<uint8_t> tune = test::WaveBytes({.Rate = 8000, .Bits = 8, .Frames = 4000});  // 500 ms
  test::WriteBytes(At("Tune.wav"), tune);
  test::WriteBytes(At("Tune.mp3"), tune);
  const int wave = Sound->StreamOpen(At("Tune.wav"));
  EXPECT_GT(wave, 0);
  EXPECT_EQ(Sound->StreamGetLengthMs(wave), 500);
  EXPECT_EQ(Sound->StreamOpen(At("Tune.mp3")), 0);
  EXPECT_EQ(Sound->StreamOpen(At("Shot.wav")), 0);  // a header without a format chunk
  Sound->Close();
  EXPECT_EQ(Sound->SampleLoad(At("Shot.wav")), 0);  // closed: nothing loads
  EXPECT_EQ(Sound->StreamOpen(At("Track.mp3")), 0);
  auto unopened = MakeSilentSoundLibrary();
  EXPECT_EQ(unopened->StreamOpen(At("Track.mp3")), 0);
  EXPECT_FALSE(unopened->Init(0, 32));
}

TEST_F(SilentSoundLibraryTest, ATracksPositionFollowsTheClock) {
  const int stream = Sound->StreamOpen(At("Track.mp3"));
  EXPECT_EQ(Sound->StreamGetLengthMs(stream), 2612);
  EXPECT_EQ(Sound->StreamGetTimeMs(stream), 0);
  EXPECT_FALSE(Sound->StreamPlaying(stream));  // not started yet
  Now += 5;                                    // time before it starts does not count
  ASSERT_TRUE(Sound->StreamPlay(stream));
  struct TStep {
    double Seconds;
    bool Loop;
    int TimeMs;
    bool Playing;
  };
  // Seconds since the start; the loop setting in force.
  for (const TStep& s :
       {TStep{0.0, false, 0, true}, TStep{1.5, false, 1500, true}, TStep{2.611, false, 2611, true},
        TStep{2.612, false, 2612, false}, TStep{9.0, false, 2612, false}}) {
    Now = 1005 + s.Seconds;
    EXPECT_EQ(Sound->StreamGetTimeMs(stream), s.TimeMs) << s.Seconds;
    EXPECT_EQ(Sound->StreamPlaying(stream), s.Playing) << s.Seconds;
  }
  Now = 2000;
  ASSERT_TRUE(Sound->StreamPlay(stream));  // again from the start, looping
  Sound->StreamSetLoop(stream, true);
  for (const TStep& s : {TStep{1.0, true, 1000, true}, TStep{2.612, true, 0, true},
                         TStep{2.712, true, 100, true}, TStep{26.12 + 0.5, true, 500, true}}) {
    Now = 2000 + s.Seconds;
    EXPECT_EQ(Sound->StreamGetTimeMs(stream), s.TimeMs) << s.Seconds;
    EXPECT_EQ(Sound->StreamPlaying(stream), s.Playing) << s.Seconds;
  }
  Sound->StreamClose(stream);
  EXPECT_FALSE(Sound->StreamPlaying(stream));
  EXPECT_EQ(Sound->StreamGetTimeMs(stream), 0);
  EXPECT_EQ(Sound->StreamGetLengthMs(stream), 0);
  EXPECT_FALSE(Sound->StreamPlay(stream));
  EXPECT_EQ(Sound->StreamOpen(At("Track.mp3")), stream);  // the freed handle is used again
}

}  // namespace
}  // namespace vorlax
