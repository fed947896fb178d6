// The console: typed keys, the console step of the tick, and the command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// The text of the keys held now ("a".."z", digits, Czech letters as Windows-1250 bytes, " ",
// "BACKSPACE", "ENTER"), empty for none.
std::string_view TypedKey(const TWorld& W);
void ConsoleStep(TWorld& W, TTickEnv& env);
void ExecuteCommand(TWorld& W, TTickEnv& env, std::string_view line);

}  // namespace vorlax
