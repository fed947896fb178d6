/*
 * Records a running game as a stream: a header, then one framed record for each file outcome, tick
 * of input, console command and state digest, and last an end record. Wrappers stand in for the
 * form's files and input device, call through to them, encode what came back into the writer's
 * Scratch and pass it to Put. Put gathers records in Buffer, and Flush hands that to the disk.
 * Open must come first, since it fixes the seed and cursor; Attach comes before Started, the ticks
 * and the commands, and Finish closes the file.
 */
#include "game/replay/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

#include "game/replay/ReplayStage.h"
#include "game/world/StateDigest.h"

namespace vorlax {

// ---- encoding ----

namespace {

// Writes how many entries are set, then their indexes in ascending order: with first at 1 and
// entries 3 and 7 set, it writes 2, 3, 7. Entries below first are neither counted nor written.
template <std::size_t N>
void PutSet(TByteWriter& w, const std::array<bool, N>& set, std::size_t first) {
  uint64_t n = 0;
  for (std::size_t i = first; i < N; ++i) n += set[i];
  w.Varint(n);
  for (std::size_t i = first; i < N; ++i)
    if (set[i]) w.Varint(i);
}

}  // namespace

// An idle tick is stored only as part of a run count, so this has to test everything EncodeTick
// would write; an input missed here would vanish from the replay. An unreadable device is not
// idle, because its flag must be kept.
bool IsIdle(bool readable, const TInputReport& r) {
  if (!readable || r.DeltaX != 0 || r.DeltaY != 0 || r.Wheel != 0) return false;
  for (std::size_t i = 1; i < r.Down.size(); ++i)
    if (r.Down[i] || r.Up[i]) return false;
  for (std::size_t i = 0; i < r.Pressed.size(); ++i)
    if (r.Pressed[i] || r.Released[i]) return false;
  for (std::size_t i = 0; i < r.PadDown.size(); ++i)
    if (r.PadDown[i] || r.PadUp[i]) return false;
  for (const bool moved : r.AxisMoved)
    if (moved) return false;
  return r.Typed.Empty();
}

// Flags (bit 0: the devices could not be read), the keys that went down, those that went up, the
// buttons pressed, those released, the movement, the wheel steps; the pad buttons that went down,
// those that went up, and the axes that moved with their positions; last the text typed.
void EncodeTick(std::vector<uint8_t>& out, bool readable, const TInputReport& r) {
  TByteWriter w(out);
  w.U8(readable ? 0 : 1);
  if (!readable) return;
  PutSet(w, r.Down, 1);
  PutSet(w, r.Up, 1);
  PutSet(w, r.Pressed, 0);
  PutSet(w, r.Released, 0);
  w.Zigzag(r.DeltaX);
  w.Zigzag(r.DeltaY);
  w.Zigzag(r.Wheel);
  PutSet(w, r.PadDown, 0);
  PutSet(w, r.PadUp, 0);
  PutSet(w, r.AxisMoved, 0);
  // The positions carry no index of their own; they follow the order of the set just written. If
  // axes 0 and 2 moved, the set is 2, 0, 2 and two positions come after it.
  for (std::size_t a = 0; a < r.AxisMoved.size(); ++a)
    if (r.AxisMoved[a]) w.Zigzag(r.Axes[a]);
  w.Text(r.Typed.View());
}

void EncodeOptions(std::vector<uint8_t>& out, const TOptionsText& o) {
  TByteWriter w(out);
  for (const std::string* t : {&o.YourNick, &o.RefreshRate, &o.VSync, &o.BitDepth}) w.FileText(*t);
}

void EncodeOptionsSection(std::vector<uint8_t>& out, std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& keys) {
  TByteWriter w(out);
  w.FileText(std::string(section));
  w.Varint(keys.size());
  for (const auto& [key, value] : keys) w.FileText(key), w.FileText(value);
}

void EncodeBindings(std::vector<uint8_t>& out, const TBindingsText& b) {
  TByteWriter w(out);
  // Each list has its own count, so either may be empty without shifting the other.
  for (const auto* lines : {&b.Keys, &b.Pad}) {
    w.Varint(lines->size());
    for (const auto& [key, value] : *lines) w.FileText(key), w.FileText(value);
  }
}

// Per key a byte (0 absent, 1 present), then the text when present: EffectsVolume, MusicVolume.
void EncodeSoundLevels(std::vector<uint8_t>& out, const TSoundLevelsText& levels) {
  TByteWriter w(out);
  for (const auto* text : {&levels.Effects, &levels.Music}) {
    // The flag keeps a key that is present with an empty text apart from a missing key.
    w.U8(text->has_value() ? 1 : 0);
    if (*text) w.FileText(**text);
  }
}

void EncodeBotProfile(std::vector<uint8_t>& out, int k, const TBotProfileText& p) {
  TByteWriter w(out);
  w.Varint(static_cast<uint64_t>(k));
  w.FileText(p.Name);
  w.FileText(p.Skill);
  // No counts go before these three groups, so a reader must already know how many lines each one
  // has.
  for (const auto* lines : {&p.Dead, &p.Kill, &p.Respawn})
    for (const std::string& line : *lines) w.FileText(line);
}

void EncodeMapList(std::vector<uint8_t>& out, const std::vector<std::string>& names) {
  TByteWriter w(out);
  w.Varint(names.size());
  for (const std::string& n : names) w.FileText(n);
}

// What follows the status byte depends on it: the packed map when found, the error text when
// failed, and nothing for any other status.
void EncodeMapRead(std::vector<uint8_t>& out, std::string_view name, const TMapRead& read) {
  TByteWriter w(out);
  w.FileText(name);
  w.U8(static_cast<uint8_t>(read.Status));
  if (read.Status == TFileStatus::Found) PackMap(w, read.Bytes);
  if (read.Status == TFileStatus::Failed) w.FileText(read.Error);
}

// The outcome borrows the file status values: Found stands for success and Failed is followed by
// the message.
void EncodeMapSave(std::vector<uint8_t>& out, std::string_view name,
                   const std::optional<std::string>& error) {
  TByteWriter w(out);
  w.FileText(name);
  w.U8(error ? static_cast<uint8_t>(TFileStatus::Failed) : static_cast<uint8_t>(TFileStatus::Found));
  if (error) w.FileText(*error);
}

void EncodeReplayList(std::vector<uint8_t>& out, const std::vector<TReplayListing>& list) {
  TByteWriter w(out);
  w.Varint(list.size());
  for (const TReplayListing& e : list) {
    w.FileText(e.File);
    w.FileText(e.Text);
  }
}

void EncodeOptionsEdit(std::vector<uint8_t>& out, const std::vector<TIniEdit>& edits,
                       const std::optional<std::string>& error) {
  TByteWriter w(out);
  w.Varint(edits.size());
  for (const TIniEdit& e : edits) {
    w.FileText(e.Section);
    w.FileText(e.Key);
    w.FileText(e.Value);
  }
  w.U8(error ? static_cast<uint8_t>(TFileStatus::Failed) : static_cast<uint8_t>(TFileStatus::Found));
  if (error) w.FileText(*error);
}

// ---- the writer ----

// A recording dropped without Finish (start-up failed) still keeps every record made so far.
TReplayWriter::~TReplayWriter() {
  // Finish leaves File null, so a finished recording is not closed a second time here.
  if (!File) return;
  Flush();
  std::fclose(File);
}

std::optional<std::string> TReplayWriter::Open(const std::string& path) {
  File = std::fopen(path.c_str(), "wb");
  if (!File) return "cannot write replay " + path + ": " + std::strerror(errno);
  Buffer.reserve(1 << 16);
  Scratch.reserve(1 << 10);
  RunPayload.reserve(16);
  LastFlush = Clock();
  return std::nullopt;
}

void TReplayWriter::Header(const TReplayHeader& h) {
  WriteHeader(Buffer, h);
  // Goes out at once, so the file has its header even when start-up fails soon after.
  Flush();
}

// Frames a payload as kind, length, bytes. It does not look at the pending idle run, so a caller
// has to write that first.
void TReplayWriter::PutRaw(TRecordKind kind, const std::vector<uint8_t>& payload) {
  TByteWriter w(Buffer);
  w.U8(static_cast<uint8_t>(kind));
  w.Varint(payload.size());
  w.Bytes(payload.data(), payload.size());
}

// No timer runs behind this: the clock is only looked at when a record or an idle tick arrives.
void TReplayWriter::FlushIfDue() {
  if (Clock() - LastFlush >= 1.0) Flush();
}

void TReplayWriter::Put(TRecordKind kind, const std::vector<uint8_t>& payload) {
  // The idle ticks came before this record and must be written before it. After 40 idle ticks and
  // a key press, the file gets a run of 40 and then the tick.
  if (IdleRun > 0) {
    RunPayload.clear();
    // The run has a buffer of its own because payload is usually Scratch, already filled by the
    // caller; encoding the run there would overwrite it.
    TByteWriter(RunPayload).Varint(IdleRun);
    PutRaw(TRecordKind::IdleTicks, RunPayload);
    IdleRun = 0;
  }
  PutRaw(kind, payload);
  FlushIfDue();
}

void TReplayWriter::IdleTick() {
  ++IdleRun;
  // A flush here closes the run so far, so a long idle stretch becomes several run records in a
  // row, whose counts add up.
  FlushIfDue();
}

bool TReplayWriter::Flush() {
  LastFlush = Clock();
  if (!File) return false;
  if (IdleRun > 0) {
    // A pending run goes out too: a crash right after must not lose it.
    RunPayload.clear();
    TByteWriter(RunPayload).Varint(IdleRun);
    PutRaw(TRecordKind::IdleTicks, RunPayload);
    IdleRun = 0;
  }
  // Failed is not reset by later writes that succeed, so one short write makes each following
  // Flush, and Finish, report failure.
  if (!Buffer.empty() && std::fwrite(Buffer.data(), 1, Buffer.size(), File) != Buffer.size()) Failed = true;
  Written += Buffer.size();
  Buffer.clear();
  if (std::fflush(File) != 0) Failed = true;
  return !Failed;
}

bool TReplayWriter::Finish() {
  Flush();
  // Closing can still report a write error, so its result counts too.
  if (File && std::fclose(File) != 0) Failed = true;
  File = nullptr;
  return !Failed;
}

// ---- the recording's files and input ----

// The form's own files, each outcome written down as it happens.
class TReplayRecording::TFiles final : public TGameFiles {
 public:
  TFiles(TGameFiles& inner, TReplayWriter& w) : Inner(inner), W(w) {}

  TOptionsText ReadOptions() override {
    // The real read comes first and its result is both recorded and returned, so the replay holds
    // what the game was given. The other methods here follow the same pattern.
    TOptionsText o = Inner.ReadOptions();
    EncodeOptions(Start(), o);
    W.Put(TRecordKind::Options, W.Scratch);
    return o;
  }
  TBindingsText ReadBindings() override {
    TBindingsText b = Inner.ReadBindings();
    EncodeBindings(Start(), b);
    W.Put(TRecordKind::Bindings, W.Scratch);
    return b;
  }
  TSoundLevelsText ReadSoundLevels() override {
    TSoundLevelsText levels = Inner.ReadSoundLevels();
    EncodeSoundLevels(Start(), levels);
    W.Put(TRecordKind::SoundLevels, W.Scratch);
    return levels;
  }
  std::vector<std::pair<std::string, std::string>> ReadOptionsSection(std::string_view section) override {
    std::vector<std::pair<std::string, std::string>> keys = Inner.ReadOptionsSection(section);
    EncodeOptionsSection(Start(), section, keys);
    W.Put(TRecordKind::OptionsSection, W.Scratch);
    return keys;
  }
  TBotProfileText ReadBotProfile(int k) override {
    TBotProfileText p = Inner.ReadBotProfile(k);
    EncodeBotProfile(Start(), k, p);
    W.Put(TRecordKind::BotProfile, W.Scratch);
    return p;
  }
  std::vector<std::string> ListMaps() override {
    std::vector<std::string> names = Inner.ListMaps();
    EncodeMapList(Start(), names);
    W.Put(TRecordKind::MapList, W.Scratch);
    return names;
  }
  TMapRead ReadMap(std::string_view name) override {
    TMapRead read = Inner.ReadMap(name);
    EncodeMapRead(Start(), name, read);
    W.Put(TRecordKind::MapRead, W.Scratch);
    return read;
  }
  std::optional<std::string> SaveMap(std::string_view fileName, const TMap& map) override {
    std::optional<std::string> error = Inner.SaveMap(fileName, map);
    // Only the name and the outcome are recorded; the map's contents are not.
    EncodeMapSave(Start(), fileName, error);
    W.Put(TRecordKind::MapSave, W.Scratch);
    return error;
  }
  std::optional<std::string> EditOptions(const std::vector<TIniEdit>& edits) override {
    std::optional<std::string> error = Inner.EditOptions(edits);
    EncodeOptionsEdit(Start(), edits, error);
    W.Put(TRecordKind::OptionsEdit, W.Scratch);
    return error;
  }
  std::vector<TReplayListing> ListReplays() override {
    std::vector<TReplayListing> list = Inner.ListReplays();
    EncodeReplayList(Start(), list);
    W.Put(TRecordKind::ReplayList, W.Scratch);
    return list;
  }
  // A replay deleted is recorded as a map save is: the name and the outcome.
  std::optional<std::string> DeleteReplay(std::string_view file) override {
    std::optional<std::string> error = Inner.DeleteReplay(file);
    EncodeMapSave(Start(), file, error);
    W.Put(TRecordKind::ReplayDelete, W.Scratch);
    return error;
  }

 private:
  // Scratch holds one payload at a time: what is encoded into it must reach Put before the next
  // Start clears it.
  std::vector<uint8_t>& Start() {
    W.Scratch.clear();
    return W.Scratch;
  }
  TGameFiles& Inner;
  TReplayWriter& W;
};

// The form's own input device; each update's report is written down as the tick takes it.
class TReplayRecording::TInput final : public InputDevice {
 public:
  TInput(InputDevice& live, TReplayRecording& rec) : Live(live), Rec(rec) {}

  bool Update() override {
    const bool readable = Live.Update();
    // When the devices cannot be read, an empty report replaces whatever the last successful
    // update left behind.
    TInputReport r = readable ? Live.LastReport() : TInputReport{};
    r.Down[0] = r.Up[0] = false;  // no key has code 0: the tick never reads it
    // The tick takes the same cleaned report that is encoded below, so live play and playback see
    // equal input.
    SetReport(r);
    // Has to run before this tick is recorded or counted, so that the digest lands between the
    // tick it describes and this one.
    Rec.DigestIfDue();
    if (IsIdle(readable, r)) {
      Rec.Writer.IdleTick();
    } else {
      Rec.Writer.Scratch.clear();
      EncodeTick(Rec.Writer.Scratch, readable, r);
      Rec.Writer.Put(TRecordKind::Tick, Rec.Writer.Scratch);
    }
    ++Rec.Ticks;
    return readable;
  }

 private:
  InputDevice& Live;
  TReplayRecording& Rec;
};

// ---- the recording ----

TReplayRecording::TReplayRecording() = default;
// Defined after TFiles and TInput because destroying the owned wrappers needs their complete
// types.
TReplayRecording::~TReplayRecording() = default;

std::optional<std::string> TReplayRecording::Open(const std::string& path, TPlatformServices& services) {
  if (auto error = Writer.Open(path)) return error;
  // A seed already chosen is kept, otherwise the clock supplies one. It is stored back so that the
  // game starts from the same seed the header carries.
  Header.Seed = services.Seed ? *services.Seed : ClockSeed();
  services.Seed = Header.Seed;
  if (services.DesktopCursor) services.DesktopCursor(Header.CursorX, Header.CursorY);
  const int32_t x = Header.CursorX, y = Header.CursorY;
  // From here on the cursor query answers with the header's position, even if the mouse moves
  // during start-up. The values are captured by copy, so the function does not depend on this
  // object.
  services.DesktopCursor = [x, y](int& cx, int& cy) { cx = x, cy = y; };
  Writer.Header(Header);
  return std::nullopt;
}

void TReplayRecording::Attach(const TReplayStage& form) { Attach(form.W, form.Env, &form.PowerTimer); }

void TReplayRecording::Attach(const TWorld& world, TTickEnv& env, const FrameTimer* timer) {
  World = &world;
  Timer = timer;
  // The wrappers must be built while env still points at the real files and input; redirecting env
  // first would make them wrap themselves. Afterwards env points into this recording, which must
  // outlive its use.
  Files = std::make_unique<TFiles>(*env.Files, Writer);
  Input = std::make_unique<TInput>(*env.Input, *this);
  env.Files = Files.get();
  env.Input = Input.get();
}

// Needs Attach to have set World; without a timer the frame rate enters the digest as 0.
uint64_t TReplayRecording::Digest() const { return StateDigest(*World, Timer ? Timer->Fps() : 0); }

void TReplayRecording::Started() {
  Writer.Scratch.clear();
  TByteWriter(Writer.Scratch).U64(Digest());
  Writer.Put(TRecordKind::Started, Writer.Scratch);
  Writer.Flush();
}

// The digest after every thousandth tick, written before whatever comes next (the next tick, a
// console command or the end), when the state is still the one that tick left.
void TReplayRecording::DigestIfDue() {
  // The same tick count can come here more than once: a command after tick 1000 writes the digest,
  // and the next update finds it already done. Zero is tested apart because it divides evenly too.
  if (Ticks == 0 || Ticks % DigestInterval != 0 || LastDigestAt == Ticks) return;
  LastDigestAt = Ticks;
  Writer.Scratch.clear();
  TByteWriter w(Writer.Scratch);
  w.Varint(Ticks);
  w.U64(Digest());
  Writer.Put(TRecordKind::Digest, Writer.Scratch);
}

void TReplayRecording::Exec(std::string_view text) {
  // The state must not have been touched by the command yet. The command's place in the replay is
  // simply its position among the tick records.
  DigestIfDue();
  Writer.Scratch.clear();
  TByteWriter(Writer.Scratch).Text(text);
  Writer.Put(TRecordKind::Exec, Writer.Scratch);
}

TReplaySummary SummaryOf(const TWorld& W) {
  TReplaySummary s;
  s.Map = W.MapName.Str();
  // Slots count from 1, and People is a part of Soldiers: six active with one held by a player
  // gives 6 and 1.
  for (int i = 1; i <= SoldierCount; ++i) {
    if (!W.Soldiers[i].Active) continue;
    s.Soldiers += 1;
    if (W.HeldByPlayer[i]) s.People += 1;
  }
  return s;
}

bool TReplayRecording::Finish() {
  // A repeated call writes nothing more and gives the writer's result again.
  if (Finished) return !Writer.Failed;
  Finished = true;
  // If Attach was never reached there is no state to digest, so the file closes without an end
  // record and CheckRecords reports it as stopping short.
  if (World) {
    DigestIfDue();
    Writer.Scratch.clear();
    TByteWriter w(Writer.Scratch);
    w.Varint(Ticks);
    // The end digest does not wait for the interval: with 2500 ticks there are digests at 1000 and
    // 2000, and this one covers the rest.
    w.U64(Digest());
    WriteSummary(w, SummaryOf(*World));
    Writer.Put(TRecordKind::End, Writer.Scratch);
  }
  return Writer.Finish();
}

}  // namespace vorlax
