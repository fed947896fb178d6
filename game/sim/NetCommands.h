// The console's commands for games played together (HOST, CONNECT, DISCONNECT, SERVERS, SAY), and
// the refusal of the commands that would change the shared match for one player only.
#pragma once

#include <string_view>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Runs `cmd` (upper-cased) when it is a network command; `words` are the upper-cased words after
// it and `line` the command line as typed (SAY keeps its text as typed). False for any other word.
bool NetCommand(TWorld& W, TTickEnv& env, std::string_view cmd, std::string_view word1, std::string_view line);

// Says a chat line (SAY and the chat prompt): to the players of a game played together, or alone
// into one's own log as such a game would log it.
void Say(TWorld& W, TTickEnv& env, std::string_view text);

// Whether `cmd` may not run here because this machine is in a game played together; the refusal
// has then been written into the log.
bool RefusedInNetGame(TWorld& W, const TTickEnv& env, std::string_view cmd);

// The default UDP port of a hosted game.
inline constexpr int DefaultNetPort = 24680;

}  // namespace vorlax
