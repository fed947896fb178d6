/*
 * Turns action, key and pad names into codes and back through fixed tables, builds the game's
 * bindings from them, and tests whether a pad input is pressed. ReadBindings starts from the
 * defaults and lays the option lines over them: ApplySection finds each line's action, and the key
 * and pad parsers share ParseList for its value. A line that cannot be read adds a message to the
 * caller's list and the remaining lines still apply. The tables are constant, so the functions
 * keep no state between calls and need no set order.
 */
#include "game/world/Bindings.h"

#include <algorithm>

namespace vorlax {

namespace {

// A row belongs to an action by its position alone: ActionName and DefaultBindings index the table
// by the action's number, and ActionByName casts a row's index back. A row added or moved here
// without the same change in TAction would shift the actions after it.
struct TActionRow {
  std::string_view Name;
  TKeyList Keys;  // the game's fixed keys
  // Names, not numbers: DefaultBindings resolves them with PadInputByName. An empty string leaves
  // the slot without an input.
  std::array<std::string_view, BindingsPerAction> Pad;
};

// Every action, in TAction order, with its default keys and pad inputs.
constexpr TActionRow ActionTable[ActionCount] = {
    {"Left", {203, 0}, {"-leftx", "dpleft"}},
    {"Right", {205, 0}, {"+leftx", "dpright"}},
    {"Jump", {56, 0}, {"a", ""}},
    {"Fire", {57, 0}, {"x", "righttrigger"}},
    {"NextWeapon", {52, 0}, {"rightshoulder", ""}},
    {"PrevWeapon", {51, 0}, {"leftshoulder", ""}},
    {"SelfKill", {31, 0}, {"", ""}},
    {"BulletTimeOn", {74, 0}, {"", ""}},
    {"BulletTimeOff", {78, 0}, {"", ""}},
    {"Console", {41, 0}, {"back", ""}},
    {"Editor", {18, 0}, {"", ""}},
    {"Menu", {1, 0}, {"start", ""}},
    {"BulletTimeToggle", {0, 0}, {"lefttrigger", ""}},
    {"Chat", {20, 0}, {"", ""}},
};

// No row may have code 0, since KeyByName returns 0 for an unknown name and a key list uses 0 for
// an empty slot.
struct TKeyNameRow {
  uint8_t Code;
  std::string_view Name;
};

// The keys the game can bind: every key of the scan-code table that SDL gives a name, by that
// name (the comma key as "Comma", since a comma separates a line's keys).
constexpr TKeyNameRow KeyNames[] = {
    {1, "Escape"},        {2, "1"},           {3, "2"},           {4, "3"},
    {5, "4"},             {6, "5"},           {7, "6"},           {8, "7"},
    {9, "8"},             {10, "9"},          {11, "0"},          {12, "-"},
    {13, "="},            {14, "Backspace"},  {15, "Tab"},        {16, "Q"},
    {17, "W"},            {18, "E"},          {19, "R"},          {20, "T"},
    {21, "Y"},            {22, "U"},          {23, "I"},          {24, "O"},
    {25, "P"},            {26, "["},          {27, "]"},          {28, "Return"},
    {29, "Left Ctrl"},    {30, "A"},          {31, "S"},          {32, "D"},
    {33, "F"},            {34, "G"},          {35, "H"},          {36, "J"},
    {37, "K"},            {38, "L"},          {39, ";"},          {40, "'"},
    {41, "`"},            {42, "Left Shift"}, {43, "\\"},         {44, "Z"},
    {45, "X"},            {46, "C"},          {47, "V"},          {48, "B"},
    {49, "N"},            {50, "M"},          {51, "Comma"},      {52, "."},
    {53, "/"},            {54, "Right Shift"}, {55, "Keypad *"},  {56, "Left Alt"},
    {57, "Space"},        {58, "CapsLock"},   {59, "F1"},         {60, "F2"},
    {61, "F3"},           {62, "F4"},         {63, "F5"},         {64, "F6"},
    {65, "F7"},           {66, "F8"},         {67, "F9"},         {68, "F10"},
    {69, "Numlock"},      {70, "ScrollLock"}, {71, "Keypad 7"},   {72, "Keypad 8"},
    {73, "Keypad 9"},     {74, "Keypad -"},   {75, "Keypad 4"},   {76, "Keypad 5"},
    {77, "Keypad 6"},     {78, "Keypad +"},   {79, "Keypad 1"},   {80, "Keypad 2"},
    {81, "Keypad 3"},     {82, "Keypad 0"},   {83, "Keypad ."},   {87, "F11"},
    {88, "F12"},          {100, "F13"},       {101, "F14"},       {102, "F15"},
    {141, "Keypad ="},    {144, "AudioPrev"}, {149, "Stop"},      {153, "AudioNext"},
    {156, "Keypad Enter"}, {157, "Right Ctrl"}, {160, "Mute"},    {161, "Calculator"},
    {162, "AudioPlay"},   {164, "AudioStop"}, {174, "VolumeDown"}, {176, "VolumeUp"},
    {178, "AC Home"},     {179, "Keypad ,"},  {181, "Keypad /"},  {183, "PrintScreen"},
    {184, "Right Alt"},   {197, "Pause"},     {199, "Home"},      {200, "Up"},
    {201, "PageUp"},      {203, "Left"},      {205, "Right"},     {207, "End"},
    {208, "Down"},        {209, "PageDown"},  {210, "Insert"},    {211, "Delete"},
    {219, "Left GUI"},    {220, "Right GUI"}, {221, "Application"}, {222, "Power"},
    {223, "Sleep"},       {229, "AC Search"}, {230, "AC Bookmarks"}, {231, "AC Refresh"},
    {232, "AC Stop"},     {233, "AC Forward"}, {234, "AC Back"},  {235, "Computer"},
    {236, "Mail"},        {237, "MediaSelect"},
};

// SDL's game-controller button and axis names, by their SDL numbers.
constexpr std::string_view ButtonNames[PadButtonCount] = {
    "a",          "b",           "x",            "y",      "back",   "guide",  "start",
    "leftstick",  "rightstick",  "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright",    "misc1",       "paddle1",      "paddle2", "paddle3", "paddle4", "touchpad",
};
// Names stand here without a sign; PadInputByName strips it before the search. The two triggers
// must stay last, because a comparison with FirstTrigger is the only test that tells them from the
// sticks.
constexpr std::string_view AxisNames[PadAxisCount] = {"leftx",       "lefty",       "rightx",
                                                      "righty",      "lefttrigger", "righttrigger"};
constexpr int FirstTrigger = 4;  // axes 4 and 5 are the triggers, 0..32767

// 8192. The comparison is strict, so a stick at exactly 8192 or -8192 still counts as at rest.
constexpr int StickDeadZone = 32768 / 4;   // 25 %
constexpr int TriggerPressed = 32768 / 2;  // 50 %

// The space is part of the separator: "Space,Left Ctrl" is not split and fails as one unknown
// name.
constexpr std::string_view Separator = ", ";

// Folds the letters A to Z only, so the result does not depend on the locale. The sizes are
// compared first because std::equal reads as many characters of b as a has.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return low(x) == low(y);
         });
}

// Returns a view into the same characters, so the caller's text must outlive it. A text of blanks
// alone becomes empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The array's size is deduced, and the index found is the button's or axis's own number, so the
// order of the name tables matters.
template <std::size_t N>
std::optional<int> IndexOf(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(names[i], name)) return static_cast<int>(i);
  return std::nullopt;
}

// Tries the buttons first, then the axes with any leading sign removed. "-leftx" gives AxisMinus
// of axis 0. "leftx" is refused because a stick's half must be named, and so is "-lefttrigger",
// while "lefttrigger" and "+lefttrigger" both give AxisPlus of axis 4.
std::optional<TPadInput> PadInputByName(std::string_view name) {
  if (const auto b = IndexOf(ButtonNames, name)) return TPadInput{TPadInput::Button, static_cast<uint8_t>(*b)};
  const bool signedName = !name.empty() && (name.front() == '+' || name.front() == '-');
  const auto axis = IndexOf(AxisNames, signedName ? name.substr(1) : name);
  if (!axis) return std::nullopt;
  const bool trigger = *axis >= FirstTrigger;
  // A stick needs its half; a trigger has only the one (an optional "+").
  if (trigger ? (signedName && name.front() == '-') : !signedName) return std::nullopt;
  // An unsigned trigger becomes AxisPlus, the one kind PadInputHeld accepts for a trigger.
  const uint8_t kind = signedName && name.front() == '-' ? TPadInput::AxisMinus : TPadInput::AxisPlus;
  return TPadInput{kind, static_cast<uint8_t>(*axis)};
}

// Splits a value at ", " into at most BindingsPerAction names, each looked up by `lookup` (which
// returns the empty element for an unknown name). Nothing, with the reason, on any fault.
template <typename TList, typename TLookup>
std::optional<TList> ParseList(std::string_view value, std::string& error, TLookup lookup) {
  // Slots that no name fills keep the empty element, which means no binding.
  TList list{};
  // A blank value skips the loop and returns an empty list, not an error: this is how a line takes
  // an action's keys away.
  value = Trim(value);
  int count = 0;
  while (!value.empty()) {
    const std::size_t cut = value.find(Separator);
    const std::string_view name = Trim(value.substr(0, cut));
    // The last name has no separator after it. Adding to npos would wrap round to a small offset
    // and read the text again, so the rest is set to empty, which ends the loop.
    value = cut == std::string_view::npos ? std::string_view() : value.substr(cut + Separator.size());
    // Tested before the write below, so the list is never filled past its end: in "A, B, C" the
    // parse stops at C.
    if (count == BindingsPerAction) {
      error = "more than " + std::to_string(BindingsPerAction) + " names";
      return std::nullopt;
    }
    const auto item = lookup(name);
    // The empty element doubles as the answer for an unknown name. A gap between separators, as in
    // "Space, , Left Ctrl", is an empty name and ends here too.
    if (item == typename TList::value_type{}) {
      error = "unknown name \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    // Only the filled part is searched, and a repeated name is dropped: "Space, Space" gives {57,
    // 0}.
    if (std::find(list.begin(), list.begin() + count, item) == list.begin() + count) list[count++] = item;
  }
  return list;
}

// Joins with the separator ParseList splits at, so the text can be read back. Empty slots are
// skipped wherever they stand.
template <typename TList, typename TName>
std::string FormatList(const TList& list, TName name) {
  std::string out;
  for (const auto& item : list) {
    if (item == typename TList::value_type{}) continue;
    if (!out.empty()) out += Separator;
    out += name(item);
  }
  return out;
}

// Applies one section's lines to `lists`; `parse` reads one value.
template <typename TLists, typename TParse>
void ApplySection(const std::vector<std::pair<std::string, std::string>>& lines, std::string_view section,
                  TLists& lists, std::vector<std::string>& errors, TParse parse) {
  for (const auto& [key, value] : lines) {
    const std::string where = "Options [" + std::string(section) + "] " + key + ": ";
    const std::optional<TAction> action = ActionByName(key);
    if (!action) {
      errors.push_back(where + "unknown action; the line is ignored");
      continue;
    }
    std::string error;
    const auto list = parse(value, error);
    if (!list) {
      errors.push_back(where + error + "; the default is kept");
      continue;
    }
    // The line replaces the action's whole list and is not merged with the defaults. When an
    // action has two valid lines, the later one wins.
    lists[static_cast<int>(*action)] = *list;
  }
}

}  // namespace

std::string_view ActionName(TAction a) {
  const int i = static_cast<int>(a);
  return i >= 0 && i < ActionCount ? ActionTable[i].Name : std::string_view();
}

std::optional<TAction> ActionByName(std::string_view name) {
  for (int i = 0; i < ActionCount; ++i)
    if (SameText(ActionTable[i].Name, name)) return static_cast<TAction>(i);
  return std::nullopt;
}

// The code is compared as an int, so a number above 255 matches nothing instead of wrapping onto a
// real key.
std::string_view KeyName(int code) {
  for (const TKeyNameRow& k : KeyNames)
    if (k.Code == code) return k.Name;
  return {};
}

int KeyByName(std::string_view name) {
  for (const TKeyNameRow& k : KeyNames)
    if (SameText(k.Name, name)) return k.Code;
  return 0;
}

std::string_view PadButtonName(int button) {
  return button >= 0 && button < PadButtonCount ? ButtonNames[button] : std::string_view();
}

std::string_view PadAxisName(int axis) {
  return axis >= 0 && axis < PadAxisCount ? AxisNames[axis] : std::string_view();
}

// Takes the bare axis name; "-leftx" is found only by PadInputByName.
std::optional<int> PadButtonByName(std::string_view name) { return IndexOf(ButtonNames, name); }
std::optional<int> PadAxisByName(std::string_view name) { return IndexOf(AxisNames, name); }

// The reverse of PadInputByName: axis 0 is written "+leftx" or "-leftx", axis 5 plain
// "righttrigger". An empty input gives an empty name.
std::string PadInputName(TPadInput in) {
  switch (in.Kind) {
    case TPadInput::Button:
      return std::string(PadButtonName(in.Index));
    case TPadInput::AxisPlus:
      return (in.Index >= FirstTrigger ? "" : "+") + std::string(PadAxisName(in.Index));
    case TPadInput::AxisMinus:
      return "-" + std::string(PadAxisName(in.Index));
    default:
      return {};
  }
}

std::optional<TKeyList> ParseKeyList(std::string_view value, std::string& error) {
  return ParseList<TKeyList>(value, error, [](std::string_view n) { return static_cast<uint8_t>(KeyByName(n)); });
}

// An unknown name becomes the empty input, which ParseList reports as an error.
std::optional<TPadList> ParsePadList(std::string_view value, std::string& error) {
  return ParseList<TPadList>(value, error, [](std::string_view n) { return PadInputByName(n).value_or(TPadInput{}); });
}

std::string FormatKeyList(const TKeyList& keys) {
  return FormatList(keys, [](uint8_t code) { return std::string(KeyName(code)); });
}

std::string FormatPadList(const TPadList& pad) { return FormatList(pad, PadInputName); }

// Reads the table's pad names with the same function as the options file, so both follow one set
// of rules. Left gets the minus half of axis 0 and button 13.
TBindings DefaultBindings() {
  TBindings b;
  for (int a = 0; a < ActionCount; ++a) {
    b.Keys[a] = ActionTable[a].Keys;
    for (int i = 0; i < BindingsPerAction; ++i)
      if (!ActionTable[a].Pad[i].empty()) b.Pad[a][i] = PadInputByName(ActionTable[a].Pad[i]).value_or(TPadInput{});
  }
  return b;
}

TBindings ReadBindings(const TBindingsText& text, std::vector<std::string>& errors) {
  TBindings b = DefaultBindings();
  ApplySection(text.Keys, KeysSection, b.Keys, errors, [](std::string_view v, std::string& e) {
    return ParseKeyList(v, e);
  });
  ApplySection(text.Pad, PadSection, b.Pad, errors, [](std::string_view v, std::string& e) {
    return ParsePadList(v, e);
  });
  // The menu is the way out of a match: it always keeps a key.
  const int menu = static_cast<int>(TAction::Menu);
  // Checked after the sections are applied, because an empty Menu value parses without error. A
  // pad input for the menu does not count, as a player may have no pad.
  if (b.Keys[menu] == TKeyList{}) {
    errors.push_back("Options [Keys] Menu: the menu needs a key; the default is kept");
    b.Keys[menu] = DefaultBindings().Keys[menu];
  }
  return b;
}

// An index out of range counts as not pressed and never reads past the arrays. An empty input has
// index 0, which is also an axis, so it must match no kind and fall through to the last return.
bool PadInputHeld(const TPadState& pad, TPadInput in) {
  if (in.Kind == TPadInput::Button) return in.Index < PadButtonCount && pad.Buttons[in.Index];
  if (in.Index >= PadAxisCount) return false;
  const int v = pad.Axes[in.Index];
  // A trigger at 16384 is not yet pressed, at 16385 it is.
  if (in.Index >= FirstTrigger) return in.Kind == TPadInput::AxisPlus && v > TriggerPressed;
  if (in.Kind == TPadInput::AxisPlus) return v > StickDeadZone;
  if (in.Kind == TPadInput::AxisMinus) return v < -StickDeadZone;
  return false;
}

}  // namespace vorlax
