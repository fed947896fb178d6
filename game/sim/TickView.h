// This machine's side of a tick: what the tick of the match told (game/world/TickEvents.h) turned
// into the player's view, the log lines, the notice, the kill feed and the camera's jump, and
// into sounds. A game played alone shows each tick at once; a game played together shows a tick
// once it is confirmed and plays its sounds at its first simulation (game/net/NetMatch.h).
#pragma once

#include "game/world/SoundOutput.h"
#include "game/world/TickEvents.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Plays the sounds told so far on `sound` (null: silent) and empties their list.
void PlayTickSounds(TTickEvents& told, SoundOutput* sound);

// Shows what a tick told, in order: a kill's line in the kill feed and, for the killer's player,
// "You have killed NAME!"; "You have been killed!", "You have got the WEAPON!" and the camera's
// jump for this machine's own soldier; the bots' lines and an error in the log. Then the tick's
// countdowns of the view: the notice while the match was played, the kill feed in every tick
// that reached the match.
void ShowTickEvents(TWorld& W, const TTickEvents& told);
// Only the part of a soldier's own view: his notices, his camera's jump and the notice's
// countdown, for the soldier W.LocalSoldier names (a watcher following another soldier than a
// replay's own sees what that soldier was told).
void ShowTickNotices(TWorld& W, const TTickEvents& told);

}  // namespace vorlax
