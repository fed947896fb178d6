/*
 * Plays a recording back through the running game by giving it the recorded answers to its file
 * requests and the recorded input of each tick. Open decodes the records once to find damage, then
 * rewinds; Prepare hands over the seed and cursor, Attach the files and input. Start-up consumes
 * its records through TFiles until Started compares the first digest, and from then on Step runs
 * at most one tick per call. Step, Finish and the file requests made inside a tick share one file
 * position and one Payload buffer, so the game must ask for the same things in the same order as
 * when recorded.
 */
#include "game/replay/ReplayPlayer.h"

#include <cerrno>
#include <cstring>

#include "game/replay/ReplayStage.h"
#include "game/world/StateDigest.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"

namespace vorlax {

// ---- decoding ----

namespace {

// Reads a count and then that many indices, setting the flag of each. An index must lie in
// first..N-1, so with `first` 1 an index of 0 is refused. Flags are only set, never cleared: the
// caller passes an array that starts out all false. A repeated index changes nothing.
template <std::size_t N>
void GetSet(TByteReader& r, std::array<bool, N>& set, std::size_t first, const char* what) {
  const uint64_t n = r.Count(N, what);
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t v = r.Varint();
    if (v < first || v >= N)
      throw TReplayBad("a tick record names " + std::string(what) + " " + std::to_string(v) + ", outside " +
                       std::to_string(first) + ".." + std::to_string(N - 1));
    set[v] = true;
  }
}

int32_t GetMotion(TByteReader& r) {
  // Read as 64 bits and checked before the cast, which would otherwise fold a damaged value into a
  // plausible movement.
  const int64_t v = r.Zigzag();
  if (v < INT32_MIN || v > INT32_MAX) throw TReplayBad("a tick record moves the mouse too far");
  return static_cast<int32_t>(v);
}

// For the header only: a short read there is an error, while ReadRecord reports a short record as
// Cut and lets the caller decide.
void ReadExactly(std::FILE* f, uint8_t* p, std::size_t n) {
  if (std::fread(p, 1, n, f) != n) throw TReplayBad("the replay is cut short inside its header");
}

}  // namespace

// Reads the record at the file position into `payload`, replacing what was there. EndOfFile means
// the file stopped exactly between two records, Cut that it stopped inside one; damage throws.
// `kind` and `payload` are to be used only when the outcome is Record, since a Cut may already
// have changed both.
TReadOutcome ReadRecord(std::FILE* f, TRecordKind& kind, std::vector<uint8_t>& payload) {
  const int k = std::fgetc(f);
  if (k == EOF) return TReadOutcome::EndOfFile;
  const bool known = k >= 1 && k <= LastRecordKind;
  if (!known) throw TReplayBad("unknown record kind " + std::to_string(k));
  kind = static_cast<TRecordKind>(k);
  uint64_t length = 0;
  // Seven bits per byte, lowest first, with the top bit set while more follow: the bytes AC 02
  // give 44 + (2 << 7) = 300.
  for (int shift = 0;; shift += 7) {
    const int b = std::fgetc(f);
    if (b == EOF) return TReadOutcome::Cut;
    // Shifts 0, 7, 14, 21 and 28 allow five length bytes; a sixth is refused, so the loop ends
    // even on a file full of continuation bytes.
    if (shift > 28) throw TReplayBad("a record's length is too long");
    length |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // This has to stand before the resize, which would otherwise take its size straight from a
  // damaged file.
  if (length > MaxRecordPayload)
    throw TReplayBad("a record of " + std::to_string(length) + " bytes is too long");
  payload.resize(length);
  if (length > 0 && std::fread(payload.data(), 1, length, f) != length) return TReadOutcome::Cut;
  return TReadOutcome::Record;
}

// Flag 0 is followed by a whole report; flag 1 means the input could not be read that tick, and
// nothing else of the record is decoded. The order of the fields below is the file's order and
// cannot be changed on its own.
TTickInput DecodeTick(TByteReader& r) {
  TTickInput t;
  const uint8_t flags = r.U8();
  if (flags > 1) throw TReplayBad("a tick record has unknown flags " + std::to_string(flags));
  t.Readable = flags == 0;
  if (!t.Readable) return t;
  GetSet(r, t.Report.Down, 1, "key");
  GetSet(r, t.Report.Up, 1, "key");
  GetSet(r, t.Report.Pressed, 0, "mouse button");
  GetSet(r, t.Report.Released, 0, "mouse button");
  t.Report.DeltaX = GetMotion(r);
  t.Report.DeltaY = GetMotion(r);
  t.Report.Wheel = GetMotion(r);
  GetSet(r, t.Report.PadDown, 0, "pad button");
  GetSet(r, t.Report.PadUp, 0, "pad button");
  GetSet(r, t.Report.AxisMoved, 0, "pad axis");
  // Only the axes flagged as moved have a value in the record, in rising order: with axes 0 and 3
  // flagged, two numbers follow, the first for axis 0 and the second for axis 3.
  for (std::size_t a = 0; a < t.Report.AxisMoved.size(); ++a) {
    if (!t.Report.AxisMoved[a]) continue;
    const int64_t v = r.Zigzag();
    if (v < INT16_MIN || v > INT16_MAX) throw TReplayBad("a tick record moves a pad axis too far");
    t.Report.Axes[a] = static_cast<int16_t>(v);
  }
  // The count is limited to what one update can hold before the bytes are taken from the record.
  const std::size_t typed = r.Count(TypedPerUpdate, "a tick's typed text of length");
  t.Report.Typed.Append(std::string_view(reinterpret_cast<const char*>(r.Take(typed)), typed));
  return t;
}

TBindingsText DecodeBindings(TByteReader& r) {
  TBindingsText b;
  for (auto* lines : {&b.Keys, &b.Pad}) {
    // No pair fits in less than a byte, so a count above the bytes left must be damaged. The limit
    // also keeps the resize in proportion to the record.
    lines->resize(r.Count(r.Left(), "a bindings section of"));
    for (auto& [key, value] : *lines) {
      key = r.Text();
      value = r.Text();
    }
  }
  return b;
}

std::vector<std::pair<std::string, std::string>> DecodeOptionsSection(TByteReader& r, std::string& section) {
  section = r.Text();
  std::vector<std::pair<std::string, std::string>> keys(r.Count(r.Left(), "an options section of"));
  for (auto& [key, value] : keys) {
    key = r.Text();
    value = r.Text();
  }
  return keys;
}

TSoundLevelsText DecodeSoundLevels(TByteReader& r) {
  TSoundLevelsText levels;
  for (auto* text : {&levels.Effects, &levels.Music}) {
    // A level that was absent has no text after its presence byte, and its field stays as
    // TSoundLevelsText creates it.
    const uint8_t present = r.U8();
    if (present > 1)
      throw TReplayBad("a sound levels record has unknown presence " + std::to_string(present));
    if (present) *text = r.Text();
  }
  return levels;
}

TOptionsText DecodeOptions(TByteReader& r) {
  TOptionsText o;
  for (std::string* t : {&o.YourNick, &o.RefreshRate, &o.VSync, &o.BitDepth}) *t = r.Text();
  return o;
}

TBotProfileText DecodeBotProfile(TByteReader& r, int& k) {
  // Count limits the number from above and the next line from below, leaving 1..BotProfileCount.
  k = static_cast<int>(r.Count(BotProfileCount, "bot file"));
  if (k < 1) throw TReplayBad("bot file 0 is out of range");
  TBotProfileText p;
  p.Name = r.Text();
  p.Skill = r.Text();
  for (auto* lines : {&p.Dead, &p.Kill, &p.Respawn})
    for (std::string& line : *lines) line = r.Text();
  return p;
}

std::vector<std::string> DecodeMapList(TByteReader& r) {
  std::vector<std::string> names(r.Count(MapNameCount, "a map list of"));
  for (std::string& n : names) n = r.Text();
  return names;
}

TMapRead DecodeMapRead(TByteReader& r, std::string& name) {
  name = r.Text();
  TMapRead read;
  // Found is followed by the packed map and Failed by the message; the remaining status carries
  // nothing more.
  const uint8_t status = r.U8();
  if (status > 2) throw TReplayBad("a map record has unknown status " + std::to_string(status));
  read.Status = static_cast<TFileStatus>(status);
  if (read.Status == TFileStatus::Found) read.Bytes = UnpackMap(r);
  if (read.Status == TFileStatus::Failed) read.Error = r.Text();
  return read;
}

// Gives nothing when the save succeeded and the recorded error text when it failed. Any status
// besides Found and Failed is refused, as a save has no third outcome here.
std::optional<std::string> DecodeMapSave(TByteReader& r, std::string& name) {
  name = r.Text();
  const uint8_t status = r.U8();
  if (status == static_cast<uint8_t>(TFileStatus::Found)) return std::nullopt;
  if (status != static_cast<uint8_t>(TFileStatus::Failed))
    throw TReplayBad("a map save record has unknown status " + std::to_string(status));
  return r.Text();
}

std::vector<TReplayListing> DecodeReplayList(TByteReader& r) {
  std::vector<TReplayListing> list(r.Count(ReplayListCapacity, "a replay list of"));
  for (TReplayListing& e : list) {
    e.File = r.Text();
    e.Text = r.Text();
  }
  return list;
}

// The edits come first and the outcome after them, returned as DecodeMapSave returns it: nothing
// for success, a text for failure.
std::optional<std::string> DecodeOptionsEdit(TByteReader& r, std::vector<TIniEdit>& edits) {
  edits.resize(r.Count(MaxReplayOptionsEdits, "an options edit of"));
  for (TIniEdit& e : edits) {
    e.Section = r.Text();
    e.Key = r.Text();
    e.Value = r.Text();
  }
  const uint8_t status = r.U8();
  if (status == static_cast<uint8_t>(TFileStatus::Found)) return std::nullopt;
  if (status != static_cast<uint8_t>(TFileStatus::Failed))
    throw TReplayBad("an options edit record has unknown status " + std::to_string(status));
  return r.Text();
}

TReplayHeader ReadHeader(std::FILE* f) {
  uint8_t sig[sizeof ReplaySignature] = {};
  const std::size_t got = std::fread(sig, 1, sizeof sig, f);
  // Only the bytes actually read are compared, which separates two cases: a file holding just
  // "VOR" matches so far and is reported below as cut short, while an empty file or one starting
  // with other letters is no replay at all.
  if (got == 0 || std::memcmp(sig, ReplaySignature, got) != 0)
    throw TReplayBad("this is not a Vorlax replay");
  if (got < sizeof sig) throw TReplayBad("the replay is cut short inside its header");
  TReplayHeader h;
  uint8_t b[8];
  ReadExactly(f, b, 2);
  h.FormatVersion = static_cast<uint16_t>(b[0] | (b[1] << 8));
  // Checked before anything else is read, because the layout of what follows holds only for this
  // version.
  if (h.FormatVersion != ReplayFormatVersion)
    throw TReplayBad("the replay has format version " + std::to_string(h.FormatVersion) +
                     "; this game reads version " + std::to_string(ReplayFormatVersion));
  ReadExactly(f, b, 1);
  // One length byte, then the text; the limit of 32 refuses a damaged length before the text is
  // read.
  if (b[0] > 32) throw TReplayBad("the replay's game version is damaged");
  h.GameVersionText.assign(b[0], '\0');
  ReadExactly(f, reinterpret_cast<uint8_t*>(h.GameVersionText.data()), b[0]);
  if (h.GameVersionText != GameVersion)
    throw TReplayBad("the replay was recorded by Vorlax " + h.GameVersionText + ", this is Vorlax " +
                     std::string(GameVersion) + ": the simulation may differ");
  // The fixed tail of the header: 8 bytes of seed and 4 for each cursor coordinate. WriteHeader
  // stores the coordinates as unsigned, and the casts below bring negative ones back.
  uint8_t rest[16];
  ReadExactly(f, rest, sizeof rest);
  TByteReader r(rest, sizeof rest);
  h.Seed = r.U64();
  h.CursorX = static_cast<int32_t>(r.U32());
  h.CursorY = static_cast<int32_t>(r.U32());
  return h;
}

// ---- the replay's files and input ----

class TReplayPlayer::TFiles final : public TGameFiles {
 public:
  // The player owns this object through its Files member, so the reference stays valid for as long
  // as the object exists.
  explicit TFiles(TReplayPlayer& p) : P(p) {}

  TOptionsText ReadOptions() override {
    TByteReader r = P.NextFile(TRecordKind::Options, "the options");
    return DecodeOptions(r);
  }
  TBindingsText ReadBindings() override {
    TByteReader r = P.NextFile(TRecordKind::Bindings, "the bindings");
    return DecodeBindings(r);
  }
  // The levels the recording started with: heard and said as they were, the watcher's own
  // options file is not read for them.
  TSoundLevelsText ReadSoundLevels() override {
    TByteReader r = P.NextFile(TRecordKind::SoundLevels, "the sound levels");
    return DecodeSoundLevels(r);
  }
  std::vector<std::pair<std::string, std::string>> ReadOptionsSection(std::string_view section) override {
    TByteReader r = P.NextFile(TRecordKind::OptionsSection, "an options section");
    std::string recorded;
    std::vector<std::pair<std::string, std::string>> keys = DecodeOptionsSection(r, recorded);
    // The kind alone does not prove the same request was made: the section asked for must match
    // too, or the game would go on with another section's values.
    if (recorded != section)
      throw TReplayDiverged("the game read options section " + std::string(section) + ", the recording " +
                            recorded);
    return keys;
  }
  TBotProfileText ReadBotProfile(int k) override {
    TByteReader r = P.NextFile(TRecordKind::BotProfile, "a bot profile");
    int recorded = 0;
    TBotProfileText p = DecodeBotProfile(r, recorded);
    if (recorded != k)
      throw TReplayDiverged("the game read bot file " + std::to_string(k) + ", the recording bot file " +
                            std::to_string(recorded));
    return p;
  }
  std::vector<std::string> ListMaps() override {
    TByteReader r = P.NextFile(TRecordKind::MapList, "the map list");
    return DecodeMapList(r);
  }
  TMapRead ReadMap(std::string_view name) override {
    TByteReader r = P.NextFile(TRecordKind::MapRead, "a map");
    std::string recorded;
    // The recorded outcome is returned whatever it was, so a map that was missing or unreadable
    // then is so again, whatever the disk holds now.
    TMapRead read = DecodeMapRead(r, recorded);
    Same(name, recorded, "read");
    return read;
  }
  // Nothing is written: the outcome is the one the recording had.
  std::optional<std::string> SaveMap(std::string_view fileName, const TMap&) override {
    // Only the file name is compared with the recording; the map handed in is not looked at.
    TByteReader r = P.NextFile(TRecordKind::MapSave, "a map save");
    std::string recorded;
    std::optional<std::string> error = DecodeMapSave(r, recorded);
    Same(fileName, recorded, "saved");
    return error;
  }
  // Nothing is written either: the options file stays as it is.
  std::optional<std::string> EditOptions(const std::vector<TIniEdit>& edits) override {
    TByteReader r = P.NextFile(TRecordKind::OptionsEdit, "an options edit");
    std::vector<TIniEdit> recorded;
    std::optional<std::string> error = DecodeOptionsEdit(r, recorded);
    // The recording holds texts cut to MaxReplayText, so the game's own must be cut the same way,
    // or a longer value would count as a difference.
    auto cut = [](const std::string& s) { return std::string_view(s).substr(0, MaxReplayText); };
    bool same = recorded.size() == edits.size();
    // The order of the edits counts too. Equal sizes are established first, which keeps
    // recorded[i] in range.
    for (std::size_t i = 0; same && i < edits.size(); ++i)
      same = recorded[i].Section == cut(edits[i].Section) && recorded[i].Key == cut(edits[i].Key) &&
             recorded[i].Value == cut(edits[i].Value);
    if (!same) throw TReplayDiverged("the game changed other options than the recording did");
    return error;
  }
  // The folder as the recording listed it; nothing is deleted.
  std::vector<TReplayListing> ListReplays() override {
    TByteReader r = P.NextFile(TRecordKind::ReplayList, "the replay list");
    return DecodeReplayList(r);
  }
  std::optional<std::string> DeleteReplay(std::string_view file) override {
    TByteReader r = P.NextFile(TRecordKind::ReplayDelete, "a replay deleted");
    std::string recorded;
    std::optional<std::string> error = DecodeReplayDelete(r, recorded);
    if (file != recorded)
      throw TReplayDiverged("the game deleted replay " + std::string(file) + ", the recording " + recorded);
    return error;
  }

 private:
  static void Same(std::string_view asked, const std::string& recorded, const char* verb) {
    if (asked != recorded)
      throw TReplayDiverged("the game " + std::string(verb) + " map " + std::string(asked) +
                            ", the recording " + recorded);
  }
  TReplayPlayer& P;
};

class TReplayPlayer::TInput final : public InputDevice {
 public:
  // Hands the game the report Step put into Next. Next is not cleared here, so a second Update
  // within one tick would give the same report again.
  bool Update() override {
    SetReport(Next.Report);
    return Next.Readable;
  }
  TTickInput Next;
};

// ---- the player ----

TReplayPlayer::TReplayPlayer() = default;

// Call Detach first if the form lives on after an Attach: its Env would otherwise keep pointing at
// the Files and Input destroyed with this player.
TReplayPlayer::~TReplayPlayer() {
  if (File) std::fclose(File);
}

std::optional<std::string> TReplayPlayer::Open(const std::string& path) {
  File = std::fopen(path.c_str(), "rb");
  if (!File) return "cannot read replay " + path + ": " + std::strerror(errno);
  long at = 0;
  try {
    Header = ReadHeader(File);
    RecordsStart = std::ftell(File);
    // Every record is checked before anything plays, so a damaged replay is refused whole.
    uint64_t ticks = 0;
    // Each record goes through the decoder that playing uses and the result is dropped; what
    // matters is whether it throws. A file that is merely cut short still opens, with IsCut set,
    // and can be played up to the cut.
    IsCut = !CheckRecords(File, Payload, at, [&](TRecordKind kind, TByteReader& r) {
      std::string name;
      int k = 0;
      switch (kind) {
        case TRecordKind::Options:
          DecodeOptions(r);
          break;
        case TRecordKind::Bindings:
          DecodeBindings(r);
          break;
        case TRecordKind::SoundLevels:
          DecodeSoundLevels(r);
          break;
        case TRecordKind::OptionsSection:
          DecodeOptionsSection(r, name);
          break;
        case TRecordKind::BotProfile:
          DecodeBotProfile(r, k);
          break;
        case TRecordKind::MapList:
          DecodeMapList(r);
          break;
        case TRecordKind::MapRead:
          DecodeMapRead(r, name);
          break;
        case TRecordKind::MapSave:
          DecodeMapSave(r, name);
          break;
        case TRecordKind::OptionsEdit: {
          std::vector<TIniEdit> edits;
          DecodeOptionsEdit(r, edits);
          break;
        }
        case TRecordKind::Started:
          r.U64();
          break;
        case TRecordKind::Tick:
          DecodeTick(r), ++ticks;
          break;
        case TRecordKind::IdleTicks:
          // Two Tick records and an idle run of 100 make 102 ticks, the length kept in
          // CutAfterTicks.
          ticks += r.Count(UINT32_MAX, "a run of idle ticks of");
          break;
        case TRecordKind::Exec:
          r.Text();
          break;
        case TRecordKind::Digest:
          // Only the shape of a digest record can be checked here; its value means nothing until
          // the ticks before it have been played.
          r.Varint();
          r.U64();
          break;
        case TRecordKind::End:
          r.Varint();
          r.U64();
          ReadSummary(r);
          break;
        case TRecordKind::ReplayList:
          DecodeReplayList(r);
          break;
        case TRecordKind::ReplayDelete:
          DecodeReplayDelete(r, name);
          break;
        case TRecordKind::NetState:
        case TRecordKind::NetTicks:
          throw TReplayBad("a record of a game played together stands in the replay of a game played alone");
      }
    });
    CutAfterTicks = ticks;
  } catch (const TReplayBad& e) {
    // While the header is being read there is no record to point at, so the position is left out.
    const std::string where = RecordsStart > 0 ? " (the record at byte " + std::to_string(at) + ")" : "";
    return "bad replay " + path + ": " + e.what() + where;
  }
  // The check has read through the records, so playing must start again from the first one.
  std::fseek(File, RecordsStart, SEEK_SET);
  return std::nullopt;
}

void TReplayPlayer::Prepare(TPlatformServices& services) const {
  services.Seed = Header.Seed;
  const int32_t x = Header.CursorX, y = Header.CursorY;
  // The coordinates are captured by value, so the callback does not depend on this player still
  // existing when it is called.
  services.DesktopCursor = [x, y](int& cx, int& cy) { cx = x, cy = y; };
}

// Keeps its own copy of the form and points the environment's files and input at the recording. It
// has to come before the first file request of start-up, as each one must consume its record.
void TReplayPlayer::Attach(const TReplayStage& form) {
  Form.emplace(form);
  Files = std::make_unique<TFiles>(*this);
  Input = std::make_unique<TInput>();
  form.Env.Files = Files.get();
  form.Env.Input = Input.get();
}

// Puts the form's own files and input back. Does nothing before an Attach, and a second call just
// sets the same pointers again.
void TReplayPlayer::Detach() {
  if (!Form) return;
  Form->Env.Files = &Form->DiskFiles;
  Form->Env.Input = &Form->PowerInput;
}

bool TReplayPlayer::Next(TRecordKind& kind) {
  try {
    // False covers both a file ending between records and one ending inside a record: to the
    // callers either means that no end record was reached.
    return ReadRecord(File, kind, Payload) == TReadOutcome::Record;
  } catch (const TReplayBad& e) {
    // Checked when opened; only a file changed since then gets here.
    throw TReplayDiverged(std::string("the replay changed while playing: ") + e.what());
  }
}

// Takes the next record as the answer to a file request. The reader looks into Payload, so it must
// be used up before another record is read. On any disagreement the exception leaves through the
// game's own code up to whoever was running it.
TByteReader TReplayPlayer::NextFile(TRecordKind kind, const char* what) {
  TRecordKind got{};
  // Records after an idle run belong to its last tick or later. In a run of 3, IdleLeft is 2, 1
  // and 0 while the ticks execute, so only the third may read a file. The test comes first so that
  // a wrong request does not move the file position.
  if (IdleLeft > 0 || !Next(got) || got != kind)
    throw TReplayDiverged("after tick " + std::to_string(Ticks) + " the game read " + what +
                          " where the recording did not");
  return TByteReader(Payload.data(), Payload.size());
}

// Digests the present world and compares it with the recorded value. After a match at tick 2000, a
// difference at 3000 reads "between tick 2001 and tick 3000". Only the first difference is kept,
// since later digests would mostly repeat it; playing goes on unless StopOnMismatch is set.
void TReplayPlayer::Compare(uint64_t recorded, uint64_t at, bool final) {
  const uint64_t now = StateDigest(Form->W, Form->PowerTimer.Fps());
  const uint64_t from = LastMatched;
  LastMatched = at;
  if (now == recorded || !Mismatch.empty()) return;
  Mismatch = at == 0 && !final
                 ? "at start-up"
                 : "between tick " + std::to_string(from + 1) + " and tick " + std::to_string(at);
  if (StopOnMismatch) throw TReplayDiverged("the simulation differs " + Mismatch);
}

void TReplayPlayer::Started() {
  TRecordKind kind{};
  // Start-up's file requests have consumed the records before this one. If another kind stands
  // here, the game read fewer files than the recording did.
  if (!Next(kind) || kind != TRecordKind::Started) {
    State = TState::Diverged;
    Message = "the replay has no end of start-up where the game's start-up ended";
    return;
  }
  TByteReader r(Payload.data(), Payload.size());
  try {
    Compare(r.U64(), 0, false);
  } catch (const TReplayDiverged& e) {
    State = TState::Diverged;
    Message = e.what();
  }
}

// The records after the game quit: the last digests and the end, nothing else.
void TReplayPlayer::Finish() {
  TRecordKind kind{};
  while (Next(kind)) {
    TByteReader r(Payload.data(), Payload.size());
    if (kind != TRecordKind::Digest && kind != TRecordKind::End)
      throw TReplayDiverged("the game quit after tick " + std::to_string(Ticks) +
                            " where the recording went on");
    const uint64_t at = r.Varint();
    // Step counts a tick before running it, so the tick in which the game quit is already included
    // in Ticks.
    if (at != Ticks)
      throw TReplayDiverged("the recording ended after tick " + std::to_string(at) +
                            ", the game after tick " + std::to_string(Ticks));
    Compare(r.U64(), at, kind == TRecordKind::End);
    if (kind == TRecordKind::End) {
      State = TState::Finished;
      return;
    }
  }
  // The records ran out without an End. The ticks all played, but nothing confirms that the
  // recording stopped here.
  State = TState::CutShort;
  Message = "the replay is cut short after tick " + std::to_string(Ticks) + ": it has no end record";
}

// To be taken between two Steps. The idle run's record is already behind the file position, so
// IdleLeft must be kept as well: 40 ticks into a run of 100 it is 60.
TReplayPlayer::TPlace TReplayPlayer::Place() const {
  return {File ? std::ftell(File) : 0, IdleLeft, Ticks, LastMatched, Elapsed};
}

// Moves only the player's own place; the caller must put the world back to the same tick, or the
// next digest will differ. It also revives a replay that had finished, diverged or quit. A
// Mismatch already found stays.
void TReplayPlayer::Resume(const TPlace& place) {
  if (!File) return;
  std::fseek(File, place.At, SEEK_SET);
  IdleLeft = place.IdleLeft;
  Ticks = place.Ticks;
  LastMatched = place.LastMatched;
  Elapsed = place.Elapsed;
  State = TState::Playing;
  Quit = false;
  Message.clear();
}

// Works through records until one tick has run and returns true; false means that playing is over,
// with the reason in State and Message. File records are not handled here: the game takes them
// through TFiles while a tick or command runs.
bool TReplayPlayer::Step() {
  if (State != TState::Playing || !Form) return false;
  auto runTick = [&](const TTickInput& in) {
    Elapsed += 1.0 / Form->PowerTimer.Fps();
    // Both must be set before the game runs: its input update reads Next, and the messages of a
    // divergence inside the tick name Ticks.
    Input->Next = in;
    ++Ticks;
    Form->PowerTimerProcess();
  };
  try {
    for (;;) {
      // A run left over from an earlier call goes first; the next record is due only once it is
      // used up.
      if (IdleLeft > 0) {
        --IdleLeft;
        runTick(TTickInput{});
        return true;
      }
      TRecordKind kind{};
      if (!Next(kind)) {
        State = TState::CutShort;
        Message = "the replay is cut short after tick " + std::to_string(Ticks) + ": it has no end record";
        return false;
      }
      TByteReader r(Payload.data(), Payload.size());
      switch (kind) {
        case TRecordKind::Tick:
          // The input is decoded in full before the tick starts, because file requests during the
          // tick overwrite the Payload that `r` reads from.
          runTick(DecodeTick(r));
          return true;
        case TRecordKind::IdleTicks:
          // No tick runs yet: the loop comes round and plays the first of them, or reads the next
          // record if the run is empty.
          IdleLeft = r.Varint();
          break;
        case TRecordKind::Exec:
          // A command is not a tick, so the loop goes on to the next record afterwards. Files it
          // asks for are answered from the records that follow it.
          Form->RunCommand(r.Text());
          break;
        case TRecordKind::Digest:
        case TRecordKind::End: {
          const uint64_t at = r.Varint();
          // A digest describes the state after exactly `at` ticks; compared at any other tick it
          // would report a false difference.
          if (at != Ticks)
            throw TReplayDiverged("the recording has a digest for tick " + std::to_string(at) +
                                  " after tick " + std::to_string(Ticks));
          Compare(r.U64(), at, kind == TRecordKind::End);
          if (kind == TRecordKind::End) {
            State = TState::Finished;
            return false;
          }
          break;
        }
        // A file record still unread at this point means that the tick or command before it did
        // not make the request the recording made.
        default:
          throw TReplayDiverged("after tick " + std::to_string(Ticks) +
                                " the recording read a file where the game did not");
      }
    }
  } catch (const TQuitRequest&) {
    Quit = true;
    // An exception thrown inside a handler is not caught by the handlers beside it, so Finish
    // needs a try of its own.
    try {
      Finish();
    } catch (const TReplayDiverged& e) {
      State = TState::Diverged;
      Message = e.what();
    }
  } catch (const TReplayDiverged& e) {
    State = TState::Diverged;
    Message = e.what();
  } catch (const TReplayBad& e) {
    // Next turns its own errors into divergences, so what arrives here comes from decoding a
    // payload, in this loop or in a file request.
    State = TState::Diverged;
    Message = std::string("the replay changed while playing: ") + e.what();
  }
  return false;
}

}  // namespace vorlax
