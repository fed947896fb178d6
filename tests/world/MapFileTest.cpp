#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "platform/FileWriter.h"
#include "platform/SystemServices.h"
#include "support/FileSizeLimit.h"
#include "world/WorldTestSupport.h"

namespace vorlax {
namespace {

namespace fs = std::filesystem;

// A map with something in every field, including running timers and off-range data.
std::unique_ptr<TMap> BusyMap() {
  auto m = std::make_unique<TMap>();
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) {
      TTile& t = m->Tiles[x][y];
      SetWall(*m, x, y, (x * 7 + y) % 5 == 0);
      t.Image = t.Wall ? 9 + (x + y) % 16 : 0;
      t.WeaponSpawn = (x + y) % 11 == 0;
      t.WeaponNo = static_cast<uint8_t>((x + y) % 9);
      t.WeaponTime = (x * y) % 361 - 3;
      t.PowerUpSpawn = (x + 2 * y) % 13 == 0;
      t.PowerUpNo = static_cast<uint8_t>(x % 3);
      t.PowerUpTime = -(x * 100 + y);
      t.PowerUpFrame = (x + y) % 16;
    }
  for (int i = 1; i <= RespawnPointCount; ++i)
    m->RespawnPoints[i] = TRespawnPoint{i % 3 != 0, i * 2 - 70, 100000 * i};
  return m;
}

uint32_t U32At(const std::vector<uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(MapFile, FieldsLandAtTheirOffsets) {
  auto m = std::make_unique<TMap>();
  TTile& t = m->Tiles[2][3];
  t = TTile{true, 0x01020304, true, 7, -2, true, 5, 0x11223344, 15};
  SetWall(*m, 2, 3, true);
  m->RespawnPoints[5] = TRespawnPoint{true, -1, 0x0A0B0C0D};
  const std::vector<uint8_t> b = EncodeMap(*m);
  ASSERT_EQ(b.size(), 344640u);

  const std::size_t at = 2688 + 56;  // column 2, row 3
  EXPECT_EQ(b[at + 0], 1);
  EXPECT_EQ(b[at + 1] | b[at + 2] | b[at + 3], 0);  // padding written as 0
  EXPECT_EQ(U32At(b, at + 4), 0x01020304u);
  EXPECT_EQ(b[at + 8], 1);
  EXPECT_EQ(b[at + 9], 7);
  EXPECT_EQ(U32At(b, at + 12), 0xFFFFFFFEu);
  EXPECT_EQ(b[at + 16], 1);
  EXPECT_EQ(b[at + 17], 5);
  EXPECT_EQ(U32At(b, at + 20), 0x11223344u);
  EXPECT_EQ(U32At(b, at + 24), 15u);

  const std::size_t r = 344064 + 4 * 9;  // respawn entry 5
  EXPECT_EQ(b[r], 1);
  EXPECT_EQ(U32At(b, r + 1), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(b, r + 5), 0x0A0B0C0Du);

  // Nothing else is set anywhere in the record.
  std::size_t nonZero = 0;
  for (uint8_t v : b) nonZero += v != 0;
  // wall 1, image 4, weapon 1 + 1, weapon time 4, power-up 1 + 1, power-up time 4, frame 1; respawn 1 + 4 + 4
  EXPECT_EQ(nonZero, 1u + 4 + 2 + 4 + 2 + 4 + 1 + 1 + 4 + 4);
}

TEST(MapFile, DecodeReadsAnyNonZeroFlagAndIgnoresPadding) {
  std::vector<uint8_t> b(MapFileSize, 0);
  const std::size_t at = (128 - 1) * 2688 + (96 - 1) * 28;  // the last tile
  b[at] = 0x80;
  b[at + 1] = 0xFF;  // padding
  b[at + 8] = 2;
  b[at + 9] = 200;  // a weapon row the catalogue does not have: kept as data
  auto m = std::make_unique<TMap>();
  ASSERT_TRUE(DecodeMap(b.data(), b.size(), *m));
  EXPECT_TRUE(m->Tiles[128][96].Wall);
  EXPECT_TRUE(m->Tiles[128][96].WeaponSpawn);
  EXPECT_EQ(m->Tiles[128][96].WeaponNo, 200);
  EXPECT_FALSE(DecodeMap(b.data(), b.size() - 1, *m));
}

TEST(MapFile, SaveAndLoadReproduceTheMapByteForByte) {
  test::TempData data;
  const auto original = BusyMap();
  const std::string path = data.Paths.MapsDir() + "/busy.map";
  SaveMapFile(path, *original);
  const std::vector<uint8_t> saved = test::ReadBytes(path);
  EXPECT_EQ(saved, EncodeMap(*original));

  auto loaded = std::make_unique<TMap>();
  LoadMapFile(path, *loaded);
  EXPECT_EQ(EncodeMap(*loaded), saved);
  EXPECT_EQ(loaded->Tiles[5][7].WeaponTime, original->Tiles[5][7].WeaponTime);
  EXPECT_EQ(loaded->RespawnPoints[64].Y, 6400000);
  EXPECT_FALSE(fs::exists(path + ".saving"));
}

TEST(MapFile, ShortFileIsReportedAndChangesNothing) {
  test::TempData data;
  const std::string path = data.Paths.MapsDir() + "/short.map";
  std::vector<uint8_t> bytes = EncodeMap(*BusyMap());
  bytes.resize(MapFileSize - 1);
  test::WriteBytes(path, bytes);

  auto m = std::make_unique<TMap>();
  m->Tiles[1][1].Image = 42;
  m->RespawnPoints[1].X = 9;
  try {
    LoadMapFile(path, *m);
    FAIL() << "a short map file was accepted";
  } catch (const TGameError& e) {
    EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
  }
  EXPECT_EQ(m->Tiles[1][1].Image, 42);
  EXPECT_EQ(m->RespawnPoints[1].X, 9);
  EXPECT_FALSE(m->Tiles[5][1].Wall);

  EXPECT_THROW(LoadMapFile(data.Paths.MapsDir() + "/missing.map", *m), TGameError);
  EXPECT_THROW(LoadMapFile(data.Paths.MapsDir(), *m), TGameError);  // a folder is no map
  EXPECT_EQ(m->Tiles[1][1].Image, 42);
}

TEST(MapFile, LongerFileUsesItsFirstRecord) {
  test::TempData data;
  const auto original = BusyMap();
  std::vector<uint8_t> bytes = EncodeMap(*original);
  bytes.insert(bytes.end(), 1000, 0xAB);
  const std::string path = data.Paths.MapsDir() + "/long.map";
  test::WriteBytes(path, bytes);
  auto m = std::make_unique<TMap>();
  LoadMapFile(path, *m);
  EXPECT_EQ(EncodeMap(*m), EncodeMap(*original));
}

// Flag bases ride in a section after the plain record: a map with them keeps every byte of the
// plain record where today's reader takes it, and comes back whole through the new one.
TEST(MapFile, FlagBasesFollowThePlainRecord) {
  const auto original = BusyMap();
  original->FlagBases[RedTeam] = TFlagBase{true, 3, 0x01020304};
  original->FlagBases[BlueTeam] = TFlagBase{true, -2, 90};
  const std::vector<uint8_t> b = EncodeMap(*original);
  ASSERT_EQ(b.size(), MapWithBasesSize);
  EXPECT_EQ(std::string(b.begin() + MapFileSize, b.begin() + MapFileSize + 4), "VXFB");
  EXPECT_EQ(b[MapFileSize + 4], 1);  // the section's version
  EXPECT_EQ(b[MapFileSize + 5], 1);
  EXPECT_EQ(U32At(b, MapFileSize + 6), 3u);
  EXPECT_EQ(U32At(b, MapFileSize + 10), 0x01020304u);
  EXPECT_EQ(b[MapFileSize + 14], 1);
  EXPECT_EQ(U32At(b, MapFileSize + 15), 0xFFFFFFFEu);
  EXPECT_EQ(U32At(b, MapFileSize + 19), 90u);

  // Without its bases the map's bytes are the plain record, byte for byte.
  auto plain = std::make_unique<TMap>(*original);
  plain->FlagBases[RedTeam] = TFlagBase{};
  plain->FlagBases[BlueTeam] = TFlagBase{};
  const std::vector<uint8_t> plainBytes = EncodeMap(*plain);
  ASSERT_EQ(plainBytes.size(), MapFileSize);
  EXPECT_TRUE(std::equal(plainBytes.begin(), plainBytes.end(), b.begin()));

  // The new reader takes the bases; the plain record alone is a map without bases.
  auto m = std::make_unique<TMap>();
  ASSERT_TRUE(DecodeMap(b.data(), b.size(), *m));
  EXPECT_EQ(EncodeMap(*m), b);
  EXPECT_EQ(m->FlagBases[BlueTeam].X, -2);
  ASSERT_TRUE(DecodeMap(b.data(), MapFileSize, *m));
  EXPECT_FALSE(m->FlagBases[RedTeam].Used);
  EXPECT_FALSE(m->FlagBases[BlueTeam].Used);
  EXPECT_EQ(EncodeMap(*m), plainBytes);

  // Saved and loaded from disk, the bases come back; only one base is still a section.
  test::TempData data;
  const std::string path = data.Paths.MapsDir() + "/bases.map";
  SaveMapFile(path, *original);
  EXPECT_EQ(test::ReadBytes(path), b);
  LoadMapFile(path, *m);
  EXPECT_EQ(EncodeMap(*m), b);
  EXPECT_FALSE(HasBothFlagBases(*m)) << "the blue base lies off the grid";
  original->FlagBases[BlueTeam] = TFlagBase{};
  SaveMapFile(path, *original);
  LoadMapFile(path, *m);
  EXPECT_TRUE(m->FlagBases[RedTeam].Used);
  EXPECT_FALSE(m->FlagBases[BlueTeam].Used);
}

// What follows a plain record and is not a flag-base section is ignored, as it always was; a
// section that begins but is cut short or of another version is refused with its reason, and the
// map is left as it was.
TEST(MapFile, ADamagedFlagBaseSectionIsRefused) {
  test::TempData data;
  auto withBases = std::make_unique<TMap>();
  withBases->FlagBases[RedTeam] = TFlagBase{true, 4, 5};
  const std::vector<uint8_t> good = EncodeMap(*withBases);
  const std::vector<uint8_t> plain(good.begin(), good.begin() + MapFileSize);
  auto tail = [&](const std::vector<uint8_t>& extra) {
    std::vector<uint8_t> b = plain;
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
  };
  std::vector<uint8_t> otherVersion = good;
  otherVersion[MapFileSize + 4] = 2;
  const struct {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Fault;  // nullptr: read as a plain map
  } cases[] = {
      {"trailing bytes of another kind", tail(std::vector<uint8_t>(40, 0xAB)), nullptr},
      {"the letters cut short", tail({'V', 'X', 'F'}), nullptr},
      {"a section cut short", std::vector<uint8_t>(good.begin(), good.end() - 1),
       "its flag bases are cut short: 22 bytes, the section has 23"},
      {"the letters alone", tail({'V', 'X', 'F', 'B'}), "its flag bases are cut short: 4 bytes"},
      {"another version", otherVersion, "its flag bases are of version 2, this game reads 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = data.Paths.MapsDir() + "/odd.map";
    test::WriteBytes(path, c.Bytes);
    auto m = std::make_unique<TMap>();
    m->Tiles[1][1].Image = 42;
    m->FlagBases[BlueTeam] = TFlagBase{true, 7, 7};
    if (c.Fault == nullptr) {
      LoadMapFile(path, *m);
      EXPECT_EQ(EncodeMap(*m), plain);
      continue;
    }
    try {
      LoadMapFile(path, *m);
      FAIL() << "a damaged flag-base section was accepted";
    } catch (const TGameError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Fault), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("odd.map cannot be used"), std::string::npos) << e.what();
    }
    EXPECT_EQ(m->Tiles[1][1].Image, 42);
    EXPECT_TRUE(m->FlagBases[BlueTeam].Used);
    EXPECT_FALSE(DecodeMap(c.Bytes.data(), c.Bytes.size(), *m));
  }
}

TEST(MapFile, OnlyPlainFileNamesAreAccepted) {
  const struct {
    const char* Name;
    bool Plain;
  } cases[] = {
      {"default.map", true}, {"MY MAP.MAP", true},   {"\xEC\x9A\xE8.map", true},  // Czech letters
      {"", false},           {".", false},           {"..", false},
      {"../x", false},       {"/etc/passwd", false}, {"a/b", false},
      {"a\\b", false},       {"C:evil.map", false},  {"a..b", false},
      {"tab\there", false},  {"bell\a", false},      {"del\x7F", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.Name), c.Plain) << '"' << c.Name << '"';
  EXPECT_FALSE(IsPlainFileName(std::string_view("nul\0byte", 8)));
}

TEST(MapFile, FindMapFileMatchesWithoutRegardToCase) {
  test::TempData data;
  test::WriteBytes(data.Paths.MapsDir() + "/Arena.map", {1});
  test::WriteBytes(data.Paths.DataDir + "/outside.map", {1});
  fs::create_directories(data.Paths.MapsDir() + "/folder.map");

  const auto found = FindMapFile(data.Paths, "ARENA.MAP");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, data.Paths.MapsDir() + "/Arena.map");
  EXPECT_TRUE(FindMapFile(data.Paths, "arena.map").has_value());
  EXPECT_FALSE(FindMapFile(data.Paths, "arena").has_value());
  EXPECT_FALSE(FindMapFile(data.Paths, "FOLDER.MAP").has_value());
  EXPECT_FALSE(FindMapFile(data.Paths, "../outside.map").has_value());
  EXPECT_FALSE(FindMapFile(data.Paths, "").has_value());
}

// A save that cannot finish leaves the file that was there before exactly as it was.
TEST(MapFile, FailedSaveKeepsTheOldFile) {
  test::TempData data;
  const auto first = BusyMap();
  auto second = std::make_unique<TMap>();
  SetWall(*second, 1, 1, true);

  // A folder standing where the file should go.
  const std::string folder = data.Paths.MapsDir() + "/taken.map";
  fs::create_directories(folder + "/inside");
  EXPECT_THROW(SaveMapFile(folder, *second), TGameError);
  EXPECT_TRUE(fs::is_directory(folder + "/inside"));
  EXPECT_FALSE(fs::exists(folder + ".saving"));

  // A maps folder that does not exist.
  EXPECT_THROW(SaveMapFile(data.Root + "/nowhere/x.map", *second), TGameError);
  EXPECT_FALSE(fs::exists(data.Root + "/nowhere"));

  // A disk that fills while the temporary file is written (the file size limit stops root as
  // well as anyone else): nothing at all, part of the first buffer, all but the last byte.
  const std::string path = data.Paths.MapsDir() + "/kept.map";
  SaveMapFile(path, *first);
  const std::vector<uint8_t> old = EncodeMap(*first);
  for (const rlim_t room : {rlim_t{0}, rlim_t{100}, rlim_t{MapFileSize - 1}}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    {
      const test::TFileSizeLimit limit(room);
      ASSERT_TRUE(limit.Ok);
      EXPECT_THROW(SaveMapFile(path, *second), TGameError);
    }
    EXPECT_EQ(test::ReadBytes(path), old);
    EXPECT_FALSE(fs::exists(path + ".saving"));
  }
  // With room for the whole file the same save goes through.
  {
    const test::TFileSizeLimit limit(MapFileSize);
    ASSERT_TRUE(limit.Ok);
    SaveMapFile(path, *second);
  }
  EXPECT_EQ(test::ReadBytes(path), EncodeMap(*second));
  EXPECT_FALSE(fs::exists(path + ".saving"));
}

// The disk's writing steps, but the one named fails as a failing disk makes it fail (after doing
// its work, for the close: the file is closed either way).
class TFailingWriter final : public FileWriter {
 public:
  enum class TStep { None, Sync, Close };
  explicit TFailingWriter(TStep failing) : Failing(failing) {}
  bool Sync() override {
    if (Failing == TStep::Sync) return errno = EIO, false;
    return FileWriter::Sync();
  }
  bool Close() override {
    ++Closes;
    const bool closed = FileWriter::Close();
    if (Failing == TStep::Close) return errno = EIO, false;
    return closed;
  }
  const TStep Failing;
  int Closes = 0;
};

// SAVEMAP over an older map of that name failing when the temporary file is made durable or
// closed: the message names the map and the cause, the old map stays byte for byte, the
// temporary file is closed and gone.
TEST(MapFile, ASaveFailingAtSyncOrCloseKeepsTheOldMap) {
  test::TempData data;
  const std::string path = data.Paths.MapsDir() + "/kept.map";
  SaveMapFile(path, *BusyMap());
  const std::vector<uint8_t> old = test::ReadBytes(path);
  auto other = std::make_unique<TMap>();
  SetWall(*other, 1, 1, true);
  for (const auto step : {TFailingWriter::TStep::Sync, TFailingWriter::TStep::Close}) {
    SCOPED_TRACE(step == TFailingWriter::TStep::Sync ? "sync" : "close");
    TFailingWriter writer(step);
    data.Files.MapWriter = &writer;
    const std::optional<std::string> error = data.Files.SaveMap("KEPT.map", *other);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "Cannot save map file " + path + ": " + std::strerror(EIO));
    EXPECT_EQ(writer.Closes, 1);
    EXPECT_EQ(test::ReadBytes(path), old);
    EXPECT_EQ(FindFiles(data.Paths.MapsDir(), ""), std::vector<std::string>{"kept.map"});
  }
  // Through the same steps with none failing the save goes through.
  TFailingWriter writer(TFailingWriter::TStep::None);
  data.Files.MapWriter = &writer;
  EXPECT_EQ(data.Files.SaveMap("KEPT.map", *other), std::nullopt);
  EXPECT_EQ(writer.Closes, 1);
  EXPECT_EQ(test::ReadBytes(path), EncodeMap(*other));
  EXPECT_EQ(FindFiles(data.Paths.MapsDir(), ""), std::vector<std::string>{"kept.map"});
}

TEST(MapFile, DefaultMapFallsBackToTheDiagonalPoints) {
  test::TempData data;
  auto W = test::NewWorld();
  SetWall(W->Map, 3, 3, true);
  LoadDefaultMap(*W, data.Files);
  EXPECT_FALSE(W->Map.Tiles[3][3].Wall);
  for (int i = 1; i <= 64; ++i) {
    const TRespawnPoint& p = W->Map.RespawnPoints[i];
    if (i <= 16) {
      EXPECT_TRUE(p.Used && p.X == i + 10 && p.Y == i + 10) << i;
    } else {
      EXPECT_TRUE(!p.Used && p.X == 0 && p.Y == 0) << i;
    }
  }
}

TEST(MapFile, DefaultMapIsLoadedOrReported) {
  test::TempData data;
  auto W = test::NewWorld();
  const auto busy = BusyMap();
  SaveMapFile(data.Paths.MapsDir() + "/DEFAULT.MAP", *busy);
  LoadDefaultMap(*W, data.Files);
  EXPECT_EQ(EncodeMap(W->Map), EncodeMap(*busy));

  test::WriteBytes(data.Paths.MapsDir() + "/DEFAULT.MAP", {1, 2, 3});
  W->Map.Tiles[9][9].Image = 77;
  EXPECT_THROW(LoadDefaultMap(*W, data.Files), TGameError);
  EXPECT_EQ(W->Map.Tiles[9][9].Image, 77);
}

TEST(MapList, NoMapsLeavesOneEmptyEntry) {
  test::TempData data;
  auto W = test::NewWorld();
  W->Menu.Maps[1] = "stale.map";
  ListMaps(*W, data.Files);
  EXPECT_EQ(W->Menu.MapCount, 1);
  EXPECT_TRUE(W->Menu.Maps[1].empty());

  fs::remove_all(data.Paths.MapsDir());  // no folder at all
  ListMaps(*W, data.Files);
  EXPECT_EQ(W->Menu.MapCount, 1);
  EXPECT_EQ(W->Menu.SelectedMap, 1);
}

TEST(MapList, NamesAreSortedFilteredAndCut) {
  test::TempData data;
  const std::string dir = data.Paths.MapsDir();
  for (const char* n : {"towers.map", "Arena.MAP", "default.map", "notes.txt", "map"})
    test::WriteBytes(dir + "/" + n, {0});
  const std::string longName = std::string(70, 'x') + ".map";
  test::WriteBytes(dir + "/" + longName, {0});
  fs::create_directories(dir + "/folder.map");

  auto W = test::NewWorld();
  ListMaps(*W, data.Files);
  ASSERT_EQ(W->Menu.MapCount, 4);
  EXPECT_EQ(W->Menu.Maps[1].View(), "Arena.MAP");
  EXPECT_EQ(W->Menu.Maps[2].View(), "default.map");
  EXPECT_EQ(W->Menu.Maps[3].View(), "towers.map");
  EXPECT_EQ(W->Menu.Maps[4].View(), std::string(64, 'x'));
  EXPECT_TRUE(W->Menu.Maps[5].empty());
}

TEST(MapList, AtMost256Names) {
  test::TempData data;
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%03d.map", i);
    test::WriteBytes(data.Paths.MapsDir() + "/" + name, {0});
  }
  auto W = test::NewWorld();
  ListMaps(*W, data.Files);
  EXPECT_EQ(W->Menu.MapCount, 256);
  EXPECT_EQ(W->Menu.Maps[1].View(), "m000.map");
  EXPECT_EQ(W->Menu.Maps[256].View(), "m255.map");
}

// An installed game lists the player's maps and the shipped ones together: sorted as one list,
// cut at 256, and a player's map hides a shipped one of the same name whatever its case.
TEST(MapList, PlayerMapsJoinTheShippedOnes) {
  test::TempData data;
  data.Files.Paths.UserMapsDir = data.Root + "/own";
  const std::string own = data.Files.Paths.UserMapsDir;
  fs::create_directories(own);
  for (const char* n : {"arena.map", "default.map", "towers.map", "M\xC4\x9Asto.map"})  // Město
    test::WriteBytes(data.Paths.MapsDir() + "/" + n, {0});
  for (const char* n : {"ARENA.MAP", "bunker.map", "m\xC4\x9bsto.map", "readme.txt"})  // město
    test::WriteBytes(own + "/" + n, {0});

  auto W = test::NewWorld();
  ListMaps(*W, data.Files);
  ASSERT_EQ(W->Menu.MapCount, 5);
  const char* expected[] = {"ARENA.MAP", "bunker.map", "default.map", "m\xEC" "sto.map", "towers.map"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(W->Menu.Maps[i].View(), expected[i - 1]) << i;

  // 200 shipped and 100 of the player's: the first 256 of the joined list.
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%03d.map", i);
    test::WriteBytes((i % 3 == 0 ? own : data.Paths.MapsDir()) + "/" + name, {0});
  }
  ListMaps(*W, data.Files);
  EXPECT_EQ(W->Menu.MapCount, 256);
  EXPECT_EQ(W->Menu.Maps[4].View(), "m000.map");
  EXPECT_EQ(W->Menu.Maps[5].View(), "m001.map");
  EXPECT_EQ(W->Menu.Maps[256].View(), "m252.map");
}

// The player's map of a name is the one MAP reads; SAVEMAP writes into the player's folder,
// made when first needed, and never into the shipped one; a folder that cannot be made fails
// the save.
TEST(MapFile, PlayerMapsShadowAndReceiveSaves) {
  test::TempData data;
  TDiskFiles& files = data.Files;
  files.Paths.UserMapsDir = data.Root + "/share/vorlax/Maps";
  const std::string own = files.Paths.UserMapsDir;
  const auto busy = BusyMap();
  SaveMapFile(data.Paths.MapsDir() + "/Arena.map", *busy);
  const std::vector<uint8_t> shipped = test::ReadBytes(data.Paths.MapsDir() + "/Arena.map");

  EXPECT_EQ(files.ReadMap("ARENA.MAP").Bytes, shipped);  // no folder of the player's yet
  EXPECT_FALSE(fs::exists(own));

  const auto plain = std::make_unique<TMap>();
  ASSERT_FALSE(files.SaveMap("ARENA.map", *plain));
  EXPECT_TRUE(fs::is_regular_file(own + "/ARENA.map"));
  EXPECT_EQ(test::ReadBytes(data.Paths.MapsDir() + "/Arena.map"), shipped);
  EXPECT_EQ(files.ReadMap("arena.map").Bytes, EncodeMap(*plain));
  EXPECT_EQ(*FindMapFile(files.Paths, "arena.MAP"), own + "/ARENA.map");

  // Saved again in another case: the player's file is replaced, not joined by a second one.
  ASSERT_FALSE(files.SaveMap("arena.map", *busy));
  EXPECT_EQ(FindFiles(own, ""), std::vector<std::string>{"ARENA.map"});
  EXPECT_EQ(files.ReadMap("Arena.map").Bytes, shipped);

  // The player's data folder is a file: the save fails with the folder's name, nothing is written.
  files.Paths.UserMapsDir = data.Root + "/blocked/vorlax/Maps";
  test::WriteText(data.Root + "/blocked", "x");
  const std::optional<std::string> error = files.SaveMap("new.map", *plain);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(data.Root + "/blocked/vorlax/Maps"), std::string::npos) << *error;
  EXPECT_FALSE(fs::exists(data.Paths.MapsDir() + "/new.map"));
}

// An installed game reads the shipped options while the player has no file of his own, and
// writes only the player's file, never the shipped one.
TEST(GameFiles, InstalledOptionsAreReadFromTheShippedFileAndWrittenToThePlayers) {
  test::TempData data;
  TDiskFiles& files = data.Files;
  const std::string shipped = data.Paths.DataDir + "/Options.txt";
  const std::string own = data.Root + "/config/Options.txt";
  test::WriteText(shipped, "[Options]\nYourNick=Player\n");
  files.Paths.OptionsFile = own;
  files.Paths.ShippedOptions = shipped;

  EXPECT_EQ(files.ReadOptions().YourNick, "Player");
  // The player's folder cannot be made (its parent is a file): the edit fails, the shipped file stays.
  test::WriteText(data.Root + "/config", "x");
  EXPECT_TRUE(files.EditOptions({{"Options", "YourNick", "Mine"}}));
  EXPECT_EQ(files.ReadOptions().YourNick, "Player");
  fs::remove(data.Root + "/config");
  fs::create_directories(data.Root + "/config");
  EXPECT_FALSE(files.EditOptions({{"Options", "YourNick", "Mine"}}));
  EXPECT_EQ(files.ReadOptions().YourNick, "Mine");
  const std::string before = "[Options]\nYourNick=Player\n";
  EXPECT_EQ(test::ReadBytes(shipped), std::vector<uint8_t>(before.begin(), before.end()));
}

TEST(FindFiles, MissingFolderGivesNothing) {
  EXPECT_TRUE(FindFiles("/nonexistent/vorlax/folder", ".map").empty());
}

}  // namespace
}  // namespace vorlax
