// The menu's pages as objects. A page is a list of rows; a row gives one item (an action such as
// "Start Game", or a setting such as "Soldiers: 4" that Left/Right change) or several (a list: the
// games found on the network, the actions of the controls). The menu step (game/sim/Menu.cpp)
// moves the selection, hands Left/Right and the choosing keys to the selected item's row, and
// rebuilds the page's item texts into TMenu for the drawing and the state dump. Nothing in a row
// allocates: texts are fixed-capacity lines.
//
// To add a setting to the new-game and host pages, add a row to MatchSettingRows in
// MenuPages.cpp: its label, how its value reads, what Left/Right do, and the [Menu] key that
// remembers it with the routine that takes a remembered value back. "Start Game" and the host's
// "Start" run every row's Start in row order before the match begins.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"
#include "platform/IniText.h"

namespace vorlax {

inline constexpr const char* MenuSection = "Menu";
// The map setting's value when there is no map at all ("Map: none found").
inline constexpr const char* NoMapsValue = "none found";

struct TMenuRow {
  // The item's text; for a setting, its name, shown as "Label: value".
  const char* Label = "";
  // How many items the row gives (null: one); 0 leaves the row out ("Resume Game" with no match
  // waiting).
  int (*Count)(const TWorld&, const TTickEnv&) = nullptr;
  // A setting's value, or the text of a list's element `k` (1-based) when Label is empty.
  void (*Value)(const TWorld&, const TTickEnv&, int k, TLine& text) = nullptr;
  // Left (-1) or Right (+1) on the item; null: a plain item, Left and Right do nothing there.
  void (*Change)(TWorld&, TTickEnv&, int k, int step) = nullptr;
  // Space, Enter, the pad's A or a click; null: nothing happens.
  void (*Choose)(TWorld&, TTickEnv&, int k) = nullptr;
  // The key of section [Menu] that remembers the setting (null: not remembered): its value is
  // written as Value gives it, and Recall takes a written value back (one it cannot take leaves
  // the setting as it is).
  const char* MenuKey = nullptr;
  void (*Recall)(TWorld&, std::string_view text) = nullptr;
  // Run by "Start Game" and the host's "Start", in row order, before the match starts.
  void (*Start)(TWorld&, TTickEnv&) = nullptr;
  // A text box: while its item is selected, this takes the tick's typed text (through the one
  // text-entry routine, game/sim/TextEntry.h). Its item is drawn with a caret.
  void (*Type)(TWorld&, TTickEnv&, int k) = nullptr;
};

inline constexpr int MenuRowGroups = 3;

struct TMenuPageDef {
  TMenuPage Page;
  const char* Name;  // as the state dump names the page
  // The page's rows, group after group (the new-game and host pages share the match settings).
  std::array<std::span<const TMenuRow>, MenuRowGroups> Rows{};
  // When the page opens; every tick while it is shown, before the keys (true: the page took this
  // tick's keys itself); Escape on it before it goes back (true: Escape has been dealt with).
  void (*Opened)(TWorld&, TTickEnv&) = nullptr;
  bool (*Step)(TWorld&, TTickEnv&) = nullptr;
  bool (*Escape)(TWorld&, TTickEnv&) = nullptr;
};

const TMenuPageDef& MenuPageDef(TMenuPage page);
std::string_view MenuPageName(TMenuPage page);
// The row an item of the page shown comes from (null for an item number out of range).
const TMenuRow* MenuItemRow(const TWorld& W, int item);

// Shows `page`, remembering the page shown for Escape; the first item is selected.
void OpenMenuPage(TWorld& W, TTickEnv& env, TMenuPage page);
// Back to the page before (the main page when there is none).
void MenuBack(TWorld& W, TTickEnv& env);
// Shows the main page with nothing to go back to (a match ended, a game left).
void ResetMenuToMain(TWorld& W);
// Closes the menu into play: the pages start again from the main one next time.
void CloseMenu(TWorld& W);
// Rebuilds the page's items from its rows, keeping the selection inside the list.
void BuildMenuItems(TWorld& W, const TTickEnv& env);

// The remembered choices: section [Menu] as read (key, value) given back to the rows (what they
// then hold is what is remembered), and the edits that write the rows whose values changed since
// (which are then remembered).
void RecallMenuChoices(TWorld& W, const std::vector<std::pair<std::string, std::string>>& section);
std::vector<TIniEdit> MenuChoiceEdits(TWorld& W, const TTickEnv& env);
// Section [Net] as read: the addresses joined last (Recent) and the host's port (Port).
void RecallNetChoices(TWorld& W, const std::vector<std::pair<std::string, std::string>>& section);

// A match alone is waiting behind the menu (for "Resume Game").
bool MatchPaused(const TWorld& W);

}  // namespace vorlax
