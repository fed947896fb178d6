// Between the menu's own files: every page, and what the pages share.
#pragma once

#include <span>

#include "game/sim/MenuPages.h"

namespace vorlax {

// Each page, defined in the file of its kind (made at its first use, so that a page may show
// rows of another file).
const TMenuPageDef& MainPage();
const TMenuPageDef& NewGamePage();  // MenuPages.cpp
const TMenuPageDef& PlayTogetherPage();
const TMenuPageDef& HostGamePage();
const TMenuPageDef& JoinGamePage();
const TMenuPageDef& ConnectingPage();  // MenuNet.cpp
const TMenuPageDef& OptionsPage();
const TMenuPageDef& PlayerPage();
const TMenuPageDef& ControlsPage();
const TMenuPageDef& SoundPage();
const TMenuPageDef& ScreenPage();  // MenuOptions.cpp
const TMenuPageDef& ReplaysPage();  // MenuReplays.cpp

// Every page, in the order of TMenuPage.
std::span<const TMenuPageDef* const> MenuPageList();

// The match settings both the new-game and the host page show.
std::span<const TMenuRow> MatchSettingRows();
// Starts a match with the settings chosen: every row's Start, the choices remembered, the menu
// closed, then the MAP command (which may throw).
void StartMenuMatch(TWorld& W, TTickEnv& env);
void AppendMenuNumber(TLine& text, int64_t n);
// Selects the page's last item (its "Start"): an Opened hook.
void SelectLastItem(TWorld& W, TTickEnv& env);

}  // namespace vorlax
