// The menu's pages for playing together: "Play Together" with "Host a Game" (the match settings,
// the port, "Start") and "Join a Game" (the games the local network answers with, an address),
// and the page shown while joining.
#include <algorithm>

#include "game/sim/MenuPageList.h"
#include "game/sim/NetControl.h"

namespace vorlax {

namespace {

constexpr int LowestPort = 1, HighestPort = 65535;

void ToHost(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::HostGame); }
void ToJoin(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::JoinGame); }

constexpr TMenuRow PlayTogetherRows[] = {
    {.Label = "Host a Game", .Choose = ToHost},
    {.Label = "Join a Game", .Choose = ToJoin},
};

// ---- hosting ----

void PortValue(const TWorld& W, const TTickEnv&, int, TLine& text) { AppendMenuNumber(text, W.Menu.Port); }
void PortChange(TWorld& W, TTickEnv&, int, int step) {
  W.Menu.Port = std::clamp(W.Menu.Port + step, LowestPort, HighestPort);
}

// The match starts with the settings chosen, then this machine hosts it.
void StartHosting(TWorld& W, TTickEnv& env, int) {
  StartMenuMatch(W, env);
  if (env.Net) env.Net->Host(W.Menu.Port);
}

constexpr TMenuRow HostRows[] = {
    {.Label = "Port", .Value = PortValue, .Change = PortChange},
    {.Label = "Start", .Choose = StartHosting},
};

// ---- joining ----

// While joining, the page waits for the host; once in, the game closes the menu itself.
bool CancelJoining(TWorld& W, TTickEnv& env) {
  if (env.Net && env.Net->InNetGame()) env.Net->Disconnect();
  MenuBack(W, env);
  return true;
}
void Cancel(TWorld& W, TTickEnv& env, int) { CancelJoining(W, env); }

constexpr TMenuRow ConnectingRows[] = {
    {.Label = "Cancel", .Choose = Cancel},
};

}  // namespace

const TMenuPageDef& PlayTogetherPage() {
  static const TMenuPageDef page{TMenuPage::PlayTogether, "Play Together", {PlayTogetherRows}};
  return page;
}
const TMenuPageDef& HostGamePage() {
  static const TMenuPageDef page{.Page = TMenuPage::HostGame,
                                 .Name = "Host a Game",
                                 .Rows = {MatchSettingRows(), HostRows},
                                 .Opened = SelectLastItem};
  return page;
}
const TMenuPageDef& JoinGamePage() {
  static const TMenuPageDef page{TMenuPage::JoinGame, "Join a Game", {}};
  return page;
}
const TMenuPageDef& ConnectingPage() {
  static const TMenuPageDef page{
      .Page = TMenuPage::Connecting, .Name = "Connecting", .Rows = {ConnectingRows}, .Escape = CancelJoining};
  return page;
}

}  // namespace vorlax
