// The console: typed keys, the console step of the tick, and the command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// The console step of the tick: the console's toggle, then, while it is open, scrolling and
// typing (Enter runs the line); then the chat prompt (the chat key opens it, Enter says its line).
void ConsoleStep(TWorld& W, TTickEnv& env);
void ExecuteCommand(TWorld& W, TTickEnv& env, std::string_view line);

}  // namespace vorlax
