// The headless runner: the real start-up, tick and frame code driven by a script instead of a
// window and an input device (no audio device is opened unless SDL_AUDIODRIVER names one). One
// command per line:
//   down CODE | up CODE        a key (DirectInput scan code) goes down / up before the next tick
//   mouse DX DY                mouse movement for the next input update
//   button B down|up           mouse button B (0 left, 1 right) pressed / released
//   tick [N]                   N process ticks (default 1) exactly as the timer runs them
//   exec TEXT                  a console command, the rest of the line as it stands
//   render FILE.png            one frame at 1024 x 768 into a PNG
//   dump [FILE]                the state as JSON (standard output without FILE)
//   wait MS                    MS milliseconds of real time pass with no tick (sound plays on)
//   net wait-players N         in a game played together: wait until N players are in it
// In a game played together (--host or --connect) `tick N` runs N ticks of the match at the game's
// real tick rate, the network served between them.
// With a replay to record, the whole run goes into it; with one to play, its ticks run first and
// the script after them (or, to verify it, no script at all).
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/CommandLine.h"
#include "game/MainUnit.h"
#include "game/replay/NetReplay.h"
#include "game/replay/ReplaySession.h"

namespace vorlax {

// The words of a script line, split at spaces and tabs.
std::vector<std::string_view> ScriptWords(std::string_view line);

// Exit status: 0 finished (or QUIT/EXIT), 1 start-up failed, 2 a script line was wrong (the
// message names the line) or the replay cannot be played, 3 a render, dump or replay could not
// be written, 4 a verified replay differs from the simulation (the message names the ticks), 5 a
// game played together could not be hosted or joined, lost its host, or waited 60 s in vain for
// its players (the reason on `err`).
int RunHeadless(TPlatformServices services, const TGamePaths& paths, std::istream& script, std::ostream& out,
                std::ostream& err, const TReplayOptions& replay = {}, const TNetStart& net = {});

// Set by a signal handler: a dedicated host that runs on after its script ends then.
void RequestHeadlessEnd();

}  // namespace vorlax
