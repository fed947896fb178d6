// The rollback session of a game played together. Every machine runs the whole match; the peers
// exchange only each soldier's input per tick. This machine's own input is used in the tick it is
// given; another soldier's input not yet heard is predicted as his last known one, and when the
// real one turns out different the match goes back to the first wrong tick and is simulated
// forward again, within the same call. A machine never runs more than MaxAheadTicks ahead of the
// slowest input it has heard: it waits instead.
//
// The session knows neither the rules nor the controls: it is generic over the state the rules
// step (TState), the part of it that is saved and restored (TShared, a base of TState or TState
// itself), and the input (TInput, with a TInputWire telling how it travels). Everything it keeps
// is allocated when it is made; advancing, rolling back and messaging allocate nothing.
//
// Ticks are numbered from 0 at the session's start. Soldier numbers 1..8 name the input slots.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "game/net/Transport.h"
#include "game/world/Actions.h"

namespace vorlax {

inline constexpr int MaxAheadTicks = 12;
// Ticks past MaxAheadTicks an input may still come for: no honest peer runs further ahead of
// this machine than MaxAheadTicks (it waits for this machine's inputs), so this is only a margin.
inline constexpr int InputSlackTicks = 2;
inline constexpr int SessionSlots = 8;

// How an input is written into a message and read back; Read refuses values no input can hold.
template <class TInput>
struct TInputWire;

template <>
struct TInputWire<TActionSet> {
  static constexpr int Size = 2;
  static void Write(TActionSet a, uint8_t* out) {
    out[0] = static_cast<uint8_t>(a.Bits & 0xFF);
    out[1] = static_cast<uint8_t>(a.Bits >> 8);
  }
  static bool Read(const uint8_t* in, TActionSet& a) {
    const uint16_t bits = static_cast<uint16_t>(in[0] | in[1] << 8);
    if (bits >> ActionCount) return false;
    a.Bits = bits;
    return true;
  }
};

// One link to another peer: which soldiers' inputs this machine sends over it, and which it
// accepts from it (an input for any other soldier is refused and counted as bad).
//
// A late player's ticks are decided rather than waited for: `Decided` names the soldier of the
// link's far side (0: none). On the machine that decides (the host), a tick of that soldier's
// whose input has not come when this machine would otherwise have to wait for it is given his
// last known input, and the link is told so; on the decided machine (the joiner, whose Decided
// is its own soldier), what the link tells of its own soldier's ticks overrules its own input.
// Such a machine never runs more than MaxAheadTicks ahead of what the link has acknowledged of
// its inputs, so an overruled tick can always be simulated again.
struct TSessionLink {
  std::array<bool, SessionSlots + 1> Sends{};
  std::array<bool, SessionSlots + 1> Accepts{};
  int Decided = 0;
};

// The links of a star: peer 0, the host, reaches every joiner (its link k is peer k + 1), each
// joiner only the host (its link 0). The host sends a joiner every soldier's input but the
// joiner's own and accepts only the joiner's own; a joiner sends and the host accepts only the
// joiner's. `slotOf[p]` is peer p's soldier. Writes the links into `out`, returns their count.
inline int StarLinks(int self, const int* slotOf, int peers, TSessionLink* out) {
  if (self == 0) {
    for (int k = 0; k + 1 < peers; ++k) {
      out[k] = TSessionLink{};
      for (int p = 0; p < peers; ++p)
        if (p != k + 1) out[k].Sends[slotOf[p]] = true;
      out[k].Accepts[slotOf[k + 1]] = true;
    }
    return peers - 1;
  }
  out[0] = TSessionLink{};
  out[0].Sends[slotOf[self]] = true;
  for (int p = 0; p < peers; ++p)
    if (p != self) out[0].Accepts[slotOf[p]] = true;
  return 1;
}

// What the session has done, for the player's diagnostics and for measuring.
struct TSessionStats {
  long Rollbacks = 0;        // times the match went back
  int DeepestRollback = 0;   // most ticks simulated again in one rollback
  long Resimulated = 0;      // ticks simulated again in all
  long Waits = 0;            // calls that ran no tick because the match was too far ahead
  long Decided = 0;          // ticks of another machine's soldier this machine decided
  long Overruled = 0;        // ticks of this machine's own soldier another one decided otherwise
  long BadMessages = 0;      // messages or runs refused by the checks
  long TooFarAhead = 0;      // messages with inputs past this machine's window (those not taken)
  long MessagesSent = 0;
  long BytesSent = 0;
};

template <class TState, class TShared, class TInput>
class TRollbackSession {
 public:
  using TInputs = std::array<TInput, SessionSlots + 1>;  // index 1..8; 0 unused

  // What one tick does to the state, and what is done once a tick is final.
  class TRules {
   public:
    virtual ~TRules() = default;
    // Runs tick `tick` on `state` with every soldier's input. `first` is true only the first time
    // this tick is simulated (sounds are played then, never again for the same tick).
    virtual void Step(TState& state, const TInputs& inputs, int32_t tick, bool first) = 0;
    // Tick `tick` is confirmed: every input of it is known and `after` is the shared state it
    // left. Called once per tick, in order.
    virtual void Confirmed(const TShared& after, int32_t tick) = 0;
  };

  static constexpr int Window = 128;             // ticks of input kept per soldier
  static constexpr int MaxRun = 64;              // inputs of one soldier in one message
  static constexpr int DecidedSpan = MaxRun;     // ticks back a decision is told again and again
  static constexpr int StateRing = MaxAheadTicks + 1;
  static constexpr int MaxLinks = SessionSlots;  // a host links to up to seven joiners
  static constexpr int MessageCapacity = 6 + SessionSlots * (6 + MaxRun * TInputWire<TInput>::Size);
  static constexpr uint8_t InputMessage = 1;

  // `slots[n]`: soldier n takes part with an input; `local`: this machine's soldier (one of them);
  // `links`: one per transport peer, in the transport's numbering.
  TRollbackSession(TRules& rules, TTransport& transport, const std::array<bool, SessionSlots + 1>& slots,
                   int local, const TSessionLink* links, int linkCount)
      : Rules(&rules), Net(transport), States(std::make_unique<TShared[]>(StateRing)), Book(std::make_unique<TBook>()) {
    Restart(rules, slots, local, links, linkCount);
  }

  // Starts the session again from tick 0 with other players, links or rules, keeping the buffers
  // it was made with (nothing is allocated).
  void Restart(TRules& rules, const std::array<bool, SessionSlots + 1>& slots, int local, const TSessionLink* links,
               int linkCount) {
    Rules = &rules;
    InGame = slots;
    Local = local;
    LinkCount = std::clamp(linkCount, 0, MaxLinks);
    Links = {};
    for (int i = 0; i < LinkCount; ++i) Links[i] = links[i];
    Acked = {};
    Known = {};
    Received = {};
    Now = Confirmed = 0;
    FirstWrong = INT32_MAX;
    Stats = {};
    for (auto& row : Book->Tick)
      for (int32_t& t : row) t = -1;
    for (auto& row : Book->Decided) row = {};
  }

  // One tick of this machine's frame: takes what arrived, rolls back if a prediction was wrong,
  // runs the next tick with this machine's `local` input unless the match is too far ahead of the
  // slowest input heard, confirms what can be confirmed and sends this machine's news. Returns
  // whether a tick was run.
  bool Advance(TState& state, TInput local) {
    Poll();
    RollBack(state);
    if (Now >= SlowestKnown() + MaxAheadTicks) DecideLate();
    const bool run = Now < SlowestKnown() + MaxAheadTicks && Now < SlowestAck() + MaxAheadTicks;
    if (run) {
      // A tick of this machine's soldier already decided elsewhere keeps that input.
      if (!Heard(Local, Now)) Store(Local, Now, local);
      while (Heard(Local, Known[Local])) ++Known[Local];
      Simulate(state, Now, true);
      ++Now;
    } else {
      ++Stats.Waits;
    }
    ConfirmReady(state);
    SendAll();
    return run;
  }

  // Takes what arrived and acts on it without running a new tick (a machine that waits).
  void Pump(TState& state) {
    Poll();
    RollBack(state);
    ConfirmReady(state);
    SendAll();
  }

  int32_t NextTick() const { return Now; }
  int32_t ConfirmedTicks() const { return Confirmed; }
  // Inputs of soldier n known without a gap: ticks 0..KnownTicks(n)-1.
  int32_t KnownTicks(int n) const { return Known[n]; }
  // Ticks of soldier n's input that came from the network (not decided here).
  int32_t ReceivedTicks(int n) const { return Received[n]; }
  const TSessionStats& Statistics() const { return Stats; }
  // The inputs tick `tick` was last simulated with: while Confirmed() reports that tick, the
  // confirmed ones. Only the last Window ticks are kept.
  TInputs UsedInputs(int32_t tick) const { return Book->Used[Row(tick)]; }

 private:
  struct TBook {
    // Per tick (mod Window) and soldier: the input heard, the tick it belongs to (-1: none),
    // and the input the last simulation of that tick used.
    std::array<std::array<TInput, SessionSlots + 1>, Window> Input{};
    std::array<std::array<int32_t, SessionSlots + 1>, Window> Tick{};
    std::array<std::array<TInput, SessionSlots + 1>, Window> Used{};
    std::array<std::array<bool, SessionSlots + 1>, Window> Decided{};  // decided here, not heard
  };

  static int Row(int32_t tick) { return static_cast<int>(tick % Window); }

  bool Heard(int n, int32_t tick) const { return Book->Tick[Row(tick)][n] == tick; }

  int32_t SlowestKnown() const {
    int32_t slowest = Now + MaxAheadTicks;  // nobody else: only the ring limits this machine
    for (int n = 1; n <= SessionSlots; ++n)
      if (InGame[n] && n != Local) slowest = std::min(slowest, Known[n]);
    return slowest;
  }

  // The least tick a link that may overrule this machine has acknowledged of its inputs.
  int32_t SlowestAck() const {
    int32_t slowest = INT32_MAX - MaxAheadTicks;
    for (int l = 0; l < LinkCount; ++l)
      if (Links[l].Decided == Local && Local > 0) slowest = std::min(slowest, Acked[l]);
    return slowest;
  }

  // This machine would have to wait: the late soldiers it decides for get their last known
  // input for the tick it waits on, as if it had come.
  void DecideLate() {
    for (int l = 0; l < LinkCount; ++l) {
      const int n = Links[l].Decided;
      if (n < 1 || n == Local || !InGame[n]) continue;
      while (Known[n] + MaxAheadTicks <= Now) {
        const int32_t t = Known[n];
        Store(n, t, InputFor(n, t));
        Book->Decided[Row(t)][n] = true;
        ++Stats.Decided;
      }
    }
  }

  // What a link decided for this machine's own soldier: it stands, and a tick already run with
  // something else is run again.
  void Overrule(int n, int32_t tick, TInput input) {
    const int r = Row(tick);
    if (Heard(n, tick) && Book->Input[r][n] == input) return;
    if (tick < Now - MaxAheadTicks || tick >= WindowEnd()) return;  // cannot happen: see SlowestAck
    ++Stats.Overruled;
    Book->Input[r][n] = input;
    Book->Tick[r][n] = tick;
    if (tick < Now) FirstWrong = std::min(FirstWrong, tick);
  }

  // An input arrives (or is made here). A tick already simulated with something else is the new
  // first wrong tick.
  void Store(int n, int32_t tick, TInput input, bool received = false) {
    if (tick < Known[n] || tick >= WindowEnd() || Heard(n, tick)) return;  // old, repeated or too far ahead
    const int r = Row(tick);
    Book->Input[r][n] = input;
    Book->Tick[r][n] = tick;
    Book->Decided[r][n] = false;
    Received[n] += received;
    if (tick < Now && !(Book->Used[r][n] == input)) FirstWrong = std::min(FirstWrong, tick);
    while (Heard(n, Known[n])) ++Known[n];
  }

  TInput InputFor(int n, int32_t tick) const {
    if (Heard(n, tick)) return Book->Input[Row(tick)][n];
    if (Known[n] > 0 && Heard(n, Known[n] - 1)) return Book->Input[Row(Known[n] - 1)][n];  // predicted: the last known one
    return TInput{};
  }

  // The first tick no input is taken for: MaxAheadTicks and a small slack past this machine's
  // own, and never so far that a row still needed (the last known input, one a link has not
  // acknowledged) would be written over.
  int32_t WindowEnd() const { return Now + MaxAheadTicks + InputSlackTicks; }

  void Simulate(TState& state, int32_t tick, bool first) {
    States[tick % StateRing] = static_cast<const TShared&>(state);
    TInputs inputs{};
    for (int n = 1; n <= SessionSlots; ++n)
      if (InGame[n]) inputs[n] = Book->Used[Row(tick)][n] = InputFor(n, tick);
    Rules->Step(state, inputs, tick, first);
  }

  void RollBack(TState& state) {
    if (FirstWrong >= Now) {
      FirstWrong = INT32_MAX;
      return;
    }
    const int32_t from = FirstWrong;
    FirstWrong = INT32_MAX;
    static_cast<TShared&>(state) = States[from % StateRing];
    for (int32_t t = from; t < Now; ++t) Simulate(state, t, false);
    ++Stats.Rollbacks;
    Stats.DeepestRollback = std::max<int>(Stats.DeepestRollback, Now - from);
    Stats.Resimulated += Now - from;
  }

  void ConfirmReady(const TState& state) {
    // A tick of this machine's own soldier is final only once the link that may overrule it has
    // acknowledged it: what it decided for that tick (if anything) came with the acknowledgement.
    while (Confirmed < Now && Confirmed < SlowestAck()) {
      for (int n = 1; n <= SessionSlots; ++n)
        if (InGame[n] && Known[n] <= Confirmed) return;
      const int32_t next = Confirmed + 1;
      Rules->Confirmed(next < Now ? States[next % StateRing] : static_cast<const TShared&>(state), Confirmed);
      Confirmed = next;
    }
  }

  // ---- messages ----
  // An input message: kind, the sender's acknowledgement (it holds without a gap every input it
  // accepts from the receiver up to that tick, exclusive), the number of runs, and each run:
  // soldier, first tick, count, the inputs. Numbers are little-endian.
  static void Put32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u), p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16), p[3] = static_cast<uint8_t>(u >> 24);
  }
  static int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                uint32_t{p[3]} << 24);
  }

  // Soldier n's inputs from tick `from` on, as one run at `size` in message `m`: a row that no
  // longer holds its tick ends the run (nothing is sent rather than another tick's input).
  // Returns whether a run was written.
  bool WriteRun(uint8_t* m, int& size, int n, int32_t from) const {
    int count = 0;
    while (count < MaxRun && from + count < Known[n] && Heard(n, from + count)) ++count;
    if (count <= 0) return false;
    m[size] = static_cast<uint8_t>(n);
    Put32(m + size + 1, from);
    m[size + 5] = static_cast<uint8_t>(count);
    size += 6;
    for (int i = 0; i < count; ++i, size += TInputWire<TInput>::Size)
      TInputWire<TInput>::Write(Book->Input[Row(from + i)][n], m + size);
    return true;
  }

  void SendAll() {
    for (int l = 0; l < LinkCount; ++l) {
      const TSessionLink& link = Links[l];
      uint8_t* m = Message.data();
      m[0] = InputMessage;
      int32_t ack = INT32_MAX;
      for (int n = 1; n <= SessionSlots; ++n)
        if (link.Accepts[n] && InGame[n]) ack = std::min(ack, Known[n]);
      Put32(m + 1, ack == INT32_MAX ? 0 : ack);
      int runs = 0, size = 6;
      for (int n = 1; n <= SessionSlots; ++n) {
        if (!link.Sends[n] || !InGame[n]) continue;
        // From the first tick the link has not acknowledged, never skipping one.
        runs += WriteRun(m, size, n, std::max(Acked[l], int32_t{0}));
      }
      // The ticks decided for the far side's soldier lately, from the first of them on (its own
      // inputs between them go back with them, unchanged).
      const int d = link.Decided;
      if (d >= 1 && d != Local && InGame[d] && runs < SessionSlots) {
        int32_t first = -1;
        for (int32_t t = std::max(Known[d] - DecidedSpan, int32_t{0}); t < Known[d] && first < 0; ++t)
          if (Heard(d, t) && Book->Decided[Row(t)][d]) first = t;
        if (first >= 0) runs += WriteRun(m, size, d, first);
      }
      m[5] = static_cast<uint8_t>(runs);
      Net.Send(l, m, size);
      ++Stats.MessagesSent;
      Stats.BytesSent += size;
    }
  }

  void Poll() {
    int from = -1;
    for (int size; (size = Net.Receive(from, Message.data(), MessageCapacity)) >= 0;) Take(from, size);
  }

  // Every message is checked whole before any of it is used; a bad one changes nothing.
  void Take(int from, int size) {
    const uint8_t* m = Message.data();
    if (from < 0 || from >= LinkCount || size < 6 || m[0] != InputMessage || m[5] > SessionSlots) {
      ++Stats.BadMessages;
      return;
    }
    const TSessionLink& link = Links[from];
    int at = 6;
    bool tooFar = false;
    for (int r = 0; r < m[5]; ++r) {
      if (at + 6 > size) return void(++Stats.BadMessages);
      const int n = m[at], count = m[at + 5];
      const int32_t first = Get32(m + at + 1);
      const bool decided = n == link.Decided && n == Local;
      if (n < 1 || n > SessionSlots || !(link.Accepts[n] || decided) || !InGame[n] || first < 0 || count > MaxRun ||
          at + 6 + count * TInputWire<TInput>::Size > size)
        return void(++Stats.BadMessages);
      // Inputs for ticks past the window are not taken (see Store): a peer far ahead of this
      // machine (a host that played on while this one was held up) sends them again later.
      if (count > 0 && first > WindowEnd() - count) tooFar = true;
      TInput check;
      for (int i = 0; i < count; ++i)
        if (!TInputWire<TInput>::Read(m + at + 6 + i * TInputWire<TInput>::Size, check))
          return void(++Stats.BadMessages);
      at += 6 + count * TInputWire<TInput>::Size;
    }
    if (at != size) return void(++Stats.BadMessages);
    Stats.TooFarAhead += tooFar;
    Acked[from] = std::max(Acked[from], Get32(m + 1));
    at = 6;
    for (int r = 0; r < m[5]; ++r) {
      const int n = m[at], count = m[at + 5];
      const int32_t first = Get32(m + at + 1);
      at += 6;
      for (int i = 0; i < count; ++i, at += TInputWire<TInput>::Size) {
        TInput input;
        TInputWire<TInput>::Read(m + at, input);
        if (first > INT32_MAX - i) continue;
        if (n == Local) {
          Overrule(n, first + i, input);
        } else {
          Store(n, first + i, input, true);
        }
      }
    }
  }

  TRules* Rules;
  TTransport& Net;
  std::array<bool, SessionSlots + 1> InGame{};
  int Local = 0;
  int LinkCount = 0;
  std::array<TSessionLink, MaxLinks> Links{};
  std::array<int32_t, MaxLinks> Acked{};
  std::array<int32_t, SessionSlots + 1> Known{};
  std::array<int32_t, SessionSlots + 1> Received{};
  int32_t Now = 0;
  int32_t Confirmed = 0;
  int32_t FirstWrong = INT32_MAX;
  std::unique_ptr<TShared[]> States;
  std::unique_ptr<TBook> Book;
  std::array<uint8_t, MessageCapacity> Message{};
  TSessionStats Stats;
};

}  // namespace vorlax
