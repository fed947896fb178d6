// Changes to the options file go into a recording with their outcome; played back, the outcome
// comes from the recording and the file is not touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/MainUnit.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/Input.h"
#include "platform/headless/NullDisplay.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

class OptionsEditReplayTest : public testing::Test {
 protected:
  OptionsEditReplayTest() { Paths.DataDir = Dir / "Data"; }
  void SetUp() override { fs::create_directories(Paths.DataDir); }

  TPlatformServices Services() {
    TPlatformServices s;
    s.PowerDraw = &Display;
    s.PowerInput = &Input;
    s.ErrorBox = [](const std::string&) {};
    s.Seed = 1;
    return s;
  }

  // A form whose files come from the replay (opened and attached).
  std::unique_ptr<TMainForm> PlayBack(TReplayPlayer& player) {
    EXPECT_EQ(player.Open(Replay), std::nullopt);
    TPlatformServices services = Services();
    player.Prepare(services);
    auto form = std::make_unique<TMainForm>(services, Paths);
    player.Attach(form->Stage());
    return form;
  }

  test::TempDir Dir;
  TGamePaths Paths;
  NullDisplay Display;
  InputDevice Input;
  std::string Replay = Dir / "options.vrp";
  const std::vector<TIniEdit> Bind{{"Bind", "Fire", "57"}, {"Bind", "Jump", "200"}};
  const std::vector<TIniEdit> Volume{{"Sound", "Music", "80"}};
};

TEST_F(OptionsEditReplayTest, TheOutcomeIsRecordedAndServedBackWithoutWriting) {
  const std::string options = Paths.Options();
  WriteText(options, "; mine\n[Options]\nYourNick=Pepa\n");
  std::optional<std::string> saved, refused;
  {
    TReplayRecording rec;
    TPlatformServices services = Services();
    ASSERT_EQ(rec.Open(Replay, services), std::nullopt);
    TMainForm form(services, Paths);
    rec.Attach(form.Stage());
    saved = form.Env.Files->EditOptions(Bind);
    fs::rename(options, Dir / "kept.txt");
    fs::create_directories(options);  // a folder cannot be read as the options
    refused = form.Env.Files->EditOptions(Volume);
    ASSERT_TRUE(rec.Finish());
  }
  EXPECT_EQ(saved, std::nullopt);
  EXPECT_EQ(ReadText(Dir / "kept.txt"), "; mine\n[Options]\nYourNick=Pepa\n[Bind]\nFire=57\nJump=200\n");
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("could not be read"), std::string::npos) << *refused;

  // Played back over a readable file: the recorded outcomes come back, nothing is written.
  fs::remove(options);
  WriteText(options, "[Options]\n");
  TReplayPlayer player;
  const std::unique_ptr<TMainForm> form = PlayBack(player);
  EXPECT_EQ(form->Env.Files->EditOptions(Bind), std::nullopt);
  EXPECT_EQ(form->Env.Files->EditOptions(Volume), refused);
  EXPECT_EQ(ReadText(options), "[Options]\n");
  player.Detach();
}

TEST_F(OptionsEditReplayTest, OtherEditsThanRecordedLeaveTheCourse) {
  {
    TReplayRecording rec;
    TPlatformServices services = Services();
    ASSERT_EQ(rec.Open(Replay, services), std::nullopt);
    TMainForm form(services, Paths);
    rec.Attach(form.Stage());
    form.Env.Files->EditOptions(Bind);
    ASSERT_TRUE(rec.Finish());
  }
  const std::vector<TIniEdit> others[] = {
      Volume,
      {{"Bind", "Fire", "57"}},                                   // one edit fewer
      {{"Bind", "Fire", "57"}, {"Bind", "Jump", "201"}},          // another value
      {{"Bind", "Fire", "57"}, {"Bind", "Jump", "200"}, Bind[0]},  // one more
  };
  for (const std::vector<TIniEdit>& edits : others) {
    TReplayPlayer player;
    const std::unique_ptr<TMainForm> form = PlayBack(player);
    EXPECT_THROW(form->Env.Files->EditOptions(edits), TReplayDiverged);
    player.Detach();
  }
}

}  // namespace
}  // namespace vorlax
