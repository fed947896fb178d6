// The menu: Escape opens it during a match (abandoning the match); the arrows, Space and Escape
// move between its pages, columns and entries, each key only when the menu's delay has run out.
#include "game/sim/Menu.h"

#include <string>

#include "game/sim/Console.h"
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

// Whether `code` is held and may act now: keys act only with the menu shown and its delay at 0.
bool MenuKey(const TWorld& W, int code) {
  return MenuKeysWork(W) && W.Menu.KeyDelay == 0 && KeyDown(W, code);
}

}  // namespace

void MenuStep(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  // 1. The delay.
  if (m.KeyDelay > 0) m.KeyDelay -= 1;

  // 2. Escape during a match (or with the player dead) opens the menu and abandons the match.
  if (KeyDown(W, key::Escape) && !m.Active && m.KeyDelay == 0 && !W.Console.Open && !W.Editor.Active) {
    m.Active = true;
    m.KeyDelay = EscapeDelay;
    ResetSoldiers(W, 1);
  }

  // 3. The menu's keys, in this order, each against the delay the earlier ones left.
  if (MenuKey(W, key::Escape) && m.InNewGame != 0) {
    m.InNewGame = 0;
    m.KeyDelay = EscapeDelay;
  }
  if (MenuKey(W, key::Down)) {
    if (m.InNewGame == 0) {
      if (m.Item < m.ItemCount) m.Item += 1;
    } else if (m.Row == 2) {
      if (m.SelectedMap < m.MapCount) m.SelectedMap += 1;
    } else if (m.Row == 1) {
      if (m.SoldierCount > 1) m.SoldierCount -= 1;
    }
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, key::Up)) {
    if (m.InNewGame == 0) {
      if (m.Item > 1) m.Item -= 1;
    } else if (m.Row == 2) {
      if (m.SelectedMap > 1) m.SelectedMap -= 1;
    } else if (m.Row == 1) {
      if (m.SoldierCount < MaxSoldierCount) m.SoldierCount += 1;
    }
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, key::Left)) {
    if (m.InNewGame != 0 && m.Row > 1) m.Row -= 1;
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, key::Right)) {
    if (m.InNewGame != 0 && m.Row < LastRow) m.Row += 1;
    m.KeyDelay = KeyDelayAfterKey;
  }
  if (MenuKey(W, key::Space)) {
    if (m.InNewGame == 0) {
      if (m.Item == 2) throw TQuitRequest{};  // "Exit"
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
