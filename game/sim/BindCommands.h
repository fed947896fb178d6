// The console's binding commands: BIND ACTION KEYS, UNBIND KEY and BINDS.
#pragma once

#include <string_view>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Runs `line` when its first word (`command`, upper-cased) is BIND, UNBIND or BINDS; false for
// any other command. BIND and UNBIND change the bindings at once and save the changed [Keys]
// lines through the game's files, keeping every other byte of the options file; a save that
// fails is a file error (TGameError) after the change has been made.
bool BindCommand(TWorld& W, TTickEnv& env, std::string_view command, std::string_view line);

}  // namespace vorlax
