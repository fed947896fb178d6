// The match as the rollback session runs it: one tick of the shared match with every soldier's
// actions, the sounds of a tick's first simulation only, and what else the tick told (log lines,
// notice, kill feed, camera) only once it is confirmed, so nothing that was rolled back is ever
// shown.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/net/Rollback.h"
#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class TDigestLog;
class TNetReplayWriter;

using TMatchSession = TRollbackSession<TWorld, TMatch, TActionSet>;

// One tick of a game played together, as every machine runs it and as a replay of one is checked:
// each soldier a person plays (HeldByPlayer), taking part and alive, acts on his actions of the
// tick (index 1..8) while the match has not ended, then the world moves, the bots thinking for everyone else.
void NetMatchTick(TWorld& W, TTickEnv& env, const std::array<TActionSet, SessionSlots + 1>& actions);

class TNetMatchRules : public TMatchSession::TRules {
 public:
  // `W` is this machine's world; `env` gives the sound output (used for first simulations only);
  // `digests` may be null. The match's HeldByPlayer says whose actions steer a soldier.
  TNetMatchRules(TWorld& W, const TTickEnv& env, TDigestLog* digests);

  // Every confirmed tick from now on goes into `replay` (null: none) with the actions it ran on;
  // the state the session starts from is the caller's to write first.
  void RecordTo(TNetReplayWriter* replay) { Replay = replay; }

  void Step(TWorld& W, const TMatchSession::TInputs& inputs, int32_t tick, bool first) override;
  void Confirmed(const TMatch& after, int32_t tick) override;
  // Shows what every tick not yet confirmed wrote, in tick order: the session is ending and
  // those ticks stand (the host restarting the session from the match as it is).
  void FlushPending();

  // Ticks of the match (its MatchTick after the tick) up to this one were heard already, before
  // the session started again from an earlier place: their sounds are not played twice.
  int32_t HeardUpTo = 0;

 private:
  // What a tick not yet confirmed told this machine, held back until it is, and the actions it
  // last ran on.
  struct TPending {
    int32_t Tick = -1;
    TMatchSession::TInputs Inputs{};
    TTickEvents Told;
  };
  // Shows what tick p told.
  void Show(TPending& p);

  TWorld& View;
  SoundOutput* Sound;
  TTickEnv SimEnv;
  TDigestLog* Digests;
  TNetReplayWriter* Replay = nullptr;
  std::array<TPending, TMatchSession::StateRing> Pending;
};

}  // namespace vorlax
