// The bot brain.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Tile queries of a think. Cells outside the 128 x 96 grid count as free, wherever a rule names
// them (above the top row, beyond either side, below the bottom).

// Whether any of the cells (c, r), (c, r + 1), ..., (c, 96) is a wall.
bool GroundBelow(const TMap& map, int c, int r);
// Whether any of the n + 1 cells (c, r) .. (c + n, r) is a wall (none for n < 0).
bool WallInRow(const TMap& map, int c, int r, int n);
// Whether any cell (c + i, r + j), i = 0..w-1, j = 0..h-1, is a wall.
bool WallInBlock(const TMap& map, int c, int r, int w, int h);

// One think of bot b, soldier number n (2..8): called once per tick for each active, living bot.
// It shoots at the first level soldier in front of it with a clear row, turns towards a level
// soldier far behind it, steers in the air, and on the ground jumps, walks or turns back by the
// tile pattern around it. It moves only through MoveSoldier and TurnSoldier and shoots through Fire.
// A bot above level 1 thinks by SkilledBotThink instead (game/ai/BotLevels.h).
void BotThink(TWorld& W, TTickEnv& env, TSoldier& b, int n);

// The first brain's ground rules and turning back, for a bot standing on the ground: patrolling
// its platform, hopping low walls, taking ledges by chance, stepping off drops with ground below.
void PatrolGround(TWorld& W, TSoldier& b);

}  // namespace vorlax
