// The shared match as bytes, for a joiner taking a match under way, a restart of the session and
// a replay of a game played together: every field the rules read, written in a fixed order,
// never as raw struct bytes. Reading checks every value against what its field can hold (a flag
// is 0 or 1, a name fits its capacity, a number fits its type and, where the rules keep it within
// narrower bounds, those: see game/world/MatchFields.h) and rebuilds the shortcuts that
// only mirror other fields (the pools' slot indexes, the map's wall bits and pick-up cells), so
// no bytes from another machine can put the match into a state from which a tick goes wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/TypesUnit.h"

namespace vorlax {

// The byte form's version, its first byte: a match written by a game whose fields differ is
// refused. It moves whenever a field joins the match or its order changes.
// Version 1 held no bot levels, version 2 no deaths and no limits, version 3 no bot's mind,
// version 4 no flag bases, version 5 no kind of match, teams or flags.
inline constexpr uint8_t MatchFormat = 6;

// No encoded match is longer, whatever the match holds.
inline constexpr std::size_t MaxEncodedMatch = 1000000;

// Writes `match` into `out` (replacing what it held; its capacity is reused).
void EncodeMatch(const TMatch& match, std::vector<uint8_t>& out);

// Reads a match written by EncodeMatch into `out`. False, with the reason in `why`, when the
// bytes are not a whole, valid match; `out` is then partly written and must not be used (decode
// into a scratch match and copy it on success).
bool DecodeMatch(const uint8_t* data, std::size_t size, TMatch& out, std::string& why);

}  // namespace vorlax
