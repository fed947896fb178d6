/*
 * Turns the console's words for games played together into calls on the TNetControl behind
 * env.Net, which may be null. NetCommand checks the arguments of its five words before it calls
 * the network, while Say also works without one. RefusedInNetGame runs nothing itself: it logs why
 * a command is barred and returns true, so it has to be asked before that command is carried out.
 */
#include "game/sim/NetCommands.h"

#include <charconv>

#include "game/sim/NetControl.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

// The text after the first word of the line as typed (one space ends the word, as the console
// splits), or empty.
std::string_view RestOfLine(std::string_view line) {
  // Only the first space is dropped: "SAY  hi" with two spaces keeps one before "hi", and "SAY "
  // gives an empty text.
  const std::size_t space = line.find(' ');
  return space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
}

}  // namespace

void Say(TWorld& W, TTickEnv& env, std::string_view text) {
  if (env.Net && env.Net->InNetGame()) {
    env.Net->Say(text);
  } else {
    // Alone, the line goes into one's own log as it would in a game played together.
    AddChatLine(W, W.Soldiers[W.LocalSoldier].Name.View(), text);
  }
}

bool NetCommand(TWorld& W, TTickEnv& env, std::string_view cmd, std::string_view word1, std::string_view line) {
  // Other words leave here with nothing logged, so the last else below can only mean DISCONNECT.
  if (cmd != "HOST" && cmd != "CONNECT" && cmd != "DISCONNECT" && cmd != "SERVERS" && cmd != "SAY") return false;
  if (cmd == "SAY") {
    const std::string_view text = RestOfLine(line);
    if (text.empty())
      AddMessage(W, "Usage: SAY TEXT");
    else
      Say(W, env, text);
    return true;
  }
  if (!env.Net) {
    AddMessage(W, "Network play is not available");
    return true;
  }
  TNetControl& net = *env.Net;
  if (cmd == "HOST" || cmd == "SERVERS") {
    int port = DefaultNetPort;
    if (!word1.empty()) {
      const auto [end, ec] = std::from_chars(word1.data(), word1.data() + word1.size(), port);
      // from_chars stops at the first character that is no digit, so "80x" parses as 80 and only
      // the end test turns it down; "99999999999" sets ec, and "-5" parses but falls below 1.
      if (ec != std::errc() || end != word1.data() + word1.size() || port < 1 || port > 65535) {
        AddMessage(W, "Usage: " + std::string(cmd) + " [PORT] with PORT from 1 to 65535");
        return true;
      }
    }
    if (cmd == "HOST")
      net.Host(port);
    else
      net.ListServers(port);
  } else if (cmd == "CONNECT") {
    if (word1.empty()) {
      AddMessage(W, "Usage: CONNECT ADDRESS[:PORT]");
      return true;
    }
    net.Connect(word1);
  } else {
    net.Disconnect();
  }
  return true;
}

bool RefusedInNetGame(TWorld& W, const TTickEnv& env, std::string_view cmd) {
  if (!env.Net || !env.Net->InNetGame()) return false;
  const bool joined = env.Net->Joined();
  if (cmd == "MAP" && joined) {
    AddMessage(W, "Only the host chooses the map in a net game");
  } else if ((cmd == "FRAGLIMIT" || cmd == "TIMELIMIT") && joined) {
    AddMessage(W, "Only the host sets the limits in a net game");
  } else if ((cmd == "MODE" || cmd == "FRIENDLYFIRE") && joined) {
    AddMessage(W, "Only the host chooses the kind of match in a net game");
  } else if (cmd == "TEAM") {
    AddMessage(W, "TEAM is not taken into a net game yet: teams there are dealt at the start");
  } else if (cmd == "BOTSKILL" && joined) {
    AddMessage(W, "Only the host chooses the bots' level in a net game");
  } else if (cmd == "SAVEMAP" && joined) {
    AddMessage(W, "Only the host saves maps in a net game");
  } else if (cmd == "SETPOS") {
    AddMessage(W, "SETPOS is off in a net game");
  } else if (cmd == "GOD" || cmd == "AMMO") {
    AddMessage(W, "Cheats are off in a net game");
  } else {
    // A host's own MAP, MODE or limits end here, as does any word not named above.
    return false;
  }
  return true;
}

}  // namespace vorlax
