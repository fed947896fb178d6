// Recording a replay: the header, every outcome of the game's data files, each tick's input, the
// headless runner's console commands, a digest every 1,000 ticks and one at the end. Records go
// into a buffer that is written out and flushed at least once a second, so a crash loses at most
// the last second; every record is whole, so a replay whose end is missing still plays.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplayStage.h"
#include "game/replay/ReplayFormat.h"
#include "game/world/GameFiles.h"
#include "platform/Input.h"

namespace vorlax {

class FrameTimer;
struct TTickEnv;
struct TWorld;

// The byte stream of a recording, written to a file as it goes.
// The end record's summary of the match `W` is in: its map, its soldiers and those people play.
TReplaySummary SummaryOf(const TWorld& W);

class TReplayWriter {
 public:
  // Seconds of some steady clock; replaced by tests.
  std::function<double()> Clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };

  ~TReplayWriter();
  // Creates (or replaces) the file; the message when it cannot be created.
  std::optional<std::string> Open(const std::string& path);
  void Header(const TReplayHeader& h);
  // Appends one record (after any pending run of idle ticks).
  void Put(TRecordKind kind, const std::vector<uint8_t>& payload);
  // One more tick with nothing in its input update (kept as a count until another record comes).
  void IdleTick();
  // Writes what is buffered and flushes the file. False once a write has failed.
  bool Flush();
  // The pending count, then flush and close the file.
  bool Finish();
  // Bytes of the replay so far, written or still buffered.
  uint64_t Size() const { return Written + Buffer.size(); }

  std::vector<uint8_t> Scratch;  // a payload being built, reused so that a tick allocates nothing
  bool Failed = false;

 private:
  void PutRaw(TRecordKind kind, const std::vector<uint8_t>& payload);
  void FlushIfDue();

  std::FILE* File = nullptr;
  std::vector<uint8_t> Buffer;
  std::vector<uint8_t> RunPayload;
  uint64_t IdleRun = 0;
  uint64_t Written = 0;
  double LastFlush = 0;
};

// Records a session of the main form: attach it before start-up, then tell it about the runner's
// console commands and finish it when the program ends.
class TReplayRecording {
 public:
  TReplayRecording();
  ~TReplayRecording();
  // Opens the file. Fixes the seed (from the clock when none was given) and the desktop cursor
  // in `services`, so that the header can hold them before the form is made.
  std::optional<std::string> Open(const std::string& path, TPlatformServices& services);
  // Puts the recording's files and input in front of the form's own.
  void Attach(const TReplayStage& form);
  // The same for any world and tick environment (the timer's rate goes into the digests).
  void Attach(const TWorld& world, TTickEnv& env, const FrameTimer* timer);
  // Start-up is over (FormCreate succeeded).
  void Started();
  // The headless runner runs a console command between two ticks.
  void Exec(std::string_view text);
  // The last digest; writes and closes the file. False when writing failed at some point.
  bool Finish();

  TReplayWriter Writer;
  uint64_t Ticks = 0;

 private:
  class TFiles;
  class TInput;
  void DigestIfDue();
  uint64_t Digest() const;

  const TWorld* World = nullptr;
  const FrameTimer* Timer = nullptr;
  TReplayHeader Header;
  std::unique_ptr<TFiles> Files;
  std::unique_ptr<TInput> Input;
  uint64_t LastDigestAt = 0;
  bool Finished = false;
};

// Encodes one tick's input report (key 0 and keys above 255 are never read by the tick).
void EncodeTick(std::vector<uint8_t>& out, bool readable, const TInputReport& r);
bool IsIdle(bool readable, const TInputReport& r);

void EncodeOptions(std::vector<uint8_t>& out, const TOptionsText& o);
void EncodeBindings(std::vector<uint8_t>& out, const TBindingsText& b);
void EncodeSoundLevels(std::vector<uint8_t>& out, const TSoundLevelsText& levels);
void EncodeOptionsSection(std::vector<uint8_t>& out, std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& keys);
void EncodeBotProfile(std::vector<uint8_t>& out, int k, const TBotProfileText& p);
void EncodeMapList(std::vector<uint8_t>& out, const std::vector<std::string>& names);
void EncodeMapRead(std::vector<uint8_t>& out, std::string_view name, const TMapRead& read);
void EncodeMapSave(std::vector<uint8_t>& out, std::string_view name, const std::optional<std::string>& error);
void EncodeOptionsEdit(std::vector<uint8_t>& out, const std::vector<TIniEdit>& edits,
                       const std::optional<std::string>& error);

}  // namespace vorlax
