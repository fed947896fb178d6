// Sound through SDL2_mixer on SDL's dummy audio driver (no sound card needed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Mp3Length.h"
#include "platform/headless/SilentSoundLibrary.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/ScopedEnv.h"
#include "support/WaveFile.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of `frames` samples of a square wave.
void WriteWav(const std::string& path, uint32_t rate, uint32_t frames) {
  test::WriteBytes(path, test::WaveBytes({.Rate = rate, .Frames = frames}));
}

class SdlMixerTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "vorlax_mixer_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
  }
  void TearDown() override {
    fs::remove_all(Dir);
    EXPECT_EQ(test::EnvValue("SDL_AUDIODRIVER"), DriverBefore) << "the test left another audio driver behind";
  }
  fs::path Dir;
  const std::optional<std::string> DriverBefore = test::EnvValue("SDL_AUDIODRIVER");
};

TEST_F(SdlMixerTest, LoadsAndPlaysSamplesAndStreams) {
  const test::TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const std::string wav = (Dir / "Pistol.wav").string();
  WriteWav(wav, 22050, 22050);  // one second
  std::ofstream((Dir / "Broken.wav").string()) << "no sound in here";

  auto sound = MakeMixerSoundLibrary();
  EXPECT_EQ(sound->SampleLoad(wav), 0);  // nothing loads before the library is up
  ASSERT_TRUE(sound->Init(44100, 32));
  const int sample = sound->SampleLoad(wav);
  EXPECT_GT(sample, 0);
  EXPECT_EQ(sound->SampleLoad((Dir / "Missing.wav").string()), 0);
  EXPECT_EQ(sound->SampleLoad((Dir / "Broken.wav").string()), 0);
  sound->PlaySound(3, sample);
  sound->PlaySound(3, sample);  // starts over on the same channel
  sound->PlaySound(4, sample);
  sound->SetVolume(3, 100);
  sound->PlaySound(-1, sample);  // no such channel: nothing
  sound->PlaySound(32, sample);
  sound->PlaySound(3, 0);
  sound->PlaySound(3, sample + 5);
  sound->SetVolume(-1, 100);    // ignored, not every channel
  sound->SetVolume(1000, 100);  // no such channel

  // A WAV file streams as music too: its length is known, its position starts near 0.
  const int stream = sound->StreamOpen(wav);
  ASSERT_GT(stream, 0);
  EXPECT_TRUE(sound->StreamPlay(stream));
  sound->StreamSetLoop(stream, true);  // while it plays
  sound->StreamSetLoop(stream, true);
  EXPECT_NEAR(sound->StreamGetLengthMs(stream), 1000, 5);
  EXPECT_GE(sound->StreamGetTimeMs(stream), 0);
  EXPECT_LT(sound->StreamGetTimeMs(stream), 1000);
  EXPECT_EQ(sound->StreamOpen((Dir / "Missing.mp3").string()), 0);
  EXPECT_FALSE(sound->ErrorText().empty());
  EXPECT_EQ(sound->StreamGetLengthMs(0), 0);
  sound->StreamClose(stream);
  EXPECT_FALSE(sound->StreamPlay(stream));  // closed handles are dead
  EXPECT_EQ(sound->StreamGetTimeMs(stream), 0);
  sound->SampleFree(sample);
  sound->PlaySound(3, sample);  // freed: nothing
  sound->Close();
  sound->Close();
}

TEST_F(SdlMixerTest, NoAudioDeviceMeansInitFails) {
  const test::TScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  auto sound = MakeMixerSoundLibrary();
  EXPECT_FALSE(sound->Init(44100, 32));
  EXPECT_FALSE(sound->ErrorText().empty());
  EXPECT_EQ(sound->SampleLoad("Data/Sounds/Die.wav"), 0);
  sound->PlaySound(1, 1);
  EXPECT_EQ(sound->StreamOpen("Data/Music/Track.mp3"), 0);
  EXPECT_EQ(sound->StreamGetLengthMs(0), 0);
  sound->Close();
}

// The music our build makes: at least two tracks, each streams as MP3 and lasts a minute or more.
// Read from its frame headers (as headless runs do), a track's length is the very length the mixer
// tells after decoding it.
TEST_F(SdlMixerTest, OurTracksStreamForAtLeastAMinute) {
  const test::TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto sound = MakeMixerSoundLibrary();
  ASSERT_TRUE(sound->Init(44100, 32));
  int tracks = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VORLAX_BINARY_DIR) / "Data" / "Music")) {
    SCOPED_TRACE(entry.path().string());
    const int stream = sound->StreamOpen(entry.path().string());
    ASSERT_GT(stream, 0) << sound->ErrorText();
    EXPECT_GE(sound->StreamGetLengthMs(stream), 60000);
    EXPECT_LE(sound->StreamGetLengthMs(stream), 90000);
    const std::optional<TMp3Length> length = ReadMp3Length(entry.path().string());
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(length->Milliseconds(), sound->StreamGetLengthMs(stream));
    EXPECT_TRUE(sound->StreamPlay(stream));
    sound->StreamClose(stream);
    ++tracks;
  }
  EXPECT_GE(tracks, 2);
  sound->Close();
}

// A closed track or freed sample leaves nothing behind: its handle goes to the next load, so the
// tables hold only what is loaded, however many tracks a long game opens one after another.
TEST_F(SdlMixerTest, ClosedTracksAndFreedSamplesLeaveNothingBehind) {
  const test::TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const std::string wav = (Dir / "Tone.wav").string();
  WriteWav(wav, 22050, 2205);
  auto sound = MakeMixerSoundLibrary();
  ASSERT_TRUE(sound->Init(44100, 32));
  const int first = sound->StreamOpen(wav);
  ASSERT_GT(first, 0);
  sound->StreamClose(first);
  for (int i = 0; i < 50; ++i) {
    const int stream = sound->StreamOpen(wav);
    EXPECT_EQ(stream, first);
    EXPECT_TRUE(sound->StreamPlay(stream));
    EXPECT_TRUE(sound->StreamPlaying(stream));
    sound->StreamClose(stream);
    EXPECT_FALSE(sound->StreamPlaying(stream));
  }
  const int a = sound->StreamOpen(wav), b = sound->StreamOpen(wav);
  EXPECT_EQ(b, a + 1);
  sound->StreamClose(a);
  EXPECT_EQ(sound->StreamGetLengthMs(a), 0);
  EXPECT_EQ(sound->StreamGetLengthMs(b), 100);
  EXPECT_EQ(sound->StreamOpen(wav), a);

  const int s1 = sound->SampleLoad(wav), s2 = sound->SampleLoad(wav);
  sound->SampleFree(s1);
  EXPECT_EQ(sound->SampleLoad(wav), s1);
  sound->SampleFree(s2);
  EXPECT_EQ(sound->SampleLoad(wav), s2);
  sound->Close();
}

// The headless runner's silent library opens exactly the tracks the mixer opens, with the length
// the mixer tells: the mixer picks its decoder by the file's name, so a WAVE file named .mp3 is
// refused by both, one named .wav plays by its header, and an MP3 stream inside a RIFF wrapper
// named .mp3 plays as MP3. Each row's length is also worked out by hand (0: refused).
TEST_F(SdlMixerTest, TheSilentLibraryOpensTheTracksTheMixerOpens) {
  const test::TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const fs::path track = *fs::directory_iterator(fs::path(VORLAX_BINARY_DIR) / "Data" / "Music");
  std::vector<uint8_t> mp3(fs::file_size(track));
  std::ifstream(track, std::ios::binary)
      .read(reinterpret_cast<char*>(mp3.data()), static_cast<long>(mp3.size()));
  const int mp3Ms = ReadMp3Length(track.string())->Milliseconds();
  const std::vector<uint8_t> list5 = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
  const std::vector<uint8_t> list6 = {'L', 'I', 'S', 'T', 6, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 'y'};
  struct TCase {
    const char* Name;
    test::TWaveSpec Wave;
    int Ms;
  };
  const TCase cases[] = {
      {"pcm.mp3", {}, 0},
      {"pcm.wav", {}, 100},  // 2205 frames at 22,050 Hz
      {"PCM.WAV", {}, 100},
      {"pcm8.wav", {.Rate = 11025, .Bits = 8, .Frames = 1000}, 91},                   // 90.70 ms
      {"pcm24.wav", {.Channels = 2, .Rate = 48000, .Bits = 24, .Frames = 1234}, 26},  // 25.71
      {"pcm32.wav", {.Rate = 8000, .Bits = 32, .Frames = 1001}, 125},                 // 125.125
      {"float.wav", {.Encoding = 3, .Rate = 44100, .Bits = 32, .Frames = 4410}, 100},
      {"double.wav", {.Encoding = 3, .Rate = 44100, .Bits = 64, .Frames = 4410}, 100},
      {"alaw.wav", {.Encoding = 6, .Rate = 8000, .Bits = 8, .Frames = 4000}, 500},
      {"mulaw.wav", {.Encoding = 7, .Rate = 8000, .Bits = 8, .Frames = 4000}, 500},
      {"extensible.wav", {.Channels = 2, .Rate = 44100, .Frames = 4410, .Extensible = true}, 100},
      {"extensible-float.wav",
       {.Encoding = 3, .Rate = 44100, .Bits = 32, .Frames = 4410, .Extensible = true},
       100},
      {"told-longer.wav", {.ToldDataBytes = 100000}, 2268},  // 100,000 bytes: 50,000 frames, 2267.57 ms
      {"half-frame.wav", {.Rate = 1000, .Data = {1, 2, 3, 4, 5, 6, 7}}, 4},  // 3.5 frames: 3.5 ms, to even
      {"list-first.wav", {.Before = list6}, 100},
      {"odd-list-first.wav", {.Before = list5}, 0},  // the mixer reads no pad byte after it
      {"no-data.wav", {.ToldDataBytes = 0}, 0},
      {"adpcm.wav", {.Encoding = 2, .Bits = 4}, 0},
      {"pcm12.wav", {.Bits = 12}, 0},
      {"float16.wav", {.Encoding = 3}, 0},
      {"mp3-in-riff.mp3", {.Encoding = 0x55, .Channels = 2, .Rate = 44100, .Bits = 0, .Data = mp3}, mp3Ms},
      {"mp3-in-riff.wav", {.Encoding = 0x55, .Channels = 2, .Rate = 44100, .Bits = 0, .Data = mp3}, 0},
  };
  auto mixer = MakeMixerSoundLibrary();
  auto silent = MakeSilentSoundLibrary([] { return 0.0; });
  ASSERT_TRUE(mixer->Init(44100, 32));
  ASSERT_TRUE(silent->Init(44100, 32));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = (Dir / c.Name).string();
    test::WriteBytes(path, test::WaveBytes(c.Wave));
    const int m = mixer->StreamOpen(path), s = silent->StreamOpen(path);
    EXPECT_EQ(m > 0, c.Ms > 0) << mixer->ErrorText();
    EXPECT_EQ(s > 0, c.Ms > 0) << silent->ErrorText();
    EXPECT_EQ(mixer->StreamGetLengthMs(m), c.Ms);
    EXPECT_EQ(silent->StreamGetLengthMs(s), c.Ms);
    if (m) mixer->StreamClose(m);
    if (s) silent->StreamClose(s);
  }
  mixer->Close();
  silent->Close();
}

// A track that does not loop says when it has played to its end.
TEST_F(SdlMixerTest, ATrackThatDoesNotLoopEnds) {
  const test::TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const std::string wav = (Dir / "Blip.wav").string();
  // A second long, so that it still plays when first asked even on a busy machine.
  WriteWav(wav, 22050, 22050);
  auto sound = MakeMixerSoundLibrary();
  ASSERT_TRUE(sound->Init(44100, 32));
  const int stream = sound->StreamOpen(wav);
  ASSERT_TRUE(sound->StreamPlay(stream));
  EXPECT_TRUE(sound->StreamPlaying(stream));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (sound->StreamPlaying(stream) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(sound->StreamPlaying(stream)) << "still playing after a minute";
  EXPECT_EQ(sound->StreamGetLengthMs(stream), 1000);
  sound->Close();
}

}  // namespace
}  // namespace vorlax
