// The menu's options pages: the player's nickname, the controls, the sound levels and the
// screen. Every change is in effect at once and saved at once in the options file, in place.
#include <algorithm>
#include <string>

#include "common/Options.h"
#include "common/SoundLevels.h"
#include "game/sim/BindCommands.h"
#include "game/sim/Keys.h"
#include "game/sim/MenuPageList.h"
#include "game/sim/ScreenControl.h"
#include "game/sim/TextEntry.h"
#include "platform/Input.h"
#include "game/world/GameFiles.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int VolumeStep = 5;
constexpr int EffectsSample = 1;  // the pistol's shot: what a changed effects level sounds like

void ToPlayer(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Player); }
void ToControls(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Controls); }
void ToSound(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Sound); }
void ToScreen(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Screen); }

constexpr TMenuRow OptionsRows[] = {
    {.Label = "Player", .Choose = ToPlayer},
    {.Label = "Controls", .Choose = ToControls},
    {.Label = "Sound", .Choose = ToSound},
    {.Label = "Screen", .Choose = ToScreen},
};

// Saves one key of the options file; a file that cannot take it is said on the page and in the
// log, and the change stays in effect. The file's reader trims the blanks round a value, so the
// value is written without them (a nickname typed with a space at its end is read back without).
void SaveOption(TWorld& W, TTickEnv& env, const char* section, const char* key, std::string_view value) {
  if (!env.Files) return;
  const std::size_t first = value.find_first_not_of(" \t");
  value = first == std::string_view::npos ? std::string_view() : value.substr(first);
  value = value.substr(0, value.find_last_not_of(" \t") + 1);
  if (const std::optional<std::string> error = env.Files->EditOptions({{section, key, std::string(value)}})) {
    W.Menu.Message = *error;
    AddMessage(W, *error);
  }
}

// ---- sound ----

int Stepped(int level, int step) { return std::clamp((level + VolumeStep * step) / VolumeStep * VolumeStep, 0, 100); }

void EffectsValue(const TWorld&, const TTickEnv& env, int, TLine& text) {
  AppendMenuNumber(text, env.Levels ? env.Levels->EffectsVolume() : 0);
  text.Append(" %");
}
void MusicValue(const TWorld&, const TTickEnv& env, int, TLine& text) {
  AppendMenuNumber(text, env.Levels ? env.Levels->MusicVolume() : 0);
  text.Append(" %");
}
void EffectsChange(TWorld& W, TTickEnv& env, int, int step) {
  if (!env.Levels) return;
  const int level = Stepped(env.Levels->EffectsVolume(), step);
  env.Levels->SetEffectsVolume(level);
  env.PlaySample(EffectsSample);
  SaveOption(W, env, SoundSection, EffectsVolumeKey, std::to_string(level));
}
void MusicChange(TWorld& W, TTickEnv& env, int, int step) {
  if (!env.Levels) return;
  const int level = Stepped(env.Levels->MusicVolume(), step);
  env.Levels->SetMusicVolume(level);
  SaveOption(W, env, SoundSection, MusicVolumeKey, std::to_string(level));
}

constexpr TMenuRow SoundRows[] = {
    {.Label = "Effects", .Value = EffectsValue, .Change = EffectsChange},
    {.Label = "Music", .Value = MusicValue, .Change = MusicChange},
};

// ---- the player ----

constexpr const char* NickKey = "YourNick";

void NickValue(const TWorld& W, const TTickEnv&, int, TLine& text) { text.Append(W.Menu.NickBox.View()); }

// Typed into the box, the nickname is the player's at once (in a game played together, from the
// next game on: the match's names are everyone's) and saved in [Options].
void NickType(TWorld& W, TTickEnv& env, int) {
  const TName before = W.Menu.NickBox;
  TTextEntry entry(W.Typed.View());
  while (entry.TypeUntilEnter(W.Menu.NickBox)) {
  }
  if (W.Menu.NickBox == before.View()) return;
  if (!W.InNetGame) W.Soldiers[W.LocalSoldier].Name = W.Menu.NickBox;
  SaveOption(W, env, OptionsSection, NickKey, W.Menu.NickBox.Str());
}

void PlayerOpened(TWorld& W, TTickEnv&) { W.Menu.NickBox = W.Soldiers[W.LocalSoldier].Name; }

constexpr TMenuRow PlayerRows[] = {
    {.Label = "Nickname", .Value = NickValue, .Type = NickType},
};

// ---- the controls ----

constexpr int MenuAction = static_cast<int>(TAction::Menu);
constexpr uint8_t RebindDelay = 10;

void ActionValue(const TWorld& W, const TTickEnv&, int k, TLine& text) {
  const int a = k - 1;
  text.Append(ActionName(static_cast<TAction>(a)));
  text.Append(": ");
  const std::string keys = FormatKeyList(W.Bindings.Keys[a]);
  text.Append(keys.empty() ? std::string_view("no key") : std::string_view(keys));
  const std::string pad = FormatPadList(W.Bindings.Pad[a]);
  if (!pad.empty()) {
    text.Append("   pad ");
    text.Append(pad);
  }
}
int ActionCountRow(const TWorld&, const TTickEnv&) { return ActionCount; }

void AskForKey(TWorld& W, TTickEnv&, int k) {
  W.Menu.Rebinding = static_cast<int8_t>(k - 1);
  W.Menu.Message = "Press a key \x97 Escape cancels, Backspace clears";
}

void ResetControls(TWorld& W, TTickEnv& env, int) {
  W.Bindings = DefaultBindings();
  std::vector<int> all(ActionCount);
  for (int a = 0; a < ActionCount; ++a) all[static_cast<std::size_t>(a)] = a;
  W.Menu.Message = "Every key and pad input is back to its default";
  SaveBindings(W, env, all, all);
}

// Takes `code` (a key) or `pad` (a pad input) from every other action, then makes it the first of
// `action`'s. Nothing changes when that would leave the menu without a key.
template <typename TList, typename TItem>
bool MoveBinding(std::array<TList, ActionCount>& lists, int action, TItem item, TItem none, bool keys,
                 std::vector<int>& changed, TLine& message) {
  for (int a = 0; a < ActionCount; ++a) {
    if (a == action) continue;
    const TList& l = lists[static_cast<std::size_t>(a)];
    const bool has = l[0] == item || l[1] == item;
    const bool last = (l[0] == item || l[0] == none) && (l[1] == item || l[1] == none);
    if (keys && has && a == MenuAction && last) {
      message = "The menu needs a key: it keeps it";
      return false;
    }
  }
  for (int a = 0; a < ActionCount; ++a) {
    if (a == action) continue;
    TList& l = lists[static_cast<std::size_t>(a)];
    if (l[0] != item && l[1] != item) continue;
    TList kept{};
    int n = 0;
    for (const TItem i : l)
      if (i != none && i != item) kept[static_cast<std::size_t>(n++)] = i;
    l = kept;
    changed.push_back(a);
    message.Append(" (moved from ");
    message.Append(ActionName(static_cast<TAction>(a)));
    message.Append(")");
  }
  TList& mine = lists[static_cast<std::size_t>(action)];
  if (mine[1] == item) mine[1] = none;
  mine[0] = item;
  changed.push_back(action);
  return true;
}

// While an action waits for its key, the next key or pad button that goes down is taken: Escape
// cancels, Backspace clears the action's keys (the menu's own keep theirs), any other key becomes
// its first key and a pad button its first pad input, taken from any other action that had it.
bool ControlsStep(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  if (m.Rebinding < 0 || m.Rebinding >= ActionCount) return false;
  if (!env.Input) return true;
  const int action = m.Rebinding;
  const std::string_view name = ActionName(static_cast<TAction>(action));
  const TInputReport& r = env.Input->LastReport();
  int code = 0;
  for (int c = 1; c < 256 && code == 0; ++c)
    if (r.Down[static_cast<std::size_t>(c)] && !KeyName(c).empty()) code = c;
  int button = -1;
  for (int b = 0; b < PadButtonCount && button < 0; ++b)
    if (r.PadDown[static_cast<std::size_t>(b)]) button = b;
  if (code == 0 && button < 0) return true;

  std::vector<int> keys, pad;
  m.Rebinding = -1;
  m.KeyDelay = RebindDelay;
  if (code == key::Escape) {
    m.Message = "Nothing changed";
  } else if (code == key::Backspace) {
    if (action == MenuAction) {
      m.Message = "The menu needs a key: it keeps its keys";
    } else {
      W.Bindings.Keys[static_cast<std::size_t>(action)] = TKeyList{};
      keys.push_back(action);
      m.Message = name;
      m.Message.Append(": no key");
    }
  } else if (code != 0) {
    m.Message = name;
    m.Message.Append(": ");
    m.Message.Append(KeyName(code));
    MoveBinding(W.Bindings.Keys, action, static_cast<uint8_t>(code), uint8_t{0}, true, keys, m.Message);
  } else {
    const TPadInput in{TPadInput::Button, static_cast<uint8_t>(button)};
    m.Message = name;
    m.Message.Append(": pad ");
    m.Message.Append(PadInputName(in));
    MoveBinding(W.Bindings.Pad, action, in, TPadInput{}, false, pad, m.Message);
  }
  SaveBindings(W, env, keys, pad);
  return true;
}

constexpr TMenuRow ControlsRows[] = {
    {.Count = ActionCountRow, .Value = ActionValue, .Choose = AskForKey},
    {.Label = "Reset to defaults", .Choose = ResetControls},
};

// ---- the screen ----

constexpr int FrameCaps[] = {-1, 30, 60, 120, 144, 0};  // the display's rate first, no cap last

int WithScreen(const TWorld&, const TTickEnv& env) { return env.Screen ? 1 : 0; }
void OnOff(bool on, TLine& text) { text.Append(on ? "On" : "Off"); }

void FullScreenValue(const TWorld&, const TTickEnv& env, int, TLine& text) { OnOff(env.Screen->FullScreen(), text); }
void FullScreenChange(TWorld&, TTickEnv& env, int, int) { env.Screen->SetFullScreen(!env.Screen->FullScreen()); }
void FullScreenChoose(TWorld& W, TTickEnv& env, int) { FullScreenChange(W, env, 1, 1); }

void SmoothValue(const TWorld&, const TTickEnv& env, int, TLine& text) { OnOff(env.Screen->SmoothMotion(), text); }
void SmoothChange(TWorld& W, TTickEnv& env, int, int) {
  const bool on = !env.Screen->SmoothMotion();
  env.Screen->SetSmoothMotion(on);
  SaveOption(W, env, OptionsSection, "SmoothMotion", on ? "1" : "0");
}
void SmoothChoose(TWorld& W, TTickEnv& env, int) { SmoothChange(W, env, 1, 1); }

void CapValue(const TWorld&, const TTickEnv& env, int, TLine& text) {
  const int cap = env.Screen->FrameCap();
  if (cap < 0) {
    text.Append("the display's rate");
  } else if (cap == 0) {
    text.Append("off");
  } else {
    AppendMenuNumber(text, cap);
    text.Append(" a second");
  }
}
void CapChange(TWorld& W, TTickEnv& env, int, int step) {
  const int now = env.Screen->FrameCap();
  int i = 0;
  while (i < static_cast<int>(std::size(FrameCaps)) && FrameCaps[i] != now) ++i;
  if (i == static_cast<int>(std::size(FrameCaps))) i = 0;  // a cap of the command line's own
  i = std::clamp(i + step, 0, static_cast<int>(std::size(FrameCaps)) - 1);
  env.Screen->SetFrameCap(FrameCaps[i]);
  SaveOption(W, env, OptionsSection, "FrameCap", FrameCaps[i] < 0 ? std::string() : std::to_string(FrameCaps[i]));
}

void VSyncValue(const TWorld&, const TTickEnv& env, int, TLine& text) { OnOff(env.Screen->VSync(), text); }
void VSyncChange(TWorld& W, TTickEnv& env, int, int) {
  const bool on = !env.Screen->VSync();
  env.Screen->SetVSync(on);
  SaveOption(W, env, OptionsSection, "VSync", on ? "1" : "0");
}
void VSyncChoose(TWorld& W, TTickEnv& env, int) { VSyncChange(W, env, 1, 1); }

constexpr TMenuRow ScreenRows[] = {
    {.Label = "Full screen", .Count = WithScreen, .Value = FullScreenValue, .Change = FullScreenChange,
     .Choose = FullScreenChoose},
    {.Label = "Smooth motion", .Count = WithScreen, .Value = SmoothValue, .Change = SmoothChange,
     .Choose = SmoothChoose},
    {.Label = "Frame cap", .Count = WithScreen, .Value = CapValue, .Change = CapChange},
    {.Label = "Vertical sync", .Count = WithScreen, .Value = VSyncValue, .Change = VSyncChange,
     .Choose = VSyncChoose},
};

}  // namespace

const TMenuPageDef& OptionsPage() {
  static const TMenuPageDef page{TMenuPage::Options, "Options", {OptionsRows}};
  return page;
}
const TMenuPageDef& PlayerPage() {
  static const TMenuPageDef page{
      .Page = TMenuPage::Player, .Name = "Player", .Rows = {PlayerRows}, .Opened = PlayerOpened};
  return page;
}
const TMenuPageDef& ControlsPage() {
  static const TMenuPageDef page{
      .Page = TMenuPage::Controls, .Name = "Controls", .Rows = {ControlsRows}, .Step = ControlsStep};
  return page;
}
const TMenuPageDef& SoundPage() {
  static const TMenuPageDef page{TMenuPage::Sound, "Sound", {SoundRows}};
  return page;
}
const TMenuPageDef& ScreenPage() {
  static const TMenuPageDef page{TMenuPage::Screen, "Screen", {ScreenRows}};
  return page;
}

}  // namespace vorlax
