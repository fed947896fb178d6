// Steps 1 to 3 of the tick: reading the devices, the player's keys and bullet time.
#include "game/sim/Control.h"

#include <algorithm>
#include <cstdint>

#include "game/sim/Firing.h"
#include "game/sim/Geometry.h"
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

}  // namespace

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

bool KeyDown(const TWorld& W, int code) { return W.Keys.InRange(code) && W.Keys[code]; }

TActionSet LocalActions(const TWorld& W) {
  TActionSet set;
  // While the chat prompt is open the keys type; the Escape that closed it acts on nothing.
  if (W.Chat.Open || W.Chat.EscapeHeld) return set;
  for (int a = 0; a < ActionCount; ++a) {
    bool held = false;
    for (const uint8_t code : W.Bindings.Keys[a]) held = held || (code != 0 && KeyDown(W, code));
    for (const TPadInput in : W.Bindings.Pad[a]) held = held || PadInputHeld(W.Pad, in);
    set.Set(static_cast<TAction>(a), held);
  }
  return set;
}

void InputStep(TWorld& W, TTickEnv& env) {
  // Typed text lasts one tick.
  W.Typed.Clear();
  if (!env.Input) return;
  // When the devices cannot be read nothing goes down or up and the cursor stays.
  if (!env.Input->Update()) return;
  InputDevice& in = *env.Input;
  W.Typed = in.LastReport().Typed.View();
  // Downs first, then ups. A key tapped since the last tick is reported down now and up at the
  // next update, so it is held for exactly this tick.
  for (int code = 1; code <= 256; ++code)
    if (in.KeyWentDown(code)) W.Keys[code] = true;
  for (int code = 1; code <= 256; ++code)
    if (in.KeyWentUp(code)) W.Keys[code] = false;
  for (int b = 0; b <= 7; ++b)
    if (in.ButtonPressed(b)) W.MouseButtons[b] = true;
  for (int b = 0; b <= 7; ++b)
    if (in.ButtonReleased(b)) W.MouseButtons[b] = false;
  // The pad, in the same way; it never enters Keys.
  const TInputReport& r = in.LastReport();
  for (int b = 0; b < PadButtonCount; ++b)
    if (r.PadDown[b]) W.Pad.Buttons[b] = true;
  for (int b = 0; b < PadButtonCount; ++b)
    if (r.PadUp[b]) W.Pad.Buttons[b] = false;
  for (int a = 0; a < PadAxisCount; ++a)
    if (r.AxisMoved[a]) W.Pad.Axes[a] = r.Axes[a];

  // Summed in 64 bits: a huge movement clamps instead of overflowing.
  int64_t mx = static_cast<int64_t>(W.MouseX) + in.MouseDeltaX();
  int64_t my = static_cast<int64_t>(W.MouseY) + in.MouseDeltaY();
  if (mx < 0) mx = 0;
  if (my < 0) my = 0;
  if (mx > WorldWidth) mx = WorldWidth;
  if (my > WorldHeight) my = WorldHeight;
  W.MouseX = static_cast<int32_t>(mx);
  W.MouseY = static_cast<int32_t>(my);
  W.Actions = LocalActions(W);
}

namespace {
constexpr int DryClickSound = 10;
bool WeaponSlotInRange(int slot) { return slot >= 1 && slot <= WeaponSlots; }
}  // namespace

bool PlayerMayAct(const TWorld& W) {
  return !W.Editor.Active && !W.Console.Open && !W.Soldiers[W.LocalSoldier].Dead && !W.Menu.Active;
}

void SoldierControl(TWorld& W, TTickEnv& env, int soldier, TActionSet actions) {
  if (!W.Soldiers.InRange(soldier)) return;
  TSoldier& p = W.Soldiers[soldier];
  const bool left = actions.Held(TAction::Left), right = actions.Held(TAction::Right);

  // 1-2. Walking: both directions walk left, then turn and walk right within the same tick.
  if (left) {
    if (p.Facing != 0) TurnSoldier(p, 0);
    WalkSoldier(W, p, -1);
  }
  if (right) {
    if (p.Facing != 1) TurnSoldier(p, 1);
    WalkSoldier(W, p, +1);
  }
  // 3. Jump, only from the ground.
  if (actions.Held(TAction::Jump) && !p.State.Falling && p.FallSpeed <= 0 && p.JumpTime <= 0 &&
      StandsOnWall(W, p)) {
    p.JumpTime = 15;
    p.State.Jumping = true;
  }
  // 4. Fire, every tick while held (the weapon's cool-down decides). This machine's player hears
  // his empty weapon click dry at each new press of fire.
  const bool fire = actions.Held(TAction::Fire);
  const bool empty = WeaponSlotInRange(p.CurWeapon) && p.Weapons[p.CurWeapon].Loaded <= 0;
  if (fire) Fire(W, env, p, soldier);
  if (soldier == W.LocalSoldier) {
    if (fire && !W.FireHeld && empty) env.Events.Sound(DryClickSound);
    W.FireHeld = fire;
  }
  // 5-6. Next / previous owned weapon.
  if (actions.Held(TAction::NextWeapon) && p.SwitchDelay <= 0) {
    CycleWeapon(p, +1);
    p.SwitchDelay = WeaponSwitchDelay;
  }
  if (actions.Held(TAction::PrevWeapon) && p.SwitchDelay <= 0) {
    CycleWeapon(p, -1);
    p.SwitchDelay = WeaponSwitchDelay;
  }
  // 7. The weapon-switch delay counts only while the soldier's controls run. Only a controlled
  // soldier's delay is ever set, so counting each soldier's own in his control is the same as
  // counting all eight here, and stays right when several soldiers are controlled.
  if (p.SwitchDelay > 0) p.SwitchDelay -= 1;
  // 8. Self-kill: the death step of this tick's world takes it from here.
  if (actions.Held(TAction::SelfKill)) p.Health = 0;
  // 9. Standing still.
  if (!left && !right) p.State.Walking = false;
}

// The same set the input step kept, made again from Keys and the pad, so that a caller who sets
// keys directly gets them too.
void PlayerControl(TWorld& W, TTickEnv& env) { SoldierControl(W, env, W.LocalSoldier, LocalActions(W)); }

void BulletTimeStep(TWorld& W) {
  TBulletTime& bt = W.BulletTime;
  const TActionSet actions = LocalActions(W);
  if (actions.Held(TAction::BulletTimeOn) && bt.KeyDelay <= 0 && !bt.Active && bt.Energy > 0) {
    bt.Active = true;
    bt.KeyDelay = BulletTimeKeyDelay;
  }
  if (actions.Held(TAction::BulletTimeOff) && bt.KeyDelay <= 0 && bt.Active) {
    bt.Active = false;
    bt.KeyDelay = BulletTimeKeyDelay;
  }
  // The toggle acts once per press, however long it is held: on when off (with energy left),
  // off when on.
  const bool toggle = actions.Held(TAction::BulletTimeToggle);
  if (toggle && !bt.ToggleHeld && (bt.Active || bt.Energy > 0)) {
    bt.Active = !bt.Active;
    bt.KeyDelay = BulletTimeKeyDelay;
  }
  bt.ToggleHeld = toggle;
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
