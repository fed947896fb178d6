// What a host answers a search for games with: its nick, its map, the players in its game and
// the kind of match, as one record. On the wire it is the record's fields in that order, each
// ended by a line feed, after a version line ("1"); every field is text the game may show (no
// control byte), the players a number 0..8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/world/Modes.h"

namespace vorlax {

struct TGameAnswer {
  std::string Nick, Map;
  int Players = 0;
  std::string Mode;
  friend bool operator==(const TGameAnswer&, const TGameAnswer&) = default;
};

std::string EncodeGameAnswer(const TGameAnswer& answer);
// Nothing for a text that is not such a record (another version, a field missing or too many, a
// control byte, a player count out of range).
std::optional<TGameAnswer> DecodeGameAnswer(std::string_view text);
// The line SERVERS says for a game found: "ADDRESS:PORT  MAP  PLAYERS/8  NICK".
std::string ServersLine(std::string_view address, const TGameAnswer& answer);

}  // namespace vorlax
