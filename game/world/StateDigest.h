// A 64-bit digest of the simulation state: every field of the world that the tick reads or
// writes, fed one by one in a fixed order (never raw struct bytes, so padding and layout play no
// part), plus the timer's tick rate. Left out is what real time or the machine decides: the sound
// handles, the music stream and the music list; and the pools' slot indexes and the map's list of
// pick-up cells, shortcuts that only mirror fields that are covered; and which soldier is this
// machine's (soldier 1 whenever a game is recorded alone), and the match's tick count (the
// replay counts its ticks itself). Two runs that match here are the same simulation.
#pragma once

#include <cstdint>

#include "game/world/TypesUnit.h"

namespace vorlax {

uint64_t StateDigest(const TWorld& W, int fps);

// The digest of the shared match alone, its tick count included: what every machine playing the
// same match holds alike, whatever each one's view of it. Its fields are fed as above.
uint64_t MatchDigest(const TMatch& M);

}  // namespace vorlax
