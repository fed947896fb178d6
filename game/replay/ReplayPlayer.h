// Playing a replay back: the header gives the seed and the cursor, the start-up's file outcomes
// and every later one are served from the replay instead of the disk (nothing is read from the
// data folder that the replay holds, and nothing is written), each tick gets the recorded input,
// the headless runner's console commands run at their places, and every digest is compared as
// the replay passes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplayStage.h"
#include "game/replay/ReplayFormat.h"
#include "game/world/GameFiles.h"
#include "platform/Input.h"

namespace vorlax {


// The simulation did something the replay did not record (asked for another file, quit early):
// it has left the recorded course.
struct TReplayDiverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TTickInput {
  bool Readable = true;
  TInputReport Report;
};

// Decoders of the records' payloads; each throws TReplayBad on a damaged payload.
TTickInput DecodeTick(TByteReader& r);
TOptionsText DecodeOptions(TByteReader& r);
TBindingsText DecodeBindings(TByteReader& r);
// The section's name and its keys and values.
std::vector<std::pair<std::string, std::string>> DecodeOptionsSection(TByteReader& r, std::string& section);
TSoundLevelsText DecodeSoundLevels(TByteReader& r);
TBotProfileText DecodeBotProfile(TByteReader& r, int& k);
std::vector<std::string> DecodeMapList(TByteReader& r);
TMapRead DecodeMapRead(TByteReader& r, std::string& name);
std::optional<std::string> DecodeMapSave(TByteReader& r, std::string& name);
std::vector<TReplayListing> DecodeReplayList(TByteReader& r);
// A replay deleted: as a map save (the file's name, the outcome).
inline std::optional<std::string> DecodeReplayDelete(TByteReader& r, std::string& name) { return DecodeMapSave(r, name); }
// At most this many edits in one options edit record.
inline constexpr uint64_t MaxReplayOptionsEdits = 4096;
std::optional<std::string> DecodeOptionsEdit(TByteReader& r, std::vector<TIniEdit>& edits);
TReplayHeader ReadHeader(std::FILE* f);

enum class TReadOutcome { Record, EndOfFile, Cut };
// One record from the file: its kind and payload. A file that ends inside a record is cut short;
// an unknown kind or a length above the limit throws TReplayBad.
TReadOutcome ReadRecord(std::FILE* f, TRecordKind& kind, std::vector<uint8_t>& payload);

// Checks every record from where the file stands, before anything plays, so that a damaged replay
// is refused whole: `check(kind, reader)` reads one record's payload and throws TReplayBad at a
// fault; a record after the end record and bytes a record leaves over are refused here. `at` is
// where the record being read starts. Returns false when the replay stops short of its end record
// (the file ends inside a record or before the end record).
template <class TCheck>
bool CheckRecords(std::FILE* f, std::vector<uint8_t>& payload, long& at, TCheck check) {
  bool ended = false;
  for (TRecordKind kind{};;) {
    at = std::ftell(f);
    const TReadOutcome got = ReadRecord(f, kind, payload);
    if (got == TReadOutcome::EndOfFile) return ended;
    if (got == TReadOutcome::Cut) return false;
    if (ended) throw TReplayBad("records follow the end record");
    TByteReader r(payload.data(), payload.size());
    check(kind, r);
    if (!r.AtEnd()) throw TReplayBad("a record has bytes left over");
    ended = kind == TRecordKind::End;
  }
}

class TReplayPlayer {
 public:
  enum class TState { Playing, Finished, CutShort, Diverged };

  TReplayPlayer();
  ~TReplayPlayer();

  // Opens the replay and checks all of it: the header (signature, format and game version) and
  // the form of every record. The message when it cannot be played.
  std::optional<std::string> Open(const std::string& path);
  // The recorded seed and cursor.
  void Prepare(TPlatformServices& services) const;
  // Puts the replay's files and input in front of the form's own; Detach gives them back.
  void Attach(const TReplayStage& form);
  void Detach();
  // After start-up: compares the start-up digest.
  void Started();
  // Runs the records up to and including the next tick. False once the replay is over: its end
  // reached, cut short, or left the recorded course (State says which). A QUIT in the replay ends
  // it too (Quit is then true).
  bool Step();

  // Where the reader stands between two ticks, and what it carries from one to the next: with
  // the world kept at the same moment, Resume plays on from there exactly as it did then.
  struct TPlace {
    long At = 0;  // the file position of the next record
    uint64_t IdleLeft = 0, Ticks = 0, LastMatched = 0;
    double Elapsed = 0;
  };
  TPlace Place() const;
  // Goes back (or on) to a place taken by Place: playing again, however the playback had ended.
  void Resume(const TPlace& place);
  // The ticks the replay holds.
  uint64_t Length() const { return CutAfterTicks; }

  TState State = TState::Playing;
  bool Quit = false;
  // The first digest that differed: "ticks A to B" (empty while all matched).
  std::string Mismatch;
  // What ended the playback, for the player (where a cut replay ends, what diverged).
  std::string Message;
  uint64_t Ticks = 0;
  double Elapsed = 0;  // seconds of the recording played so far, at its own tick rates
  // Stop at the first digest that differs (--verify) instead of carrying on.
  bool StopOnMismatch = false;
  // Where a replay cut short ends: the ticks it holds.
  uint64_t CutAfterTicks = 0;
  bool IsCut = false;

 private:
  class TFiles;
  class TInput;
  friend class TFiles;

  // The next record's kind and payload; false at the end of the file.
  bool Next(TRecordKind& kind);
  // The next record, which must be a file outcome of this kind.
  TByteReader NextFile(TRecordKind kind, const char* what);
  void Compare(uint64_t recorded, uint64_t at, bool final);
  void Finish();

  std::optional<TReplayStage> Form;
  std::FILE* File = nullptr;
  long RecordsStart = 0;
  TReplayHeader Header;
  std::vector<uint8_t> Payload;
  std::unique_ptr<TFiles> Files;
  std::unique_ptr<TInput> Input;
  uint64_t IdleLeft = 0;
  uint64_t LastMatched = 0;
};

}  // namespace vorlax
