// The menu's pages for playing together: "Play Together" with "Host a Game" (the match settings,
// the port, "Start") and "Join a Game" (an address typed, the addresses joined last, the games
// the local network answers with), and the page shown while joining.
#include <algorithm>
#include <string>

#include "common/NetOptions.h"
#include "game/sim/MenuPageList.h"
#include "game/sim/NetCommands.h"
#include "game/sim/NetControl.h"
#include "game/sim/TextEntry.h"
#include "game/world/GameFiles.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int LowestPort = 1, HighestPort = 65535;
constexpr const char* RecentKey = "Recent";
constexpr const char* PortKey = "Port";

void ToHost(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::HostGame); }
void ToJoin(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::JoinGame); }

constexpr TMenuRow PlayTogetherRows[] = {
    {.Label = "Host a Game", .Choose = ToHost},
    {.Label = "Join a Game", .Choose = ToJoin},
};

// ---- hosting ----

// "ADDRESS:PORT, ..." of this machine's addresses others can join at, on the chosen port.
std::string JoinAddresses(const TWorld& W, const TTickEnv& env) {
  std::string text;
  for (const std::string& a : env.Net ? env.Net->OwnAddresses() : std::vector<std::string>{})
    text += (text.empty() ? "" : ", ") + a + ":" + std::to_string(W.Menu.Port);
  return text;
}

void SayJoinAddresses(TWorld& W, const TTickEnv& env) {
  const std::string at = JoinAddresses(W, env);
  W.Menu.Message = at.empty() ? std::string("This machine has no network address others can reach")
                              : "Others join at " + at;
}

void HostOpened(TWorld& W, TTickEnv& env) {
  SelectLastItem(W, env);
  SayJoinAddresses(W, env);
}

void PortValue(const TWorld& W, const TTickEnv&, int, TLine& text) { AppendMenuNumber(text, W.Menu.Port); }
void PortChange(TWorld& W, TTickEnv& env, int, int step) {
  W.Menu.Port = std::clamp(W.Menu.Port + step, LowestPort, HighestPort);
  SayJoinAddresses(W, env);
}

// The match starts with the settings chosen, then this machine hosts it; the log says where
// others join.
void StartHosting(TWorld& W, TTickEnv& env, int) {
  StartMenuMatch(W, env);
  if (!env.Net) return;
  env.Net->Host(W.Menu.Port);
  if (env.Net->InNetGame()) {
    const std::string at = JoinAddresses(W, env);
    if (!at.empty()) AddMessage(W, "Others join at " + at);
  }
}

constexpr TMenuRow HostRows[] = {
    {.Label = "Port", .Value = PortValue, .Change = PortChange},
    {.Label = "Start", .Choose = StartHosting},
};

// ---- joining ----

// The address as joined: "ADDRESS:PORT", the default port added when none was typed.
std::string WithPort(std::string_view address) {
  std::string a(address);
  if (a.find(':') == std::string::npos) a += ":" + std::to_string(DefaultNetPort);
  return a;
}

// The address goes first in the list of addresses joined (at most five, each once) and the list
// is saved in [Net] Recent.
void RememberAddress(TWorld& W, TTickEnv& env, const std::string& address) {
  TMenu& m = W.Menu;
  Array1<TLongName, 1, 5> list;
  int n = 0;
  list[++n] = address;
  for (int i = 1; i <= m.RecentCount && n < 5; ++i)
    if (m.Recent[i] != std::string_view(address)) list[++n] = m.Recent[i];
  m.Recent = list;
  m.RecentCount = static_cast<uint8_t>(n);
  std::string value;
  for (int i = 1; i <= n; ++i) value += (i > 1 ? ", " : "") + m.Recent[i].Str();
  if (env.Files) {
    if (const std::optional<std::string> error = env.Files->EditOptions({{NetSection, RecentKey, value}}))
      AddMessage(W, *error);
  }
}

// Joins the game at `address`: the Connecting page shows until the host lets us in (the game
// then closes the menu); a join that cannot even start says why on this page.
void JoinAt(TWorld& W, TTickEnv& env, std::string_view typed) {
  if (!env.Net) return;
  const std::string address = WithPort(typed);
  const std::size_t logged = W.Console.Log.size();
  env.Net->Connect(address);
  if (env.Net->InNetGame()) {
    RememberAddress(W, env, address);
    OpenMenuPage(W, env, TMenuPage::Connecting);
    W.Menu.Message = "Connecting to " + address + "...";
  } else if (W.Console.Log.size() > logged) {
    W.Menu.Message = W.Console.Log.back();
  }
}

void AddressValue(const TWorld& W, const TTickEnv&, int, TLine& text) { text.Append(W.Menu.AddressBox.View()); }
void AddressType(TWorld& W, TTickEnv& env, int) {
  TTextEntry entry(W.Typed.View());
  while (entry.TypeUntilEnter(W.Menu.AddressBox))
    if (!W.Menu.AddressBox.View().empty()) return JoinAt(W, env, W.Menu.AddressBox.View());
}

int RecentCount(const TWorld& W, const TTickEnv&) { return W.Menu.RecentCount; }
void RecentValue(const TWorld& W, const TTickEnv&, int k, TLine& text) {
  text.Append("Recent: ");
  text.Append(W.Menu.Recent[k].View());
}
void JoinRecent(TWorld& W, TTickEnv& env, int k) { JoinAt(W, env, W.Menu.Recent[k].Str()); }

int FoundCount(const TWorld&, const TTickEnv& env) {
  return env.Net ? static_cast<int>(std::min<std::size_t>(env.Net->FoundGames().size(), 32)) : 0;
}
void FoundValue(const TWorld&, const TTickEnv& env, int k, TLine& text) {
  const TFoundGame& g = env.Net->FoundGames()[static_cast<std::size_t>(k - 1)];
  text.Append(g.Nick);
  text.Append("   ");
  text.Append(g.Map);
  text.Append("   ");
  AppendMenuNumber(text, g.Players);
  text.Append("/8   ");
  AppendMenuNumber(text, g.RoundTripMs);
  text.Append(" ms");
}
void JoinFound(TWorld& W, TTickEnv& env, int k) {
  const auto found = env.Net ? env.Net->FoundGames() : std::span<const TFoundGame>{};
  if (k >= 1 && static_cast<std::size_t>(k) <= found.size()) JoinAt(W, env, found[static_cast<std::size_t>(k - 1)].Address);
}

// While the page is shown the local network is asked again every two seconds, never waiting.
bool JoinStep(TWorld& W, TTickEnv& env) {
  if (!env.Net) return false;
  env.Net->LookForGames(W.Menu.Port);
  if (W.Menu.Message.View().empty() || W.Menu.Message.View().starts_with("Looking") ||
      W.Menu.Message.View().starts_with("Games"))
    W.Menu.Message = env.Net->FoundGames().empty() ? "Looking for games on the local network..."
                                                   : "Games on the local network: choose one to join";
  return false;
}

constexpr TMenuRow JoinRows[] = {
    {.Label = "Address", .Value = AddressValue, .Type = AddressType},
    {.Count = RecentCount, .Value = RecentValue, .Choose = JoinRecent},
    {.Count = FoundCount, .Value = FoundValue, .Choose = JoinFound},
};

// ---- connecting ----

bool Connecting(const TTickEnv& env) { return env.Net && env.Net->InNetGame(); }

// Cancelling ends the attempt; once it has failed, the same item goes back.
bool CancelJoining(TWorld& W, TTickEnv& env) {
  if (Connecting(env)) env.Net->Disconnect();
  MenuBack(W, env);
  return true;
}
void Cancel(TWorld& W, TTickEnv& env, int) { CancelJoining(W, env); }
int WhileConnecting(const TWorld&, const TTickEnv& env) { return Connecting(env) ? 1 : 0; }
int Failed(const TWorld&, const TTickEnv& env) { return Connecting(env) ? 0 : 1; }

// A refusal or a time-out ends the attempt: the page stays, saying why (the log's last line).
bool ConnectingStep(TWorld& W, TTickEnv& env) {
  if (!Connecting(env) && W.Menu.Message.View().starts_with("Connecting to") && !W.Console.Log.empty())
    W.Menu.Message = W.Console.Log.back();
  return false;
}

constexpr TMenuRow ConnectingRows[] = {
    {.Label = "Cancel", .Count = WhileConnecting, .Choose = Cancel},
    {.Label = "Back", .Count = Failed, .Choose = Cancel},
};

}  // namespace

void RecallNetChoices(TWorld& W, const std::vector<std::pair<std::string, std::string>>& section) {
  TMenu& m = W.Menu;
  for (const auto& [key, value] : section) {
    if (key == RecentKey) {
      m.RecentCount = 0;
      std::string_view rest = value;
      while (!rest.empty() && m.RecentCount < 5) {
        const std::size_t comma = rest.find(',');
        std::string_view one = rest.substr(0, comma);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (!one.empty()) m.Recent[++m.RecentCount] = one;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
    } else if (key == PortKey) {
      const int port = std::atoi(value.c_str());
      if (port >= LowestPort && port <= HighestPort && value == std::to_string(port)) m.Port = port;
    }
  }
}

const TMenuPageDef& PlayTogetherPage() {
  static const TMenuPageDef page{TMenuPage::PlayTogether, "Play Together", {PlayTogetherRows}};
  return page;
}
const TMenuPageDef& HostGamePage() {
  static const TMenuPageDef page{.Page = TMenuPage::HostGame,
                                 .Name = "Host a Game",
                                 .Rows = {MatchSettingRows(), HostRows},
                                 .Opened = HostOpened};
  return page;
}
const TMenuPageDef& JoinGamePage() {
  static const TMenuPageDef page{.Page = TMenuPage::JoinGame, .Name = "Join a Game", .Rows = {JoinRows}, .Step = JoinStep};
  return page;
}
const TMenuPageDef& ConnectingPage() {
  static const TMenuPageDef page{.Page = TMenuPage::Connecting,
                                 .Name = "Connecting",
                                 .Rows = {ConnectingRows},
                                 .Step = ConnectingStep,
                                 .Escape = CancelJoining};
  return page;
}

}  // namespace vorlax
