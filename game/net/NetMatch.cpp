#include "game/net/NetMatch.h"

#include <string>
#include <utility>
#include <vector>

#include "game/world/DigestLog.h"
#include "game/replay/NetReplay.h"
#include "game/sim/Control.h"
#include "game/sim/KillFeed.h"
#include "game/sim/Tick.h"
#include "game/world/Errors.h"
#include "game/world/MessageLog.h"

namespace vorlax {

static_assert(SessionSlots == SoldierCount, "a session's input slots are the match's soldiers");

// An error in the tick skips the rest of it and goes into the message log, as in a game played
// alone; every machine meets it in the same tick, so the match stays the same everywhere.
void NetMatchTick(TWorld& W, TTickEnv& env, const std::array<TActionSet, SessionSlots + 1>& actions) {
  try {
    for (int n = 1; n <= SessionSlots; ++n) {
      const TSoldier& s = W.Soldiers[n];
      if (W.HeldByPlayer[n] && s.Active && !s.Dead && !W.Ended)
        SoldierControl(W, env, n, actions[static_cast<std::size_t>(n)]);
    }
    WorldStep(W, env);
  } catch (const TGameError& e) {
    AddMessage(W, e.what());
  } catch (const TBoundsError& e) {
    AddMessage(W, std::string("Internal error: ") + e.what());
  }
}

TNetMatchRules::TNetMatchRules(TWorld& W, const TTickEnv& env, TDigestLog* digests)
    : View(W), Sound(env.Sound), Digests(digests) {
  // A tick of the match reads no device, changes no tick rate and touches no file.
  SimEnv.Files = nullptr;
  for (TPending& p : Pending) p.Lines.reserve(16);
}

void TNetMatchRules::Step(TWorld& W, const TMatchSession::TInputs& inputs, int32_t tick, bool first) {
  // The tick about to run is MatchTick + 1: it is heard unless it was heard already.
  SimEnv.Sound = first && W.MatchTick >= HeardUpTo ? Sound : nullptr;
  const TNotice shown = W.Notice;
  W.Notice.Time = 0;  // a notice this tick gives shows as a time above 0
  const TKillFeed feed = W.KillFeed;
  W.KillFeed = TKillFeed{};  // what the feed holds after the tick is what the tick added

  // The tick writes its lines into a log of its own (the pending row's, emptied), which then
  // takes their place: the machine's log stays as it was until the tick is confirmed.
  TPending& p = Pending[static_cast<std::size_t>(tick) % Pending.size()];
  p.Lines.clear();
  {
    struct TSwapBack {
      std::vector<std::string>& A;
      std::vector<std::string>& B;
      ~TSwapBack() { std::swap(A, B); }
    } back{W.Console.Log, p.Lines};
    std::swap(W.Console.Log, p.Lines);
    NetMatchTick(W, SimEnv, inputs);
  }

  p.Tick = tick;
  p.Inputs = inputs;
  p.HasNotice = W.Notice.Time > 0;
  if (p.HasNotice) p.Notice = W.Notice;
  W.Notice = shown;
  p.Kills = W.KillFeed;
  W.KillFeed = feed;
}

void TNetMatchRules::Show(TPending& p) {
  for (const std::string& line : p.Lines) AddMessage(View, line);
  p.Lines.clear();
  if (p.HasNotice) View.Notice = p.Notice;
  for (int i = 1; i <= p.Kills.Count; ++i) PushKillLine(View.KillFeed, p.Kills.Lines[i]);
  p.Tick = -1;
}

void TNetMatchRules::FlushPending() {
  for (;;) {
    TPending* next = nullptr;
    for (TPending& p : Pending)
      if (p.Tick >= 0 && (!next || p.Tick < next->Tick)) next = &p;
    if (!next) return;
    Show(*next);
  }
}

void TNetMatchRules::Confirmed(const TMatch& after, int32_t tick) {
  // The notice and the kill feed count down once per tick of the match, as they do in a game
  // played alone.
  if (View.Notice.Time > 0) View.Notice.Time -= 1;
  KillFeedCountdown(View.KillFeed);
  TPending& p = Pending[static_cast<std::size_t>(tick) % Pending.size()];
  if (p.Tick == tick && Replay) {
    Replay->Tick(after.MatchTick, p.Inputs, SeatMask(after));
    Replay->Confirmed(after);
  }
  if (p.Tick == tick) Show(p);
  if (Digests) Digests->Note(after);
}

}  // namespace vorlax
