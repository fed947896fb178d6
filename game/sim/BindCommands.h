// The console's binding commands: BIND ACTION KEYS, UNBIND KEY and BINDS.
#pragma once

#include <string_view>
#include <vector>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Runs `line` when its first word (`command`, upper-cased) is BIND, UNBIND or BINDS; false for
// any other command. BIND and UNBIND change the bindings at once and save the changed [Keys]
// lines through the game's files, keeping every other byte of the options file; a save that
// fails is a file error (TGameError) after the change has been made.
bool BindCommand(TWorld& W, TTickEnv& env, std::string_view command, std::string_view line);

// Saves the [Keys] lines of the actions in `keys` and the [Pad] lines of those in `pad` as the
// bindings hold them, in place; a save that fails is a file error (TGameError).
void SaveBindings(const TWorld& W, TTickEnv& env, const std::vector<int>& keys, const std::vector<int>& pad);

}  // namespace vorlax
