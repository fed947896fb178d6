// The menu: Escape opens it during a match (abandoning the match); the arrows, Space and Escape
// move between its pages, columns and entries, each key only when the menu's delay has run out.
#include "game/sim/Menu.h"

#include <array>
#include <string>

#include "game/sim/Console.h"
#include "game/sim/NetControl.h"
#include "game/sim/Control.h"
#include "game/sim/Keys.h"
#include "game/world/Errors.h"
#include "game/world/Match.h"

namespace vorlax {

namespace {

constexpr uint8_t EscapeDelay = 10;
constexpr uint8_t KeyDelayAfterKey = 5;
constexpr uint8_t MaxSoldierCount = 8;
constexpr uint8_t LastRow = 3;  // 1 soldier count, 2 map list, 3 start

bool MenuKeysWork(const TWorld& W) { return W.Menu.Active && !W.Console.Open && !W.Editor.Active; }

// The menu's own keys, fixed, each with the pad's inputs that do the same: the D-pad or the left
// stick move, A chooses, B goes back.
struct TMenuKey {
  int Code;
  std::array<TPadInput, 2> Pad;
};
constexpr TPadInput PadButton(int b) { return {TPadInput::Button, static_cast<uint8_t>(b)}; }
constexpr int PadA = 0, PadB = 1, PadUp = 11, PadDown = 12, PadLeft = 13, PadRight = 14;
constexpr int LeftX = 0, LeftY = 1;
constexpr TMenuKey MenuEscape{key::Escape, {PadButton(PadB), {}}};
constexpr TMenuKey MenuDown{key::Down, {PadButton(PadDown), {TPadInput::AxisPlus, LeftY}}};
constexpr TMenuKey MenuUp{key::Up, {PadButton(PadUp), {TPadInput::AxisMinus, LeftY}}};
constexpr TMenuKey MenuLeft{key::Left, {PadButton(PadLeft), {TPadInput::AxisMinus, LeftX}}};
constexpr TMenuKey MenuRight{key::Right, {PadButton(PadRight), {TPadInput::AxisPlus, LeftX}}};
constexpr TMenuKey MenuChoose{key::Space, {PadButton(PadA), {}}};

// Whether the key (or its pad input) is held and may act now: keys act only with the menu shown
// and its delay at 0.
bool MenuKey(const TWorld& W, const TMenuKey& k) {
  if (!MenuKeysWork(W) || W.Menu.KeyDelay != 0) return false;
  return KeyDown(W, k.Code) || PadInputHeld(W.Pad, k.Pad[0]) || PadInputHeld(W.Pad, k.Pad[1]);
}

}  // namespace

void MenuStep(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  // 1. The delay.
  if (m.KeyDelay > 0) m.KeyDelay -= 1;

  // 2. Escape during a match (or with the player dead) opens the menu and abandons the match.
  if (W.Actions.Held(TAction::Menu) && !m.Active && m.KeyDelay == 0 && !W.Console.Open && !W.Editor.Active) {
    m.Active = true;
    m.KeyDelay = EscapeDelay;
    // A game played together goes on behind the menu: the match is everyone's.
    if (!env.Net || !env.Net->InNetGame()) ResetSoldiers(W, 1);
  }

  // 3. The menu's keys, in this order, each against the delay the earlier ones left.
  if (MenuKey(W, MenuEscape) && m.InNewGame != 0) {
    m.InNewGame = 0;
    m.KeyDelay = EscapeDelay;
  }
  if (MenuKey(W, MenuDown)) {
    if (m.InNewGame == 0) {
      if (m.Item < m.ItemCount) m.Item += 1;
    } else if (m.Row == 2) {
      if (m.SelectedMap < m.MapCount) m.SelectedMap += 1;
    } else if (m.Row == 1) {
      if (m.SoldierCount > 1) m.SoldierCount -= 1;
    }
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuUp)) {
    if (m.InNewGame == 0) {
      if (m.Item > 1) m.Item -= 1;
    } else if (m.Row == 2) {
      if (m.SelectedMap > 1) m.SelectedMap -= 1;
    } else if (m.Row == 1) {
      if (m.SoldierCount < MaxSoldierCount) m.SoldierCount += 1;
    }
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuLeft)) {
    if (m.InNewGame != 0 && m.Row > 1) m.Row -= 1;
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuRight)) {
    if (m.InNewGame != 0 && m.Row < LastRow) m.Row += 1;
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuChoose)) {
    if (m.InNewGame == 0) {
      if (m.Item == 2) {
        // "Leave Game" in a game played together, "Exit" otherwise.
        if (!env.Net || !env.Net->InNetGame()) throw TQuitRequest{};
        env.Net->Disconnect();
        m.KeyDelay = KeyDelayAfterKey;
        return;
      }
      m.InNewGame = static_cast<uint8_t>(m.Item);
      if (m.Item == 1) m.Row = 2;
    } else if (m.Row == LastRow) {
      // "Start Game": the menu closes first, so it stays closed even when the command fails; a
      // failure skips the rest of the tick, this delay included (the menu is closed, so it does
      // not matter to any key).
      m.Active = false;
      const TLongName& map = W.Menu.Maps.InRange(m.SelectedMap) ? m.Maps[m.SelectedMap] : TLongName();
      ExecuteCommand(W, env, "Map " + map.Str() + " " + std::to_string(m.SoldierCount));
    }
    m.KeyDelay = KeyDelayAfterKey;
  }
}

}  // namespace vorlax
