// A replay brings the options it was recorded with, but only the nick is part of the match: how the
// frames are shown (refresh rate, vertical sync, colour depth, frames between ticks, the display
// mode) follows the options file of the machine that watches it.
#include <string>

#include "replay/ReplaySupport.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

using test::ReplayTest;
using test::WriteText;

TEST_F(ReplayTest, AWatchedReplayShowsItsFramesAsThisMachineIsSetUp) {
  struct TCase {
    const char* Recorded;  // the options the replay was made with
    const char* Here;      // the watching machine's options
    int RefreshRate;
    bool VSync;
    int BitDepth;
    bool SmoothMotion, ExclusiveMode;
  };
  const TCase cases[] = {
      {"YourNick=Maker\nRefreshRate=0\nVSync=1\nBitDepth=32\n",
       "YourNick=Viewer\nRefreshRate=75\nVSync=0\nBitDepth=16\nSmoothMotion=0\nExclusiveMode=1\n", 75, false,
       16, false, true},
      {"YourNick=Maker\nRefreshRate=85\nVSync=0\nBitDepth=16\nSmoothMotion=0\nExclusiveMode=1\n",
       "YourNick=Viewer\nRefreshRate=0\nVSync=1\nBitDepth=32\n", 0, true, 32, true, false},
  };
  const std::string options = std::string(Paths.DataDir) + "/Options.txt";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Here);
    WriteText(options, std::string("[Options]\n") + c.Recorded);
    ASSERT_EQ(Record("tick 3\n", "made.vrp").Status, 0);
    WriteText(options, std::string("[Options]\n") + c.Here);

    test::TFormOnReplay watched(File("made.vrp"), Paths);
    ASSERT_TRUE(watched.Started);
    const TMainForm& form = *watched.Form;
    EXPECT_EQ(form.DisplaySettings.RefreshRate, c.RefreshRate);
    EXPECT_EQ(form.DisplaySettings.VSync, c.VSync);
    EXPECT_EQ(form.DisplaySettings.BitDepth, c.BitDepth);
    EXPECT_EQ(form.DisplaySettings.ExclusiveMode, c.ExclusiveMode);
    EXPECT_EQ(form.SmoothMotionOn, c.SmoothMotion);
    EXPECT_EQ(form.PowerTimer.TicksFirst, c.SmoothMotion);
    // The match still plays with the recorded nick.
    EXPECT_EQ(form.W.Soldiers[form.W.LocalSoldier].Name.Str(), "Maker");
  }
}

}  // namespace
}  // namespace vorlax
