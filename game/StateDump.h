// The world as one JSON object for the headless runner: every global variable of the game under
// its own name, plus the timer's rate, the held keys and buttons, the sounds played and the file
// name of the music track playing ("" when none).
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "game/world/TypesUnit.h"

namespace vorlax {

nlohmann::ordered_json DumpState(const TWorld& W, int fps, const std::vector<int>& soundsPlayed,
                                 std::string_view musicTrack);

}  // namespace vorlax
