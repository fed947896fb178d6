// The kinds of match. A match holds its kind as a number (TMatch::Mode); what each kind asks of
// the rules is answered by its row of the mode table (game/sim/ModeRules.h). The names are the
// ones the state dump and a host's answer to a search for games give them.
#pragma once

#include <cstdint>

namespace vorlax {

enum class TMode : uint8_t {
  Deathmatch = 0,      // every soldier for himself
  TeamDeathmatch = 1,  // red against blue, a team scoring its soldiers' frags
  CaptureTheFlag = 2,  // red against blue, a team scoring the enemy flags it brings home
};
inline constexpr int ModeCount = 3;

inline constexpr const char* DeathmatchMode = "DM";
inline constexpr const char* TeamDeathmatchMode = "TDM";
inline constexpr const char* CaptureTheFlagMode = "CTF";

// What a kind of match holds, as data for the set-up of a match and the respawn rule (which lie
// below the mode table): its name, whether its soldiers are dealt to teams, whether the teams'
// flags are in play (on a map with both bases).
struct TModeTraits {
  TMode Mode;
  const char* Name;
  bool Teams;
  bool Flags;
};
inline constexpr TModeTraits ModeTraits[ModeCount] = {
    {TMode::Deathmatch, DeathmatchMode, false, false},
    {TMode::TeamDeathmatch, TeamDeathmatchMode, true, false},
    {TMode::CaptureTheFlag, CaptureTheFlagMode, true, true},
};
// The traits of a kind by its number (the deathmatch's for a number no kind has).
inline const TModeTraits& TraitsOf(TMode mode) {
  const auto i = static_cast<unsigned>(mode);
  return i < static_cast<unsigned>(ModeCount) ? ModeTraits[i] : ModeTraits[0];
}

}  // namespace vorlax
