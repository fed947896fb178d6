// A 64-bit digest of the simulation state: every field of the world that the tick reads or
// writes, fed one by one in the order of the world's field list (game/world/MatchFields.h; never
// raw struct bytes, so padding and layout play no part), plus the timer's tick rate. Left out is
// what the list keeps from the digests: what real time or the machine decides (the sound handles,
// the music, the round trips, which soldier is this machine's), the menu's item texts, the
// shortcuts that only mirror fields that are covered, and the match's tick count (the replay
// counts its ticks itself). Two runs that match here are the same simulation.
#pragma once

#include <cstdint>

#include "game/world/TypesUnit.h"

namespace vorlax {

uint64_t StateDigest(const TWorld& W, int fps);

// The digest of the shared match alone, its tick count included: what every machine playing the
// same match holds alike, whatever each one's view of it. Its fields are fed as above.
uint64_t MatchDigest(const TMatch& M);

}  // namespace vorlax
