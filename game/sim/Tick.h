// PowerTimerProcess: one simulation tick, its nine steps always in the same order.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Throws TGameError (a console command failed: the rest of the tick is skipped) and TQuitRequest.
void ProcessTick(TWorld& W, TTickEnv& env);

}  // namespace vorlax
