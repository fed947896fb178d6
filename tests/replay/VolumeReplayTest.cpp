// The sound levels in a recording: VOLUME typed into the console says the levels of the machine
// that recorded, so the replay carries them; played back on a machine whose options hold other
// levels it says the same, verifies, and leaves that machine's options file as it was.
#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using namespace test;

TEST_F(ReplayTest, VolumeTypedInARecordingVerifiesWhereTheLevelsDiffer) {
  const std::string options = Paths.DataDir + "/Options.txt";
  WriteText(options, "[Options]\nYourNick=Rec\n[Sound]\nEffectsVolume=80\nMusicVolume=60\n");
  TScript s;
  s.StartFromMenu().Tap(key::Grave, 12);
  s.Type({key::V, key::O, key::L, key::U, key::M, key::E});
  s.Type({key::V, key::O, key::L, key::U, key::M, key::E, key::Space, key::M, key::U, key::S, key::I, key::C,
          key::Space, key::Num2, key::Num0});
  s.Type({key::V, key::O, key::L, key::U, key::M, key::E});
  s.Tap(key::Grave, 12).Tick(50).Line("dump");
  const test::TRunResult rec = Record(s.Str(), "volume.vrp");
  ASSERT_EQ(rec.Status, 0) << rec.Err;
  const std::vector<std::string> log = LogOf(rec);
  for (const char* line : {"Effects volume 80%, music volume 60%", "Music volume set to 20%",
                           "Effects volume 80%, music volume 20%"})
    EXPECT_TRUE(Logged(log, line)) << line;
  EXPECT_EQ(ReadText(options), "[Options]\nYourNick=Rec\n[Sound]\nEffectsVolume=80\nMusicVolume=20\n");

  // Another machine: other levels, one of them not even a level (reading it would say so).
  const std::string other = "[Options]\nYourNick=Watcher\n[Sound]\nEffectsVolume=5\nMusicVolume=loud\n";
  WriteText(options, other);
  const test::TRunResult verified = Verify("volume.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  EXPECT_EQ(verified.Err.find("[Sound]"), std::string::npos) << verified.Err;
  EXPECT_EQ(ReadText(options), other);

  // Played back, the log says the recorded levels and they are the ones heard.
  const test::TRunResult played = Play("volume.vrp", "dump\n");
  ASSERT_EQ(played.Status, 0) << played.Err;
  EXPECT_EQ(played.LastDump()["Console"], rec.LastDump()["Console"]);
  EXPECT_EQ(played.LastDump()["Volume"], (nlohmann::json{{"Effects", 80}, {"Music", 20}}));
  EXPECT_EQ(ReadText(options), other);
}

}  // namespace
}  // namespace vorlax
