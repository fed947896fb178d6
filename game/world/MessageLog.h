// The message log: start-up banner, console answers and the bots' lines, oldest first.
#pragma once

#include <cstddef>
#include <string_view>

#include "game/world/TypesUnit.h"

namespace vorlax {

// The log keeps its newest lines only, so that no stream of lines (a chat flood) grows memory
// without end.
inline constexpr std::size_t MessageLogLines = 1000;

// Appends one line at the end of the log, letting its oldest line go when it is full.
void AddMessage(TWorld& W, std::string_view text);

// The centre notice for this machine's player: `text` for the next 100 ticks.
inline constexpr int32_t NoticeShownTicks = 100;
void ShowPlayerNotice(TWorld& W, std::string_view text);
// A player's chat line: "NAME : text", as every machine of a game played together logs it, marked
// as chat (so it is drawn in a colour of its own, unlike the bots' lines).
void AddChatLine(TWorld& W, std::string_view name, std::string_view text);
// Whether a line of the log is a player's chat line, and the text it shows.
bool IsChatLine(std::string_view line);
std::string_view LogLineText(std::string_view line);

}  // namespace vorlax
