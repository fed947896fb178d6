// The bindings: defaults, the [Keys] and [Pad] lines with their faults, names and their written form.
#include <gtest/gtest.h>

#include "game/sim/Keys.h"
#include "game/world/Bindings.h"

namespace vorlax {
namespace {

// The table's codes are the expected first key of each action, and 0 stands for no key: the
// bullet-time toggle has none and is reached by the pad's left trigger alone.
TEST(Bindings, DefaultsAreTheGamesFixedKeys) {
  const struct {
    TAction Action;
    int Key;
  } fixed[] = {
      {TAction::Left, key::Left},          {TAction::Right, key::Right},         {TAction::Jump, key::LeftAlt},
      {TAction::Fire, key::Space},         {TAction::NextWeapon, key::Period},   {TAction::PrevWeapon, key::Comma},
      {TAction::SelfKill, key::S},         {TAction::BulletTimeOn, key::NumMinus},
      {TAction::BulletTimeOff, key::NumPlus}, {TAction::Console, key::Grave},    {TAction::Editor, key::E},
      {TAction::Menu, key::Escape},        {TAction::BulletTimeToggle, 0},       {TAction::Chat, key::T},
  };
  const TBindings b = DefaultBindings();
  for (const auto& f : fixed) {
    // Comparing the whole two-place list also catches an unwanted second default: Fire must be
    // {Space, 0}, not merely start with Space.
    EXPECT_EQ(b.Keys[static_cast<int>(f.Action)], (TKeyList{static_cast<uint8_t>(f.Key), 0})) << ActionName(f.Action);
  }
  // The pad lists are compared in their written form, which checks the order, the stick's sign and
  // the names at once; an empty text means the action has no pad input.
  EXPECT_EQ(FormatPadList(b.Pad[static_cast<int>(TAction::Left)]), "-leftx, dpleft");
  EXPECT_EQ(FormatPadList(b.Pad[static_cast<int>(TAction::Fire)]), "x, righttrigger");
  EXPECT_EQ(FormatPadList(b.Pad[static_cast<int>(TAction::BulletTimeToggle)]), "lefttrigger");
  EXPECT_EQ(FormatPadList(b.Pad[static_cast<int>(TAction::SelfKill)]), "");
}

// A refused line leaves that action's list for that device at its default and adds one error. The
// other device's list is checked in each case too, so a key line that disturbed the pad list would
// fail.
TEST(Bindings, LinesChangeTheirActionsAndFaultsKeepTheDefault) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Keys, Pad;
    TAction Action;
    std::string ExpectKeys, ExpectPad;  // the action's lists as the file would write them
    int Errors;
  };
  // In "Keypad ,, A" the first comma belongs to the key's name and the second separates, so two
  // keys result. "A, B, C" is one more than a list holds and is refused whole: Fire goes back to
  // Space instead of keeping A and B. An empty value normally clears a list, but Menu must keep a
  // key, while its pad list may be empty.
  const Case cases[] = {
      {"rebound", {{"Fire", "Left Ctrl"}}, {}, TAction::Fire, "Left Ctrl", "x, righttrigger", 0},
      {"two keys", {{"Fire", "Space, Left Ctrl"}}, {}, TAction::Fire, "Space, Left Ctrl", "x, righttrigger", 0},
      {"names without regard to case", {{"fire", "left ctrl, keypad -"}}, {}, TAction::Fire, "Left Ctrl, Keypad -",
       "x, righttrigger", 0},
      {"a name given twice counts once", {{"Fire", "Space, Space"}}, {}, TAction::Fire, "Space", "x, righttrigger", 0},
      {"the comma key", {{"PrevWeapon", "Comma"}}, {}, TAction::PrevWeapon, "Comma", "leftshoulder", 0},
      {"a bare comma is no name", {{"PrevWeapon", ","}}, {}, TAction::PrevWeapon, "Comma", "leftshoulder", 1},
      {"Keypad , keeps its comma", {{"Jump", "Keypad ,, A"}}, {}, TAction::Jump, "Keypad ,, A", "a", 0},
      {"an empty value: no key", {{"SelfKill", ""}}, {}, TAction::SelfKill, "", "", 0},
      {"an unknown name", {{"Fire", "Flux"}}, {}, TAction::Fire, "Space", "x, righttrigger", 1},
      {"three keys", {{"Fire", "A, B, C"}}, {}, TAction::Fire, "Space", "x, righttrigger", 1},
      {"an unknown action", {{"Dance", "Space"}}, {}, TAction::Fire, "Space", "x, righttrigger", 1},
      {"the menu keeps a key", {{"Menu", ""}}, {}, TAction::Menu, "Escape", "start", 1},
      {"the menu on another key", {{"Menu", "F10"}}, {}, TAction::Menu, "F10", "start", 0},
      {"a pad button", {}, {{"Jump", "b"}}, TAction::Jump, "Left Alt", "b", 0},
      {"a stick's half", {}, {{"Jump", "-lefty"}}, TAction::Jump, "Left Alt", "-lefty", 0},
      {"a stick needs its half", {}, {{"Jump", "lefty"}}, TAction::Jump, "Left Alt", "a", 1},
      {"a trigger has no lower half", {}, {{"Fire", "-righttrigger"}}, TAction::Fire, "Space", "x, righttrigger", 1},
      {"a trigger's + is its only half", {}, {{"Fire", "+lefttrigger"}}, TAction::Fire, "Space", "lefttrigger", 0},
      {"no pad input", {}, {{"Menu", ""}}, TAction::Menu, "Escape", "", 0},
      {"a key name is no pad name", {}, {{"Fire", "Space"}}, TAction::Fire, "Space", "x, righttrigger", 1},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so the count below belongs to that case alone.
    std::vector<std::string> errors;
    const TBindings b = ReadBindings({c.Keys, c.Pad}, errors);
    const int a = static_cast<int>(c.Action);
    EXPECT_EQ(FormatKeyList(b.Keys[a]), c.ExpectKeys) << c.Name;
    EXPECT_EQ(FormatPadList(b.Pad[a]), c.ExpectPad) << c.Name;
    EXPECT_EQ(static_cast<int>(errors.size()), c.Errors) << c.Name;
    // Each message must contain the start of a section reference, so a player can tell where in
    // the options the fault lies.
    for (const std::string& e : errors) EXPECT_NE(e.find("Options ["), std::string::npos) << e;
  }
}

// Left Alt is Jump's default key. Giving it to Fire neither takes it from Jump nor counts as a
// fault.
TEST(Bindings, OneKeyForTwoActionsIsKeptForBoth) {
  std::vector<std::string> errors;
  const TBindings b = ReadBindings({{{"Fire", "Left Alt"}}, {}}, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(b.Keys[static_cast<int>(TAction::Fire)][0], key::LeftAlt);
  EXPECT_EQ(b.Keys[static_cast<int>(TAction::Jump)][0], key::LeftAlt);
}

// Takes each named code through its name and back, once alone and once as a list of one. The list
// round trip matters for names holding the separator, such as "Keypad ,".
TEST(Bindings, EveryNameReadsBackToItsKey) {
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    const std::string_view name = KeyName(code);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(KeyByName(name), code) << name;
    std::string error;
    const auto list = ParseKeyList(name, error);
    // Stops here on a refused name, because the next line reads the parsed list.
    ASSERT_TRUE(list) << name << ": " << error;
    EXPECT_EQ(FormatKeyList(*list), name);
  }
  // Code 0 marks an empty place in a key list, so it must have no name.
  EXPECT_EQ(KeyName(0), "");
  // Unnamed codes are skipped above, so without this floor the loop would pass even if KeyName
  // named nothing.
  EXPECT_GT(named, 100);
  for (int b = 0; b < PadButtonCount; ++b) EXPECT_EQ(PadButtonByName(PadButtonName(b)), b);
  for (int a = 0; a < PadAxisCount; ++a) EXPECT_EQ(PadAxisByName(PadAxisName(a)), a);
  for (int a = 0; a < ActionCount; ++a) EXPECT_EQ(ActionByName(ActionName(static_cast<TAction>(a))), static_cast<TAction>(a));
}

}  // namespace
}  // namespace vorlax
