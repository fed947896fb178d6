// Start-up of the main form with stand-in devices: the order of the steps, the five failure
// messages with their clean-ups, and the state the game opens in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/MainUnit.h"
#include "game/world/Errors.h"
#include "platform/Archive.h"
#include "platform/Result.h"
#include "platform/headless/NullDisplay.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// Everything the stand-in devices and the error box did, in order.
using TEvents = std::vector<std::string>;

class TFakeDisplay : public NullDisplay {
 public:
  explicit TFakeDisplay(TEvents& log) : Log(log) {}
  int InitCode = ResultOk;
  int DeviceCode = ResultOk;
  // Stays -1 until CreateDevice gets past DeviceCode, so a test that expects ResultOk here also
  // proves that the creation step was reached.
  int InitDeviceResult = -1;

  // Keeps the settings before returning, so a test can read what the form asked for, and does not
  // go on to NullDisplay::Initialize.
  int Initialize(const TDisplaySettings& s) override {
    Settings = s;
    Log.push_back("display init");
    return InitCode;
  }
  int CreateDevice() override {
    Log.push_back("create device");
    // Set before DeviceCode is looked at: a creation that fails must still let Finalize log "done
    // device" and run OnDoneDevice, which the device failure cases expect.
    Created = true;
    if (DeviceCode != ResultOk) return DeviceCode;
    InitDeviceResult = OnInitDevice ? OnInitDevice() : 0;
    return InitDeviceResult;
  }
  // Does nothing unless CreateDevice was called, and only the first call after it counts. The flag
  // is cleared before the callback, so a Finalize reached from inside OnDoneDevice would return at
  // once.
  void Finalize() override {
    if (!Created) return;
    Created = false;
    Log.push_back("done device");
    if (OnDoneDevice) OnDoneDevice();
  }

  TDisplaySettings Settings;
  bool Created = false;
  TEvents& Log;
};

class TFakeInput : public InputDevice {
 public:
  explicit TFakeInput(TEvents& log) : Log(log) {}
  int Code = ResultOk;
  int Initialize() override {
    Log.push_back("input init");
    return Code;
  }
  void Finalize() override { Log.push_back("input done"); }
  TEvents& Log;
};

// A private copy of the built Data folder that a test may damage.
class StartUp : public testing::Test {
 protected:
  // The process id and the test's name keep runs side by side out of each other's folders.
  // Clearing the folder first also lets a test call SetUp again in a loop to get an undamaged
  // copy.
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("vorlax-startup-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    fs::copy(fs::path(VORLAX_BINARY_DIR) / "Data", Dir / "Data", fs::copy_options::recursive);
    Paths.DataDir = (Dir / "Data").string();
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Each call gives a new struct, but the pointers lead to the same fixture devices and log. Codes
  // set on the devices therefore carry over from one form to the next until they are changed.
  TPlatformServices Services() {
    TPlatformServices s;
    s.PowerDraw = &DisplayDev;
    s.PowerInput = &InputDev;
    s.ErrorBox = [this](const std::string& text) { Log.push_back("box: " + text); };
    // Lies outside the world on purpose, so a test can tell the raw desktop position from a
    // clamped one.
    s.DesktopCursor = [](int& x, int& y) { x = 5000, y = -7; };
    s.Seed = 1;
    return s;
  }

  fs::path Dir;
  TGamePaths Paths;
  // Must stand before the two devices: members are initialised in the order of declaration, and
  // both devices bind a reference to it.
  TEvents Log;
  TFakeDisplay DisplayDev{Log};
  TFakeInput InputDev{Log};
};

TEST_F(StartUp, OpensInTheMenuWithEverythingLoaded) {
  TMainForm form(Services(), Paths);
  ASSERT_TRUE(form.FormCreate()) << testing::PrintToString(Log);
  const TWorld& W = form.W;
  // The whole log is compared, so this also shows that no error box appeared.
  EXPECT_EQ(Log, (TEvents{"display init", "create device", "input init"}));
  EXPECT_EQ(DisplayDev.InitDeviceResult, ResultOk);
  EXPECT_EQ(form.Images.Count(), 68);
  EXPECT_TRUE(form.PowerFont1.Loaded());
  EXPECT_TRUE(form.PowerFont2.Loaded());
  EXPECT_TRUE(form.PowerTimer.MayRender);
  EXPECT_TRUE(form.PowerTimer.MayProcess);
  EXPECT_EQ(form.PowerTimer.Fps(), 10);
  ASSERT_EQ(W.Console.Log.size(), 7u);
  EXPECT_EQ(W.Console.Log[4], "Map: default");
  EXPECT_TRUE(W.Menu.Active);
  EXPECT_EQ(W.MouseX, 5000);  // the first tick clamps the desktop position into the world
  EXPECT_TRUE(W.Soldiers[1].Active);
  EXPECT_FALSE(W.Soldiers[2].Active);
  // The player's soldier is active but starts out dead, with its respawn time still to run while
  // the menu is open.
  EXPECT_TRUE(W.Soldiers[1].Dead);
  EXPECT_EQ(W.Soldiers[1].RespawnTime, 45);
  EXPECT_EQ(W.WeaponCatalogue[1].Name, "Glock 18");

  form.Shutdown();
  // The display goes last: were the input released after it, "input done" would be the final
  // entry.
  EXPECT_EQ(Log.back(), "done device");
  EXPECT_EQ(form.Images.Count(), 0);
  EXPECT_FALSE(form.PowerFont1.Loaded());
}

TEST_F(StartUp, OptionsReachTheDisplayAndThePlayer) {
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the form reads it.
  std::ofstream(Dir / "Data" / "Options.txt")
      << "[Options]\nYourNick=AbcdefghijAbcdefghijAbcdefghijAbcdefghij\nRefreshRate=75\nVSync=0\nBitDepth="
         "16\n";
  TMainForm form(Services(), Paths);
  ASSERT_TRUE(form.FormCreate());
  // The nick in the file has 40 characters and the name keeps the first 32: three whole runs of
  // ten and then "Ab".
  EXPECT_EQ(form.W.Soldiers[1].Name, "AbcdefghijAbcdefghijAbcdefghijAb");
  EXPECT_EQ(DisplayDev.Settings.RefreshRate, 75);
  EXPECT_FALSE(DisplayDev.Settings.VSync);
  EXPECT_EQ(DisplayDev.Settings.BitDepth, 16);
}

// Each row lets one step fail while the steps before it succeed. Comparing the full log shows the
// clean-up, its place before the box, and that no later step was tried.
TEST_F(StartUp, EachFailingStepShowsItsMessageAfterItsCleanUp) {
  const struct {
    const char* Name;
    int InitCode, DeviceCode, InputCode;
    TEvents Events;
  } cases[] = {
      {"graphics cannot start",
       ResultVideoInitFailed,
       ResultOk,
       ResultOk,
       {"display init", "box: PowerDraw error: " + ResultText(ResultVideoInitFailed)}},
      {"device creation fails: the device is released before the box, with nothing loaded",
       ResultOk,
       ResultDeviceFailed,
       ResultOk,
       {"display init", "create device", "done device", "box: Initialization error: " + ResultText(ResultDeviceFailed)}},
      {"input cannot start",
       ResultOk,
       ResultOk,
       ResultInputFailed,
       {"display init", "create device", "input init", "input done",
        "box: PowerInput error: " + ResultText(ResultInputFailed)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log is shared by all rows, so whatever the previous form wrote, up to its destruction,
    // has to go first.
    Log.clear();
    DisplayDev.InitCode = c.InitCode;
    DisplayDev.DeviceCode = c.DeviceCode;
    InputDev.Code = c.InputCode;
    TMainForm form(Services(), Paths);
    EXPECT_FALSE(form.FormCreate());
    EXPECT_EQ(Log, c.Events);
    EXPECT_FALSE(form.PowerTimer.MayProcess);
    // In this row CreateDevice returns its code before OnInitDevice is called, so no image may be
    // left once FormCreate is back.
    if (c.DeviceCode != ResultOk) {
      EXPECT_EQ(form.Images.Count(), 0);
    }
  }
}

// Headless, the device waits for the first frame; the fonts and images are read at start-up.
TEST_F(StartUp, DeferredDeviceIsMadeForTheFirstFrameOnly) {
  TPlatformServices services = Services();
  services.DeferDevice = true;
  TMainForm form(services, Paths);
  ASSERT_TRUE(form.FormCreate()) << testing::PrintToString(Log);
  EXPECT_EQ(Log, (TEvents{"input init"}));
  EXPECT_EQ(form.Images.Count(), 68);
  EXPECT_TRUE(form.PowerFont2.Loaded());
  form.PowerTimerRender();  // nothing to draw on yet: draws nothing
  EXPECT_EQ(DisplayDev.Counts.Presents, 0);

  ASSERT_TRUE(form.EnsureDevice());
  ASSERT_TRUE(form.EnsureDevice());  // made once
  // The second EnsureDevice returned true without adding an entry, so the display was neither
  // initialised nor created again.
  EXPECT_EQ(Log, (TEvents{"input init", "display init", "create device"}));
  EXPECT_EQ(DisplayDev.InitDeviceResult, ResultOk);
  ASSERT_NE(form.Images.Find(56), nullptr);
  EXPECT_GE(form.Images.Find(56)->Texture, 0);  // the upload happened with the device
  form.PowerTimerRender();
  EXPECT_EQ(DisplayDev.Counts.Presents, 1);

  form.Shutdown();
  EXPECT_EQ(Log.back(), "done device");
  EXPECT_EQ(form.Images.Count(), 0);
}

TEST_F(StartUp, DeferredDeviceFailuresKeepTheirMessages) {
  TPlatformServices services = Services();
  services.DeferDevice = true;
  {
    SCOPED_TRACE("a device that was never made: start-up's loads are released all the same");
    TMainForm form(services, Paths);
    ASSERT_TRUE(form.FormCreate());
    form.Shutdown();
    // A second Shutdown must add nothing. The fake input logs every Finalize, so a repeated
    // release would show here, while the fake display stays silent because it was never created.
    form.Shutdown();
    EXPECT_EQ(Log, (TEvents{"input init", "input done"}));
    EXPECT_EQ(form.Images.Count(), 0);
    EXPECT_FALSE(form.PowerFont1.Loaded());
  }
  const struct {
    int InitCode, DeviceCode;
    // What EnsureDevice adds to the log, between the "input init" of start-up and the final "input
    // done".
    TEvents Tail;
  } cases[] = {
      {ResultVideoInitFailed,
       ResultOk,
       {"display init", "box: PowerDraw error: " + ResultText(ResultVideoInitFailed)}},
      {ResultOk,
       ResultDeviceFailed,
       {"display init", "create device", "done device",
        "box: Initialization error: " + ResultText(ResultDeviceFailed)}},
  };
  for (const auto& c : cases) {
    // The last entry is the box text, which serves as the row's name in a failure report.
    SCOPED_TRACE(c.Tail.back());
    Log.clear();
    DisplayDev.InitCode = c.InitCode;
    DisplayDev.DeviceCode = c.DeviceCode;
    TMainForm form(services, Paths);
    // Succeeds although the failing codes are already set, because a deferred display is not
    // touched before EnsureDevice.
    ASSERT_TRUE(form.FormCreate());
    EXPECT_FALSE(form.EnsureDevice());
    // For the failing device this builds six entries: "input init", the four of the tail, and
    // "input done". The device is thus released before the box and the input after it.
    TEvents expected{"input init"};
    expected.insert(expected.end(), c.Tail.begin(), c.Tail.end());
    expected.push_back("input done");  // the game ends: everything is released
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(form.Images.Count(), 0);  // released with the failure, whichever step failed
    EXPECT_FALSE(form.PowerFont1.Loaded());
  }
}

TEST_F(StartUp, FontArchiveWithoutTheBoldFontFailsTheDevice) {
  Archive fonts;
  ASSERT_EQ(fonts.Open(Paths.FontsArchive(), ArchiveSignature), ResultOk);
  const std::vector<uint8_t>* regular = fonts.Find("Verdana7");
  ASSERT_NE(regular, nullptr);
  // Rewrites the archive with the regular font alone, under the same signature. The file still
  // opens, so the failure comes from looking up the missing key and not from the archive itself.
  ASSERT_TRUE(Archive::Write(Paths.FontsArchive(), ArchiveSignature, {{"Verdana7", *regular}}));

  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "device deferred: the fonts are still read at start-up" : "device at start-up");
    Log.clear();
    TPlatformServices services = Services();
    services.DeferDevice = deferred;
    TMainForm form(services, Paths);
    EXPECT_FALSE(form.FormCreate());
    EXPECT_EQ(Log.back(), "box: Initialization error: " + ResultText(ResultKeyNotFound) + ": " + Paths.FontsArchive());
    EXPECT_FALSE(form.PowerFont1.Loaded());     // released again with the failed device
    // The four entries are "display init", "create device", "done device" and the box: the fonts
    // fail inside the creation callback, before the input is started. Deferred, the box stands
    // alone.
    EXPECT_EQ(Log.size(), deferred ? 1u : 4u);  // deferred: the display was never touched
  }
}

// A missing archive stops before the display, naming the file; when no data folder was found at
// all, the message also says where the game looked.
TEST_F(StartUp, MissingArchivesStopBeforeTheDisplay) {
  for (const char* name : {"Fonts.vtd", "Gfx.vtd"}) {
    SCOPED_TRACE(name);
    // Restores the archive that the previous round removed, so that only one is missing at a time.
    StartUp::SetUp();
    Log.clear();
    fs::remove(Dir / "Data" / name);
    TMainForm form(Services(), Paths);
    EXPECT_FALSE(form.FormCreate());
    EXPECT_EQ(Log, (TEvents{"box: VTDb error: " + ResultText(ResultFileNotFound) + ": " + (Dir / "Data" / name).string()}));
  }
  Log.clear();
  TGamePaths nowhere((Dir / "nowhere").string());
  // Filling this list is what brings the searched folders into the message; the loop above leaves
  // it alone and expects the file name only.
  nowhere.SearchedDataDirs = {"/w/Data", "/p/Data", "/p/../share/games/vorlax"};
  TMainForm form(Services(), nowhere);
  EXPECT_FALSE(form.FormCreate());
  EXPECT_EQ(Log, (TEvents{"box: VTDb error: " + ResultText(ResultFileNotFound) +
                          ": " + (Dir / "nowhere" / "Fonts.vtd").string() + " (no data folder: none of /w/Data, /p/Data or "
                          "/p/../share/games/vorlax holds Fonts.vtd)"}));
}

// A picture that is missing or cut short is a start-up failure naming it, whether the device is
// made at start-up or waits for the first frame; nothing stays loaded.
TEST_F(StartUp, AMissingOrDamagedPictureStopsTheStartNamingIt) {
  for (const char* name : {"Soldier.tga", "MenuBG.tga"}) {
    for (const bool deferred : {false, true}) {
      SCOPED_TRACE(std::string(name) + (deferred ? ", device deferred" : ", device at start-up"));
      // A fresh copy for each round, since the picture damaged in the last one would otherwise
      // still stop the start.
      StartUp::SetUp();
      Log.clear();
      const fs::path picture = Dir / "Data" / "Gfx" / name;
      // One picture is removed and the other loses its last 100 bytes, which gives the two
      // different codes expected below.
      if (std::string(name) == "Soldier.tga")
        fs::remove(picture);
      else
        fs::resize_file(picture, fs::file_size(picture) - 100);
      TPlatformServices services = Services();
      services.DeferDevice = deferred;
      TMainForm form(services, Paths);
      EXPECT_FALSE(form.FormCreate());
      const int code = std::string(name) == "Soldier.tga" ? ResultFileNotFound : ResultBadFormat;
      // Only the last entry is compared, because the device entries before it depend on whether
      // the device was deferred.
      EXPECT_EQ(Log.back(), "box: Initialization error: " + ResultText(code) + ": " + picture.string());
      EXPECT_FALSE(form.PowerFont1.Loaded());
    }
  }
}

TEST_F(StartUp, UnreadableDefaultMapEndsStartUpWithAMessage) {
  std::ofstream(Dir / "Data" / "Maps" / "default.map", std::ios::binary) << std::string(100, '\0');
  TMainForm form(Services(), Paths);
  EXPECT_FALSE(form.FormCreate());
  // The box is the only entry: the map is read before the display or the input is touched.
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].rfind("box: Map error: ", 0), 0u) << Log[0];
}

TEST_F(StartUp, ErrorsDuringPlayGoToTheMessageLogAndTheTickGoesOn) {
  TMainForm form(Services(), Paths);
  ASSERT_TRUE(form.FormCreate());
  const std::size_t before = form.W.Console.Log.size();
  // "many" is not a number, so the command fails; the error must become exactly one log line and
  // not leave RunCommand as an exception.
  form.RunCommand("MAP default.map many");
  ASSERT_EQ(form.W.Console.Log.size(), before + 1);
  EXPECT_FALSE(form.W.Console.Log.back().empty());
  form.PowerTimerProcess();  // the next tick runs normally
  // Quitting is the exception to that rule: the request passes through RunCommand to its caller.
  EXPECT_THROW(form.RunCommand("QUIT"), TQuitRequest);
}

// The sound library as start-up and shutdown see it, writing into the same log as the devices.
class TLoggingSound final : public SoundLibrary {
 public:
  explicit TLoggingSound(TEvents& log) : Log(log) {}
  bool Init(int, int) override {
    Log.push_back("sound init");
    return true;
  }
  void Close() override { Log.push_back("sound close"); }
  std::string ErrorText() const override { return {}; }
  // Samples and streams draw from one counter that starts at 1, so with ten effects loaded first,
  // effect 3 has handle 3 and the first stream handle 11.
  int SampleLoad(const std::string&) override { return ++Handles; }
  // Counted and not logged; StreamClose prints the count, which shows how many effects were freed
  // before the stream was closed.
  void SampleFree(int) override { ++Freed; }
  void PlaySound(int channel, int sample) override {
    Log.push_back("play " + std::to_string(sample) + " on " + std::to_string(channel));
  }
  void SetVolume(int, int) override {}
  int StreamOpen(const std::string& path) override {
    Log.push_back("open " + fs::path(path).filename().string());
    return ++Handles;
  }
  bool StreamPlay(int) override { return true; }
  void StreamSetLoop(int, bool) override {}
  void StreamClose(int) override { Log.push_back("close stream (" + std::to_string(Freed) + " samples freed)"); }
  int StreamGetTimeMs(int) override { return TimeMs; }
  int StreamGetLengthMs(int) override { return 60000; }
  bool StreamPlaying(int) override { return true; }
  void SetMusicVolume(int) override {}

  TEvents& Log;
  int Handles = 0, Freed = 0, TimeMs = 0;
};

// Sound starts last, once input is up; the tick's music step and the effects reach it; the
// device's release frees the effects, then the stream, then closes the library.
TEST_F(StartUp, SoundStartsLastAndGoesWithTheDevice) {
  TLoggingSound sound(Log);
  TPlatformServices services = Services();
  services.Sound = &sound;
  {
    TMainForm form(services, Paths);
    ASSERT_TRUE(form.FormCreate());
    const std::string track = form.W.MusicFiles[0].Str();
    // The built Data folder must hold at least one track, or no "open" entry would follow.
    ASSERT_NE(track, "");
    ASSERT_EQ(Log.size(), 5u) << testing::PrintToString(Log);
    EXPECT_EQ(TEvents(Log.begin(), Log.begin() + 4),
              (TEvents{"display init", "create device", "input init", "sound init"}));
    // Only the start of the entry is checked, since the track is drawn from the list and need not
    // be the first.
    EXPECT_EQ(Log[4].rfind("open ", 0), 0u);
    Log.clear();
    form.Env.PlaySample(3);
    // Leaves 60000 - 59960 = 40 ms, the point at which one tick closes the track and opens the
    // next.
    sound.TimeMs = 59960;
    form.PowerTimerProcess();
    ASSERT_EQ(Log.size(), 3u) << testing::PrintToString(Log);
    EXPECT_EQ(Log[0], "play 3 on 3");
    // A track change leaves the loaded effects alone.
    EXPECT_EQ(Log[1], "close stream (0 samples freed)");
    EXPECT_EQ(Log[2].rfind("open ", 0), 0u);
    Log.clear();
    form.Shutdown();
    // The sound entries come after "done device" because the fake display logs first and then runs
    // OnDoneDevice, where the sound is released.
    EXPECT_EQ(Log, (TEvents{"input done", "done device", "close stream (10 samples freed)", "sound close"}));
  }
  Log.clear();
  {
    SCOPED_TRACE("a device that fails to come up: no sound was started, none is released");
    DisplayDev.DeviceCode = ResultDeviceFailed;
    TMainForm form(services, Paths);
    EXPECT_FALSE(form.FormCreate());
    // Neither "sound init" nor "sound close" may appear, although the release callback does run
    // for the failed device.
    EXPECT_EQ(Log, (TEvents{"display init", "create device", "done device",
                            "box: Initialization error: " + ResultText(ResultDeviceFailed)}));
  }
}

}  // namespace
}  // namespace vorlax
