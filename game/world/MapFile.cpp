// The map file: TMap as one 344,640-byte little-endian record. Every field is written and read
// byte by byte at its fixed offset, so the file never depends on how the compiler lays out TMap.
#include "game/world/MapFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/world/Errors.h"
#include "platform/FileWriter.h"
#include "platform/SystemServices.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

constexpr std::size_t ColumnStride = TileRecordSize * MapHeight;     // 2688 bytes per column
constexpr std::size_t RespawnTableOffset = ColumnStride * MapWidth;  // 344,064
static_assert(RespawnTableOffset + RespawnRecordSize * RespawnPointCount == MapFileSize);
constexpr uint8_t FlagBaseLetters[4] = {'V', 'X', 'F', 'B'};
constexpr uint8_t FlagBaseVersion = 1;
constexpr std::size_t FlagBaseHead = sizeof FlagBaseLetters + 1;  // the letters and the version
static_assert(FlagBaseHead + RespawnRecordSize * TeamCount == FlagBaseSectionSize);

void PutI32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetI32(const uint8_t* p) {
  const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

// Upper case of a Windows-1250 byte: ASCII letters and the code page's accented letters.
unsigned char UpperCp1250(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:
      return static_cast<unsigned char>(c - 0x10);
    case 0xB3:
      return 0xA3;
    case 0xB9:
      return 0xA5;
    case 0xBE:
      return 0xBC;
    case 0xBF:
      return 0xAF;
    default:
      break;
  }
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}


void ClearMap(TMap& map) {
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) {
      map.Tiles[x][y] = TTile{};
      SetWall(map, x, y, false);
    }
  for (auto& point : map.RespawnPoints) point = TRespawnPoint{};
  for (auto& base : map.FlagBases) base = TFlagBase{};
  map.PickUpCells.Clear();
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCp1250(static_cast<unsigned char>(a[i])) != UpperCp1250(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool HasBothFlagBases(const TMap& map) {
  for (const TFlagBase& b : map.FlagBases)
    if (!b.Used || b.X < 1 || b.X > MapWidth || b.Y < 1 || b.Y > MapHeight) return false;
  return true;
}

bool HasFlagBaseSection(const uint8_t* rest, std::size_t size) {
  return rest != nullptr && size >= sizeof FlagBaseLetters &&
         std::memcmp(rest, FlagBaseLetters, sizeof FlagBaseLetters) == 0;
}

std::optional<std::string> FlagBaseSectionFault(const uint8_t* rest, std::size_t size) {
  if (size < FlagBaseSectionSize)
    return "its flag bases are cut short: " + std::to_string(size) + " bytes, the section has " +
           std::to_string(FlagBaseSectionSize);
  if (rest[sizeof FlagBaseLetters] != FlagBaseVersion)
    return "its flag bases are of version " + std::to_string(rest[sizeof FlagBaseLetters]) + ", this game reads " +
           std::to_string(FlagBaseVersion);
  return std::nullopt;
}

std::vector<uint8_t> EncodeMap(const TMap& map) {
  const bool bases = std::any_of(map.FlagBases.begin(), map.FlagBases.end(), [](const TFlagBase& b) { return b.Used; });
  std::vector<uint8_t> out(bases ? MapWithBasesSize : MapFileSize, 0);  // padding bytes stay 0
  for (int x = 1; x <= MapWidth; ++x) {
    for (int y = 1; y <= MapHeight; ++y) {
      const TTile& t = map.Tiles[x][y];
      uint8_t* p = out.data() + static_cast<std::size_t>(x - 1) * ColumnStride +
                   static_cast<std::size_t>(y - 1) * TileRecordSize;
      p[0] = t.Wall ? 1 : 0;
      PutI32(p + 4, t.Image);
      p[8] = t.WeaponSpawn ? 1 : 0;
      p[9] = t.WeaponNo;
      PutI32(p + 12, t.WeaponTime);
      p[16] = t.PowerUpSpawn ? 1 : 0;
      p[17] = t.PowerUpNo;
      PutI32(p + 20, t.PowerUpTime);
      PutI32(p + 24, t.PowerUpFrame);
    }
  }
  for (int i = 1; i <= RespawnPointCount; ++i) {
    const TRespawnPoint& r = map.RespawnPoints[i];
    uint8_t* p = out.data() + RespawnTableOffset + static_cast<std::size_t>(i - 1) * RespawnRecordSize;
    p[0] = r.Used ? 1 : 0;
    PutI32(p + 1, r.X);
    PutI32(p + 5, r.Y);
  }
  if (bases) {
    uint8_t* p = out.data() + MapFileSize;
    std::memcpy(p, FlagBaseLetters, sizeof FlagBaseLetters);
    p[sizeof FlagBaseLetters] = FlagBaseVersion;
    p += FlagBaseHead;
    for (const TFlagBase& b : map.FlagBases) {
      p[0] = b.Used ? 1 : 0;
      PutI32(p + 1, b.X);
      PutI32(p + 5, b.Y);
      p += RespawnRecordSize;
    }
  }
  return out;
}

// Any non-zero flag byte counts as set; padding is ignored. Values out of the game's ranges
// (a wall image of 500, a weapon row of 12, a respawn point off the grid) are kept as they are:
// the rules that use them skip what they cannot use.
bool DecodeMap(const uint8_t* data, std::size_t size, TMap& map) {
  if (data == nullptr || size < MapFileSize) return false;
  const uint8_t* rest = data + MapFileSize;
  const bool bases = HasFlagBaseSection(rest, size - MapFileSize);
  if (bases && FlagBaseSectionFault(rest, size - MapFileSize)) return false;
  for (int x = 1; x <= MapWidth; ++x) {
    for (int y = 1; y <= MapHeight; ++y) {
      TTile& t = map.Tiles[x][y];
      const uint8_t* p = data + static_cast<std::size_t>(x - 1) * ColumnStride +
                         static_cast<std::size_t>(y - 1) * TileRecordSize;
      SetWall(map, x, y, p[0] != 0);
      t.Image = GetI32(p + 4);
      t.WeaponSpawn = p[8] != 0;
      t.WeaponNo = p[9];
      t.WeaponTime = GetI32(p + 12);
      t.PowerUpSpawn = p[16] != 0;
      t.PowerUpNo = p[17];
      t.PowerUpTime = GetI32(p + 20);
      t.PowerUpFrame = GetI32(p + 24);
    }
  }
  for (int i = 1; i <= RespawnPointCount; ++i) {
    TRespawnPoint& r = map.RespawnPoints[i];
    const uint8_t* p = data + RespawnTableOffset + static_cast<std::size_t>(i - 1) * RespawnRecordSize;
    r.Used = p[0] != 0;
    r.X = GetI32(p + 1);
    r.Y = GetI32(p + 5);
  }
  for (int t = 1; t <= TeamCount; ++t) {
    TFlagBase& b = map.FlagBases[t];
    b = TFlagBase{};
    if (!bases) continue;
    const uint8_t* p = rest + FlagBaseHead + static_cast<std::size_t>(t - 1) * RespawnRecordSize;
    b.Used = p[0] != 0;
    b.X = GetI32(p + 1);
    b.Y = GetI32(p + 5);
  }
  IndexPickUps(map);
  return true;
}

void IndexPickUps(TMap& map) {
  map.PickUpCells.Clear();
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      if (map.Tiles[x][y].WeaponSpawn || map.Tiles[x][y].PowerUpSpawn) map.PickUpCells.Add(x, y);
}

bool WallsAgree(const TMap& map) {
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      if (map.Tiles[x][y].Wall != map.WallBits.At(x - 1, y - 1)) return false;
  return true;
}

bool PickUpsIndexed(const TMap& map) {
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y) {
      const TTile& t = map.Tiles[x][y];
      if ((t.WeaponSpawn || t.PowerUpSpawn) && !map.PickUpCells.Has(x, y)) return false;
    }
  return true;
}

// Only a bare name of a file inside the maps folder: never a path that could reach elsewhere.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;              // control characters
    if (c == '/' || c == '\\' || c == ':') return false;  // separators and drive letters
  }
  return true;
}

std::optional<std::string> FindFileNoCase(const std::string& dir, std::string_view name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  for (const std::string& file : FindFiles(dir, "")) {
    // Names on disk are UTF-8; the game's texts are Windows-1250.
    if (SameNameNoCase(file, name) || SameNameNoCase(Utf8ToCp1250(file), name)) return dir + "/" + file;
  }
  return std::nullopt;
}

std::optional<std::string> FindMapFile(const TGamePaths& paths, std::string_view name) {
  if (!paths.UserMapsDir.empty())
    if (std::optional<std::string> own = FindFileNoCase(paths.UserMapsDir, name)) return own;
  return FindFileNoCase(paths.MapsDir(), name);
}

// The player's maps, then each shipped map that none of them shadows, sorted by their bytes as
// a directory listing is.
std::vector<std::string> ListMapFiles(const TGamePaths& paths) {
  std::vector<std::string> names;
  if (!paths.UserMapsDir.empty()) names = FindFiles(paths.UserMapsDir, ".map");
  const std::size_t own = names.size();
  for (std::string& shipped : FindFiles(paths.MapsDir(), ".map")) {
    const std::string text = Utf8ToCp1250(shipped);
    const bool shadowed = std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(own),
                                      [&](const std::string& mine) { return SameNameNoCase(Utf8ToCp1250(mine), text); });
    if (!shadowed) names.push_back(std::move(shipped));
  }
  std::sort(names.begin(), names.end());
  if (names.size() > static_cast<std::size_t>(MapNameCount)) names.resize(MapNameCount);
  return names;
}

// Reads one record's worth of bytes; a short or unreadable file gives its message instead, so
// the map is never touched by half a file. Bytes beyond the first record are not read.
TMapRead ReadMapBytes(const std::string& path) {
  TMapRead read;
  read.Status = TFileStatus::Failed;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    read.Error = "Cannot open map file " + path + ": " + ErrnoText();
    return read;
  }
  std::vector<uint8_t> data(MapWithBasesSize);
  const std::size_t got = std::fread(data.data(), 1, data.size(), f);
  const bool failed = std::ferror(f) != 0;
  const std::string reason = failed ? ErrnoText() : std::string();
  std::fclose(f);
  if (failed) {
    read.Error = "Cannot read map file " + path + ": " + reason;
  } else if (got < MapFileSize) {
    read.Error = "Map file " + path + " is too short: " + std::to_string(got) + " bytes, a map has " +
                 std::to_string(MapFileSize);
  } else if (!HasFlagBaseSection(data.data() + MapFileSize, got - MapFileSize)) {
    // A plain map: whatever follows its record is not ours to read.
    data.resize(MapFileSize);
    read.Status = TFileStatus::Found;
    read.Bytes = std::move(data);
  } else if (const std::optional<std::string> fault = FlagBaseSectionFault(data.data() + MapFileSize, got - MapFileSize)) {
    read.Error = "Map file " + path + " cannot be used: " + *fault;
  } else {
    read.Status = TFileStatus::Found;
    read.Bytes = std::move(data);
  }
  return read;
}

bool TakeMapRead(const TMapRead& read, TMap& map) {
  switch (read.Status) {
    case TFileStatus::Found:
      if ((read.Bytes.size() != MapFileSize && read.Bytes.size() != MapWithBasesSize) ||
          !DecodeMap(read.Bytes.data(), read.Bytes.size(), map))
        throw TGameError("A map has " + std::to_string(MapFileSize) + " bytes, or " +
                         std::to_string(MapWithBasesSize) + " with its flag bases");
      return true;
    case TFileStatus::Failed:
      throw TGameError(read.Error);
    case TFileStatus::Missing:
      break;
  }
  return false;
}

void LoadMapFile(const std::string& path, TMap& map) { TakeMapRead(ReadMapBytes(path), map); }

// Writes the whole record into a temporary file beside the target, makes it durable and closes
// it, and only then renames it over the target: a save failing at any step, or interrupted, leaves
// the old file as it was and takes its temporary file away.
void SaveMapFile(const std::string& path, const TMap& map, FileWriter& writer) {
  namespace fs = std::filesystem;
  const std::vector<uint8_t> data = EncodeMap(map);
  const std::string temp = path + ".saving";
  if (!writer.Create(temp)) throw TGameError("Cannot save map file " + path + ": " + ErrnoText());
  bool ok = writer.Write(data.data(), data.size()) && writer.Sync();
  std::string reason = ok ? std::string() : ErrnoText();
  if (!writer.Close() && ok) {
    ok = false;
    reason = ErrnoText();
  }
  std::error_code ec;
  if (ok) {
    fs::rename(fs::path(temp), fs::path(path), ec);
    if (ec) {
      ok = false;
      reason = ec.message();
    }
  }
  if (!ok) {
    std::error_code ignored;
    fs::remove(fs::path(temp), ignored);
    throw TGameError("Cannot save map file " + path + ": " + reason);
  }
}

void SaveMapFile(const std::string& path, const TMap& map) {
  FileWriter disk;
  SaveMapFile(path, map, disk);
}

void LoadDefaultMap(TWorld& W, TGameFiles& files) {
  if (TakeMapRead(files.ReadMap("default.map"), W.Map)) return;
  // No default map: an empty world with sixteen points on a diagonal.
  ClearMap(W.Map);
  for (int i = 1; i <= 16; ++i) {
    W.Map.RespawnPoints[i].Used = true;
    W.Map.RespawnPoints[i].X = i + 10;
    W.Map.RespawnPoints[i].Y = i + 10;
  }
}

void ListMaps(TWorld& W, TGameFiles& files) {
  const std::vector<std::string> names = files.ListMaps();
  const TLongName chosen = W.Menu.Maps.InRange(W.Menu.SelectedMap) ? W.Menu.Maps[W.Menu.SelectedMap] : TLongName();
  const int count = static_cast<int>(std::min<std::size_t>(names.size(), MapNameCount));
  for (int i = 1; i <= MapNameCount; ++i)
    W.Menu.Maps[i] = i <= count ? Utf8ToCp1250(names[static_cast<std::size_t>(i - 1)]) : std::string();
  // With no map at all the list still has one (empty) entry, which starts nothing.
  W.Menu.MapCount = count > 0 ? count : 1;
  // A list read again (after SAVEMAP) keeps the chosen map when it is still there.
  int selected = 1;
  for (int i = 1; i <= count; ++i)
    if (!chosen.empty() && W.Menu.Maps[i] == chosen.View()) selected = i;
  W.Menu.SelectedMap = selected;
}

}  // namespace vorlax
