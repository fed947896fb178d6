// The menu step of the tick: Escape opens the menu during a match (a match played alone waits
// behind it), and the keys, the pad and the mouse move through the page shown: Up/Down select an
// item, Left/Right change a setting, Space/Enter (A, a click) choose, Escape (B, the right button)
// goes back. Each key acts only when the menu's delay has run out; the mouse acts on its events.
#include "game/sim/Menu.h"

#include <array>

#include "game/sim/Control.h"
#include "game/sim/Keys.h"
#include "game/sim/MenuPages.h"
#include "game/sim/NetControl.h"
#include "platform/Input.h"

namespace vorlax {

namespace {

constexpr uint8_t EscapeDelay = 10;
constexpr uint8_t KeyDelayAfterKey = 5;
constexpr int KeypadEnter = 156;

bool MenuKeysWork(const TWorld& W) { return W.Menu.Active && !W.Console.Open && !W.Editor.Active; }

// The menu's own keys, fixed, each with the pad's inputs that do the same: the D-pad or the left
// stick move, A chooses, B goes back.
struct TMenuKey {
  std::array<int, 2> Codes;
  std::array<TPadInput, 2> Pad;
};
constexpr TPadInput PadButton(int b) { return {TPadInput::Button, static_cast<uint8_t>(b)}; }
constexpr int PadA = 0, PadB = 1, PadUp = 11, PadDown = 12, PadLeft = 13, PadRight = 14;
constexpr int LeftX = 0, LeftY = 1;
constexpr TMenuKey MenuEscape{{key::Escape, 0}, {PadButton(PadB), {}}};
constexpr TMenuKey MenuDown{{key::Down, 0}, {PadButton(PadDown), {TPadInput::AxisPlus, LeftY}}};
constexpr TMenuKey MenuUp{{key::Up, 0}, {PadButton(PadUp), {TPadInput::AxisMinus, LeftY}}};
constexpr TMenuKey MenuLeft{{key::Left, 0}, {PadButton(PadLeft), {TPadInput::AxisMinus, LeftX}}};
constexpr TMenuKey MenuRight{{key::Right, 0}, {PadButton(PadRight), {TPadInput::AxisPlus, LeftX}}};
constexpr TMenuKey MenuChoose{{key::Space, key::Enter}, {PadButton(PadA), {}}};
constexpr TMenuKey MenuChooseKeypad{{KeypadEnter, 0}, {}};

// Whether the key (or its pad input) is held and may act now: keys act only with the menu shown
// and its delay at 0.
bool MenuKeyHeld(const TWorld& W, const TMenuKey& k) {
  for (const int code : k.Codes)
    if (code != 0 && KeyDown(W, code)) return true;
  return PadInputHeld(W.Pad, k.Pad[0]) || PadInputHeld(W.Pad, k.Pad[1]);
}
bool MenuKey(const TWorld& W, const TMenuKey& k) {
  return MenuKeysWork(W) && W.Menu.KeyDelay == 0 && MenuKeyHeld(W, k);
}

void Select(TMenu& m, int item) {
  if (item < 1 || item > m.ItemCount) return;
  m.Selected = m.Scroll = item;
}

void ChangeSelected(TWorld& W, TTickEnv& env, int step) {
  const TMenuRow* row = MenuItemRow(W, W.Menu.Selected);
  if (row && row->Change) row->Change(W, env, W.Menu.ItemElement[W.Menu.Selected], step);
}

// Choosing may end the program (TQuitRequest) or start a match whose command fails (TGameError).
void ChooseSelected(TWorld& W, TTickEnv& env) {
  const TMenuRow* row = MenuItemRow(W, W.Menu.Selected);
  if (row && row->Choose) row->Choose(W, env, W.Menu.ItemElement[W.Menu.Selected]);
}

// Escape on the page shown: the page's own meaning first, then back to the page before; on the
// main page it goes back to the match waiting behind the menu (on a new press: the Escape that
// opened the menu, still held, does not), and does nothing without one.
bool EscapeFromPage(TWorld& W, TTickEnv& env, bool newPress) {
  TMenu& m = W.Menu;
  if (const auto own = MenuPageDef(m.Page).Escape; own && own(W, env)) return true;
  if (m.Page != TMenuPage::Main) {
    MenuBack(W, env);
    return true;
  }
  if (newPress && (MatchPaused(W) || W.InNetGame || (env.Net && env.Net->InNetGame()))) {
    CloseMenu(W);
    return true;
  }
  return false;
}

}  // namespace

int MenuItemAt(const TWorld& W, int x, int y) {
  const TMenu& m = W.Menu;
  if (x < MenuItemLeft || x >= MenuItemRight) return 0;
  for (int k = 1; k <= m.ItemCount; ++k) {
    const int64_t top = MenuItemY(m, k) + MenuFrameTop - MenuSelectionY;
    if (y >= top && y < top + MenuItemPitch) return k;
  }
  return 0;
}

void MenuStep(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  const TMenuPage pageBefore = m.Page;
  const bool shownBefore = m.Active;
  // 1. The delay.
  if (m.KeyDelay > 0) m.KeyDelay -= 1;

  // 2. Escape during a match (or with the player dead) opens the menu on its main page. A match
  // played alone waits behind it, standing still; one played together goes on.
  if (W.Actions.Held(TAction::Menu) && !m.Active && m.KeyDelay == 0 && !W.Console.Open && !W.Editor.Active) {
    m.Active = true;
    m.KeyDelay = EscapeDelay;
    m.Paused = !W.InNetGame && !(env.Net && env.Net->InNetGame());
    ResetMenuToMain(W);
  }
  BuildMenuItems(W, env);

  // 3. A page may take this tick's keys itself (the controls page waiting for a key).
  if (MenuKeysWork(W)) {
    if (const auto step = MenuPageDef(m.Page).Step; step && step(W, env)) {
      m.BackHeld = MenuKeyHeld(W, MenuEscape);
      BuildMenuItems(W, env);
      return;
    }
  }

  // 4. The keys, in this order, each against the delay the earlier ones left.
  const bool backHeld = MenuKeyHeld(W, MenuEscape);
  const bool newBack = backHeld && !m.BackHeld;
  m.BackHeld = backHeld;
  if (MenuKey(W, MenuEscape) && EscapeFromPage(W, env, newBack)) m.KeyDelay = EscapeDelay;
  if (MenuKey(W, MenuDown)) {
    Select(m, m.Selected + 1);
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuUp)) {
    Select(m, m.Selected - 1);
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuLeft)) {
    ChangeSelected(W, env, -1);
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuRight)) {
    ChangeSelected(W, env, +1);
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, MenuChoose) || MenuKey(W, MenuChooseKeypad)) {
    // A choice that fails (a match whose map cannot be read) skips the rest of the tick, this
    // delay included; the menu is closed then, so no key minds.
    BuildMenuItems(W, env);
    ChooseSelected(W, env);
    m.KeyDelay = KeyDelayAfterKey;
  }

  // 5. A text box selected takes what was typed in this tick, unless the page was opened in it
  // (the Space or Enter that chose the page is no text for its box).
  BuildMenuItems(W, env);
  if (MenuKeysWork(W) && shownBefore && m.Page == pageBefore) {
    const TMenuRow* row = MenuItemRow(W, m.Selected);
    if (row && row->Type) row->Type(W, env, m.ItemElement[m.Selected]);
  }

  // 6. The mouse: moving it shows the pointer and selects the item under it (the list stays
  // where it is), the wheel scrolls the list, the left button chooses the item under the pointer
  // (on a setting, its left half lowers it and its right half raises it), the right button goes
  // back as Escape does.
  if (MenuKeysWork(W) && env.Input) {
    const InputDevice& in = *env.Input;
    const int dx = in.MouseDeltaX(), dy = in.MouseDeltaY();
    BuildMenuItems(W, env);
    if (dx != 0 || dy != 0) {
      m.PointerX = std::clamp<int64_t>(int64_t{m.PointerX} + dx, 0, ScreenWidth - 1);
      m.PointerY = std::clamp<int64_t>(int64_t{m.PointerY} + dy, 0, ScreenHeight - 1);
      m.PointerShown = true;
      if (const int k = MenuItemAt(W, m.PointerX, m.PointerY)) m.Selected = k;
    }
    if (const int wheel = in.MouseWheel(); wheel != 0) {
      // A turn away from the player (positive) goes up the list.
      Select(m, std::clamp(m.Scroll - wheel, 1, std::max(1, m.ItemCount)));
    }
    if (in.ButtonPressed(1)) {
      EscapeFromPage(W, env, true);
    } else if (in.ButtonPressed(0)) {
      if (const int k = MenuItemAt(W, m.PointerX, m.PointerY)) {
        m.Selected = k;
        const TMenuRow* row = MenuItemRow(W, k);
        if (row && row->Change && !row->Choose)
          ChangeSelected(W, env, m.PointerX < ScreenWidth / 2 ? -1 : +1);
        else
          ChooseSelected(W, env);
      }
    }
  }
  BuildMenuItems(W, env);
}

}  // namespace vorlax
