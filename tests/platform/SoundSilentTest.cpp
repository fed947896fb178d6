/*
 * Runs a silent sound library through loading, playing, streaming and closing on throwaway files,
 * expecting positive handles for files that exist, 0 for missing ones, and a stream that stays at
 * zero.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/SoundLibrary.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

TEST(SilentSoundLibrary, HandsOutHandlesForExistingFilesAndPlaysNothing) {
  std::string dir = (fs::temp_directory_path() / "vorlax_silent_XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the paths below must be built after this call.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string wav = dir + "/Die.wav", mp3 = dir + "/Track.mp3";
  std::ofstream(wav) << "not even a sound";
  std::ofstream(mp3) << "x";

  auto sound = MakeSilentSoundLibrary();
  ASSERT_TRUE(sound->Init(44100, 32));
  const int a = sound->SampleLoad(wav);
  const int b = sound->SampleLoad(wav);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  // Loading one path twice must not return the first handle again.
  EXPECT_NE(a, b);
  EXPECT_EQ(sound->SampleLoad(dir + "/Missing.wav"), 0);
  EXPECT_EQ(sound->SampleLoad(dir), 0);  // a folder is no sound file
  EXPECT_EQ(sound->PlaySound(a), -1);
  sound->SetVolume(1, 100);

  const int stream = sound->StreamOpen(mp3);
  EXPECT_GT(stream, 0);
  EXPECT_TRUE(sound->StreamPlay(stream));
  EXPECT_EQ(sound->StreamGetTimeMs(stream), 0);
  EXPECT_EQ(sound->StreamGetLengthMs(stream), 0);
  EXPECT_EQ(sound->StreamOpen(dir + "/Missing.mp3"), 0);
  // 0 is what a failed open returns, so playing it must be refused.
  EXPECT_FALSE(sound->StreamPlay(0));
  sound->StreamClose(stream);
  sound->SampleFree(a);
  sound->Close();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorlax
