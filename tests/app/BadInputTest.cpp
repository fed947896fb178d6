// Hostile input through the game's real entry points, one table: damaged map, options, bot and
// archive files at start-up and through the console, unsafe file names for MAP and SAVEMAP, a
// save that cannot be written, and SETPOS at the ends of 32 bits. Each row says what the game
// must make of it: refused with a message, read as the silent defaults, loaded with the bad parts
// ignored, or clamped. Every row then checks that no file in Data/ was lost or changed, that
// nothing was written outside it, and (when the game runs) that 300 ticks and a frame go by.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/MainUnit.h"
#include "game/world/MapFile.h"
#include "platform/Input.h"
#include "platform/headless/NullDisplay.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// SaidDefault: the game plays on its defaults and says so, in one line on standard error.
enum class TOutcome { Refused, SilentDefault, SaidDefault, LoadedAndIgnored, Clamped };

const char* OutcomeName(TOutcome o) {
  switch (o) {
    case TOutcome::Refused:
      return "refused";
    case TOutcome::SilentDefault:
      return "silent default";
    case TOutcome::SaidDefault:
      return "default, said once";
    case TOutcome::LoadedAndIgnored:
      return "loaded and ignored";
    case TOutcome::Clamped:
      return "clamped";
  }
  return "?";
}

constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();

// A copy of the built Data folder without sounds and music (start-up goes on without them), a
// main form on stand-in devices, and what it said: error boxes and standard error.
class TGame {
 public:
  TGame() {
    const fs::path from = fs::path(VORLAX_BINARY_DIR) / "Data";
    Data = Dir.Path / "Data";
    fs::create_directories(Data);
    for (const char* name : {"Fonts.vtd", "Gfx.vtd", "Options.txt"}) fs::copy(from / name, Data / name);
    fs::copy(from / "Bots", Data / "Bots", fs::copy_options::recursive);
    fs::copy(from / "Maps", Data / "Maps", fs::copy_options::recursive);
    fs::copy(from / "Gfx", Data / "Gfx", fs::copy_options::recursive);
    Paths.DataDir = Data.string();
    OldCerr = std::cerr.rdbuf(Cerr.rdbuf());
  }
  ~TGame() {
    std::cerr.rdbuf(OldCerr);
    std::error_code ec;
    fs::permissions(Data / "Maps", fs::perms::owner_all, fs::perm_options::add, ec);
  }

  // Every file under Data/ with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Data))
      if (e.is_regular_file()) files[e.path().string()] = test::ReadText(e.path().string());
    return files;
  }

  bool Start() {
    TPlatformServices s;
    s.PowerDraw = &DisplayDev;
    s.PowerInput = &InputDev;
    s.DesktopCursor = [](int& x, int& y) { x = 0, y = 0; };
    s.ErrorBox = [this](const std::string& text) { Boxes.push_back(text); };
    s.Seed = 3;
    Form = std::make_unique<TMainForm>(s, Paths);
    Started = Form->FormCreate();
    return Started;
  }
  TWorld& W() { return Form->W; }
  void Run(const std::string& line) { Form->RunCommand(line); }
  std::string MapPath(const std::string& name) const { return (Data / "Maps" / name).string(); }
  void WriteMap(const std::string& name, const std::vector<uint8_t>& bytes) const {
    test::WriteText(MapPath(name), std::string(bytes.begin(), bytes.end()));
  }

  test::TempDir Dir;
  fs::path Data;
  TGamePaths Paths;
  NullDisplay DisplayDev;
  InputDevice InputDev;
  std::unique_ptr<TMainForm> Form;
  bool Started = false;
  std::vector<std::string> Boxes;
  std::ostringstream Cerr;

 private:
  std::streambuf* OldCerr = nullptr;
};

std::vector<uint8_t> RandomBytes(std::size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// A map with every field of the file out of the game's ranges, and one good respawn point.
std::vector<uint8_t> OutOfRangeMap() {
  TMap m;
  for (int x = 1; x <= MapWidth; ++x) SetWall(m, x, MapHeight, true);
  m.Tiles[10][MapHeight].Image = -1;
  m.Tiles[11][MapHeight].Image = 500;
  const uint8_t weapons[] = {0, 8, 255};
  for (int i = 0; i < 3; ++i) {
    TTile& t = m.Tiles[20 + i][MapHeight - 1];
    t.WeaponSpawn = true;
    t.WeaponNo = weapons[i];
  }
  m.Tiles[25][MapHeight - 1].PowerUpSpawn = true;
  m.Tiles[25][MapHeight - 1].PowerUpNo = 7;
  m.RespawnPoints[1] = {true, Min32, Min32};
  m.RespawnPoints[2] = {true, Max32, Max32};
  m.RespawnPoints[3] = {true, Min32, Max32};
  m.RespawnPoints[4] = {true, 20, MapHeight - 3};
  return EncodeMap(m);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

void SaveDefaultAndNew(TGame& g) {
  g.Run("savemap default");
  g.Run("savemap brandnew");
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The names in the maps folder, in lower case (the console saves a new map in upper case).
std::vector<std::string> MapsFolder(const TGame& g) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(g.Data / "Maps")) names.push_back(Lower(e.path().filename().string()));
  std::sort(names.begin(), names.end());
  return names;
}

// Both saves of SaveDefaultAndNew were refused, each with its own line, and made no new map.
void BothSavesRefused(TGame& g) {
  std::vector<std::string> refusals;
  for (const auto& line : g.W().Console.Log)
    if (line.find("Cannot save map file") != std::string::npos) refusals.push_back(Lower(line));
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_NE(refusals[0].find("default.map"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[1].find("brandnew.map"), std::string::npos) << refusals[1];
  const auto names = MapsFolder(g);
  EXPECT_FALSE(std::binary_search(names.begin(), names.end(), "brandnew.map"));
}


struct TRow {
  const char* Input;
  std::function<void(TGame&)> Damage;  // before start-up
  std::function<void(TGame&)> Act;     // after a successful start-up (may be empty)
  TOutcome Expect;
  std::function<void(TGame&)> Check;  // what this row's outcome means in particular (may be empty)
};

std::function<void(TGame&)> Command(std::string line) {
  return [line](TGame& g) { g.Run(line); };
}

// A MAP that must not start a match.
void NoMatch(TGame& g) { EXPECT_TRUE(g.W().Menu.Active) << "a match started"; }

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      // Map files through MAP.
      {"map file of 100 bytes", [](TGame& g) { g.WriteMap("short.map", RandomBytes(100, 1)); },
       Command("map short.map 8"), TOutcome::Refused, NoMatch},
      {"map file one byte short",
       [](TGame& g) {
         auto bytes = OutOfRangeMap();
         bytes.pop_back();
         g.WriteMap("short.map", bytes);
       },
       Command("map short.map 8"), TOutcome::Refused, NoMatch},
      {"map file 1,000 bytes too long",
       [](TGame& g) {
         auto bytes = OutOfRangeMap();
         const auto junk = RandomBytes(1000, 2);
         bytes.insert(bytes.end(), junk.begin(), junk.end());
         g.WriteMap("long.map", bytes);
       },
       Command("map long.map 8"), TOutcome::LoadedAndIgnored,
       [](TGame& g) { EXPECT_EQ(g.W().Map.Tiles[11][MapHeight].Image, 500) << "the map was loaded"; }},
      {"map file of random bytes", [](TGame& g) { g.WriteMap("random.map", RandomBytes(MapFileSize, 3)); },
       Command("map random.map 8"), TOutcome::LoadedAndIgnored,
       [](TGame& g) { EXPECT_TRUE(g.W().Soldiers[8].Active); }},
      {"map with every field out of range", [](TGame& g) { g.WriteMap("bad.map", OutOfRangeMap()); },
       [](TGame& g) {
         g.Run("map bad.map 8");
         for (int i = 0; i < 300; ++i) g.Form->PowerTimerProcess();
       },
       TOutcome::LoadedAndIgnored,
       [](TGame& g) {
         // Only the good respawn point is used, and no pick-up of a row that is not a weapon.
         for (const TSoldier& s : g.W().Soldiers) {
           if (!s.Active || s.Dead) continue;
           EXPECT_TRUE(s.Weapons.InRange(s.CurWeapon) && s.Weapons[s.CurWeapon].Owned);
           EXPECT_GE(s.X, 0);
           EXPECT_LT(s.X, WorldWidth);
         }
         EXPECT_TRUE(g.W().Map.Tiles[20][MapHeight - 1].WeaponSpawn) << "WeaponNo 0 is never taken";
       }},
      // Map files at start-up.
      {"default.map of 10 bytes", [](TGame& g) { g.WriteMap("default.map", RandomBytes(10, 4)); }, nullptr,
       TOutcome::Refused, nullptr},
      // A file whose every read fails, whoever runs the test (permissions do not stop root).
      {"default.map unreadable (reads fail)",
       [](TGame& g) {
         fs::remove(g.MapPath("default.map"));
         fs::create_symlink("/proc/self/mem", g.MapPath("default.map"));
       },
       nullptr, TOutcome::Refused, nullptr},
      {"default.map is a folder",
       [](TGame& g) {
         fs::remove(g.MapPath("default.map"));
         fs::create_directory(g.MapPath("default.map"));
       },
       nullptr, TOutcome::SilentDefault, [](TGame& g) { EXPECT_TRUE(g.W().Map.RespawnPoints[16].Used); }},
      {"default.map missing", [](TGame& g) { fs::remove(g.MapPath("default.map")); }, nullptr,
       TOutcome::SilentDefault, [](TGame& g) { EXPECT_TRUE(g.W().Map.RespawnPoints[16].Used); }},
      // The options file.
      {"options of binary junk",
       [](TGame& g) { test::WriteText(g.Paths.Options(), std::string("\0\xFF[\x01=\n\x80", 7)); }, nullptr,
       TOutcome::SaidDefault, [](TGame& g) { EXPECT_EQ(g.W().Soldiers[1].Name.Str(), "YourNick"); }},
      {"options with 40,000-character values",
       [](TGame& g) {
         test::WriteText(g.Paths.Options(),
                         "[Options]\nYourNick=" + Repeat('N', 40000) + "\nRefreshRate=" + Repeat('7', 40000) +
                             "\nVSync=" + Repeat('0', 40000) + "\nBitDepth=" + Repeat('6', 40000) + "\n");
       },
       nullptr, TOutcome::SilentDefault,
       [](TGame& g) {
         EXPECT_EQ(g.W().Soldiers[1].Name.Str(), Repeat('N', 32));
         EXPECT_EQ(g.Form->DisplaySettings.RefreshRate, 0);
         EXPECT_TRUE(g.Form->DisplaySettings.VSync);
         EXPECT_EQ(g.Form->DisplaySettings.BitDepth, 32);
       }},
      {"options unreadable (a folder)",
       [](TGame& g) {
         fs::remove(g.Paths.Options());
         fs::create_directory(g.Paths.Options());
       },
       nullptr, TOutcome::SaidDefault,
       [](TGame& g) { EXPECT_EQ(g.W().Soldiers[1].Name.Str(), "YourNick"); }},
      {"options missing", [](TGame& g) { fs::remove(g.Paths.Options()); }, nullptr, TOutcome::SilentDefault,
       [](TGame& g) { EXPECT_EQ(g.W().Soldiers[1].Name.Str(), "YourNick"); }},
      // Bot profiles.
      {"bot file of binary junk",
       [](TGame& g) {
         test::WriteText(g.Paths.BotsDir() + "/Bot1.txt", std::string("\0[Bot]\xFFName\x01", 12));
       },
       nullptr, TOutcome::SilentDefault,
       [](TGame& g) { EXPECT_EQ(g.W().Soldiers[2].Name.Str(), "Unknown soldier"); }},
      {"bot file with 40,000-character values",
       [](TGame& g) {
         test::WriteText(
             g.Paths.BotsDir() + "/Bot1.txt",
             "[Bot]\nName=" + Repeat('B', 40000) + "\n[BotChat]\nKill1=" + Repeat('k', 40000) + "\n");
       },
       nullptr, TOutcome::SilentDefault,
       [](TGame& g) {
         EXPECT_EQ(g.W().Soldiers[2].Name.Str(), Repeat('B', 32));
         EXPECT_EQ(g.W().BotChat[1].Kill[1].Str(), Repeat('k', 128));
       }},
      {"bot file missing", [](TGame& g) { fs::remove(g.Paths.BotsDir() + "/Bot7.txt"); }, nullptr,
       TOutcome::SilentDefault, [](TGame& g) { EXPECT_EQ(g.W().Soldiers[8].Name.Str(), "Unknown soldier"); }},
      // The archives.
      {"Fonts.vtd missing", [](TGame& g) { fs::remove(g.Paths.FontsArchive()); }, nullptr, TOutcome::Refused,
       nullptr},
      {"Fonts.vtd cut short", [](TGame& g) { fs::resize_file(g.Paths.FontsArchive(), 100); }, nullptr,
       TOutcome::Refused, nullptr},
      {"Gfx.vtd of random bytes",
       [](TGame& g) {
         const auto bytes = RandomBytes(64, 5);
         test::WriteText(g.Paths.GfxArchive(), std::string(bytes.begin(), bytes.end()));
       },
       nullptr, TOutcome::Refused, nullptr},
      // Saves that cannot be written, whoever runs the game: a folder standing where each
      // temporary file would go, and a disk that fills part-way through the file. The old map
      // stays as it was (checked for every row) and no temporary file is left.
      {"SAVEMAP where its temporary file cannot be made",
       [](TGame& g) {
         fs::create_directory(g.MapPath("default.map.saving"));
         fs::create_directory(g.MapPath("BRANDNEW.map.saving"));
       },
       SaveDefaultAndNew, TOutcome::Refused, BothSavesRefused},
      {"SAVEMAP on a disk that fills",
       nullptr,
       [](TGame& g) {
         const test::TFileSizeLimit limit(4096);
         ASSERT_TRUE(limit.Ok);
         SaveDefaultAndNew(g);
       },
       TOutcome::Refused,
       [](TGame& g) {
         BothSavesRefused(g);
         for (const std::string& name : MapsFolder(g))
           EXPECT_EQ(name.find(".saving"), std::string::npos) << name << " was left behind";
       }},
      // Unsafe names.
      {"MAP with ..", nullptr, Command("map ../Maps/default.map 8"), TOutcome::Refused, NoMatch},
      {"MAP with /", nullptr, Command("map /etc/hostname 8"), TOutcome::Refused, NoMatch},
      {"MAP with \\", nullptr, Command("map Maps\\default.map 8"), TOutcome::Refused, NoMatch},
      {"MAP with a drive letter", nullptr, Command("map C:default.map 8"), TOutcome::Refused, NoMatch},
      {"MAP with a control character", nullptr, Command("map default\x07.map 8"), TOutcome::Refused, NoMatch},
      {"SAVEMAP with ..", nullptr, Command("savemap ../x"), TOutcome::Refused, nullptr},
      {"SAVEMAP with /", nullptr, Command("savemap /tmp/x"), TOutcome::Refused, nullptr},
      {"SAVEMAP with \\", nullptr, Command("savemap a\\x"), TOutcome::Refused, nullptr},
      {"SAVEMAP with a drive letter", nullptr, Command("savemap C:x"), TOutcome::Refused, nullptr},
      {"SAVEMAP with a control character", nullptr, Command("savemap a\x1b[2Jb"), TOutcome::Refused, nullptr},
      // SETPOS at the ends of 32 bits.
      {"SETPOS -2^31 2^31-1", nullptr,
       [](TGame& g) {
         g.Run("map default.map 8");
         g.Run("setpos 2 -2147483648 2147483647");
       },
       TOutcome::Clamped,
       [](TGame& g) {
         EXPECT_EQ(g.W().Soldiers[2].X, -1000000);
         EXPECT_EQ(g.W().Soldiers[2].Y, 1000000);
       }},
      {"SETPOS 2^31-1 -2^31", nullptr,
       [](TGame& g) {
         g.Run("map default.map 8");
         g.Run("setpos 1 2147483647 -2147483648");
       },
       TOutcome::Clamped,
       [](TGame& g) {
         EXPECT_EQ(g.W().Soldiers[1].X, 1000000);
         EXPECT_EQ(g.W().Soldiers[1].Y, -1000000);
       }},
  };
  return rows;
}

TEST(BadInput, EveryRowHasItsOutcomeAndNothingIsLost) {
  for (const TRow& row : Rows()) {
    SCOPED_TRACE(std::string(row.Input) + " -> " + OutcomeName(row.Expect));
    TGame g;
    if (row.Damage) row.Damage(g);
    const auto before = g.Files();
    const bool started = g.Start();
    const std::size_t logBefore = started ? g.W().Console.Log.size() : 0;
    if (started && row.Act) row.Act(g);

    // The check for the row's outcome: a message for a refusal (an error box, a line on standard
    // error, or a line in the log for a refused name), no error for the others.
    const bool logged = started && g.W().Console.Log.size() > logBefore;
    const bool error = !g.Boxes.empty() || !g.Cerr.str().empty();
    if (row.Expect == TOutcome::Refused) {
      EXPECT_TRUE(error || logged) << "refused without a message";
      EXPECT_EQ(started, row.Act != nullptr) << "only a damaged start-up file ends the program";
    } else if (row.Expect == TOutcome::SaidDefault) {
      EXPECT_TRUE(started) << (g.Boxes.empty() ? "" : g.Boxes[0]);
      EXPECT_TRUE(g.Boxes.empty());
      const std::string said = g.Cerr.str();
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_NE(said.find(g.Paths.Options()), std::string::npos) << said;
    } else {
      EXPECT_TRUE(started) << (g.Boxes.empty() ? "" : g.Boxes[0]);
      EXPECT_FALSE(error) << g.Cerr.str();
    }
    if (row.Check && started) row.Check(g);

    // Nothing lost: every file is still there as it was, nothing new beside Data/.
    const auto after = g.Files();
    for (const auto& [path, bytes] : before) {
      const auto it = after.find(path);
      EXPECT_TRUE(it != after.end() && it->second == bytes) << path << " was lost or changed";
    }
    for (const auto& e : fs::directory_iterator(g.Dir.Path)) EXPECT_EQ(e.path().filename(), "Data");

    // The game goes on: ticks and a frame, with nothing said on standard error.
    if (started) {
      g.Cerr.str("");
      for (int i = 0; i < 300; ++i) g.Form->PowerTimerProcess();
      g.Form->PowerTimerRender();
      EXPECT_EQ(g.Cerr.str(), "");
    }
  }
}

}  // namespace
}  // namespace vorlax
