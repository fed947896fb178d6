// Replays of games played together. Every machine of a net game runs the whole match from each
// soldier's confirmed actions, so its replay holds just that: after the usual header, a net state
// record (the whole match as bytes, and which soldiers send actions) wherever the session starts
// or restarts (a join, a leave, a new map, a resynchronisation), and runs of confirmed ticks with
// each player's actions, a digest of the match every 35 ticks and an end record with the last
// one. Verifying loads each state into a fresh world and runs every tick as the net game does
// (NetMatchTick), comparing each digest. docs/replay-format.md describes the records.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "game/replay/ReplayStage.h"
#include "game/net/Rollback.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySeeker.h"
#include "game/world/TypesUnit.h"

namespace vorlax {


// Which soldiers a person plays, as a player mask: bit n-1 for soldier n.
uint8_t SeatMask(const TMatch& match);

class TNetReplayWriter {
 public:
  TNetReplayWriter();
  ~TNetReplayWriter();

  // Creates (or replaces) the file and writes the header; false with the reason when it cannot.
  bool Open(const std::string& path, std::string& error);
  // The session starts or restarts from `match`; `playerMask` (bit n-1 for soldier n) names the
  // soldiers whose actions follow, which must be soldiers the match says a person plays.
  void State(const TMatch& match, uint8_t playerMask);
  // One confirmed tick, in order: the actions (index 1..8) of the soldiers in `playerMask` (the
  // others' are not kept). `matchTick` numbers it, one more than the tick before. Allocates
  // nothing once the writer's buffers have grown.
  void Tick(int32_t matchTick, const std::array<TActionSet, SessionSlots + 1>& actions, uint8_t playerMask);
  // The match the last Tick left, once it is confirmed; call it after every Tick. Every 35th tick
  // its digest is written; the end record takes the digest of the last one.
  void Confirmed(const TMatch& after);
  // The end record (the ticks recorded and the digest of the match they left), then closes the
  // file. False when a write failed, or when the last tick was never Confirmed: the file then
  // ends without an end record, as one cut short does.
  bool Finish();
  // What the end record says of the match (its map, soldiers and players): set before Finish.
  TReplaySummary Summary;

  // Confirmed ticks recorded so far.
  uint64_t Ticks() const { return TickCount; }
  // A write to the file has failed.
  bool Failed() const { return Writer.Failed; }

 private:
  void PutRun();

  TReplayWriter Writer;
  std::unique_ptr<TMatch> Last;  // the match after the last confirmed tick (or the last state)
  bool LastKnown = false;        // Last is the match after all TickCount ticks
  uint64_t TickCount = 0;
  std::vector<uint8_t> Encoded;
  // The run being gathered: its first tick, mask, tick count, the ticks repeating the previous
  // actions since the last change, the actions so far and the bytes written for it.
  int32_t RunFirst = 0;
  uint8_t RunMask = 0;
  uint32_t RunCount = 0;
  uint32_t Repeat = 0;
  std::array<uint16_t, SessionSlots + 1> Previous{};
  std::vector<uint8_t> RunBytes;
  bool Finished = false;
  bool Ended = false;
};

// Whether the file is a replay of a game played together: a whole header whose first record is
// a net state. A damaged header says no (the player of games played alone refuses it).
bool IsNetReplay(const std::string& path);

// A replay of a game played together, watched: each net state is read into the form's world (its
// view, the watcher's, stays), each tick runs as the net game ran it, each digest of the match is
// compared as it passes. Nobody's view was recorded, so the camera and heads-up display are the
// watcher's, on the soldier he follows.
class TNetReplaySource final : public TReplaySource {
 public:
  explicit TNetReplaySource(const TReplayStage& form);
  ~TNetReplaySource() override;
  // Opens the replay and checks all of it (as verifying does), then reads its first state into
  // the world and closes the menu. The message when it cannot be watched.
  std::optional<std::string> Open(const std::string& path);

  bool Step() override;
  uint64_t Played() const override { return Ticks; }
  uint64_t Length() const override { return TotalTicks; }
  bool Over() const override { return Ended; }
  void KeepPlace(std::size_t i) override;
  void ResumePlace(std::size_t i) override;
  std::size_t PlaceBytes() const override;
  bool HasOwnView() const override { return false; }
  std::string EndMessage() const override { return Message; }
  std::string Mismatch() const override { return Differs; }

 private:
  struct TPlace {
    long Next = 0;     // the file position of the next record
    long RunAt = -1;   // where the run being played starts (-1: none)
    uint32_t RunDone = 0;
    uint64_t Ticks = 0, LastMatched = 0;
  };
  // Reads the run whose record starts at `at` into Run.
  void LoadRun(long at);
  void Stop(const std::string& why);

  TReplayStage Form;
  std::FILE* File = nullptr;
  std::vector<uint8_t> Payload;
  std::unique_ptr<TMatch> Scratch;
  std::vector<std::array<TActionSet, SessionSlots + 1>> Run;
  long RunAt = -1;
  uint32_t RunDone = 0;
  uint64_t Ticks = 0, TotalTicks = 0, LastMatched = 0;
  bool Ended = false;
  std::string Message, Differs;
  std::vector<TPlace> Places;
};

// Verifies a replay of a game played together, as `--headless --replay FILE --verify` does,
// writing what it finds on `err`. The exit status: 0 every digest matched, 2 the replay cannot
// be played or is cut short, 4 a digest differs.
int VerifyNetReplay(const std::string& path, std::ostream& err);

}  // namespace vorlax
