// The console's commands of the team modes: MODE and FRIENDLYFIRE choose the next match's kind
// and friendly fire; TEAM moves one's own soldier to the other team.
#pragma once

#include <string_view>

#include "game/world/TypesUnit.h"

namespace vorlax {

// Runs `cmd` (upper-cased) with its first word when it is MODE, FRIENDLYFIRE or TEAM; false for
// any other command.
bool TeamCommand(TWorld& W, std::string_view cmd, std::string_view word);

// The kind of match of that name ("DM", "TDM", "CTF"), upper-cased; false when none has it.
bool ModeByName(std::string_view name, TMode& mode);

// Moves soldier n to `team` (RedTeam or BlueTeam): he dies and respawns on his new side, with no
// death or frag booked (a flag he carries drops where he stood). Refused, with the reason in the
// log, outside a team mode, for a soldier not in the match or already on that team, and when the
// teams would then differ by more than one soldier. True when he moved.
bool MoveToTeam(TWorld& W, int n, int team);

}  // namespace vorlax
