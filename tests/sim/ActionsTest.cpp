// The player's actions through the real tick: keys and pad through the bindings, quick taps held
// for exactly one tick, the bullet-time toggle, and the menu on the pad.
#include <gtest/gtest.h>

#include <functional>

#include "game/sim/Control.h"
#include "game/sim/Keys.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::PaintMap;
using test::TilePx;
using test::TSim;

using test::FloorRow;
using test::StandingY;
// SDL's game-controller numbers of the buttons and axes used here.
constexpr int PadA = 0, PadB = 1, PadX = 2, PadStart = 6, PadDpUp = 11, PadDpDown = 12, PadDpRight = 14;
constexpr int LeftX = 0, LeftY = 1, LeftTrigger = 4, RightTrigger = 5;

std::unique_ptr<TWorld> FloorWorld() {
  auto W = test::FloorWorld();
  W->Soldiers[1].Weapons[3] = W->WeaponCatalogue[3];
  return W;
}

// What one action did to the player, measured after the tick.
struct TOutcome {
  int32_t X;
  int Loaded;
  int CurWeapon;
  bool Jumping;
  int32_t Health;
  friend bool operator==(const TOutcome&, const TOutcome&) = default;
};

TOutcome Look(const TWorld& W) {
  const TSoldier& p = W.Soldiers[1];
  return {p.X, p.Weapons[1].Loaded, p.CurWeapon, p.State.Jumping, p.Health};
}

std::ostream& operator<<(std::ostream& os, const TOutcome& o) {
  return os << "X " << o.X << " Loaded " << o.Loaded << " CurWeapon " << o.CurWeapon << " Jumping "
            << o.Jumping << " Health " << o.Health;
}

// A key or pad button pressed and released between two ticks acts in the next tick exactly as one
// held for that tick, and not again afterwards.
TEST(Actions, AQuickTapActsOnceForEveryKindOfAction) {
  const TOutcome rest = Look(*FloorWorld());
  struct Case {
    const char* Name;
    std::function<void(TSim&, bool)> Feed;  // presses (true) or releases (false)
    TOutcome After;
  };
  auto key = [](int code) { return [code](TSim& s, bool down) { s.Input.FeedKey(code, down); }; };
  auto pad = [](int b) { return [b](TSim& s, bool down) { s.Input.FeedPadButton(b, down); }; };
  TOutcome walked = rest, fired = rest, switched = rest, jumped = rest, killed = rest;
  walked.X -= 4;
  fired.Loaded -= 1;
  switched.CurWeapon = 3;
  jumped.Jumping = true;
  killed.Health = 0;
  for (const Case& c : {Case{"walk", key(key::Left), walked}, Case{"fire", key(key::Space), fired},
                        Case{"next weapon", key(key::Period), switched}, Case{"jump", key(key::LeftAlt), jumped},
                        Case{"self-kill", key(key::S), killed}, Case{"pad jump", pad(PadA), jumped},
                        Case{"pad fire", pad(PadX), fired}}) {
    TSim sim(FloorWorld());
    c.Feed(sim, true);
    c.Feed(sim, false);
    // Only the input step and the player's control run, so the world's own steps (gravity, the
    // jump's rise, the death) do not blur what the action did.
    InputStep(*sim, sim.Env);
    PlayerControl(*sim, sim.Env);
    EXPECT_EQ(Look(*sim), c.After) << c.Name;
    // Every delay that would stop a held action from acting again is cleared: the next tick
    // changes nothing only because the tap is over.
    TSoldier& p = sim->Soldiers[1];
    p.Weapons[1].Cooldown = 0;
    p.SwitchDelay = 0;
    p.JumpTime = 0;
    p.State.Jumping = false;
    InputStep(*sim, sim.Env);
    EXPECT_EQ(sim->Actions, TActionSet{}) << c.Name << ": released at the next input step";
    PlayerControl(*sim, sim.Env);
    TOutcome after = c.After;
    after.Jumping = false;
    EXPECT_EQ(Look(*sim), after) << c.Name;
  }
}

TEST(Actions, ATapIsShownHeldInKeysForOneTick) {
  TSim sim(FloorWorld());
  sim.Press(key::Down);
  sim.Release(key::Down);
  sim.Tick();
  EXPECT_TRUE(sim->Keys[key::Down]);
  sim.Tick();
  EXPECT_FALSE(sim->Keys[key::Down]);
  // Released and pressed again between two ticks: it stays held.
  sim.Press(key::Up);
  sim.Tick();
  sim.Release(key::Up);
  sim.Press(key::Up);
  sim.Tick(2);
  EXPECT_TRUE(sim->Keys[key::Up]);
}

TEST(Actions, AQuickTapMovesTheMenuOneItem) {
  struct Case {
    const char* Name;
    std::function<void(TSim&, bool)> Feed;
  };
  for (const Case& c : {Case{"Down key", [](TSim& s, bool d) { s.Input.FeedKey(key::Down, d); }},
                        Case{"D-pad down", [](TSim& s, bool d) { s.Input.FeedPadButton(PadDpDown, d); }}}) {
    auto W = test::RunningWorld();
    W->Menu.Active = true;
    W->Menu.Selected = 1;
    TSim sim(std::move(W));
    c.Feed(sim, true);
    c.Feed(sim, false);
    sim.Tick();
    EXPECT_EQ(sim->Menu.Selected, 2) << c.Name;
    EXPECT_EQ(sim->Menu.KeyDelay, 5) << c.Name;
  }
}

TEST(Actions, ThePadDrivesTheMenu) {
  auto W = test::RunningWorld();
  W->Menu.Active = true;
  W->Menu.Selected = 2;
  TSim sim(std::move(W));
  // The left stick up past its dead zone: the second item -> the first, "New Game".
  sim.Input.FeedPadAxis(LeftY, -20000);
  sim.Tick();
  EXPECT_EQ(sim->Menu.Selected, 1);
  EXPECT_EQ(sim->Menu.Items[1].View(), "New Game");
  sim.Input.FeedPadAxis(LeftY, 0);
  sim.Tick(5);
  // A chooses New Game, B goes back.
  sim.Input.FeedPadButton(PadA, true);
  sim.Tick();
  sim.Input.FeedPadButton(PadA, false);
  EXPECT_EQ(sim->Menu.Page, TMenuPage::NewGame);
  // The page opens on "Start Game"; the D-pad's up goes past the bots' level to the soldier
  // count, its right raises it.
  for (int up = 0; up < 2; ++up) {
    sim.Tick(5);
    sim.Input.FeedPadButton(PadDpUp, true);
    sim.Tick();
    sim.Input.FeedPadButton(PadDpUp, false);
  }
  sim.Tick(5);
  sim.Input.FeedPadButton(PadDpRight, true);
  sim.Tick();
  sim.Input.FeedPadButton(PadDpRight, false);
  EXPECT_EQ(sim->Menu.SoldierCount, 3);
  sim.Tick(5);
  sim.Input.FeedPadButton(PadB, true);
  sim.Tick();
  sim.Input.FeedPadButton(PadB, false);
  EXPECT_EQ(sim->Menu.Page, TMenuPage::Main);
  // In a match, Start opens the menu.
  sim->Menu.Active = false;
  sim.Tick(12);
  sim.Input.FeedPadButton(PadStart, true);
  sim.Tick();
  EXPECT_TRUE(sim->Menu.Active);
}

TEST(Actions, KeysFollowTheBindings) {
  struct Case {
    const char* Name;
    const char* Fire;  // the [Keys] Fire line's value
    const char* Jump;
    std::vector<int> Held;
    bool Fires, Jumps;
  };
  for (const Case& c : {Case{"defaults", nullptr, nullptr, {key::Space}, true, false},
                        Case{"rebound: the old key does nothing", "Left Ctrl", nullptr, {key::Space}, false, false},
                        Case{"rebound: the new key fires", "Left Ctrl", nullptr, {key::LeftCtrl}, true, false},
                        Case{"two keys, the second", "Space, F", nullptr, {key::F}, true, false},
                        Case{"one key for two actions", "Left Alt", nullptr, {key::LeftAlt}, true, true},
                        Case{"an empty value: no key", "", nullptr, {key::Space}, false, false},
                        Case{"an unknown name keeps the default", "Flux", nullptr, {key::Space}, true, false},
                        Case{"Comma", "Comma", "Comma", {key::Comma}, true, true}}) {
    TBindingsText text;
    if (c.Fire) text.Keys.push_back({"Fire", c.Fire});
    if (c.Jump) text.Keys.push_back({"Jump", c.Jump});
    std::vector<std::string> errors;
    auto W = FloorWorld();
    W->Bindings = ReadBindings(text, errors);
    for (const int k : c.Held) W->Keys[k] = true;
    const TActionSet a = LocalActions(*W);
    EXPECT_EQ(a.Held(TAction::Fire), c.Fires) << c.Name;
    EXPECT_EQ(a.Held(TAction::Jump), c.Jumps) << c.Name;
    TTickEnv env;
    const int loaded = W->Soldiers[1].Weapons[1].Loaded;
    PlayerControl(*W, env);
    EXPECT_EQ(W->Soldiers[1].Weapons[1].Loaded, loaded - (c.Fires ? 1 : 0)) << c.Name;
    EXPECT_EQ(W->Soldiers[1].State.Jumping, c.Jumps) << c.Name;
  }
}

TEST(Actions, StickAndTriggersCountPastTheirThresholds) {
  struct Case {
    int Axis, Value;
    TAction Action;
    bool Held;
  };
  for (const Case& c : {Case{LeftX, -8192, TAction::Left, false}, Case{LeftX, -8193, TAction::Left, true},
                        Case{LeftX, 8193, TAction::Right, true}, Case{LeftX, 8193, TAction::Left, false},
                        Case{LeftX, -32768, TAction::Left, true}, Case{RightTrigger, 16384, TAction::Fire, false},
                        Case{RightTrigger, 16385, TAction::Fire, true},
                        Case{LeftTrigger, 32767, TAction::BulletTimeToggle, true}}) {
    auto W = FloorWorld();
    W->Pad.Axes[c.Axis] = static_cast<int16_t>(c.Value);
    EXPECT_EQ(LocalActions(*W).Held(c.Action), c.Held) << "axis " << c.Axis << " at " << c.Value;
  }
}

TEST(Actions, TheStickWalksAndThePadNeverEntersKeys) {
  TSim sim(FloorWorld());
  sim.Input.FeedPadAxis(LeftX, 30000);
  sim.Input.FeedPadButton(PadX, true);
  sim.Tick(3);
  EXPECT_EQ(sim->Soldiers[1].X, 312);
  for (int k = 1; k <= 256; ++k) EXPECT_FALSE(sim->Keys[k]) << k;
  EXPECT_TRUE(sim->Pad.Buttons[PadX]);
  // Unplugged mid-walk: everything the pad held is let go.
  sim.Input.ReleasePad();
  sim.Tick();
  EXPECT_EQ(sim->Soldiers[1].X, 312);
  EXPECT_FALSE(sim->Pad.Buttons[PadX]);
  EXPECT_EQ(sim->Pad.Axes[LeftX], 0);
}

TEST(Actions, FocusLossReleasesEveryHeldInput) {
  TSim sim(FloorWorld());
  sim.Press(key::Right);
  sim.Button(0, true);
  sim.Input.FeedPadButton(PadA, true);
  sim.Tick();
  ASSERT_EQ(sim->Soldiers[1].X, 304);
  sim.Input.ReleaseAll();
  sim.Tick();
  EXPECT_EQ(sim->Soldiers[1].X, 304);
  EXPECT_FALSE(sim->Keys[key::Right]);
  EXPECT_FALSE(sim->MouseButtons[0]);
  EXPECT_FALSE(sim->Pad.Buttons[PadA]);
  EXPECT_EQ(sim->Actions, TActionSet{});
}

TEST(Actions, TheBulletTimeToggleSwitchesOncePerPress) {
  TSim sim(FloorWorld());
  sim->BulletTime.Energy = 1000;
  sim.Input.FeedPadAxis(LeftTrigger, 32767);
  sim.Tick(40);
  EXPECT_TRUE(sim->BulletTime.Active) << "held for 40 ticks: switched on once";
  sim.Input.FeedPadAxis(LeftTrigger, 0);
  sim.Tick(3);
  EXPECT_TRUE(sim->BulletTime.Active);
  sim.Input.FeedPadAxis(LeftTrigger, 32767);
  sim.Tick();
  EXPECT_FALSE(sim->BulletTime.Active) << "pressed again: off";
  sim.Tick(40);
  EXPECT_FALSE(sim->BulletTime.Active);
  // Bound to a key, a quick tap toggles too; with no energy it cannot switch on.
  sim.Input.FeedPadAxis(LeftTrigger, 0);
  sim.Tick();
  std::vector<std::string> errors;
  sim->Bindings = ReadBindings({{{"BulletTimeToggle", "B"}}, {}}, errors);
  ASSERT_TRUE(errors.empty());
  sim.Press(key::B);
  sim.Release(key::B);
  sim.Tick();
  EXPECT_TRUE(sim->BulletTime.Active);
  sim->BulletTime.Active = false;
  sim.Tick(2);
  sim->BulletTime.Energy = 0;
  sim.Press(key::B);
  sim.Tick();
  EXPECT_FALSE(sim->BulletTime.Active);
}

TEST(Actions, ModeKeysFollowTheirBindings) {
  std::vector<std::string> errors;
  TSim sim(FloorWorld());
  sim->Bindings = ReadBindings({{{"Console", "F1"}, {"Editor", "F2"}, {"Menu", "F3"}}, {}}, errors);
  ASSERT_TRUE(errors.empty());
  sim.Tap(key::Grave);
  sim.Tap(key::E);
  sim.Tap(key::Escape);
  EXPECT_FALSE(sim->Console.Open || sim->Editor.Active || sim->Menu.Active) << "the old keys do nothing";
  sim.Tap(59);  // F1
  EXPECT_TRUE(sim->Console.Open);
  sim.Tick(10);
  sim.Tap(59);
  EXPECT_FALSE(sim->Console.Open);
  sim.Tap(60);  // F2
  EXPECT_TRUE(sim->Editor.Active);
  sim.Tick(10);
  sim.Tap(60);
  sim.Tap(61);  // F3
  EXPECT_TRUE(sim->Menu.Active);
}

}  // namespace
}  // namespace vorlax
