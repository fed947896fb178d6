// The weapon catalogue: rows 1..7 filled once at start-up, rows 8..16 left empty.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

void InitWeapons(TWorld& W);

}  // namespace vorlax
