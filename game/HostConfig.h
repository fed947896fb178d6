// The settings of a dedicated host started as a service (`vorlax --headless --host --dedicated
// --config FILE`): an INI file whose section [Server] holds
//   Port=N       the UDP port players join on (1 to 65535; default 24680)
//   Map=NAME     the map the match is played on, as the map list names it (default arena.map)
//   Soldiers=N   soldiers in the match, 2 to 8 (default 8); bots hold those nobody plays
//   Nick=TEXT    what the games list shows for the host (default "(dedicated)")
//   FragLimit=N  the frags that win a match, 1 to 100 (default 0: none)
//   TimeLimit=N  a match's length in minutes, 1 to 60 (default 0: none)
// Every key is optional; a key the host does not know, a value out of its range, a file that
// cannot be read or that has no [Server] section is refused with a message naming the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlax {

struct THostConfig {
  int Port = 0;  // 0: not given (the command line's --port, else the default port)
  std::string Map = "arena.map";
  int Soldiers = 8;
  std::string Nick = "(dedicated)";
  int FragLimit = 0;
  int TimeLimit = 0;
};

// The console commands that start the host's match as the settings say (the limits, then the map).
std::vector<std::string> HostStartCommands(const THostConfig& config);

// The settings from `bytes`, the text of the file `path` (named in messages); nothing with the
// reason in `error`.
std::optional<THostConfig> ParseHostConfig(const std::string& path, std::string bytes, std::string& error);

// Reads and parses the file.
std::optional<THostConfig> ReadHostConfig(const std::string& path, std::string& error);

}  // namespace vorlax
