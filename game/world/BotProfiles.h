// Bot profiles: names and chat lines of the seven bots, and BotSay which has a bot say one of
// them (the tick tells it; the machine puts it into the message log).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/world/GameFiles.h"
#include "game/world/TickEvents.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Reads the seven bot files: names, chat lines and levels (ProfileSkill). A Skill value that is
// not a level from 1 to 5 gives level 1 and a line in the message log naming the file.
void LoadBotProfiles(TWorld& W, TGameFiles& files);
// The level a profile's Skill text gives (1 for an empty text), nothing when it is not 1..5.
std::optional<uint8_t> ProfileSkillLevel(std::string_view text);
// Soldier is a bot's number 2..8; Event "DEAD", "KILL" or "RESPAWN" (any case). The line said is
// told as a BotLine event.
void BotSay(TMatch& M, TTickEvents& told, int soldier, std::string_view event);
// A BotLine event's line as the message log shows it, "NAME : line" (empty for one no bot said).
std::string BotLineText(const TMatch& M, const TTickEvent& e);

}  // namespace vorlax
