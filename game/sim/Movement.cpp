// Walking, the walking animation, gravity and jumping: fixed sequences of MoveSoldier steps.
#include "game/sim/Movement.h"

#include <initializer_list>

#include "game/sim/Geometry.h"

namespace vorlax {

namespace {

constexpr uint8_t LastWalkFrame = 13;

// Gravity bands, tested in this order against the current FallSpeed: a refused step of one band
// resets FallSpeed, so a later band of the same tick may still try its steps.
struct TGravityBand {
  int32_t Low, High;  // FallSpeed range, inclusive
  int Steps[4];
  int Count;
};
constexpr int32_t NoLimit = 2147483647;
constexpr int32_t NoFloor = -2147483647 - 1;
constexpr TGravityBand GravityBands[] = {
    {12, NoLimit, {3, 3, 1, 1}, 4}, {8, 11, {3, 2, 1, 0}, 3},      {5, 7, {2, 2, 0, 0}, 2},
    {3, 4, {1, 1, 0, 0}, 2},        {NoFloor, 2, {1, 1, 0, 0}, 2},
};

// Upward steps of a jump by the JumpTime left (15 at take-off).
struct TJumpRow {
  int32_t Low, High;
  int Steps[4];
  int Count;
};
constexpr TJumpRow JumpRows[] = {
    {12, 15, {-4, -3, -1, -1}, 4}, {8, 11, {-3, -2, -1, -1}, 4}, {5, 7, {-2, -2, 0, 0}, 2},
    {3, 4, {-2, 0, 0, 0}, 1},      {2, 2, {-1, 0, 0, 0}, 1},
};

}  // namespace

void WalkSoldier(TMatch& M, TSoldier& s, int direction) {
  const int sign = direction < 0 ? -1 : 1;
  for (int step : {2, 1, 1}) MoveSoldier(M, s, sign * step, 0);
}

void AnimateWalking(TMatch& M) {
  for (TSoldier& s : M.Soldiers) {
    if (s.State.Walking) {
      s.WalkFrame = s.WalkFrame >= LastWalkFrame ? 0 : static_cast<uint8_t>(s.WalkFrame + 1);
    } else {
      s.WalkFrame = 0;
    }
  }
}

void GravityStep(TMatch& M, TSoldier& s) {
  if (s.State.Jumping) return;
  for (const TGravityBand& band : GravityBands) {
    if (s.FallSpeed < band.Low || s.FallSpeed > band.High) continue;
    for (int i = 0; i < band.Count; ++i) MoveSoldier(M, s, 0, band.Steps[i]);
  }
}

void ApplyGravity(TMatch& M) {
  for (TSoldier& s : M.Soldiers) GravityStep(M, s);
}

void JumpStep(TMatch& M, TSoldier& s) {
  if (!s.State.Jumping || s.JumpTime <= 0) return;
  for (const TJumpRow& row : JumpRows) {
    if (s.JumpTime < row.Low || s.JumpTime > row.High) continue;
    for (int i = 0; i < row.Count; ++i) MoveSoldier(M, s, 0, row.Steps[i]);
    break;
  }
  s.JumpTime -= 1;
  if (s.JumpTime == 0) s.State.Jumping = false;
}

void ApplyJumps(TMatch& M) {
  for (TSoldier& s : M.Soldiers) JumpStep(M, s);
}

}  // namespace vorlax
