// What the console and the menu may ask of a game played together, and what they must know of
// it: whether this machine is in one (then whatever would change the shared match for one player
// only is off) and whether it joined one (then only the host chooses maps).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

// A game the local network answered with, as the Join page lists it.
struct TFoundGame {
  std::string Address;  // "A.B.C.D:PORT"
  std::string Nick, Map, Mode;
  int Players = 0;
  int RoundTripMs = 0;
};

class TNetControl {
 public:
  virtual ~TNetControl() = default;
  // Hosting or joined: the editor, cheats, SETPOS and bullet time are off, and the menu does not
  // stop the match.
  virtual bool InNetGame() const = 0;
  // Joined someone else's game: MAP, the menu's new game and SAVEMAP are refused too.
  virtual bool Joined() const = 0;
  // The console's network commands; each says what happened in the message log. `port` 0 means
  // the default port; `address` is "ADDRESS[:PORT]" as typed; `text` the rest of the line.
  virtual void Host(int port) = 0;
  virtual void Connect(std::string_view address) = 0;
  virtual void Disconnect() = 0;
  virtual void ListServers(int port) = 0;  // the port games are looked for on (0: the default)
  virtual void Say(std::string_view text) = 0;
  // The Join page's search, which never waits: each call takes the answers that have come and
  // asks again when the last question is two seconds old; games that stopped answering drop out.
  // Nothing is looked for where network play cannot start (a replay recorded or played).
  virtual void LookForGames(int port) { (void)port; }
  virtual std::span<const TFoundGame> FoundGames() const { return {}; }
  // This machine's IPv4 addresses others can reach it at (no loopback one), for the Host page.
  virtual std::vector<std::string> OwnAddresses() const { return {}; }
};

}  // namespace vorlax
