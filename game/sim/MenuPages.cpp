// The menu's pages: the main page, the new-game page and the match settings it shares with the
// host page, and the machinery every page goes through (opening, going back, the item list, the
// remembered choices). The network pages are in MenuNet.cpp, the options pages in MenuOptions.cpp.
#include "game/sim/MenuPages.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "game/sim/Console.h"
#include "game/world/GameFiles.h"
#include "game/sim/MenuPageList.h"
#include "game/sim/ModeRules.h"
#include "game/sim/NetControl.h"
#include "game/sim/TeamCommands.h"
#include "game/world/Errors.h"
#include "game/world/MatchFields.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int MaxSoldiers = 8;

void AppendNumber(TLine& text, int64_t n) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  text.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

int One(bool shown) { return shown ? 1 : 0; }

// ---- the match settings: the new-game and host pages both show them ----

void MapValue(const TWorld& W, const TTickEnv&, int, TLine& text) {
  if (W.Menu.Maps.InRange(W.Menu.SelectedMap)) text.Append(W.Menu.Maps[W.Menu.SelectedMap].View());
  // An empty list keeps one empty entry, which starts nothing: the page says why.
  if (W.Menu.MapCount == 1 && W.Menu.Maps[1].empty()) text.Append(NoMapsValue);
}
void MapChange(TWorld& W, TTickEnv&, int, int step) {
  W.Menu.SelectedMap = std::clamp(W.Menu.SelectedMap + step, 1, std::max(1, W.Menu.MapCount));
}
void MapRecall(TWorld& W, std::string_view text) {
  for (int k = 1; k <= W.Menu.MapCount && k <= MapNameCount; ++k)
    if (SameNoCase(W.Menu.Maps[k].View(), text)) W.Menu.SelectedMap = k;
}

void SoldiersValue(const TWorld& W, const TTickEnv&, int, TLine& text) { AppendNumber(text, W.Menu.SoldierCount); }
void SoldiersChange(TWorld& W, TTickEnv&, int, int step) {
  W.Menu.SoldierCount = static_cast<uint8_t>(std::clamp(W.Menu.SoldierCount + step, 1, MaxSoldiers));
}
// A remembered setting's number when the text is a whole number from `low` to `high`.
std::optional<uint8_t> RecalledNumber(std::string_view text, int low, int high) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) return std::nullopt;
  return static_cast<uint8_t>(n);
}
void SoldiersRecall(TWorld& W, std::string_view text) {
  if (const auto n = RecalledNumber(text, 1, MaxSoldiers)) W.Menu.SoldierCount = *n;
}

// Every bot of the match plays at this level (the console's BOTSKILL sets it the same way).
void BotsValue(const TWorld& W, const TTickEnv&, int, TLine& text) { AppendNumber(text, W.Menu.BotSkill); }
void BotsChange(TWorld& W, TTickEnv&, int, int step) {
  W.Menu.BotSkill = static_cast<uint8_t>(std::clamp(W.Menu.BotSkill + step, LowestSkill, HighestSkill));
}
void BotsRecall(TWorld& W, std::string_view text) {
  if (const auto n = RecalledNumber(text, LowestSkill, HighestSkill)) W.Menu.BotSkill = *n;
}
void BotsStart(TWorld& W, TTickEnv&) { W.BotSkill = W.Menu.BotSkill; }

// The frag and time limits: Left/Right step through the values offered (0 is none); a value the
// console set between them steps to the next one offered.
constexpr int32_t FragSteps[] = {0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr int32_t MinuteSteps[] = {0, 1, 2, 3, 5, 10, 15, 20, 30, 45, 60};

int32_t StepLimit(std::span<const int32_t> steps, int32_t now, int step) {
  if (step > 0) {
    for (const int32_t v : steps)
      if (v > now) return v;
    return steps.back();
  }
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    if (*it < now) return *it;
  return steps.front();
}

void LimitValue(int32_t limit, std::string_view unit, TLine& text) {
  if (limit <= 0) {
    text.Append("none");
    return;
  }
  AppendNumber(text, limit);
  text.Append(unit);
}

// A remembered limit: "none", or a number from 1 to `most` followed by `unit` or nothing.
void RecallLimit(int32_t& limit, int32_t most, std::string_view unit, std::string_view text) {
  if (text == "none") {
    limit = 0;
    return;
  }
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (ec == std::errc() && (rest.empty() || rest == unit) && n >= 1 && n <= most) limit = n;
}

constexpr std::string_view MinuteUnit = " min";

void FragLimitValue(const TWorld& W, const TTickEnv&, int, TLine& text) { LimitValue(W.Limits.FragLimit, "", text); }
void FragLimitChange(TWorld& W, TTickEnv&, int, int step) {
  W.Limits.FragLimit = StepLimit(FragSteps, W.Limits.FragLimit, step);
}
void FragLimitRecall(TWorld& W, std::string_view text) { RecallLimit(W.Limits.FragLimit, fields::MostFrags, "", text); }

void TimeLimitValue(const TWorld& W, const TTickEnv&, int, TLine& text) {
  LimitValue(W.Limits.TimeLimit, MinuteUnit, text);
}
void TimeLimitChange(TWorld& W, TTickEnv&, int, int step) {
  W.Limits.TimeLimit = StepLimit(MinuteSteps, W.Limits.TimeLimit, step);
}
void TimeLimitRecall(TWorld& W, std::string_view text) { RecallLimit(W.Limits.TimeLimit, fields::LongestMinutes, MinuteUnit, text); }

// The kind of match and friendly fire (the console's MODE and FRIENDLYFIRE set them the same way).
constexpr std::string_view ModeLabels[ModeCount] = {"Deathmatch", "Team deathmatch", "Capture the flag"};
void ModeValue(const TWorld& W, const TTickEnv&, int, TLine& text) {
  text.Append(ModeLabels[static_cast<std::size_t>(TraitsOf(W.Limits.Mode).Mode)]);
}
void ModeChange(TWorld& W, TTickEnv&, int, int step) {
  const int mode = std::clamp(static_cast<int>(TraitsOf(W.Limits.Mode).Mode) + step, 0, ModeCount - 1);
  W.Limits.Mode = static_cast<TMode>(mode);
}
void ModeRecall(TWorld& W, std::string_view text) {
  for (int i = 0; i < ModeCount; ++i)
    if (text == ModeLabels[static_cast<std::size_t>(i)]) W.Limits.Mode = static_cast<TMode>(i);
}
void FriendlyFireValue(const TWorld& W, const TTickEnv&, int, TLine& text) {
  text.Append(W.Limits.FriendlyFire ? "on" : "off");
}
void FriendlyFireChange(TWorld& W, TTickEnv&, int, int step) { W.Limits.FriendlyFire = step > 0; }
void FriendlyFireRecall(TWorld& W, std::string_view text) {
  if (text == "on" || text == "off") W.Limits.FriendlyFire = text == "on";
}

// ---- the main page ----

void Resume(TWorld& W, TTickEnv&, int) { CloseMenu(W); }
void ToNewGame(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::NewGame); }
void ToPlayTogether(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::PlayTogether); }
void ToOptions(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Options); }
void ToReplays(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Replays); }
[[noreturn]] void Exit(TWorld&, TTickEnv&, int) { throw TQuitRequest{}; }
void Leave(TWorld& W, TTickEnv& env, int) {
  if (env.Net) env.Net->Disconnect();
  ResetMenuToMain(W);
}

bool InNetGame(const TWorld& W, const TTickEnv& env) { return W.InNetGame || (env.Net && env.Net->InNetGame()); }
int WhileWaiting(const TWorld& W, const TTickEnv& env) { return One(MatchPaused(W) || InNetGame(W, env)); }
int Alone(const TWorld& W, const TTickEnv& env) { return One(!InNetGame(W, env)); }
int Together(const TWorld& W, const TTickEnv& env) { return One(InNetGame(W, env)); }

// A paused team match played alone: the player may change sides (TEAM), and goes back to it.
int InTeamMatch(const TWorld& W, const TTickEnv& env) {
  return One(MatchPaused(W) && !InNetGame(W, env) && HasTeams(W) && W.Soldiers.InRange(W.LocalSoldier) &&
             W.Soldiers[W.LocalSoldier].Active);
}
void ChangeTeam(TWorld& W, TTickEnv&, int) {
  const int team = W.Soldiers[W.LocalSoldier].Team == RedTeam ? BlueTeam : RedTeam;
  if (MoveToTeam(W, W.LocalSoldier, team)) CloseMenu(W);
}

constexpr TMenuRow MainRows[] = {
    {.Label = "Resume Game", .Count = WhileWaiting, .Choose = Resume},
    {.Label = "Change Team", .Count = InTeamMatch, .Choose = ChangeTeam},
    {.Label = "New Game", .Count = Alone, .Choose = ToNewGame},
    {.Label = "Play Together", .Count = Alone, .Choose = ToPlayTogether},
    {.Label = "Replays", .Count = Alone, .Choose = ToReplays},
    {.Label = "Options", .Choose = ToOptions},
    {.Label = "Exit", .Count = Alone, .Choose = Exit},
    {.Label = "Leave Game", .Count = Together, .Choose = Leave},
};

// ---- the new-game page ----

void StartGame(TWorld& W, TTickEnv& env, int) { StartMenuMatch(W, env); }

constexpr TMenuRow NewGameRows[] = {
    {.Label = "Start Game", .Choose = StartGame},
};

}  // namespace

// The settings of a match started from the menu, in the order both pages show them: the map and
// the kind of match played on it and friendly fire, its limits, then the soldiers (one key above
// "Start Game"). Add a row here for a new setting
// (see MenuPages.h).
constexpr TMenuRow MatchSettingRowTable[] = {
    {.Label = "Map", .Value = MapValue, .Change = MapChange, .MenuKey = "Map", .Recall = MapRecall},
    {.Label = "Mode", .Value = ModeValue, .Change = ModeChange, .MenuKey = "Mode", .Recall = ModeRecall},
    {.Label = "Friendly fire",
     .Value = FriendlyFireValue,
     .Change = FriendlyFireChange,
     .MenuKey = "FriendlyFire",
     .Recall = FriendlyFireRecall},
    {.Label = "Frag limit",
     .Value = FragLimitValue,
     .Change = FragLimitChange,
     .MenuKey = "FragLimit",
     .Recall = FragLimitRecall},
    {.Label = "Time limit",
     .Value = TimeLimitValue,
     .Change = TimeLimitChange,
     .MenuKey = "TimeLimit",
     .Recall = TimeLimitRecall},
    {.Label = "Soldiers",
     .Value = SoldiersValue,
     .Change = SoldiersChange,
     .MenuKey = "Soldiers",
     .Recall = SoldiersRecall},
    {.Label = "Bots", .Value = BotsValue, .Change = BotsChange, .MenuKey = "Bots", .Recall = BotsRecall, .Start = BotsStart},
};
std::span<const TMenuRow> MatchSettingRows() { return MatchSettingRowTable; }

void AppendMenuNumber(TLine& text, int64_t n) { AppendNumber(text, n); }

void StartMenuMatch(TWorld& W, TTickEnv& env) {
  for (const TMenuRow& row : MatchSettingRows())
    if (row.Start) row.Start(W, env);
  // The choices are remembered for the next time; a file that cannot take them is said in the log
  // and the match starts all the same.
  if (const std::vector<TIniEdit> edits = MenuChoiceEdits(W, env); env.Files && !edits.empty()) {
    if (const std::optional<std::string> error = env.Files->EditOptions(edits)) AddMessage(W, *error);
  }
  // The menu closes first, so it stays closed even when the command fails.
  CloseMenu(W);
  W.Menu.Paused = false;
  const TLongName& map = W.Menu.Maps.InRange(W.Menu.SelectedMap) ? W.Menu.Maps[W.Menu.SelectedMap] : TLongName();
  ExecuteCommand(W, env, "Map " + map.Str() + " " + std::to_string(W.Menu.SoldierCount));
}

const TMenuPageDef& MainPage() {
  static const TMenuPageDef page{TMenuPage::Main, "Main", {MainRows}};
  return page;
}
const TMenuPageDef& NewGamePage() {
  // It opens on "Start Game": the settings last chosen are one key away.
  static const TMenuPageDef page{.Page = TMenuPage::NewGame,
                                 .Name = "New Game",
                                 .Rows = {MatchSettingRows(), NewGameRows},
                                 .Opened = SelectLastItem};
  return page;
}

std::span<const TMenuPageDef* const> MenuPageList() {
  static const TMenuPageDef* const pages[] = {
      &MainPage(),    &NewGamePage(),    &PlayTogetherPage(), &HostGamePage(), &JoinGamePage(), &ConnectingPage(),
      &OptionsPage(), &PlayerPage(),     &ControlsPage(),     &SoundPage(),    &ScreenPage(),
      &ReplaysPage(),
  };
  return pages;
}

// ---- every page ----

const TMenuPageDef& MenuPageDef(TMenuPage page) {
  const std::span<const TMenuPageDef* const> pages = MenuPageList();
  const auto i = static_cast<std::size_t>(page);
  return i < pages.size() ? *pages[i] : MainPage();
}

std::string_view MenuPageName(TMenuPage page) { return MenuPageDef(page).Name; }

const TMenuRow* MenuItemRow(const TWorld& W, int item) {
  const TMenu& m = W.Menu;
  if (item < 1 || item > m.ItemCount) return nullptr;
  const TMenuPageDef& def = MenuPageDef(m.Page);
  const int group = m.ItemRow[item] / 64, row = m.ItemRow[item] % 64;
  if (group >= MenuRowGroups || static_cast<std::size_t>(row) >= def.Rows[group].size()) return nullptr;
  return &def.Rows[group][static_cast<std::size_t>(row)];
}

bool MatchPaused(const TWorld& W) { return W.Menu.Paused && !W.InNetGame; }

void OpenMenuPage(TWorld& W, TTickEnv& env, TMenuPage page) {
  TMenu& m = W.Menu;
  if (m.BackCount < MenuBackDepth) {
    m.BackCount += 1;
    m.Back[m.BackCount] = m.Page;
  }
  m.Page = page;
  m.Selected = m.Scroll = 1;
  m.Message.Clear();
  m.Rebinding = -1;
  BuildMenuItems(W, env);
  if (const auto opened = MenuPageDef(page).Opened) {
    opened(W, env);
    BuildMenuItems(W, env);
  }
}

void SelectLastItem(TWorld& W, TTickEnv&) { W.Menu.Selected = W.Menu.Scroll = std::max(1, W.Menu.ItemCount); }

void MenuBack(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  const TMenuPage from = m.Page;
  m.Page = m.BackCount > 0 ? m.Back[m.BackCount] : TMenuPage::Main;
  if (m.BackCount > 0) m.BackCount -= 1;
  m.Message.Clear();
  m.Rebinding = -1;
  // The item that led to the page just left is selected again.
  BuildMenuItems(W, env);
  m.Selected = m.Scroll = 1;
  for (int i = 1; i <= m.ItemCount; ++i) {
    const TMenuRow* row = MenuItemRow(W, i);
    if (row && row->Choose && std::string_view(row->Label) == MenuPageName(from)) m.Selected = m.Scroll = i;
  }
}

void ResetMenuToMain(TWorld& W) {
  TMenu& m = W.Menu;
  m.Page = TMenuPage::Main;
  m.BackCount = 0;
  m.Selected = m.Scroll = 1;
  m.Message.Clear();
  m.Rebinding = -1;
}

void CloseMenu(TWorld& W) {
  W.Menu.Active = false;
  ResetMenuToMain(W);
}

void BuildMenuItems(TWorld& W, const TTickEnv& env) {
  TMenu& m = W.Menu;
  const TMenuPageDef& def = MenuPageDef(m.Page);
  int n = 0;
  for (int g = 0; g < MenuRowGroups; ++g) {
    for (std::size_t r = 0; r < def.Rows[g].size() && r < 64; ++r) {
      const TMenuRow& row = def.Rows[g][r];
      const int count = row.Count ? row.Count(W, env) : 1;
      for (int k = 1; k <= count && n < MenuItemCapacity; ++k) {
        ++n;
        TLine& text = m.Items[n];
        text = row.Label;
        if (row.Value) {
          if (row.Label[0] != '\0') text.Append(": ");
          row.Value(W, env, k, text);
        }
        m.ItemRow[n] = static_cast<uint8_t>(g * 64 + static_cast<int>(r));
        m.ItemElement[n] = static_cast<uint8_t>(std::min(k, 255));
        m.ItemSetting[n] = row.Change != nullptr;
        m.ItemBox[n] = row.Type != nullptr;
      }
    }
  }
  m.ItemCount = n;
  m.Selected = std::clamp(m.Selected, 1, std::max(1, n));
  m.Scroll = std::clamp(m.Scroll, 1, std::max(1, n));
}

namespace {

// Calls `each(slot, row, value)` for every remembered row, with its value as the row reads it now.
template <typename F>
void ForEachRemembered(const TWorld& W, const TTickEnv& env, F&& each) {
  int slot = 0;
  for (const TMenuRow& row : MatchSettingRows()) {
    if (!row.MenuKey || !row.Value) continue;
    if (++slot > 16) return;
    TLine value;
    row.Value(W, env, 1, value);
    each(slot, row, value);
  }
}

}  // namespace

void RecallMenuChoices(TWorld& W, const std::vector<std::pair<std::string, std::string>>& section) {
  for (const auto& [key, value] : section)
    for (const TMenuRow& row : MatchSettingRows())
      if (row.MenuKey && row.Recall && SameNoCase(key, row.MenuKey)) row.Recall(W, value);
  ForEachRemembered(W, TTickEnv{}, [&](int slot, const TMenuRow&, const TLine& value) {
    W.Menu.Remembered[slot] = value.View();
  });
}

std::vector<TIniEdit> MenuChoiceEdits(TWorld& W, const TTickEnv& env) {
  std::vector<TIniEdit> edits;
  ForEachRemembered(W, env, [&](int slot, const TMenuRow& row, const TLine& value) {
    if (W.Menu.Remembered[slot] == value.View()) return;
    W.Menu.Remembered[slot] = value.View();
    edits.push_back({MenuSection, row.MenuKey, value.Str()});
  });
  return edits;
}

}  // namespace vorlax
