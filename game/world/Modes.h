// The kinds of match, by the names the state dump and a host's answer to a search for games give
// them. The deathmatch is the one kind there is so far.
#pragma once

namespace vorlax {

inline constexpr const char* DeathmatchMode = "DM";

}  // namespace vorlax
