// PowerTimerProcess: one simulation tick, its nine steps always in the same order.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Throws TGameError (a console command failed: the rest of the tick is skipped) and TQuitRequest.
void ProcessTick(TWorld& W, TTickEnv& env);

// Step 7 of the tick: one tick of the match itself (the world moves, the bots think), run while
// neither the menu nor the editor is on, and by a game played together for every tick. It writes
// nothing of this machine's view and plays no sound: what it has to tell goes into env.Events
// (see game/world/TickEvents.h), for the caller to show; the cheats it applies are env.Cheats.
// Its steps take the shared match alone (TMatch), except those that spawn into the pools (whose
// new objects are noted for the frame code beside the world: effects, firing, damage and deaths)
// and the bot brain (which reads the navigation graph made beside the world from the walls).
void WorldStep(TWorld& W, TTickEnv& env);

}  // namespace vorlax
