// The replay file: a fixed header, then records. Every number is little-endian; "varint" is an
// unsigned LEB128 number of at most 10 bytes, "zigzag" a signed one folded into a varint. Each
// record is a kind byte, a varint payload length and the payload, so a reader always knows
// where a record ends and a file cut short inside one is told apart from a damaged one.
// docs/replay-format.md describes every record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BuildInfo.h"
#include "platform/ByteStream.h"

namespace vorlax {

inline constexpr char ReplaySignature[8] = {'V', 'O', 'R', 'L', 'A', 'X', 'R', 'P'};
inline constexpr uint16_t ReplayFormatVersion = 15;
// The game's version: a replay of another version may simulate differently.
inline constexpr std::string_view GameVersion = ProjectVersion;
// A digest every this many ticks, so a divergence is pinned to its first thousand ticks.
inline constexpr uint32_t DigestInterval = 1000;
// A replay of a game played together has a digest every second of play (the digest log's rate).
inline constexpr uint32_t NetDigestInterval = 35;
// No record is longer than this (a packed map is far smaller): a damaged length allocates nothing.
inline constexpr uint32_t MaxRecordPayload = 1u << 20;
// A text in a record (a console command, a bot's line, an error message) is at most this long.
// Texts read from the data files are cut to it when recorded: the game uses at most their first
// 128 bytes, and a longer option text means the same cut (no number, not "0", not "16").
inline constexpr uint32_t MaxReplayText = MaxByteText;

enum class TRecordKind : uint8_t {
  Options = 1,      // the four option texts
  BotProfile = 2,   // one bot file: its number, the name and fifteen lines
  MapList = 3,      // the map files' names
  MapRead = 4,      // a map read: the name asked for and the outcome (packed bytes or message)
  MapSave = 5,      // a map saved: the name and the outcome
  Started = 6,      // start-up is over: the digest of the state it built
  OptionsEdit = 7,  // keys of the options file changed: the edits and the outcome
  Bindings = 8,     // the [Keys] and [Pad] lines of the options file
  SoundLevels = 9,  // the two sound level texts of the options file
  Tick = 10,        // one tick's input: keys, mouse, pad
  IdleTicks = 11,   // a run of ticks whose input update reported nothing
  Exec = 12,        // a console command the headless runner ran between two ticks
  Digest = 13,      // the digest after a number of ticks
  End = 14,         // the recording ended: the number of ticks and the last digest
  NetState = 15,    // a game played together (re)starts: the match tick, the player mask, the match
  NetTicks = 16,    // a run of confirmed ticks of a game played together: each player's actions
  OptionsSection = 17,  // one section of the options file: its name, then its keys and values
  ReplayList = 18,      // the replays folder as the Replays page listed it
  ReplayDelete = 19,    // a replay deleted from the Replays page: the file name and the outcome
};
inline constexpr int LastRecordKind = static_cast<int>(TRecordKind::ReplayDelete);

// What the end record says of the match the recording ended in, for the Replays page: the map
// (the file's name, in small letters), the soldiers in it and how many of them people play.
struct TReplaySummary {
  std::string Map;
  uint8_t Soldiers = 0;
  uint8_t People = 0;
};

// A replay that cannot be played: not a replay, another version, a damaged record (what the byte
// reader throws on a record cut short).
using TReplayBad = TBytesBad;

struct TReplayHeader {
  uint16_t FormatVersion = ReplayFormatVersion;
  std::string GameVersionText = std::string(GameVersion);
  uint64_t Seed = 0;
  int32_t CursorX = 0, CursorY = 0;
};

void WriteHeader(std::vector<uint8_t>& out, const TReplayHeader& h);

// The summary at the end of an end record (after its tick count and digest).
void WriteSummary(TByteWriter& w, const TReplaySummary& s);
// Throws TReplayBad on counts above eight soldiers.
TReplaySummary ReadSummary(TByteReader& r);

// A map's bytes (344,640, or 344,663 with its flag bases) as a varint count, then packed as zero
// runs (maps are mostly zeros).
void PackMap(TByteWriter& w, const std::vector<uint8_t>& bytes);
// Unpacks a map of MapFileSize or MapWithBasesSize bytes; throws TReplayBad on anything else.
std::vector<uint8_t> UnpackMap(TByteReader& r);

}  // namespace vorlax
