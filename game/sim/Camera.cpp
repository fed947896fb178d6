// The camera: its target is the point that should sit at (512, 384) of the screen.
#include "game/sim/Camera.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "game/sim/Geometry.h"

namespace vorlax {

namespace {

constexpr int HalfScreenX = ScreenWidth / 2;   // 512
constexpr int HalfScreenY = ScreenHeight / 2;  // 384
constexpr double Acceleration = 0.05;
constexpr double Deceleration = 0.01;
constexpr double NearDistance = 5;
constexpr double SpeedDivisor = 50;

// One axis: step towards the target, speed up while far and slow down while near, never faster
// than a fiftieth of the remaining distance (rounded), never negative.
void EaseAxis(double& pos, double& speed, int32_t target) {
  if (target > pos) pos += speed;
  if (target < pos) pos -= speed;
  if (std::fabs(pos - target) > NearDistance)
    speed += Acceleration;
  else
    speed -= Deceleration;
  const double d = Round(std::fabs(pos - target) / SpeedDivisor);
  if (d < speed) speed = d;
  if (speed < 0) speed = 0;
}

// a - b, held at the lowest 32-bit value for a soldier record far off to the left or top.
int32_t Minus(int32_t a, int32_t b) {
  const int64_t v = static_cast<int64_t>(a) - b;
  return v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

}  // namespace

void CameraStep(TWorld& W) {
  const TSoldier& player = W.Soldiers[W.LocalSoldier];
  if (W.Editor.Active) {
    W.CameraTargetX = W.MouseX - HalfScreenX;
    W.CameraTargetY = W.MouseY - HalfScreenY;
    W.CameraX = W.CameraTargetX;
    W.CameraY = W.CameraTargetY;
    return;
  }
  W.CameraTargetX = Minus(player.X, HalfScreenX);
  W.CameraTargetY = Minus(player.Y, HalfScreenY);
  if (player.Dead) return;
  EaseAxis(W.CameraX, W.CameraSpeedX, W.CameraTargetX);
  EaseAxis(W.CameraY, W.CameraSpeedY, W.CameraTargetY);
}

void SwapViewpoint(TWorld& W, TViewpoint& v) {
  std::swap(W.LocalSoldier, v.Soldier);
  std::swap(W.CameraTargetX, v.CameraTargetX);
  std::swap(W.CameraTargetY, v.CameraTargetY);
  std::swap(W.CameraX, v.CameraX);
  std::swap(W.CameraY, v.CameraY);
  std::swap(W.CameraSpeedX, v.CameraSpeedX);
  std::swap(W.CameraSpeedY, v.CameraSpeedY);
  std::swap(W.Notice, v.Notice);
}

void AimViewpoint(const TWorld& W, TViewpoint& v) {
  if (v.Soldier < 1 || v.Soldier > SoldierCount) return;
  const TSoldier& s = W.Soldiers[v.Soldier];
  v.CameraTargetX = Minus(s.X, HalfScreenX);
  v.CameraTargetY = Minus(s.Y, HalfScreenY);
  v.CameraX = v.CameraTargetX;
  v.CameraY = v.CameraTargetY;
  v.CameraSpeedX = v.CameraSpeedY = 0;
}

void StepViewpoint(TWorld& W, TViewpoint& v) {
  TViewSwap swap(W, &v);
  CameraStep(W);
}

}  // namespace vorlax
