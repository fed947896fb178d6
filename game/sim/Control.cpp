// Steps 1 to 3 of the tick: reading the devices, the player's keys and bullet time.
#include "game/sim/Control.h"

#include <algorithm>
#include <cstdint>

#include "game/sim/Firing.h"
#include "game/sim/Geometry.h"
#include "game/sim/Keys.h"
#include "game/sim/Movement.h"
#include "platform/FrameTimer.h"
#include "platform/Input.h"

namespace vorlax {

namespace {

constexpr int WeaponSwitchDelay = 5;
constexpr int BulletTimeKeyDelay = 5;
constexpr int32_t BulletTimeRechargeBelow = 1000;
constexpr int32_t BulletTimeRecharge = 3;
constexpr int NormalFps = 35;
constexpr int BulletTimeFps = 15;

// Steps CurWeapon by `dir` (wrapping 16 <-> 1) until it names an owned slot. Slot 1 is owned
// whenever a soldier is alive; should no slot be owned at all the selection stays as it was
// rather than searching for ever.
void CycleWeapon(TSoldier& s, int dir) {
  int slot = s.CurWeapon;
  for (int tries = 0; tries < WeaponSlots; ++tries) {
    slot += dir;
    if (slot > WeaponSlots) slot = 1;
    if (slot < 1) slot = WeaponSlots;
    if (s.Weapons[slot].Owned) {
      s.CurWeapon = static_cast<uint8_t>(slot);
      return;
    }
  }
}

// The jump needs a wall under the left foot (x + 4) or the right foot (x + 16), one pixel below
// the box; tiles outside the grid are no wall.
// The sums are made in 64 bits: SETPOS may put the player anywhere in the 32-bit range.
bool StandsOnWall(const TWorld& W, const TSoldier& s) {
  auto tile = [](int64_t p) {
    return PixelToTile(static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX)));
  };
  const int row = tile(int64_t{s.Y} + 35);
  return IsWall(W.Map, tile(int64_t{s.X} + 4), row) || IsWall(W.Map, tile(int64_t{s.X} + 16), row);
}

}  // namespace

bool KeyDown(const TWorld& W, int code) { return W.Keys.InRange(code) && W.Keys[code]; }

void InputStep(TWorld& W, TTickEnv& env) {
  if (!env.Input) return;
  // When the devices cannot be read nothing goes down or up and the cursor stays.
  if (!env.Input->Update()) return;
  InputDevice& in = *env.Input;
  // Downs first, then ups: a key pressed and released since the last tick ends up released.
  for (int code = 1; code <= 256; ++code)
    if (in.KeyWentDown(code)) W.Keys[code] = true;
  for (int code = 1; code <= 256; ++code)
    if (in.KeyWentUp(code)) W.Keys[code] = false;
  for (int b = 0; b <= 7; ++b)
    if (in.ButtonPressed(b)) W.MouseButtons[b] = true;
  for (int b = 0; b <= 7; ++b)
    if (in.ButtonReleased(b)) W.MouseButtons[b] = false;

  // Summed in 64 bits: a huge movement clamps instead of overflowing.
  int64_t mx = static_cast<int64_t>(W.MouseX) + in.MouseDeltaX();
  int64_t my = static_cast<int64_t>(W.MouseY) + in.MouseDeltaY();
  if (mx < 0) mx = 0;
  if (my < 0) my = 0;
  if (mx > WorldWidth) mx = WorldWidth;
  if (my > WorldHeight) my = WorldHeight;
  W.MouseX = static_cast<int32_t>(mx);
  W.MouseY = static_cast<int32_t>(my);
}

bool PlayerMayAct(const TWorld& W) {
  return !W.Editor.Active && !W.Console.Open && !W.Soldiers[W.LocalSoldier].Dead && !W.Menu.Active;
}

void PlayerControl(TWorld& W, TTickEnv& env) {
  TSoldier& p = W.Soldiers[W.LocalSoldier];

  // 1-2. Walking: both arrows walk left, then turn and walk right within the same tick.
  if (KeyDown(W, key::Left)) {
    if (p.Facing != 0) TurnSoldier(p, 0);
    WalkSoldier(W, p, -1);
  }
  if (KeyDown(W, key::Right)) {
    if (p.Facing != 1) TurnSoldier(p, 1);
    WalkSoldier(W, p, +1);
  }
  // 3. Jump, only from the ground.
  if (KeyDown(W, key::LeftAlt) && !p.State.Falling && p.FallSpeed <= 0 && p.JumpTime <= 0 &&
      StandsOnWall(W, p)) {
    p.JumpTime = 15;
    p.State.Jumping = true;
  }
  // 4. Fire, every tick while held (the weapon's cool-down decides).
  if (KeyDown(W, key::Space)) Fire(W, env, p, 1);
  // 5-6. Next / previous owned weapon.
  if (KeyDown(W, key::Period) && p.SwitchDelay <= 0) {
    CycleWeapon(p, +1);
    p.SwitchDelay = WeaponSwitchDelay;
  }
  if (KeyDown(W, key::Comma) && p.SwitchDelay <= 0) {
    CycleWeapon(p, -1);
    p.SwitchDelay = WeaponSwitchDelay;
  }
  // 7. Weapon-switch delays count only while the player may act.
  for (TSoldier& s : W.Soldiers)
    if (s.SwitchDelay > 0) s.SwitchDelay -= 1;
  // 8. Self-kill: the death step of this tick's world takes it from here.
  if (KeyDown(W, key::S)) p.Health = 0;
  // 9. Standing still.
  if (!KeyDown(W, key::Left) && !KeyDown(W, key::Right)) p.State.Walking = false;
}

void BulletTimeStep(TWorld& W) {
  TBulletTime& bt = W.BulletTime;
  if (KeyDown(W, key::NumMinus) && bt.KeyDelay <= 0 && !bt.Active && bt.Energy > 0) {
    bt.Active = true;
    bt.KeyDelay = BulletTimeKeyDelay;
  }
  if (KeyDown(W, key::NumPlus) && bt.KeyDelay <= 0 && bt.Active) {
    bt.Active = false;
    bt.KeyDelay = BulletTimeKeyDelay;
  }
  if (bt.KeyDelay > 0) bt.KeyDelay -= 1;
  if (bt.Active && bt.Energy > 0) bt.Energy -= 1;
  if (!bt.Active && bt.Energy < BulletTimeRechargeBelow) bt.Energy += BulletTimeRecharge;
  if (bt.Energy <= 0) bt.Active = false;
  if (W.Soldiers[W.LocalSoldier].Dead) bt.Active = false;
}

// The tick rate follows bullet time by one tick per second each tick: down to 15 while it is
// on, up to 35 while it is off.
void TickRateStep(const TWorld& W, TTickEnv& env) {
  if (!env.Timer) return;
  const int fps = env.Timer->Fps();
  if (W.BulletTime.Active && fps > BulletTimeFps) env.Timer->SetFps(fps - 1);
  if (!W.BulletTime.Active && fps < NormalFps) env.Timer->SetFps(fps + 1);
}

}  // namespace vorlax
