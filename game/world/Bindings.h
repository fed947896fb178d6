// Which keys and pad inputs give each of the player's actions. The defaults are the game's fixed
// keys; sections [Keys] and [Pad] of the options file change them. Keys are named as SDL names
// its scancodes ("Space", "Left Ctrl", "Keypad -"), the comma key "Comma"; pad inputs by SDL's
// game-controller names, an axis with "+" or "-" before it for its half ("-leftx"), a trigger
// without a sign. The core links no SDL: the names are our own tables, checked against SDL's in
// the SDL backend's tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/world/Actions.h"
#include "platform/Input.h"

namespace vorlax {

// An action has at most this many keys and this many pad inputs.
inline constexpr int BindingsPerAction = 2;

// One pad input: a button, or one half of an axis.
struct TPadInput {
  enum TKind : uint8_t { None = 0, Button = 1, AxisPlus = 2, AxisMinus = 3 };
  uint8_t Kind = None;
  uint8_t Index = 0;  // the button (0..PadButtonCount-1) or the axis (0..PadAxisCount-1)
  friend bool operator==(TPadInput, TPadInput) = default;
};

using TKeyList = std::array<uint8_t, BindingsPerAction>;  // DirectInput codes; 0 is no key
using TPadList = std::array<TPadInput, BindingsPerAction>;

struct TBindings {
  std::array<TKeyList, ActionCount> Keys{};
  std::array<TPadList, ActionCount> Pad{};
  friend bool operator==(const TBindings&, const TBindings&) = default;
};

// The pad as the game last heard it: buttons held and axis positions (-32768..32767; triggers
// 0..32767). Pad input never enters Keys.
struct TPadState {
  std::array<bool, PadButtonCount> Buttons{};
  std::array<int16_t, PadAxisCount> Axes{};
};

// Sections [Keys] and [Pad] as the INI reader returned them: key and value pairs in file order.
struct TBindingsText {
  std::vector<std::pair<std::string, std::string>> Keys, Pad;
};

inline constexpr std::string_view KeysSection = "Keys";
inline constexpr std::string_view PadSection = "Pad";

TBindings DefaultBindings();

std::string_view ActionName(TAction a);
// Without regard to case; nothing for an unknown name.
std::optional<TAction> ActionByName(std::string_view name);

// A key's name; empty for a code the game cannot name (and so cannot bind).
std::string_view KeyName(int code);
// Without regard to case; 0 for an unknown name.
int KeyByName(std::string_view name);
std::string_view PadButtonName(int button);
std::string_view PadAxisName(int axis);
// Without regard to case; nothing for an unknown name.
std::optional<int> PadButtonByName(std::string_view name);
std::optional<int> PadAxisByName(std::string_view name);
// A pad input's name as the file writes it ("a", "-leftx", "righttrigger").
std::string PadInputName(TPadInput in);

// The value of one line: at most two names separated by a comma and a space; empty means none.
// Nothing (and `error` says why) for an unknown name or more than two.
std::optional<TKeyList> ParseKeyList(std::string_view value, std::string& error);
std::optional<TPadList> ParsePadList(std::string_view value, std::string& error);
// A line's value as the file holds it ("Space, Left Ctrl").
std::string FormatKeyList(const TKeyList& keys);
std::string FormatPadList(const TPadList& pad);

// The defaults with the sections' lines applied. A missing line keeps the default; an empty value
// means no key; an unknown action or name, more than two names, or a Menu line that leaves it no
// key is one message in `errors` and keeps the default.
TBindings ReadBindings(const TBindingsText& text, std::vector<std::string>& errors);

// Whether a pad input is pressed: a button held, a stick beyond its 25 % dead zone in that
// direction, a trigger beyond half way.
bool PadInputHeld(const TPadState& pad, TPadInput in);

}  // namespace vorlax
