// The bot brain: one think per tick for each active, living bot. A bot has no memory of its own
// beyond its soldier record; every tick it looks along its own row for someone to shoot or a
// reason to turn round, steers while in the air and, on the ground, picks a move from the tile
// pattern around its feet.
#include "game/ai/AIUnit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/ai/BotLevels.h"
#include "game/sim/Firing.h"
#include "game/sim/Geometry.h"
#include "game/sim/ModeRules.h"
#include "game/sim/Movement.h"

namespace vorlax {

namespace {

constexpr uint8_t FacingLeft = 0;
constexpr uint8_t FacingRight = 1;

// A level soldier farther behind than 300 + Random(TurnReachSpread) pixels makes a bot turn.
constexpr int32_t TurnReach = 300;
constexpr int32_t TurnReachSpread = 50;
// Targets within this many pixels above or below the bot count as level (bounds excluded).
constexpr int64_t LevelBand = 10;
// Steering in the air stops once a bot has fallen this long with ground somewhere below.
constexpr int32_t SteerFallLimit = 20;
// Air control only while the jump has at most this many ticks to go.
constexpr int32_t SteerJumpTime = 12;
constexpr int32_t JumpTicks = 15;

bool Wall(const TMap& map, int c, int r) { return IsWall(map, c, r); }
bool Free(const TMap& map, int c, int r) { return !IsWall(map, c, r); }

// Tile of a pixel sum made in 64 bits: no position can overflow it.
int TileOfSum(int32_t p, int32_t offset) {
  const int64_t v = std::clamp<int64_t>(int64_t{p} + offset, INT32_MIN, INT32_MAX);
  return PixelToTile(static_cast<int32_t>(v));
}

// Whether nothing stands in the three body rows between the bot's column and the start column
// `c` over `n` further cells.
bool ClearRow(const TMap& map, int c, int ty, int n) {
  for (int k = 1; k <= 3; ++k)
    if (WallInRow(map, c, ty - k, n)) return false;
  return true;
}

bool CurrentWeaponLoaded(const TSoldier& t) {
  return t.Weapons.InRange(t.CurWeapon) && t.Weapons[t.CurWeapon].Loaded > 0;
}

void Turn(TSoldier& b) { TurnSoldier(b, b.Facing == FacingRight ? FacingLeft : FacingRight); }

void Walk(TWorld& W, TSoldier& b) {
  WalkSoldier(W, b, b.Facing == FacingRight ? +1 : -1);
  b.State.Walking = true;
}

void Jump(TSoldier& b) {
  b.JumpTime = JumpTicks;
  b.State.Jumping = true;
}

// The target scan: records 1..8 in order until the bot has shot or turned. Returns nothing; the
// scan's outcome shows in the bot's facing and in Fire's effects.
void TargetScan(TWorld& W, TTickEnv& env, TSoldier& b, int n, int tx, int ty) {
  const TMap& map = W.Map;
  bool acted = false;
  for (int j = 1; j <= SoldierCount && !acted; ++j) {
    const TSoldier& t = W.Soldiers[j];
    const int64_t dx = int64_t{t.X} - b.X;
    // |dx div 16|, at most 2^28: far beyond the grid, so every row scan stops at its edge anyway.
    const int d = static_cast<int>(std::llabs(dx / TileSize));
    const bool level = b.Y - LevelBand < t.Y && t.Y < b.Y + LevelBand;
    // Only an enemy draws fire; the bot turns towards anyone (itself never: it is never beyond
    // its own reach).
    const bool shootable = t.Active && !t.Dead && !SameSide(W, n, j) && CurrentWeaponLoaded(t) && level;
    // Only active, living soldiers draw a bot round; the distance is drawn for every record all
    // the same, so the random sequence does not depend on who is alive.
    const bool turnable = t.Active && !t.Dead && level;

    if (b.Facing == FacingRight) {
      if (shootable && b.X < t.X && ClearRow(map, tx, ty, d)) {
        Fire(W, env, b, n);  // counts as acted even when the weapon refuses the shot
        acted = true;
      }
      const int32_t r = TurnReach + W.Random(TurnReachSpread);
      if (!acted && turnable && int64_t{b.X} - r > t.X && ClearRow(map, tx - d, ty, d)) {
        acted = true;
        TurnSoldier(b, FacingLeft);
      }
    } else {
      if (shootable && b.X > t.X && ClearRow(map, tx - d, ty, d)) {
        Fire(W, env, b, n);
        acted = true;
      }
      const int32_t r = TurnReach + W.Random(TurnReachSpread);
      // Looking right from its own column the bot checks one cell fewer than in the other tests.
      if (!acted && turnable && int64_t{b.X} + r < t.X && ClearRow(map, tx, ty, d - 1)) {
        acted = true;
        TurnSoldier(b, FacingRight);
      }
    }
  }
}

// Whether a ground rule's chance comes up: Random(100) > 50 + Random(25), drawn in that order.
bool LedgeChance(TWorld& W) {
  const int32_t roll = W.Random(100);
  return roll > 50 + W.Random(25);
}

bool LowWallChance(TWorld& W) { return W.Random(100) > 0; }

// J1 / J2: a ledge four rows up, two columns ahead, with room to rise beside it and above it.
bool LedgeAhead(const TMap& map, int tx, int ty, bool right) {
  const int edge = right ? tx + 2 : tx - 2;
  const bool headroom = right ? !WallInRow(map, tx, ty - 4, 1) : !WallInRow(map, tx - 1, ty - 4, 2);
  const bool body = right ? !WallInBlock(map, tx, ty - 3, 2, 3) : !WallInBlock(map, tx - 1, ty - 3, 2, 3);
  return headroom && Wall(map, edge, ty - 4) && body && Free(map, edge, ty - 5) && Free(map, edge, ty - 6) &&
         Free(map, edge, ty - 7);
}

// J3 / J4: a wall in the lower two body rows of the next column, open from the top body row up
// to four rows above the head.
bool LowWallAhead(const TMap& map, int tx, int ty, bool right) {
  const int c = right ? tx + 1 : tx - 1;
  if (!Wall(map, c, ty - 1) && !Wall(map, c, ty - 2)) return false;
  for (int r = ty - 3; r >= ty - 7; --r)
    if (Wall(map, c, r)) return false;
  return true;
}

bool BodyRowsFree(const TMap& map, int c, int ty) {
  return Free(map, c, ty - 1) && Free(map, c, ty - 2) && Free(map, c, ty - 3);
}

// T1 / T2: a wall in any body row of the next column, or no floor there and nothing below it.
bool MustTurnBack(const TMap& map, int tx, int ty, bool right) {
  const int c = right ? tx + 1 : tx - 1;
  if (Wall(map, c, ty - 3) || Wall(map, c, ty - 1) || Wall(map, c, ty - 2)) return true;
  return Free(map, c, ty) && !GroundBelow(map, c, ty + 1);
}

// The ground rules J1..W4 in order; true when one of them applied.
bool GroundRules(TWorld& W, TSoldier& b, int tx, int ty) {
  const TMap& map = W.Map;
  const bool right = b.Facing == FacingRight;
  const int ahead = right ? tx + 1 : tx - 1;
  // J1 (right) or J2 (left): jump for a ledge ahead, about 37 times in 100.
  if (LedgeChance(W) && LedgeAhead(map, tx, ty, right)) {
    Jump(b);
    return true;
  }
  // J3 or J4: hop a low wall, 99 times in 100.
  if (LowWallChance(W) && LowWallAhead(map, tx, ty, right)) {
    Jump(b);
    return true;
  }
  // W1 or W2: floor ahead; now and then the bot turns round instead.
  if (Wall(map, ahead, ty) && BodyRowsFree(map, ahead, ty)) {
    if (W.Random(1000) < 990) {
      Walk(W, b);
    } else {
      Turn(b);
    }
    return true;
  }
  // W3 or W4: a drop ahead with ground somewhere below.
  if (BodyRowsFree(map, ahead, ty) && Free(map, ahead, ty) && GroundBelow(map, ahead, ty + 1)) {
    Walk(W, b);
    return true;
  }
  return false;
}

}  // namespace

bool GroundBelow(const TMap& map, int c, int r) {
  if (c < 1 || c > MapWidth) return false;
  for (int y = std::max(r, 1); y <= MapHeight; ++y)
    if (map.WallBits.At(c - 1, y - 1)) return true;
  return false;
}

bool WallInRow(const TMap& map, int c, int r, int n) {
  if (r < 1 || r > MapHeight || n < 0) return false;
  const int64_t last = std::min<int64_t>(int64_t{c} + n, MapWidth);
  for (int64_t x = std::max(c, 1); x <= last; ++x)
    if (map.WallBits.At(static_cast<int>(x) - 1, r - 1)) return true;
  return false;
}

bool WallInBlock(const TMap& map, int c, int r, int w, int h) {
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j)
      if (IsWall(map, c + i, r + j)) return true;
  return false;
}

void PatrolGround(TWorld& W, TSoldier& b) {
  const int tx = TileOfSum(b.X, 10);
  const int ty = TileOfSum(b.Y, 35);
  if (GroundRules(W, b, tx, ty)) return;
  if (b.Facing == FacingRight && MustTurnBack(W.Map, tx, ty, true)) TurnSoldier(b, FacingLeft);
  if (b.Facing != FacingRight && MustTurnBack(W.Map, tx, ty, false)) TurnSoldier(b, FacingRight);
}

void BotThink(TWorld& W, TTickEnv& env, TSoldier& b, int n) {
  if (b.Skill > LowestSkill) return SkilledBotThink(W, env, b, n);
  // 1. Walking is earned anew every tick.
  b.State.Walking = false;
  const int tx = TileOfSum(b.X, 10);
  const int ty = TileOfSum(b.Y, 35);

  // 2. Shoot or turn round.
  TargetScan(W, env, b, n, tx, ty);

  // 3. Air control: falling, or late in a jump. A bot that has fallen for a while with ground
  // somewhere below stops steering and drops straight.
  if (b.State.Falling || (b.State.Jumping && b.JumpTime <= SteerJumpTime)) {
    if (b.JumpTime > 0 || b.FallSpeed < SteerFallLimit || !GroundBelow(W.Map, tx, ty)) Walk(W, b);
  }

  // 4. Nothing more to decide off the ground.
  if (b.State.Falling || b.State.Jumping || b.FallSpeed > 0 || b.JumpTime > 0) return;

  // 5-6. Ground rules, else turn back from a wall or a bottomless drop: facing right first, then
  // facing left, so a bot boxed in on both sides turns twice and ends facing right.
  PatrolGround(W, b);
}

}  // namespace vorlax
