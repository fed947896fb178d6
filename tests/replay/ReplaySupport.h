// Test support for replays: a private data folder (maps, bots and options copied, the pictures and
// fonts linked), headless runs on stand-in devices, scripts built in code, and a walk over a
// replay's records for tests that damage one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/HeadlessRunner.h"
#include "game/MainUnit.h"
#include "game/replay/ReplayFormat.h"
#include "game/replay/ReplayPlayer.h"
#include "game/sim/Keys.h"
#include "platform/headless/NullDisplay.h"
#include "support/TempDir.h"

namespace vorlax::test {

namespace fs = std::filesystem;

struct TRunResult {
  int Status = -1;
  std::string Out, Err;
  // The last JSON object the run wrote to standard output.
  nlohmann::json LastDump() const {
    const std::size_t at = Out.rfind("\n{");
    return nlohmann::json::parse(Out.substr(at == std::string::npos ? 0 : at + 1));
  }
  // Every JSON object the run wrote to standard output, in order.
  std::vector<nlohmann::json> Dumps() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(Out);
    while (in >> std::ws && in.peek() != std::char_traits<char>::eof()) in >> out.emplace_back();
    return out;
  }
};

// Builds a headless script: keys tapped and held, ticks, console commands typed or run.
class TScript {
 public:
  TScript& Line(const std::string& line) {
    Text << line << '\n';
    return *this;
  }
  TScript& Tick(int n = 1) { return Line("tick " + std::to_string(n)); }
  TScript& Down(int code) { return Line("down " + std::to_string(code)); }
  TScript& Up(int code) { return Line("up " + std::to_string(code)); }
  // Pressed for one tick, then `after` ticks with it up.
  TScript& Tap(int code, int after = 5) { return Down(code).Tick().Up(code).Tick(after); }
  TScript& Exec(const std::string& command) { return Line("exec " + command); }
  // Starts a match from the menu: New Game, the start column, Start Game (the first map listed).
  TScript& StartFromMenu() { return Tap(key::Space).Tap(key::Right).Tap(key::Space).Tick(60); }
  // A line typed into the open console, key by key, then Enter.
  TScript& Type(std::initializer_list<int> keys) {
    for (const int k : keys) Tap(k, 4);
    return Tap(key::Enter, 4);
  }
  TScript& Mouse(int dx, int dy) { return Line("mouse " + std::to_string(dx) + " " + std::to_string(dy)); }
  TScript& Click(int button) {
    return Line("button " + std::to_string(button) + " down")
        .Tick()
        .Line("button " + std::to_string(button) + " up")
        .Tick(2);
  }
  std::string Str() const { return Text.str(); }

 private:
  std::ostringstream Text;
};

// Eight soldiers for about `length` ticks: the player walks and turns, jumps, fires, switches weapons,
// takes bullet time, gives up lives and runs cheats, in a seeded random order. Ends with a dump.
inline std::string PlayedMatch(int length) {
  TScript s;
  s.StartFromMenu().Exec("MAP default.map 8").Tick(50);
  std::mt19937 pick(2024);
  int ticks = 0;
  int held = -1;
  while (ticks < length) {
    const int chunk = 1 + static_cast<int>(pick() % 40);
    switch (pick() % 9) {
      case 0:
      case 1: {  // walk one way for a while
        if (held >= 0) s.Up(held);
        held = pick() % 2 ? key::Left : key::Right;
        s.Down(held);
        break;
      }
      case 2:
        s.Down(key::LeftAlt).Tick().Up(key::LeftAlt);
        break;
      case 3:
        s.Down(key::Space).Tick(chunk).Up(key::Space);
        break;
      case 4:
        s.Tap(pick() % 2 ? key::Period : key::Comma, 0);
        break;
      case 5:
        s.Tap(pick() % 2 ? key::NumMinus : key::NumPlus, 0);
        break;
      case 6:
        if (pick() % 8 == 0) s.Tap(key::S, 0);  // a death now and then
        break;
      case 7:
        s.Mouse(static_cast<int>(pick() % 41) - 20, static_cast<int>(pick() % 41) - 20);
        break;
      case 8:
        if (pick() % 20 == 0) s.Exec(pick() % 2 ? "GOD" : "AMMO");
        break;
    }
    s.Tick(chunk);
    ticks += chunk + 1;
  }
  s.Line("dump");
  return s.Str();
}

// The message log of a run's last dump.
inline std::vector<std::string> LogOf(const TRunResult& r) {
  return r.LastDump()["Console"]["Log"].get<std::vector<std::string>>();
}

inline bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("vorlax-replay-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    const fs::path built = fs::path(VORLAX_BINARY_DIR) / "Data";
    const fs::path data = Dir / "Data";
    fs::create_directories(data);
    for (const char* folder : {"Maps", "Bots"})
      fs::copy(built / folder, data / folder, fs::copy_options::recursive);
    fs::copy_file(built / "Options.txt", data / "Options.txt");
    for (const char* linked : {"Gfx", "Fonts.vtd", "Gfx.vtd"})
      fs::create_symlink(built / linked, data / linked);
    Paths.DataDir = data.string();
  }
  // A failing test names its seed and keeps its recordings beside the build, so the same match
  // can be played again and looked at.
  void TearDown() override {
    if (HasFailure()) {
      const fs::path kept = fs::path(VORLAX_BINARY_DIR) / "failed-replays" /
                            testing::UnitTest::GetInstance()->current_test_info()->name();
      std::error_code ec;
      fs::remove_all(kept, ec);
      fs::create_directories(kept, ec);
      for (const auto& e : fs::directory_iterator(Dir, ec))
        if (e.path().extension() == ".vrp") fs::copy_file(e.path(), kept / e.path().filename(), ec);
      std::cout << "recorded with --seed " << Seed << "; the recordings are kept in " << kept.string() << '\n';
    }
    fs::remove_all(Dir);
  }

  std::string File(const std::string& name) const { return (Dir / name).string(); }
  fs::path Maps() const { return fs::path(Paths.DataDir) / "Maps"; }

  // One run of the headless runner. Recordings take the test's fixed seed and a cursor of their
  // own; playbacks get another cursor and no seed, so only the replay can make them match.
  TRunResult Run(const std::string& script, const TReplayOptions& replay) {
    NullDisplay display;
    InputDevice input;
    TPlatformServices s;
    s.PowerDraw = &display;
    s.PowerInput = &input;
    const bool playing = !replay.Play.empty();
    if (!playing) s.Seed = Seed;
    s.DesktopCursor = [playing](int& x, int& y) { x = playing ? 900 : 321, y = playing ? 5 : 123; };
    std::istringstream in(script);
    std::ostringstream out, err;
    TRunResult r;
    r.Status = RunHeadless(s, Paths, in, out, err, replay);
    r.Out = out.str();
    r.Err = err.str();
    return r;
  }
  TRunResult Record(const std::string& script, const std::string& file) {
    TRunResult r = Run(script, {File(file), "", false});
    const std::optional<uint64_t> seed = RecordedSeed(file);
    if (r.Status == 0) {
      EXPECT_TRUE(seed.has_value()) << "a recording without a whole header";
    }
    if (seed) {
      EXPECT_EQ(*seed, Seed) << "a recording plays the test's match, not one drawn from the clock";
    }
    return r;
  }
  // The seed in a recording's header; nothing when there is no whole header.
  std::optional<uint64_t> RecordedSeed(const std::string& file) const {
    const std::vector<uint8_t> bytes = ReadAll(File(file));
    std::size_t at = sizeof ReplaySignature + 2;
    if (bytes.size() <= at || bytes.size() < at + 1 + bytes[at] + 8) return std::nullopt;
    at += 1 + bytes[at];
    return TByteReader(bytes.data() + at, 8).U64();
  }
  TRunResult Verify(const std::string& file) { return Run("", {"", File(file), true}); }
  TRunResult Play(const std::string& file, const std::string& script) {
    return Run(script, {"", File(file), false});
  }

  // Records the script (which ends with a dump), verifies the replay, plays it back and dumps:
  // the two dumps must be the same apart from what the sound card decides. Gives the recording.
  TRunResult ExpectRoundTrip(const std::string& script, const std::string& file) {
    const TRunResult rec = Record(script, file);
    EXPECT_EQ(rec.Status, 0) << rec.Err;
    const TRunResult verified = Verify(file);
    EXPECT_EQ(verified.Status, 0) << verified.Err;
    const TRunResult played = Play(file, "dump\n");
    EXPECT_EQ(played.Status, 0) << played.Err;
    if (rec.Status != 0 || played.Status != 0) return rec;
    nlohmann::json a = rec.LastDump(), b = played.LastDump();
    for (nlohmann::json* d : {&a, &b})
      for (const char* key : {"MusicTrack", "MusicFiles"}) d->erase(key);
    EXPECT_EQ(a, b);
    return rec;
  }

  fs::path Dir;
  TGamePaths Paths;
  // Every recording plays the same match on every run; VORLAX_TEST_SEED picks another one.
  uint64_t Seed = [] {
    const char* text = std::getenv("VORLAX_TEST_SEED");
    return text && *text ? std::strtoull(text, nullptr, 10) : uint64_t{20261215};
  }();
};

// A main form started up on a recording, as the window starts one before it plays it: the
// replay's files and input in front of the form's own, stand-in devices, a live keyboard for
// the watcher. Started tells whether the recording opened and the start-up succeeded.
struct TFormOnReplay {
  // Draws on `display` when given, on a display that keeps nothing otherwise.
  TFormOnReplay(const std::string& file, const TGamePaths& paths, Display* display = nullptr) {
    TPlatformServices services;
    services.PowerDraw = display ? display : &Display;
    services.PowerInput = &Live;
    if (Player.Open(file).has_value()) return;
    Player.Prepare(services);
    Form = std::make_unique<TMainForm>(services, paths);
    Player.Attach(Form->Stage());
    Started = Form->FormCreate();
  }
  // The form goes first, while the player whose files it reads is still there.
  NullDisplay Display;
  InputDevice Live;
  TReplayPlayer Player;
  std::unique_ptr<TMainForm> Form;
  bool Started = false;
};

struct TRecordAt {
  TRecordKind Kind;
  std::size_t Payload;  // offset of the payload in the file
  std::size_t Length;
};

// Where the digest of a digest or end record ends in the file (after the tick count and its 8
// bytes; an end record's summary follows).
inline std::size_t DigestEnd(const std::vector<uint8_t>& file, const TRecordAt& record) {
  TByteReader r(file.data() + record.Payload, record.Length);
  r.Varint();
  return record.Payload + (record.Length - r.Left()) + 8;
}

// The records of a well-formed replay, in order.
inline std::vector<TRecordAt> Records(const std::vector<uint8_t>& file) {
  std::size_t at = sizeof ReplaySignature + 2;
  at += 1 + file[at];  // the game version
  at += 16;            // seed and cursor
  std::vector<TRecordAt> out;
  while (at < file.size()) {
    TByteReader r(file.data() + at + 1, file.size() - at - 1);
    const auto kind = static_cast<TRecordKind>(file[at]);
    const std::size_t length = r.Varint();
    const std::size_t payload = file.size() - r.Left();
    out.push_back({kind, payload, length});
    at = payload + length;
  }
  return out;
}

}  // namespace vorlax::test
