#include "game/net/NetMatch.h"

#include <string>
#include <utility>
#include <vector>

#include "game/world/DigestLog.h"
#include "game/replay/NetReplay.h"
#include "game/sim/Control.h"
#include "game/sim/Tick.h"
#include "game/sim/TickView.h"
#include "game/world/Errors.h"
#include "game/world/MessageLog.h"

namespace vorlax {

static_assert(SessionSlots == SoldierCount, "a session's input slots are the match's soldiers");

// An error in the tick skips the rest of it and is told for the message log, as in a game played
// alone; every machine meets it in the same tick, so the match stays the same everywhere. No
// cheat acts in a game played together.
void NetMatchTick(TWorld& W, TTickEnv& env, const std::array<TActionSet, SessionSlots + 1>& actions) {
  env.Events.Clear();
  env.Cheats = TCheatInputs{};
  try {
    for (int n = 1; n <= SessionSlots; ++n) {
      const TSoldier& s = W.Soldiers[n];
      if (W.HeldByPlayer[n] && s.Active && !s.Dead && !W.Ended)
        SoldierControl(W, env, n, actions[static_cast<std::size_t>(n)]);
    }
    WorldStep(W, env);
  } catch (const TGameError& e) {
    env.Events.Failure = e.what();
  } catch (const TBoundsError& e) {
    env.Events.Failure = "Internal error: ";
    env.Events.Failure.Append(e.what());
  }
}

TNetMatchRules::TNetMatchRules(TWorld& W, const TTickEnv& env, TDigestLog* digests)
    : View(W), Sound(env.Sound), Digests(digests) {
  // A tick of the match reads no device, changes no tick rate and touches no file.
  SimEnv.Files = nullptr;
  SimEnv.Sound = nullptr;
}

void TNetMatchRules::Step(TWorld& W, const TMatchSession::TInputs& inputs, int32_t tick, bool first) {
  // The tick about to run is MatchTick + 1: it is heard unless it was heard already.
  const bool heard = first && W.MatchTick >= HeardUpTo;
  NetMatchTick(W, SimEnv, inputs);
  PlayTickSounds(SimEnv.Events, heard ? Sound : nullptr);
  // What it told waits for its confirmation.
  TPending& p = Pending[static_cast<std::size_t>(tick) % Pending.size()];
  p.Tick = tick;
  p.Inputs = inputs;
  p.Told.KeepTold(SimEnv.Events);
}

void TNetMatchRules::Show(TPending& p) {
  ShowTickEvents(View, p.Told);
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
  TPending& p = Pending[static_cast<std::size_t>(tick) % Pending.size()];
  if (p.Tick == tick && Replay) {
    Replay->Tick(after.MatchTick, p.Inputs, SeatMask(after));
    Replay->Confirmed(after);
  }
  if (p.Tick == tick) Show(p);
  if (Digests) Digests->Note(after);
}

}  // namespace vorlax
