// The program's command line, read into one record before anything starts: what to run (the
// window, the headless runner, or one of the options that print and end), and how.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplaySession.h"

namespace vorlax {

// The text --help prints, and the text a refused option is followed by.
extern const char* const CommandLineUsage;

// How a run takes part in a game played together: nothing, hosting, or joining.
struct TNetStart {
  bool Host = false;
  int Port = 0;            // 0: the default port
  bool Dedicated = false;  // the host leaves soldier 1 out and runs on after the script until ended
  std::string Connect;     // "ADDRESS[:PORT]" to join
  std::string Nick;        // a dedicated host's name in the games list (empty: the default)
  std::vector<std::string> Commands;  // console commands a host runs once hosting, before its script
};

struct TCommandLine {
  // The first of --help, --version and --paths ends the reading: the program does that and ends.
  enum class TAction { Play, Help, Version, Paths };
  TAction Action = TAction::Play;

  bool Windowed = false;  // --windowed
  bool Sound = true;      // off with --no-sound
  int FpsCap = -1;        // --fps-cap; -1: the display's refresh rate
  double Measure = 0;     // --measure SECONDS; 0: play until ended
  bool Headless = false;  // --headless
  std::optional<uint64_t> Seed;       // --seed
  std::optional<std::string> Script;  // --script FILE
  std::optional<std::string> Config;  // --config FILE
  std::string DigestLog;              // --digest-log FILE; empty: none
  TReplayOptions Replay;              // --record, --replay, --verify, --watch
  TNetStart Net;                      // --host, --port, --dedicated, --connect
  bool PortGiven = false;             // --port was given (a settings file's port does not override it)
};

// Reads the arguments after the program's name. A line that cannot be played is said on `err`
// (with the usage after an unknown option or a missing value) and gives the exit status 2.
struct TCommandLineResult {
  TCommandLine Line;
  std::optional<int> Refused;  // the exit status of a refused command line
};
TCommandLineResult ParseCommandLine(const std::vector<std::string>& args, std::ostream& err);

}  // namespace vorlax
