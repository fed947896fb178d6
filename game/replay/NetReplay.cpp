/*
 * Records a net match as its states and the players' actions, and plays it back by running the
 * same ticks again. The writer expects Open, then State, then for each tick Tick followed by
 * Confirmed with the match after it, and at last Finish. It gathers ticks into runs, and PutRun
 * writes the open run before any other record, so that the file keeps the order of play. Both
 * readers, TNetReplaySource for watching and VerifyNetReplay for checking, pass over the whole
 * file with CheckNetReplay before they run a tick, then go back to the first record and play.
 * Digests along the way show where a simulation parts from the recorded one.
 */
#include "game/replay/NetReplay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "game/net/MatchCodec.h"
#include "game/replay/ReplayStage.h"
#include "game/net/NetMatch.h"
#include "game/sim/Camera.h"
#include "game/replay/ReplayPlayer.h"
#include "game/world/StateDigest.h"

namespace vorlax {

namespace {

static_assert(MaxEncodedMatch + 16 <= MaxRecordPayload, "a net state record holds the largest match");
static_assert(SessionSlots <= 8, "a player mask is one byte");

// No run of ticks is longer: a damaged count cannot make the player run for ever.
constexpr uint32_t MaxNetRunTicks = 1u << 16;
// The writer cuts actions down to these bits, and the reader refuses a run that holds others.
constexpr uint16_t ActionBits = (1u << ActionCount) - 1;

// Soldiers count from 1 and bits from 0: mask 5 (binary 101) names soldiers 1 and 3.
bool InMask(uint8_t mask, int soldier) { return (mask >> (soldier - 1)) & 1u; }

// What stands ahead of a run's entries. The entries cannot be read without it: Count says when
// they end and Mask whose actions they may change.
struct TRunHead {
  int32_t First = 0;
  uint8_t Mask = 0;
  uint32_t Count = 0;
};

int32_t TickNumber(TByteReader& r, const char* what) {
  const int64_t v = r.Zigzag();
  if (v < INT32_MIN || v > INT32_MAX)
    throw TReplayBad(std::string(what) + " " + std::to_string(v) + " is out of range");
  return static_cast<int32_t>(v);
}

// The fields come in the order PutRun writes them. PutRun never writes an empty run, so a count of
// 0 means damage.
TRunHead ReadRunHead(TByteReader& r) {
  TRunHead h;
  h.First = TickNumber(r, "a run's first tick");
  h.Mask = r.U8();
  h.Count = static_cast<uint32_t>(r.Count(MaxNetRunTicks, "a run of ticks of"));
  if (h.Count == 0) throw TReplayBad("a run of ticks holds no tick");
  return h;
}

// Calls onTick(actions) for every tick of a run, the actions of the soldiers outside its mask
// empty; throws TReplayBad on a damaged run. A run is entries until its ticks are whole: a count
// of ticks that repeat the actions before them (all empty at the run's start), then, unless the
// run is whole, one tick that changes them: a byte naming the soldiers whose actions change and
// their new actions, soldier by soldier.
template <class F>
void ForEachRunTick(TByteReader& r, const TRunHead& h, F onTick) {
  // Place 0 stays unused, so that a soldier's number is its index.
  std::array<TActionSet, SessionSlots + 1> actions{};
  uint32_t done = 0;
  // A run of 10 ticks in which only soldier 2 changes, at the 4th: repeat 3 gives three empty
  // ticks, change 2 (binary 10) with its bits gives the 4th, and repeat 6 brings `done` to 10.
  while (done < h.Count) {
    const auto repeat = static_cast<uint32_t>(r.Count(h.Count - done, "a run of repeated ticks of"));
    for (uint32_t i = 0; i < repeat; ++i) onTick(actions);
    done += repeat;
    // A run that ends in repeats has no change byte after them; reading one would run into bytes
    // that are not there.
    if (done == h.Count) break;
    const uint8_t change = r.U8();
    if (change == 0) throw TReplayBad("a tick of a run changes nobody's actions");
    if (change & ~h.Mask)
      throw TReplayBad("a tick changes the actions of a soldier outside the run's players");
    for (int n = 1; n <= SessionSlots; ++n) {
      if (!InMask(change, n)) continue;
      const uint64_t bits = r.Varint();
      if (bits > ActionBits) throw TReplayBad("a tick holds unknown actions " + std::to_string(bits));
      // The new bits replace the soldier's whole set and hold until a later entry changes them
      // again.
      actions[static_cast<std::size_t>(n)].Bits = static_cast<uint16_t>(bits);
    }
    onTick(actions);
    ++done;
  }
}

// A net state record: the match tick, the player mask, the match. Decodes the match into `out`.
uint8_t ReadState(TByteReader& r, TMatch& out) {
  const int32_t tick = TickNumber(r, "a net state's match tick");
  const uint8_t mask = r.U8();
  // The match carries no length of its own in the record: it is whatever the payload holds after
  // tick and mask.
  const std::size_t size = r.Left();
  std::string why;
  if (!DecodeMatch(r.Take(size), size, out, why)) throw TReplayBad("a net state's match is damaged: " + why);
  if (out.MatchTick != tick)
    throw TReplayBad("a net state's match tick " + std::to_string(tick) + " is not its match's " +
                     std::to_string(out.MatchTick));
  return mask;
}

// std::unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
// fclose.
struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

}  // namespace

// Soldier n sets bit n - 1, as InMask reads it: players in seats 1 and 3 give 5.
uint8_t SeatMask(const TMatch& match) {
  uint8_t mask = 0;
  for (int n = 1; n <= SoldierCount; ++n)
    if (match.HeldByPlayer[n]) mask = static_cast<uint8_t>(mask | 1u << (n - 1));
  return mask;
}

// ---- writing ----

TNetReplayWriter::TNetReplayWriter() = default;
// Writes nothing: a run still being gathered is lost unless Finish was called before.
TNetReplayWriter::~TNetReplayWriter() = default;

// Last is made only once the file is open, and so also tells Confirmed and Finish whether there is
// a recording at all.
bool TNetReplayWriter::Open(const std::string& path, std::string& error) {
  if (auto failed = Writer.Open(path)) {
    error = *failed;
    return false;
  }
  TReplayHeader h;  // the match brings its own generator: no seed, no cursor
  Writer.Header(h);
  Last = std::make_unique<TMatch>();
  RunBytes.reserve(4096);
  return true;
}

// The open run goes out first, since its ticks came before this state. That also leaves RunCount
// at 0, so the next Tick begins a new run on top of the state.
void TNetReplayWriter::State(const TMatch& match, uint8_t playerMask) {
  PutRun();
  EncodeMatch(match, Encoded);
  Writer.Scratch.clear();
  TByteWriter w(Writer.Scratch);
  w.Zigzag(match.MatchTick);
  w.U8(playerMask);
  w.Bytes(Encoded.data(), Encoded.size());
  Writer.Put(TRecordKind::NetState, Writer.Scratch);
  if (Last) *Last = match;
  LastKnown = true;
}

void TNetReplayWriter::Tick(int32_t matchTick, const std::array<TActionSet, SessionSlots + 1>& actions,
                            uint8_t playerMask) {
  // A run that began at tick 100 and holds 5 ticks goes on only with tick 105. The sum is taken in
  // 64 bits so that it cannot overflow.
  const bool follows = int64_t{matchTick} == int64_t{RunFirst} + RunCount;
  // A run's head has one mask and one first tick, so a change of players or a jump in the tick
  // number needs a new run, as does a full one.
  if (RunCount > 0 && (playerMask != RunMask || !follows || RunCount >= MaxNetRunTicks)) PutRun();
  if (RunCount == 0) {
    RunFirst = matchTick;
    RunMask = playerMask;
    // ForEachRunTick starts each run from empty actions, so the writer must compare with empty
    // ones too; actions held over from the last run are written again.
    Previous.fill(0);
    Repeat = 0;
    RunBytes.clear();
  }
  uint8_t change = 0;
  for (int n = 1; n <= SessionSlots; ++n) {
    const auto bits = static_cast<uint16_t>(actions[static_cast<std::size_t>(n)].Bits & ActionBits);
    if (InMask(playerMask, n) && bits != Previous[static_cast<std::size_t>(n)])
      change = static_cast<uint8_t>(change | 1u << (n - 1));
  }
  if (change == 0) {
    // Quiet ticks are only counted here. The count is written ahead of the next change, or by
    // PutRun when the run ends.
    ++Repeat;
  } else {
    TByteWriter w(RunBytes);
    w.Varint(Repeat);
    Repeat = 0;
    w.U8(change);
    for (int n = 1; n <= SessionSlots; ++n) {
      if (!InMask(change, n)) continue;
      const auto i = static_cast<std::size_t>(n);
      Previous[i] = static_cast<uint16_t>(actions[i].Bits & ActionBits);
      w.Varint(Previous[i]);
    }
  }
  ++RunCount;
  // Counts over all runs and is not reset with them: digests are placed by this number.
  ++TickCount;
  // Last is now one tick behind, and stays so until Confirmed or State brings a newer match.
  LastKnown = false;
}

void TNetReplayWriter::Confirmed(const TMatch& after) {
  if (!Last) return;
  *Last = after;
  LastKnown = true;
  // RunCount is 0 when no tick came since the last record; without that test a second call at the
  // same tick would write the digest twice.
  if (TickCount == 0 || TickCount % NetDigestInterval != 0 || RunCount == 0) return;
  // The digest must stand after the ticks it covers: CheckNetReplay refuses one whose tick number
  // is not the number of ticks read before it.
  PutRun();
  Writer.Scratch.clear();
  TByteWriter w(Writer.Scratch);
  w.Varint(TickCount);
  w.U64(MatchDigest(after));
  Writer.Put(TRecordKind::Digest, Writer.Scratch);
}

// The run gathered so far as one record: first tick, mask, count, entries, and the ticks that
// repeat the last change.
void TNetReplayWriter::PutRun() {
  if (RunCount == 0) return;
  Writer.Scratch.clear();
  TByteWriter w(Writer.Scratch);
  w.Zigzag(RunFirst);
  w.U8(RunMask);
  w.Varint(RunCount);
  w.Bytes(RunBytes.data(), RunBytes.size());
  // When the last tick was a change, no count follows: the reader stops as soon as its ticks are
  // whole.
  if (Repeat > 0) w.Varint(Repeat);
  Writer.Put(TRecordKind::NetTicks, Writer.Scratch);
  RunCount = 0;
}

bool TNetReplayWriter::Finish() {
  // A repeated call writes nothing more and gives the result of the first.
  if (Finished) return Ended && !Writer.Failed;
  Finished = true;
  if (!Last) return false;
  PutRun();
  // Without the match after the last tick there is no digest to end on. The End record is then
  // left out, readers take the file for one cut short, and the result is false.
  const bool ended = Ended = LastKnown;
  if (ended) {
    Writer.Scratch.clear();
    TByteWriter w(Writer.Scratch);
    w.Varint(TickCount);
    w.U64(MatchDigest(*Last));
    WriteSummary(w, Summary);
    Writer.Put(TRecordKind::End, Writer.Scratch);
  }
  // Writer.Finish stands first so that it runs even when no End record was written.
  return Writer.Finish() && ended;
}

// ---- verifying ----

bool IsNetReplay(const std::string& path) {
  TFile f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  try {
    ReadHeader(f.get());
  } catch (const TReplayBad&) {
    return false;
  }
  // Looks only at the kind byte of the first record, straight after the header; whether the rest
  // is whole is for CheckNetReplay to find.
  return std::fgetc(f.get()) == static_cast<int>(TRecordKind::NetState);
}

namespace {

// Checks every record of the file before anything runs: the kinds a net replay holds, each
// payload whole, each match valid, each digest where the ticks so far end. The ticks it holds.
uint64_t CheckNetReplay(std::FILE* f, bool& cut, long& at) {
  std::vector<uint8_t> payload;
  auto scratch = std::make_unique<TMatch>();
  uint64_t ticks = 0;
  bool started = false;
  cut = !CheckRecords(f, payload, at, [&](TRecordKind kind, TByteReader& r) {
    if (!started && kind != TRecordKind::NetState)
      throw TReplayBad("the replay does not start with a net state");
    switch (kind) {
      case TRecordKind::NetState:
        ReadState(r, *scratch);
        started = true;
        break;
      case TRecordKind::NetTicks: {
        const TRunHead h = ReadRunHead(r);
        // Nothing is played here; walking the entries is what makes a damaged run throw.
        ForEachRunTick(r, h, [](const auto&) {});
        ticks += h.Count;
        break;
      }
      case TRecordKind::Digest:
      case TRecordKind::End: {
        const uint64_t after = r.Varint();
        // The digest itself can only be compared by playing, so this pass reads over it and checks
        // just its place: after 700 ticks it must say 700.
        r.U64();
        if (kind == TRecordKind::End) ReadSummary(r);
        if (after != ticks)
          throw TReplayBad("a digest for tick " + std::to_string(after) + " stands after tick " +
                           std::to_string(ticks));
        break;
      }
      default:
        throw TReplayBad("a record of a game played alone stands in the replay of a game played together");
    }
  });
  return ticks;
}

// Runs the replay: each state loaded into a fresh world, each tick as the net game runs it, each
// digest compared. The first tick whose digest differs, or 0 when all matched; `ticks` counts.
int PlayNetReplay(std::FILE* f, uint64_t& ticks, uint64_t& from, uint64_t& to) {
  // Relies on CheckNetReplay having passed the file: `world` is null until the first state, and
  // the branches for ticks and digests use it unasked.
  std::vector<uint8_t> payload;
  auto scratch = std::make_unique<TMatch>();
  std::unique_ptr<TWorld> world;
  TTickEnv env;
  env.Files = nullptr;
  ticks = from = to = 0;
  uint64_t matched = 0;
  for (TRecordKind kind{}; ReadRecord(f, kind, payload) == TReadOutcome::Record;) {
    TByteReader r(payload.data(), payload.size());
    if (kind == TRecordKind::NetState) {
      ReadState(r, *scratch);
      // A new world for each state, so that nothing outside the match carries over from the ticks
      // before.
      world = std::make_unique<TWorld>();
      static_cast<TMatch&>(*world) = *scratch;
    } else if (kind == TRecordKind::NetTicks) {
      const TRunHead h = ReadRunHead(r);
      ForEachRunTick(r, h, [&](const std::array<TActionSet, SessionSlots + 1>& actions) {
        NetMatchTick(*world, env, actions);
        world->Console.Log.clear();  // what the bots say plays no part in the match
        ++ticks;
      });
    } else {
      const uint64_t at = r.Varint();
      const uint64_t recorded = r.U64();
      if (MatchDigest(*world) != recorded) {
        // If the digest at tick 700 matched and the one at 1400 does not, the fault lies from 701
        // to 1400.
        from = matched + 1;
        to = at;
        return 4;
      }
      matched = at;
      if (kind == TRecordKind::End) return 0;
    }
  }
  return 0;
}

}  // namespace

// ---- watching ----

TNetReplaySource::TNetReplaySource(const TReplayStage& form) : Form(form), Scratch(std::make_unique<TMatch>()) {}

TNetReplaySource::~TNetReplaySource() {
  if (File) std::fclose(File);
}

// Gives the reason on failure and nothing on success. The stage's world is not touched until the
// whole file has been checked. A replay cut short still opens and plays as far as it goes, with
// Message saying so, where VerifyNetReplay turns it down.
std::optional<std::string> TNetReplaySource::Open(const std::string& path) {
  File = std::fopen(path.c_str(), "rb");
  if (!File) return "cannot read replay " + path + ": " + std::strerror(errno);
  long recordsStart = 0, at = 0;
  bool cut = false;
  try {
    ReadHeader(File);
    recordsStart = std::ftell(File);
    TotalTicks = CheckNetReplay(File, cut, at);
  } catch (const TReplayBad& e) {
    std::string text = "bad replay " + path + ": " + e.what();
    // While recordsStart is 0 the header itself was bad, and there is no record to point to.
    if (recordsStart > 0) text += " (the record at byte " + std::to_string(at) + ")";
    return text;
  }
  std::fseek(File, recordsStart, SEEK_SET);
  // The first record is the state the game started from.
  TRecordKind kind{};
  if (ReadRecord(File, kind, Payload) != TReadOutcome::Record || kind != TRecordKind::NetState)
    return "bad replay " + path + ": it does not start with a net state";
  TByteReader r(Payload.data(), Payload.size());
  ReadState(r, *Scratch);
  TWorld& W = Form.W;
  static_cast<TMatch&>(W) = *Scratch;
  W.Menu.Active = false;
  W.Console.Open = false;
  W.Editor.Active = false;
  // A game played together runs at 35 ticks a second, with no bullet time.
  Form.PowerTimer.SetFps(35);
  W.InNetGame = true;
  if (cut) Message = "the replay is cut short after tick " + std::to_string(TotalTicks);
  return std::nullopt;
}

void TNetReplaySource::Stop(const std::string& why) {
  Ended = true;
  Message = why;
}

// Unpacks a whole run into Run, so that Step can take it tick by tick and ResumePlace can start in
// its middle. Leaves the file past the run and RunDone at 0.
void TNetReplaySource::LoadRun(long at) {
  std::fseek(File, at, SEEK_SET);
  TRecordKind kind{};
  if (ReadRecord(File, kind, Payload) != TReadOutcome::Record || kind != TRecordKind::NetTicks)
    throw TReplayBad("a run of ticks is not where it was");
  TByteReader r(Payload.data(), Payload.size());
  const TRunHead h = ReadRunHead(r);
  Run.clear();
  ForEachRunTick(r, h, [&](const std::array<TActionSet, SessionSlots + 1>& actions) { Run.push_back(actions); });
  RunAt = at;
  RunDone = 0;
}

// Plays one tick and returns true, reading whatever states, runs and digests stand before it.
// False means that nothing was played: the replay has ended, was cut short or turned out damaged.
bool TNetReplaySource::Step() {
  if (Ended) return false;
  TWorld& W = Form.W;
  try {
    for (;;) {
      if (RunAt >= 0 && RunDone < Run.size()) {
        TTickEnv env;
        env.Sound = Form.Env.Sound;
        NetMatchTick(W, env, Run[RunDone++]);
        ++Ticks;
        CameraStep(W);
        Form.Motion.AfterTick(W, &Form.SpawnMarks);
        return true;
      }
      RunAt = -1;
      // Taken before the record is read, as LoadRun and a later ResumePlace must go back to its
      // start.
      const long at = std::ftell(File);
      TRecordKind kind{};
      const TReadOutcome got = ReadRecord(File, kind, Payload);
      if (got != TReadOutcome::Record) {
        Stop("the replay is cut short after tick " + std::to_string(Ticks) + ": it has no end record");
        return false;
      }
      TByteReader r(Payload.data(), Payload.size());
      if (kind == TRecordKind::NetState) {
        ReadState(r, *Scratch);
        static_cast<TMatch&>(W) = *Scratch;
        // The match may jump here, so places from before it must not be used to draw movement into
        // the new state.
        Form.Motion.Forget();
      } else if (kind == TRecordKind::NetTicks) {
        LoadRun(at);  // the file then stands past the run
      } else {
        const uint64_t tick = r.Varint();
        const uint64_t recorded = r.U64();
        // Only the first difference is noted, since later digests would mostly differ because of
        // it; the replay plays on.
        if (MatchDigest(W) != recorded && Differs.empty())
          Differs = "between tick " + std::to_string(LastMatched + 1) + " and tick " + std::to_string(tick);
        LastMatched = tick;
        if (kind == TRecordKind::End) {
          Ended = true;
          return false;
        }
      }
    }
  } catch (const TReplayBad& e) {
    Stop(std::string("the replay changed while playing: ") + e.what());
  }
  return false;
}

// Keeps the reading position alone, not the world: whoever resumes at `i` must also put back the
// world of that moment.
void TNetReplaySource::KeepPlace(std::size_t i) {
  if (Places.size() <= i) Places.resize(i + 1);
  Places[i] = {std::ftell(File), RunAt, RunDone, Ticks, LastMatched};
}

void TNetReplaySource::ResumePlace(std::size_t i) {
  if (i >= Places.size()) return;
  const TPlace& p = Places[i];
  Ended = false;
  Message.clear();
  try {
    if (p.RunAt >= 0) {
      // LoadRun sets RunDone to 0 and moves the file, so the kept RunDone and the seek to Next
      // must come after it. With 3 ticks done, the next Step plays Run[3], the fourth.
      LoadRun(p.RunAt);
      RunDone = p.RunDone;
    } else {
      RunAt = -1;
      Run.clear();
    }
  } catch (const TReplayBad& e) {
    Stop(std::string("the replay changed while playing: ") + e.what());
    return;
  }
  std::fseek(File, p.Next, SEEK_SET);
  Ticks = p.Ticks;
  LastMatched = p.LastMatched;
}

std::size_t TNetReplaySource::PlaceBytes() const {
  return Places.capacity() * sizeof(TPlace) + Run.capacity() * sizeof(Run[0]) + Payload.capacity();
}

// Returns 0 when all digests match, 2 when the file cannot be read, is damaged or is cut short,
// and 4 when the simulation differs or the file changed between the two passes.
int VerifyNetReplay(const std::string& path, std::ostream& err) {
  TFile f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    err << "cannot read replay " << path << ": " << std::strerror(errno) << '\n';
    return 2;
  }
  long recordsStart = 0, at = 0;
  bool cut = false;
  uint64_t held = 0;
  try {
    ReadHeader(f.get());
    recordsStart = std::ftell(f.get());
    held = CheckNetReplay(f.get(), cut, at);
  } catch (const TReplayBad& e) {
    err << "bad replay " << path << ": " << e.what();
    if (recordsStart > 0) err << " (the record at byte " << at << ")";
    err << '\n';
    return 2;
  }
  if (cut) {
    err << "replay " << path << " is cut short after tick " << held
        << ": it has no final digest to compare\n";
    return 2;
  }
  // The check has read to the end of the file, so playing has to go back to the first record.
  std::fseek(f.get(), recordsStart, SEEK_SET);
  uint64_t ticks = 0, from = 0, to = 0;
  try {
    if (PlayNetReplay(f.get(), ticks, from, to) != 0) {
      err << "replay: the simulation differs between tick " << from << " and tick " << to << '\n';
      return 4;
    }
  } catch (const TReplayBad& e) {
    err << "replay: the replay changed while playing: " << e.what() << '\n';
    return 4;
  }
  err << "replay: all digests match (" << ticks << " ticks)\n";
  return 0;
}

}  // namespace vorlax
