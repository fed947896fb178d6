// Sound through SDL2_mixer on SDL's dummy audio driver (no sound card needed).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SdlPlatform.h"
#include "support/ScopedEnv.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of `samples` samples of a square wave.
void WriteWav(const std::string& path, int rate, int samples) {
  std::vector<uint8_t> out;
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataSize = static_cast<uint32_t>(samples) * 2;
  tag("RIFF");
  put32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataSize);
  for (int i = 0; i < samples; ++i) put16(static_cast<uint16_t>((i / 20) % 2 ? 8000 : -8000));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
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
    EXPECT_TRUE(sound->StreamPlay(stream));
    sound->StreamClose(stream);
    ++tracks;
  }
  EXPECT_GE(tracks, 2);
  sound->Close();
}

}  // namespace
}  // namespace vorlax
