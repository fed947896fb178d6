/*
 * Turns the program's arguments into one TCommandLineResult in two stages. A single pass takes the
 * arguments from left to right, fills the record and checks each value by itself; only after the
 * last one does CheckCombination judge the options against each other. A refusal at either stage
 * writes its reason to `err` and leaves an exit status in Refused, so a caller looks there before
 * using Line, which may be half filled. The options that print and end return in the middle of the
 * pass, before the second stage.
 */
#include "game/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "platform/FrameTimer.h"

namespace vorlax {

// The limits are typed into this text by hand, while the parser takes those of --fps-cap from
// FramePacer. A changed MinCap therefore needs the "1 to 4 are refused" here changed too. The text
// ends with its own line break, so what is streamed after it starts on a new line.
const char* const CommandLineUsage =
    "Usage: vorlax [--windowed] [--no-sound] [--fps-cap N] [--measure SECONDS]\n"
    "              [--headless [--seed N] [--script FILE]] [--record FILE | --replay FILE [--verify | --watch]]\n"
    "              [--host [--port N] [--dedicated [--config FILE]] | --connect ADDRESS[:PORT]]\n"
    "              [--digest-log FILE] [--paths] [--help] [--version]\n"
    "\n"
    "  --windowed       play in a resizable window instead of full screen\n"
    "  --no-sound       play without sound effects and music; no audio device is opened\n"
    "  --fps-cap N      draw at most N frames per second (default: the display's refresh rate,\n"
    "                   60 when unknown; 0: no cap; 1 to 4 are refused); ticks are not affected\n"
    "  --measure SECONDS  end after SECONDS and print the time of the first frame, the frames\n"
    "                   drawn and the processor time used after it (for benchmarks)\n"
    "  --headless       run without window, sound or input devices, driven by a script\n"
    "                   (standard input unless --script is given); sound is heard only\n"
    "                   when SDL_AUDIODRIVER names a driver\n"
    "  --seed N         seed the random generator with N instead of the clock\n"
    "  --script FILE    read the headless script from FILE\n"
    "  --record FILE    write a replay of the whole run into FILE\n"
    "  --replay FILE    play the replay FILE back (in the window: Space pauses, Left/Right go\n"
    "                   5 s back/on, Page Up/Page Down 30 s, Up/Down change the speed, . one\n"
    "                   tick while paused, 1-8 or Tab watch from a soldier, Escape ends);\n"
    "                   headless, the script follows it\n"
    "  --verify         with --headless --replay: compare the replay's digests, read no script;\n"
    "                   exit 0 when all match, 4 when one differs (a replay of a game played\n"
    "                   together plays this way only)\n"
    "  --watch          with --headless --replay: the script steers the replay from its tick 0\n"
    "                   (tick, seek, speed, follow, dump, render; no input or console commands)\n"
    "  --host           host a game that others can join (only the host needs an open port)\n"
    "  --port N         the UDP port a hosted game listens on (default 24680)\n"
    "  --dedicated      with --headless --host: soldier 1 stays out of the match and the host\n"
    "                   runs on after its script until it is ended\n"
    "  --config FILE    with --headless --host --dedicated: take the port, map, soldiers, nick\n"
    "                   and limits from section [Server] of FILE, and read no script unless\n"
    "                   --script is given (a service's standard input is empty)\n"
    "  --connect ADDRESS[:PORT]  join the game hosted there (default port 24680)\n"
    "  --digest-log FILE  write a line every 35 ticks of a match: the tick counted from the\n"
    "                   match's start and the digest of the shared match (16 hex digits)\n"
    "  --paths          print the folders in use (data, options, maps and, for an installed\n"
    "                   game, user-maps), one a line, and end; creates nothing\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Headless script commands, one per line:\n"
    "  down CODE | up CODE       a key (DirectInput scan code) goes down / up\n"
    "  mouse DX DY               mouse movement\n"
    "  button B down|up          mouse button B (0 left, 1 right)\n"
    "  pad NAME down|up          a gamepad button by SDL's name (a, b, x, start, dpleft, ...)\n"
    "  pad NAME VALUE            a gamepad axis (leftx, lefttrigger, ...) at -32768..32767\n"
    "  tick [N]                  run N process ticks (default 1)\n"
    "  exec TEXT                 run a console command\n"
    "  render FILE.png [F]       draw one frame into a PNG; F from 0 (the previous tick's\n"
    "                            places) to 1 (the current tick, the default)\n"
    "  dump [FILE]               write the state as JSON\n"
    "  wait MS                   let MS milliseconds of real time pass without a tick\n"
    "  net wait-players N        in a game played together, wait until N players are in it\n"
    "                            (at most 60 s: then the run ends with status 5)\n"
    "  seek SECONDS              with --watch: go to that time of the replay (35 ticks a second)\n"
    "  speed X                   with --watch: watch at 0.25, 0.5, 1, 2, 4 or 8 times\n"
    "  follow N                  with --watch: watch from soldier N (1 to 8)\n";

namespace {

constexpr int Refused = 2;

// Reads a whole number in [lo, hi]; false (with a message) otherwise.
bool ParseWhole(const std::string& option, const std::string& text, long lo, long hi, long& out,
                std::ostream& err) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
  // refuse a good number.
  errno = 0;
  // Base 10 is fixed, so "010" is ten and not octal eight.
  const long v = std::strtol(text.c_str(), &end, 10);
  // The test for empty text is needed because strtol gives 0 for it and leaves `end` on the
  // terminator, which would pass wherever `lo` is 0. "12x" stops at the 'x' and "abc" at its first
  // letter, so both fail on *end. A number too large for a long is caught by errno.
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    err << "vorlax: " << option << " needs a whole number from " << lo << " to " << hi << ", not '" << text
        << "'\n";
    return false;
  }
  // Written only on success: after a false, `out` still holds what the caller put there.
  out = v;
  return true;
}

// The options that go together and those that do not; the first rule broken is said.
std::optional<int> CheckCombination(const TCommandLine& c, std::ostream& err) {
  const TReplayOptions& replay = c.Replay;
  const TNetStart& net = c.Net;
  // Gives the status as an optional, so that each rule below is one return. These messages come
  // without the usage text.
  auto refuse = [&err](const char* why) -> std::optional<int> {
    err << "vorlax: " << why << "\n";
    return Refused;
  };
  // Both are optionals and are tested for being given, not for their value: --seed 0 counts as a
  // seed.
  if (!c.Headless && (c.Script || c.Seed)) return refuse("--seed and --script go with --headless");
  // The cap is compared with 0 because --fps-cap 0 is a real choice (no cap) and only the default
  // -1 means not given. Measure is at least 1 when given, so 0 can stand for its absence.
  if (c.Headless && (c.FpsCap >= 0 || c.Measure > 0)) return refuse("--fps-cap and --measure go without --headless");
  if (!replay.Record.empty() && !replay.Play.empty()) return refuse("--record and --replay cannot go together");
  // A seed without --headless was already refused by the first rule, so this message is seen in
  // headless runs only.
  if (!replay.Play.empty() && c.Seed) return refuse("a replay brings its own seed: --seed cannot go with --replay");
  if (net.Host && !net.Connect.empty()) return refuse("--host and --connect cannot go together");
  if ((c.PortGiven || net.Dedicated) && !net.Host) return refuse("--port and --dedicated go with --host");
  if (net.Dedicated && !c.Headless) return refuse("--dedicated goes with --headless");
  if ((net.Host || !net.Connect.empty()) && !replay.Play.empty())
    return refuse("a replay is played alone: --replay cannot go with --host or --connect");
  if (replay.Watch && (replay.Play.empty() || replay.Verify))
    return refuse("--watch goes with --replay FILE, not with --verify");
  if (replay.Verify && (!c.Headless || replay.Play.empty() || c.Script))
    return refuse("--verify goes with --headless --replay FILE and reads no script");
  // The rules above have already tied --dedicated to --host and --headless, so what is left to
  // fail here is --config without --dedicated. The full condition keeps the rule right if the
  // order changes.
  if (c.Config && !(c.Headless && net.Host && net.Dedicated))
    return refuse("--config goes with --headless --host --dedicated");
  return std::nullopt;
}

}  // namespace

TCommandLineResult ParseCommandLine(const std::vector<std::string>& args, std::ostream& err) {
  TCommandLineResult result;
  // Refers into `result`, so each early return carries what has been read so far.
  TCommandLine& c = result.Line;
  using TAction = TCommandLine::TAction;
  auto refused = [&result]() -> TCommandLineResult& {
    result.Refused = Refused;
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the option itself when value() moves `i` on, so messages still name the
    // option and not its value.
    const std::string& arg = args[i];
    // Takes the next argument and moves `i` onto it, so the loop's own ++i then steps past it:
    // with --port at 2, the number is read from 3 and the loop goes on at 4. Call it once per
    // option. The argument is taken as it stands, even when it begins with dashes.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        err << "vorlax: " << arg << " needs " << what << "\n" << CommandLineUsage;
        return std::nullopt;
      }
      return args[++i];
    };
    // Ends the reading with Refused empty: later arguments are not looked at, but a bad one before
    // it has already been refused.
    if (arg == "--help" || arg == "-h") {
      c.Action = TAction::Help;
      return result;
    } else if (arg == "--version") {
      c.Action = TAction::Version;
      return result;
    } else if (arg == "--paths") {
      c.Action = TAction::Paths;
      return result;
    } else if (arg == "--windowed") {
      c.Windowed = true;
    } else if (arg == "--no-sound") {
      c.Sound = false;
    } else if (arg == "--fps-cap") {
      auto v = value("a number");
      long cap = 0;
      // `!v` comes first because *v must not be read when the value is missing; value() has then
      // already said so.
      if (!v || !ParseWhole(arg, *v, 0, FramePacer::MaxCap, cap, err)) return refused();
      // The allowed range has a gap: 0 passes as no cap, while 1 up to MinCap - 1 is refused with
      // its own reason.
      if (cap > 0 && cap < FramePacer::MinCap) {
        err << "vorlax: --fps-cap " << cap << " is too slow: a frame could then owe more than "
            << FrameTimer::MaxTicksPerPass << " ticks; use 0 (no cap) or " << FramePacer::MinCap << " or more\n";
        return refused();
      }
      c.FpsCap = static_cast<int>(cap);
    } else if (arg == "--measure") {
      auto v = value("a number of seconds");
      long seconds = 0;
      if (!v || !ParseWhole(arg, *v, 1, 3600, seconds, err)) return refused();
      c.Measure = static_cast<double>(seconds);
    } else if (arg == "--headless") {
      c.Headless = true;
    } else if (arg == "--seed") {
      auto v = value("a number");
      if (!v) return refused();
      char* end = nullptr;
      errno = 0;
      // Not read with ParseWhole, whose long cannot hold the upper half of the 64-bit seeds.
      const unsigned long long seed = std::strtoull(v->c_str(), &end, 10);
      // strtoull accepts "-1" and wraps it to 18446744073709551615 without setting errno, hence
      // the look at the first character.
      if (v->empty() || *end != '\0' || errno != 0 || (*v)[0] == '-') {
        err << "vorlax: --seed needs a non-negative whole number, not '" << *v << "'\n";
        return refused();
      }
      c.Seed = seed;
    } else if (arg == "--script") {
      // The optional is stored directly, so a missing value shows as an empty Script on the next
      // line.
      c.Script = value("a file name");
      if (!c.Script) return refused();
    } else if (arg == "--record" || arg == "--replay") {
      auto v = value("a file name");
      if (!v) return refused();
      (arg == "--record" ? c.Replay.Record : c.Replay.Play) = *v;
    } else if (arg == "--verify") {
      c.Replay.Verify = true;
    } else if (arg == "--watch") {
      c.Replay.Watch = true;
    } else if (arg == "--host") {
      c.Net.Host = true;
    } else if (arg == "--dedicated") {
      c.Net.Dedicated = true;
    } else if (arg == "--port") {
      auto v = value("a port number");
      long port = 0;
      // Starts at 1 because 0 in Net.Port stands for the default port.
      if (!v || !ParseWhole(arg, *v, 1, 65535, port, err)) return refused();
      c.Net.Port = static_cast<int>(port);
      c.PortGiven = true;
    } else if (arg == "--connect") {
      auto v = value("an address");
      if (!v) return refused();
      // An empty Connect means not joining, so an empty address let through would start an
      // ordinary game instead.
      if (v->empty()) {
        err << "vorlax: --connect needs ADDRESS[:PORT]\n";
        return refused();
      }
      c.Net.Connect = *v;
    } else if (arg == "--config") {
      c.Config = value("a file name");
      if (!c.Config) return refused();
    } else if (arg == "--digest-log") {
      auto v = value("a file name");
      if (!v) return refused();
      c.DigestLog = *v;
    } else {
      // There are no positional arguments, so a bare file name ends up here too.
      err << "vorlax: unknown option '" << arg << "'\n" << CommandLineUsage;
      return refused();
    }
  }
  // Checked after the loop so that the order of options does not matter: --port 5000 --host passes
  // just as --host --port 5000 does. An empty result means the line can be run.
  result.Refused = CheckCombination(c, err);
  return result;
}

}  // namespace vorlax
