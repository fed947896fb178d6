// The map file: the TMap record written out byte for byte, 344,640 bytes, little-endian, with no
// header: 128 x 96 tile records of 28 bytes (column by column), then 64 respawn records of 9 bytes.
// A map with flag bases has a section of 23 bytes after that record: the four bytes "VXFB", a
// version byte (1), then the red and the blue base as respawn records are written (Used, column,
// row). A reader of the plain record takes its first 344,640 bytes and ignores the section, and a
// file of today's size is a map without bases. A map without bases is written without the section,
// byte for byte as before.
// Only plain file names inside the maps folder are accepted; names match without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/GameFiles.h"
#include "game/world/Paths.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class FileWriter;

inline constexpr std::size_t TileRecordSize = 28;
inline constexpr std::size_t RespawnRecordSize = 9;
inline constexpr std::size_t MapFileSize = 344640;
inline constexpr std::size_t FlagBaseSectionSize = 23;
// The size of a map file that holds flag bases: the plain record and the section.
inline constexpr std::size_t MapWithBasesSize = MapFileSize + FlagBaseSectionSize;

// The map's bytes: MapFileSize of them, or MapWithBasesSize when it has a flag base.
std::vector<uint8_t> EncodeMap(const TMap& map);
// Whether the bytes after a map's first record begin a flag-base section (its four letters);
// such a section must then be whole and valid.
bool HasFlagBaseSection(const uint8_t* rest, std::size_t size);
// Why the flag-base section at `rest` cannot be read (cut short, another version), or nothing when
// it can.
std::optional<std::string> FlagBaseSectionFault(const uint8_t* rest, std::size_t size);
// Decodes the first MapFileSize bytes, and the flag bases when a valid section follows them (a map
// without one has no bases); false (and `map` untouched) when fewer bytes are given or a section
// that begins is not valid.
bool DecodeMap(const uint8_t* data, std::size_t size, TMap& map);

// A plain file name: not empty, no path separator, no "..", no drive, not absolute, no control
// character.
bool IsPlainFileName(std::string_view name);
// Two Windows-1250 names equal without regard to case.
bool SameNameNoCase(std::string_view a, std::string_view b);
// The path of the file in `dir` whose name equals `name` (Windows-1250) without regard to case,
// if the name is plain and such a file exists.
std::optional<std::string> FindFileNoCase(const std::string& dir, std::string_view name);
// The map file of that name: the player's own when there is one, else the shipped one.
std::optional<std::string> FindMapFile(const TGamePaths& paths, std::string_view name);
// The names (as on disk) of the map files the menu lists: the player's own and the shipped ones
// that none of them shadows (same name, whatever the case), sorted, at most MapNameCount.
std::vector<std::string> ListMapFiles(const TGamePaths& paths);

// Reads the first record of a map file on disk, with its flag-base section when it has one: Found
// with MapFileSize or MapWithBasesSize bytes, or Failed with the message when it cannot be read, is
// shorter than one record, or has a damaged flag-base section. Other bytes after the record are
// not used.
TMapRead ReadMapBytes(const std::string& path);
// Reads a whole map file into `map`; throws TGameError (map untouched) when it cannot be read or
// is shorter than one record.
void LoadMapFile(const std::string& path, TMap& map);
// Puts a read map into `map`: Found decodes it and gives true, Failed throws TGameError with its
// message (map untouched), Missing gives false.
bool TakeMapRead(const TMapRead& read, TMap& map);
// Writes the map through a temporary file renamed over the target, by the writer's steps (the
// disk's own when none is given); throws TGameError on failure, the old file then as it was and
// no temporary file left.
void SaveMapFile(const std::string& path, const TMap& map, FileWriter& writer);
void SaveMapFile(const std::string& path, const TMap& map);

// Start-up: Data/Maps/default.map into W.Map, or the diagonal respawn points when it does not
// exist. Throws TGameError when it exists but cannot be read whole.
void LoadDefaultMap(TWorld& W, TGameFiles& files);

// Start-up: the sorted list of map files into Menu.Maps (at most 256; Maps[1] is empty when there
// is none) and MapCount.
void ListMaps(TWorld& W, TGameFiles& files);

}  // namespace vorlax
