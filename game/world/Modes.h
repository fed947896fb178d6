// The kinds of match. A match holds its kind as a number (TMatch::Mode); what each kind asks of
// the rules is answered by its row of the mode table (game/sim/ModeRules.h). The names are the
// ones the state dump and a host's answer to a search for games give them.
#pragma once

#include <cstdint>

namespace vorlax {

enum class TMode : uint8_t {
  Deathmatch = 0,  // every soldier for himself
};
inline constexpr int ModeCount = 1;

inline constexpr const char* DeathmatchMode = "DM";

}  // namespace vorlax
