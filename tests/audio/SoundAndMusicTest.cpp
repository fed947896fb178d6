// Sound effects and the music playlist against a recording sound library: which calls reach the
// library, in which order, on which channels, and what is said when something cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/audio/SoundAndMusic.h"
#include "game/sim/Damage.h"
#include "game/sim/Firing.h"
#include "game/world/Weapons.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// Writes every call as a line ("PlaySound 6 6"); files load when they exist and are not broken.
// Every open stream reports the same position and length, and plays until Finished is set.
class TRecordingLibrary final : public SoundLibrary {
 public:
  std::vector<std::string> Calls;
  bool InitWorks = true;
  std::set<std::string> Broken;  // file names that do not load
  int TimeMs = 0, LengthMs = 60000;
  bool Finished = false;

  bool Init(int rate, int channels) override {
    Log("Init " + std::to_string(rate) + " " + std::to_string(channels));
    Opened = InitWorks;
    return Opened;
  }
  void Close() override { Log("Close"); }
  std::string ErrorText() const override { return "recorded failure"; }
  int SampleLoad(const std::string& path) override {
    Log("SampleLoad " + Name(path));
    return Loads(path) ? ++LastHandle : 0;
  }
  void SampleFree(int sample) override { Log("SampleFree " + std::to_string(sample)); }
  void PlaySound(int channel, int sample) override {
    Log("PlaySound " + std::to_string(channel) + " " + std::to_string(sample));
  }
  void SetVolume(int channel, int volume) override {
    Log("SetVolume " + std::to_string(channel) + " " + std::to_string(volume));
  }
  void SetMusicVolume(int volume) override { Log("SetMusicVolume " + std::to_string(volume)); }
  int StreamOpen(const std::string& path) override {
    Log("StreamOpen " + Name(path));
    if (!Loads(path)) return 0;
    Streams[++LastHandle] = Name(path);
    return LastHandle;
  }
  bool StreamPlay(int stream) override {
    Log("StreamPlay " + std::to_string(stream));
    return Streams.count(stream) > 0;
  }
  void StreamSetLoop(int stream, bool loop) override {
    Log("StreamSetLoop " + std::to_string(stream) + " " + (loop ? "on" : "off"));
  }
  void StreamClose(int stream) override {
    Log("StreamClose " + std::to_string(stream));
    Streams.erase(stream);
  }
  int StreamGetTimeMs(int stream) override { return Streams.count(stream) ? TimeMs : 0; }
  int StreamGetLengthMs(int stream) override { return Streams.count(stream) ? LengthMs : 0; }
  bool StreamPlaying(int stream) override { return Streams.count(stream) && !Finished; }

  // The calls since the last look.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Calls);
    return out;
  }
  std::map<int, std::string> Streams;  // open streams: handle -> file name

 private:
  void Log(const std::string& call) { Calls.push_back(call); }
  static std::string Name(const std::string& path) { return fs::path(path).filename().string(); }
  bool Loads(const std::string& path) const {
    return Opened && fs::is_regular_file(path) && !Broken.count(Name(path));
  }
  bool Opened = false;
  int LastHandle = 0;
};

class SoundAndMusic : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("vorlax-audio-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "Sounds");
    fs::create_directories(Dir / "Music");
    for (const char* f : EffectFiles) std::ofstream(Dir / "Sounds" / f) << "RIFF";
    Paths.DataDir = Dir.string();
  }
  void TearDown() override { fs::remove_all(Dir); }

  void AddTracks(std::initializer_list<std::string> names) {
    for (const std::string& n : names) std::ofstream(Dir / "Music" / n) << "ID3";
  }
  TSoundSystem& Start(uint64_t seed = 1) {
    Audio = std::make_unique<TSoundSystem>(W, &Library, Paths, Said);
    Audio->StartSoundAndMusic(seed);
    return *Audio;
  }
  // The track the library plays now ("" when none).
  std::string Playing() const {
    return Library.Streams.count(W.MusicStream) ? Library.Streams.at(W.MusicStream) : "";
  }
  int LinesSaid() const {
    const std::string s = Said.str();
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
  }

  fs::path Dir;
  TGamePaths Paths;
  TWorld W;
  TRecordingLibrary Library;
  std::ostringstream Said;
  std::unique_ptr<TSoundSystem> Audio;
};

TEST_F(SoundAndMusic, StartLoadsTheTenEffectsOnChannelsOfTheirOwnAndStartsALoopingTrack) {
  AddTracks({"b.mp3", "a.mp3", "notes.txt"});
  TSoundSystem& audio = Start();
  // The music starts at the default level, 30 % of the library's full level.
  const std::vector<std::string> expected = {"Init 44100 32",
                                             "SetMusicVolume 77",
                                             "SampleLoad Die.wav",
                                             "SampleLoad Explosion.wav",
                                             "SampleLoad Health.wav",
                                             "SampleLoad PickUp.wav",
                                             "SampleLoad Pistol.wav",
                                             "SampleLoad Shotgun.wav",
                                             "SampleLoad SniperRifle.wav",
                                             "SampleLoad SubmachineGun.wav",
                                             "SampleLoad GrenadeLauncher.wav",
                                             "SampleLoad DryClick.wav",
                                             "StreamOpen " + Playing(),
                                             "StreamPlay 11",
                                             "StreamSetLoop 11 on"};
  EXPECT_EQ(Library.Take(), expected);
  for (int slot = 1; slot <= 10; ++slot) {
    EXPECT_EQ(W.Sounds[slot].Channel, slot);
    EXPECT_EQ(W.Sounds[slot].Sample, slot);
  }
  for (int slot = 11; slot <= 16; ++slot) EXPECT_EQ(W.Sounds[slot].Sample, 0);
  // The list is sorted by name and holds only the music files.
  EXPECT_EQ(W.MusicFiles[0].Str(), "a.mp3");
  EXPECT_EQ(W.MusicFiles[1].Str(), "b.mp3");
  EXPECT_EQ(W.MusicFiles[2].Str(), "");
  EXPECT_EQ(W.MusicStream, 11);
  EXPECT_EQ(std::string(audio.MusicTrack()), Playing());
  EXPECT_EQ(Said.str(), "");
}

// Each weapon's shot sound plays its own file on its own channel, every play restarting that
// channel at volume 100 of 255: the shotgun's six pellets all land on channel 6, a pistol shot and
// a death cry on different channels; the rocket launcher and the ZF-1 name no sound at all.
TEST_F(SoundAndMusic, EveryPlayGoesToTheSlotsChannelAtVolume100) {
  InitWeapons(W);
  Start();
  const std::map<std::string, std::string> shotFile = {{"Glock 18", "Pistol.wav"},
                                                       {"Shotgun", "Shotgun.wav"},
                                                       {"Submachine Gun", "SubmachineGun.wav"},
                                                       {"Sniper Rifle", "SniperRifle.wav"},
                                                       {"Rocket Launcher", ""},
                                                       {"Grenade Launcher", "GrenadeLauncher.wav"},
                                                       {"ZF-1", ""}};
  for (int row = 1; row <= 7; ++row) {
    const TWeapon& w = W.WeaponCatalogue[row];
    ASSERT_TRUE(shotFile.count(w.Name.Str())) << w.Name.Str();
    const std::string file = shotFile.at(w.Name.Str());
    EXPECT_EQ(w.Sound == 0 ? "" : EffectFiles[static_cast<std::size_t>(w.Sound - 1)], file) << w.Name.Str();
  }

  Library.Take();
  for (int i = 0; i < 6; ++i) Audio->PlaySample(6);
  Audio->PlaySample(5);
  Audio->PlaySample(1);
  Audio->PlaySample(2);
  std::vector<std::string> expected;
  for (int slot : {6, 6, 6, 6, 6, 6, 5, 1, 2}) {
    expected.push_back("PlaySound " + std::to_string(slot) + " " + std::to_string(slot));
    expected.push_back("SetVolume " + std::to_string(slot) + " 100");
  }
  EXPECT_EQ(Library.Take(), expected);

  // Slots outside the table play nothing; an empty slot hands the library nothing to play.
  Audio->PlaySample(0);
  Audio->PlaySample(17);
  Audio->PlaySample(-3);
  EXPECT_TRUE(Library.Take().empty());
  Audio->PlaySample(12);
  EXPECT_EQ(Library.Take(), (std::vector<std::string>{"PlaySound 0 0", "SetVolume 0 100"}));
}

TEST_F(SoundAndMusic, OneTrackIsAlwaysTheOnePlayedAndStartsAgainWhen40MsRemain) {
  AddTracks({"only.mp3"});
  Start();
  ASSERT_EQ(Playing(), "only.mp3");
  Library.Take();
  for (int round = 0; round < 5; ++round) {
    const int stream = W.MusicStream;
    Library.TimeMs = Library.LengthMs - 41;
    Audio->ChangeTrack();
    EXPECT_TRUE(Library.Take().empty());
    Library.TimeMs = Library.LengthMs - 40;
    Audio->ChangeTrack();
    const std::string s = std::to_string(W.MusicStream);
    EXPECT_EQ(Library.Take(),
              (std::vector<std::string>{"StreamClose " + std::to_string(stream), "StreamOpen only.mp3",
                                        "StreamPlay " + s, "StreamSetLoop " + s + " on"}));
    EXPECT_EQ(std::string(Audio->MusicTrack()), "only.mp3");
  }
  // A tick that comes late (bullet time) finds the looped track back at its start: no change.
  Library.TimeMs = 500;
  Audio->ChangeTrack();
  EXPECT_TRUE(Library.Take().empty());
}

// Every listed track can be drawn, the last one too, each about as often as the other.
TEST_F(SoundAndMusic, TracksAreDrawnAmongAllListedOnes) {
  AddTracks({"first.mp3", "second.mp3", "third.mp3"});
  Start();
  std::map<std::string, int> drawn;
  Library.TimeMs = Library.LengthMs;
  for (int i = 0; i < 600; ++i) {
    Audio->ChangeTrack();
    ++drawn[Playing()];
  }
  ASSERT_EQ(drawn.size(), 3u);
  for (const auto& [name, n] : drawn) EXPECT_GT(n, 120) << name;
}

// The music draws from its own generator: the world's random sequence is the same whether or not
// tracks change, and the same seed draws the same tracks.
TEST_F(SoundAndMusic, TrackChangesDrawNothingFromTheWorldsGenerator) {
  AddTracks({"a.mp3", "b.mp3", "c.mp3"});
  W.Rng.Seed(99);
  TRandom untouched(99);
  Start(5);
  Library.TimeMs = Library.LengthMs;
  std::vector<std::string> tracks;
  for (int i = 0; i < 50; ++i) {
    Audio->ChangeTrack();
    tracks.push_back(Playing());
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(W.Rng.NextU64(), untouched.NextU64());

  TWorld other;
  TRecordingLibrary otherLibrary;
  otherLibrary.TimeMs = otherLibrary.LengthMs;
  TSoundSystem again(other, &otherLibrary, Paths, Said);
  again.StartSoundAndMusic(5);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    again.ChangeTrack();
    EXPECT_EQ(std::string(again.MusicTrack()), tracks[i]) << i;
  }
}

// Without music the game plays on and says so once, naming the folder; nothing is tried.
TEST_F(SoundAndMusic, WithoutMusicNothingIsTried) {
  fs::remove_all(Dir / "Music");
  Start();
  EXPECT_EQ(Said.str(), "Music: no tracks (*.mp3) in " + Paths.MusicDir() + "; playing without music\n");
  for (const std::string& call : Library.Take())
    EXPECT_EQ(call.rfind("Stream", 0), std::string::npos) << call;
  for (int i = 0; i < 100; ++i) Audio->ChangeTrack();
  EXPECT_TRUE(Library.Take().empty());
  EXPECT_EQ(W.MusicStream, 0);
  EXPECT_EQ(W.MusicFiles[0].Str(), "");
  EXPECT_EQ(Audio->MusicTrack(), "");
  EXPECT_EQ(LinesSaid(), 1);
}

// A track that does not open is left behind: the next tick tries again (maybe another track),
// once per tick, and the file is named on standard error once.
TEST_F(SoundAndMusic, ATrackThatFailsIsRetriedOncePerTickAndNamedOnce) {
  AddTracks({"bad.mp3"});
  Library.Broken = {"bad.mp3"};
  Start();
  EXPECT_EQ(W.MusicStream, 0);
  EXPECT_EQ(Audio->MusicTrack(), "");
  Library.Take();
  for (int tick = 0; tick < 5; ++tick) {
    Audio->ChangeTrack();
    EXPECT_EQ(Library.Take(),
              (std::vector<std::string>{"StreamOpen bad.mp3", "StreamPlay 0", "StreamSetLoop 0 on"}));
  }
  EXPECT_EQ(Said.str(), "Music: cannot open " + Paths.MusicDir() + "/bad.mp3 (recorded failure)\n");

  // With a good track beside it, the good one is reached and stays.
  fs::remove_all(Dir / "Music");
  fs::create_directories(Dir / "Music");
  AddTracks({"bad.mp3", "good.mp3"});
  Said.str("");
  Start();
  for (int tick = 0; tick < 200 && Playing() != "good.mp3"; ++tick) Audio->ChangeTrack();
  EXPECT_EQ(Playing(), "good.mp3");
  Library.Take();
  for (int tick = 0; tick < 20; ++tick) Audio->ChangeTrack();
  EXPECT_TRUE(Library.Take().empty());
  EXPECT_EQ(std::string(Audio->MusicTrack()), "good.mp3");
  EXPECT_LE(LinesSaid(), 1);
}

TEST_F(SoundAndMusic, AnEffectThatDoesNotLoadIsNamedAndPlaysNothingOfItsOwn) {
  AddTracks({"a.mp3"});
  fs::remove(Dir / "Sounds" / "Health.wav");
  Library.Broken = {"Shotgun.wav"};
  Start();
  EXPECT_EQ(W.Sounds[3].Sample, 0);
  EXPECT_EQ(W.Sounds[6].Sample, 0);
  EXPECT_EQ(W.Sounds[5].Sample, 4);
  EXPECT_EQ(Said.str(), "Sound: cannot load " + Paths.SoundsDir() + "/Health.wav (recorded failure)\n" +
                            "Sound: cannot load " + Paths.SoundsDir() + "/Shotgun.wav (recorded failure)\n");
  Library.Take();
  Audio->PlaySample(6);
  EXPECT_EQ(Library.Take(), (std::vector<std::string>{"PlaySound 6 0", "SetVolume 6 100"}));
}

// No audio device: one line says so, nothing more is said about files, and the game goes on.
TEST_F(SoundAndMusic, NoDeviceIsSaidOnceAndTheGameGoesOnSilent) {
  AddTracks({"a.mp3"});
  Library.InitWorks = false;
  Start();
  for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(W.Sounds[slot].Sample, 0);
  for (int tick = 0; tick < 10; ++tick) {
    Audio->ChangeTrack();
    Audio->PlaySample(5);
  }
  EXPECT_EQ(Said.str(), "Sound: cannot open the audio device (recorded failure); playing without sound\n");
  EXPECT_EQ(Audio->MusicTrack(), "");
  EXPECT_EQ(W.MusicFiles[0].Str(), "a.mp3");
}

TEST_F(SoundAndMusic, ReleaseFreesTheEffectsThenTheStreamThenTheLibraryOnce) {
  AddTracks({"a.mp3"});
  Start();
  const int stream = W.MusicStream;
  Library.Take();
  Audio->ReleaseSound();
  std::vector<std::string> expected;
  for (int sample = 1; sample <= EffectCount; ++sample) expected.push_back("SampleFree " + std::to_string(sample));
  expected.push_back("StreamClose " + std::to_string(stream));
  expected.push_back("Close");
  EXPECT_EQ(Library.Take(), expected);
  EXPECT_EQ(W.MusicStream, 0);
  Audio->ReleaseSound();
  Audio->ChangeTrack();
  Audio->PlaySample(1);
  EXPECT_TRUE(Library.Take().empty());

  // Released before it was ever started (a device that failed to come up): nothing at all.
  TSoundSystem never(W, &Library, Paths, Said);
  never.ReleaseSound();
  EXPECT_TRUE(Library.Take().empty());
}

// --no-sound: no library. The music is still listed; nothing else happens.
TEST_F(SoundAndMusic, WithoutALibraryOnlyTheListIsMade) {
  AddTracks({"a.mp3"});
  TSoundSystem audio(W, nullptr, Paths, Said);
  audio.StartSoundAndMusic(1);
  audio.PlaySample(1);
  audio.ChangeTrack();
  audio.ReleaseSound();
  EXPECT_EQ(W.MusicFiles[0].Str(), "a.mp3");
  EXPECT_EQ(W.Sounds[1].Sample, 0);
  EXPECT_EQ(audio.MusicTrack(), "");
  EXPECT_EQ(Said.str(), "");
}

// A folder with more music than the list holds: the first 256 by name are listed, no more.
TEST_F(SoundAndMusic, TheListHoldsTheFirst256TracksByName) {
  for (int i = 299; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%03d.mp3", i);
    AddTracks({name});
  }
  Start();
  EXPECT_EQ(W.MusicFiles[0].Str(), "t000.mp3");
  EXPECT_EQ(W.MusicFiles[255].Str(), "t255.mp3");
  // Every track drawn is one of the listed 256, and the draws reach the end of the list.
  Library.TimeMs = Library.LengthMs;
  std::set<std::string> played;
  for (int i = 0; i < 300; ++i) {
    Audio->ChangeTrack();
    const std::string track = Playing();
    ASSERT_GE(track, "t000.mp3") << "change " << i << " plays nothing";
    ASSERT_LE(track, "t255.mp3") << "change " << i;
    played.insert(track);
  }
  EXPECT_GE(*played.rbegin(), "t200.mp3");
}

// The real combat heard through the sound system: a shotgun shot is six plays on channel 6, each
// restarting it; a pistol shot and a death cry go to channels of their own; the rocket launcher
// and the ZF-1 fire silently, and their explosions play on channel 2.
TEST_F(SoundAndMusic, CombatIsHeardOnTheWeaponsChannels) {
  test::TSim sim(test::RunningWorld(300, 509));
  TWorld& w = *sim;
  for (int x = 1; x <= MapWidth; ++x) SetWall(w.Map, x, 35, true);     // the floor under the player
  for (int row = 30; row <= 34; ++row) SetWall(w.Map, 40, row, true);  // a wall ahead (x 624..639)
  TSoundSystem audio(w, &Library, Paths, Said);
  audio.StartSoundAndMusic(1);
  sim.Env.Sound = &audio;
  TSoldier& p = w.Soldiers[1];
  p.Facing = 1;
  auto fire = [&](const char* weapon) {
    for (int row = 1; row <= 7; ++row)
      if (w.WeaponCatalogue[row].Name.Str() == weapon) p.Weapons[2] = w.WeaponCatalogue[row];
    p.CurWeapon = 2;
    Library.Take();
    Fire(w, sim.Env, p, 1);
    sim.Show();
    return Library.Take();
  };
  auto plays = [](std::initializer_list<int> channels) {
    std::vector<std::string> out;
    for (int c : channels) {
      out.push_back("PlaySound " + std::to_string(c) + " " + std::to_string(c));
      out.push_back("SetVolume " + std::to_string(c) + " 100");
    }
    return out;
  };

  EXPECT_EQ(fire("Shotgun"), plays({6, 6, 6, 6, 6, 6}));
  EXPECT_EQ(fire("Glock 18"), plays({5}));
  p.Health = 0;
  SoldierDeaths(w, sim.Env);
  sim.Show();
  EXPECT_EQ(Library.Take(), plays({1}));
  p.Dead = false;
  p.Health = 100;
  EXPECT_EQ(fire("ZF-1"), plays({}));
  EXPECT_EQ(fire("Rocket Launcher"), plays({}));
  for (int t = 0; t < 60; ++t) MoveProjectiles(w, sim.Env);
  sim.Show();
  EXPECT_EQ(Library.Take(), plays({2, 2}));  // the ZF-1's shot and the rocket reach the wall
}

// A track too short for the 40 ms end test, or whose length the library cannot tell, plays once
// to its end and is replaced only when the library says it finished, never reopened every tick.
TEST_F(SoundAndMusic, ATrackOfUnknownOrTinyLengthPlaysOnceToItsEnd) {
  AddTracks({"short.mp3"});
  struct TCase {
    int LengthMs;
    bool PlaysToEnd;
  };
  for (const TCase c : {TCase{0, true}, TCase{1, true}, TCase{40, true}, TCase{41, false}}) {
    SCOPED_TRACE("length " + std::to_string(c.LengthMs));
    Library.LengthMs = c.LengthMs;
    Library.TimeMs = 0;
    Library.Finished = false;
    Start();
    const std::string loop = c.PlaysToEnd ? " off" : " on";
    EXPECT_EQ(Library.Take().back(), "StreamSetLoop " + std::to_string(W.MusicStream) + loop);
    Library.TimeMs = 1;
    for (int tick = 0; tick < 10; ++tick) Audio->ChangeTrack();
    const std::vector<std::string> calls = Library.Take();
    if (!c.PlaysToEnd) {
      EXPECT_EQ(calls.size(), 40u);  // the end test holds every tick: reopened each time
      continue;
    }
    EXPECT_TRUE(calls.empty());
    const int stream = W.MusicStream;
    Library.Finished = true;
    Audio->ChangeTrack();
    const std::string s = std::to_string(W.MusicStream);
    EXPECT_EQ(Library.Take(),
              (std::vector<std::string>{"StreamClose " + std::to_string(stream), "StreamOpen short.mp3",
                                        "StreamPlay " + s, "StreamSetLoop " + s + " off"}));
    EXPECT_EQ(std::string(Audio->MusicTrack()), "short.mp3");
    Audio->ReleaseSound();
  }
}

// A sound or music file that is a pipe or a folder is passed over with one line each and never
// handed to the library: opening a pipe would block start-up until something wrote into it.
TEST_F(SoundAndMusic, FilesThatAreNotRegularFilesAreSkippedAndNamedOnce) {
  fs::remove(Dir / "Sounds" / "Health.wav");
  ASSERT_EQ(::mkfifo((Dir / "Sounds" / "Health.wav").c_str(), 0600), 0);
  fs::remove(Dir / "Sounds" / "Die.wav");
  fs::create_directory(Dir / "Sounds" / "Die.wav");
  AddTracks({"a.mp3"});
  ASSERT_EQ(::mkfifo((Dir / "Music" / "pipe.mp3").c_str(), 0600), 0);
  Start();
  for (const std::string& call : Library.Take()) {
    EXPECT_EQ(call.find("Health.wav"), std::string::npos) << call;
    EXPECT_EQ(call.find("Die.wav"), std::string::npos) << call;
    EXPECT_EQ(call.find("pipe.mp3"), std::string::npos) << call;
  }
  EXPECT_EQ(W.Sounds[1].Sample, 0);
  EXPECT_EQ(W.Sounds[3].Sample, 0);
  EXPECT_EQ(W.Sounds[2].Sample, 1);
  EXPECT_EQ(W.MusicFiles[0].Str(), "a.mp3");
  EXPECT_EQ(W.MusicFiles[1].Str(), "");
  EXPECT_EQ(Said.str(), "Sound: skipping " + Paths.SoundsDir() + "/Die.wav: not a regular file\n" +
                            "Sound: skipping " + Paths.SoundsDir() + "/Health.wav: not a regular file\n" +
                            "Music: skipping " + Paths.MusicDir() + "/pipe.mp3: not a regular file\n");
  for (int tick = 0; tick < 10; ++tick) Audio->ChangeTrack();
  EXPECT_EQ(LinesSaid(), 3);
}

// The player's levels: effects at 100 % play at 100 of 255 as always, other levels in proportion,
// heard at once on every effect's channel; the music's level reaches the library at start and at
// every change. Without a device nothing is handed on, but the levels are kept.
TEST_F(SoundAndMusic, LevelsReachTheLibraryAtOnce) {
  AddTracks({"a.mp3"});
  Audio = std::make_unique<TSoundSystem>(W, &Library, Paths, Said);
  Audio->SetMusicVolume(60);
  EXPECT_TRUE(Library.Take().empty());  // nothing before start-up
  Audio->StartSoundAndMusic(1);
  EXPECT_EQ(Library.Take()[1], "SetMusicVolume 153");
  struct TCase {
    int Percent, Effect, Music;
  };
  for (const TCase c : {TCase{100, 100, 255}, TCase{50, 50, 128}, TCase{1, 1, 3}, TCase{0, 0, 0},
                        TCase{150, 100, 255}, TCase{-4, 0, 0}}) {
    SCOPED_TRACE(c.Percent);
    Audio->SetEffectsVolume(c.Percent);
    std::vector<std::string> expected;
    for (int slot = 1; slot <= EffectCount; ++slot)
      expected.push_back("SetVolume " + std::to_string(slot) + " " + std::to_string(c.Effect));
    EXPECT_EQ(Library.Take(), expected);
    Audio->PlaySample(6);
    EXPECT_EQ(Library.Take(),
              (std::vector<std::string>{"PlaySound 6 6", "SetVolume 6 " + std::to_string(c.Effect)}));
    Audio->SetMusicVolume(c.Percent);
    EXPECT_EQ(Library.Take(), (std::vector<std::string>{"SetMusicVolume " + std::to_string(c.Music)}));
    EXPECT_EQ(Audio->EffectsVolume(), std::clamp(c.Percent, 0, 100));
    EXPECT_EQ(Audio->MusicVolume(), std::clamp(c.Percent, 0, 100));
  }
  Audio->ReleaseSound();
  Library.Take();
  Audio->SetMusicVolume(30);
  Audio->SetEffectsVolume(30);
  EXPECT_TRUE(Library.Take().empty());
  EXPECT_EQ(Audio->MusicVolume(), 30);
}

}  // namespace
}  // namespace vorlax
