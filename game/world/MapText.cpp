/*
 * Converts a map to and from a text grid, one character per tile and one line per row. MapFromText
 * splits the text, fills a fresh map tile by tile, then picks wall pictures and indexes pick-ups
 * before handing the result over; anything it cannot place ends in a TGameError. MapToText goes
 * the other way and does not throw for what the grid cannot show: it drops it and adds a note.
 * Wall pictures and spawn timers are not written, so a round trip recomputes the former and resets
 * the latter.
 */
#include "game/world/MapText.h"

#include <memory>

#include "game/world/Errors.h"

namespace vorlax {

namespace {

// Rim patterns (top, right, bottom, left) in the order of the wall pictures 9..24.
constexpr const char* RimPatterns[16] = {"1111", "0000", "1110", "0111", "1011", "1101", "1100", "0110",
                                         "0011", "1001", "1010", "0101", "1000", "0100", "0010", "0001"};

// Counting tiles beyond the grid as wall keeps a border wall from getting a rim along the edge of
// the world.
bool WallOrEdge(const TMap& map, int x, int y) {
  if (x < 1 || x > MapWidth || y < 1 || y > MapHeight) return true;  // the world's edge is solid
  return map.Tiles[x][y].Wall;
}

// Lines and columns count from 1; column 0 means the message concerns the whole line, so no column
// is printed.
[[noreturn]] void Fault(int line, int column, const std::string& what) {
  std::string where = "map text line " + std::to_string(line);
  if (column > 0) where += ", column " + std::to_string(column);
  throw TGameError(where + ": " + what);
}

}  // namespace

// Each flag is true where that side is open. Only the top open gives the key "1000", entry 12 of
// the table, so picture 21; a wall with no wall beside it gives "1111" and picture 9.
int32_t WallImageFor(bool top, bool right, bool bottom, bool left) {
  const char key[4] = {top ? '1' : '0', right ? '1' : '0', bottom ? '1' : '0', left ? '1' : '0'};
  for (int i = 0; i < 16; ++i)
    if (std::string_view(RimPatterns[i], 4) == std::string_view(key, 4)) return 9 + i;
  return 9;  // unreachable: the sixteen patterns cover every case
}

int32_t WallImageAt(const TMap& map, int x, int y) {
  return WallImageFor(!WallOrEdge(map, x, y - 1), !WallOrEdge(map, x + 1, y), !WallOrEdge(map, x, y + 1),
                      !WallOrEdge(map, x - 1, y));
}

void MapFromText(std::string_view text, TMap& map) {
  // Split into lines; a trailing '\r' (Windows line ends) is not part of a line.
  std::vector<std::string_view> lines;
  // Text ending in a line break yields no extra empty line, because nothing is left after the last
  // prefix is removed.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  // Lines starting with ';' are comments only before the grid. Two of them make first 2 and
  // firstLine 3, so messages name lines as an editor numbers them.
  std::size_t first = 0;
  while (first < lines.size() && !lines[first].empty() && lines[first].front() == ';') ++first;
  std::size_t last = lines.size();
  while (last > first && lines[last - 1].empty()) --last;  // blank lines at the very end
  const int firstLine = static_cast<int>(first) + 1;
  if (last - first != static_cast<std::size_t>(MapHeight))
    Fault(firstLine, 0,
          "expected " + std::to_string(MapHeight) + " grid lines, found " + std::to_string(last - first));

  // Parsing into a separate map leaves the caller's map untouched when a later line throws.
  auto built = std::make_unique<TMap>();
  int points = 0;
  for (int y = 1; y <= MapHeight; ++y) {
    const std::string_view row = lines[first + static_cast<std::size_t>(y - 1)];
    const int lineNo = firstLine + y - 1;
    if (row.size() != static_cast<std::size_t>(MapWidth))
      Fault(lineNo, 0,
            "expected " + std::to_string(MapWidth) + " characters, found " + std::to_string(row.size()));
    for (int x = 1; x <= MapWidth; ++x) {
      const char c = row[static_cast<std::size_t>(x - 1)];
      TTile& t = built->Tiles[x][y];
      if (c == '#') {
        // SetWall is used instead of writing Wall alone, since WallsAgree expects WallBits to
        // match every tile.
        SetWall(*built, x, y, true);
      } else if (c == '.') {
      } else if (c == 'R') {
        if (++points > RespawnPointCount)
          Fault(lineNo, x, "more than " + std::to_string(RespawnPointCount) + " respawn points");
        // Entries are numbered in reading order, row by row from the top, whatever order they had
        // in a map the text came from.
        built->RespawnPoints[points] = TRespawnPoint{true, x, y};
      } else if (c >= '1' && c <= '0' + FilledCatalogueRows) {
        t.WeaponSpawn = true;
        t.WeaponNo = static_cast<uint8_t>(c - '0');
      } else if (c == 'H') {
        t.PowerUpSpawn = true;
        t.PowerUpNo = 0;
      } else if (c == 'r' || c == 'b') {
        TFlagBase& base = built->FlagBases[c == 'r' ? RedTeam : BlueTeam];
        if (base.Used) Fault(lineNo, x, std::string("a second flag base '") + c + "'");
        base = TFlagBase{true, x, y};
      } else {
        Fault(lineNo, x, std::string("unknown tile character '") + c + "'");
      }
    }
  }
  // Needs a second pass: a tile's right and lower neighbours are not yet known while its own
  // character is read.
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      if (built->Tiles[x][y].Wall) built->Tiles[x][y].Image = WallImageAt(*built, x, y);
  IndexPickUps(*built);
  map = *built;
}

std::string MapToText(const TMap& map, std::vector<std::string>* notes) {
  auto note = [&](int x, int y, const std::string& what) {
    if (notes) notes->push_back("tile " + std::to_string(x) + "," + std::to_string(y) + ": " + what);
  };
  // Each row takes MapWidth + 1 characters, the last for the line break; tile 3,2 of a 128-wide
  // map is at index 129 + 2 = 131.
  std::string grid(static_cast<std::size_t>(MapHeight) * (MapWidth + 1), '.');
  auto at = [&](int x, int y) -> char& {
    return grid[static_cast<std::size_t>(y - 1) * (MapWidth + 1) + static_cast<std::size_t>(x - 1)];
  };
  for (int y = 1; y <= MapHeight; ++y) at(MapWidth + 1, y) = '\n';

  for (int x = 1; x <= MapWidth; ++x) {
    for (int y = 1; y <= MapHeight; ++y) {
      const TTile& t = map.Tiles[x][y];
      const bool weapon = t.WeaponSpawn && t.WeaponNo >= 1 && t.WeaponNo <= FilledCatalogueRows;
      const bool health = t.PowerUpSpawn && t.PowerUpNo == 0;
      if (t.WeaponSpawn && !weapon) note(x, y, "weapon row " + std::to_string(t.WeaponNo) + " left out");
      if (t.PowerUpSpawn && !health) note(x, y, "power-up kind " + std::to_string(t.PowerUpNo) + " left out");
      // One character holds one thing, so a wall wins over a weapon and a weapon over health.
      if (t.Wall) {
        at(x, y) = '#';
        if (weapon || health) note(x, y, "pick-up inside a wall left out");
      } else if (weapon) {
        at(x, y) = static_cast<char>('0' + t.WeaponNo);
        if (health) note(x, y, "health beside a weapon left out");
      } else if (health) {
        at(x, y) = 'H';
      }
    }
  }
  for (int i = 1; i <= RespawnPointCount; ++i) {
    const TRespawnPoint& p = map.RespawnPoints[i];
    if (!p.Used) continue;
    const std::string entry = "respawn entry " + std::to_string(i);
    // This check must come before at(), which has no bounds check: column MapWidth + 1 would
    // overwrite a line break.
    if (p.X < 1 || p.X > MapWidth || p.Y < 1 || p.Y > MapHeight) {
      if (notes) notes->push_back(entry + " at " + std::to_string(p.X) + "," + std::to_string(p.Y) +
                                  " lies off the grid, left out");
      continue;
    }
    char& c = at(p.X, p.Y);
    if (c == 'R') {
      note(p.X, p.Y, entry + " repeats a point, left out");
    } else if (c != '.') {
      note(p.X, p.Y, entry + " shares its tile with '" + std::string(1, c) + "', left out");
    } else {
      c = 'R';
    }
  }
  for (int team = 1; team <= TeamCount; ++team) {
    const TFlagBase& b = map.FlagBases[team];
    if (!b.Used) continue;
    const std::string entry = team == RedTeam ? "the red flag base" : "the blue flag base";
    if (b.X < 1 || b.X > MapWidth || b.Y < 1 || b.Y > MapHeight) {
      if (notes) notes->push_back(entry + " at " + std::to_string(b.X) + "," + std::to_string(b.Y) +
                                  " lies off the grid, left out");
      continue;
    }
    char& c = at(b.X, b.Y);
    // Bases come last and take only empty tiles, so a respawn point keeps its tile, and a blue
    // base on the red one's tile is left out.
    if (c != '.') {
      note(b.X, b.Y, entry + " shares its tile with '" + std::string(1, c) + "', left out");
    } else {
      c = team == RedTeam ? 'r' : 'b';
    }
  }
  return grid;
}

}  // namespace vorlax
