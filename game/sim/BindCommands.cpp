/*
 * Runs the console's key binding commands against W.Bindings.Keys. BIND replaces one action's
 * list, UNBIND takes a key out of the lists that hold it, and BINDS prints them. Bad input is
 * answered in the message log and changes nothing. An accepted change is made in memory and logged
 * first, then written through SaveBindings, which throws when the file cannot be edited.
 */
#include "game/sim/BindCommands.h"

#include <string>
#include <vector>

#include "game/world/Errors.h"
#include "game/world/GameFiles.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int MenuIndex = static_cast<int>(TAction::Menu);

// The line after its first `words` words, as typed (each word ends at a single space).
std::string_view Rest(std::string_view line, int words) {
  // Rest("BIND Menu A, B", 2) gives "A, B"; two spaces in a row enclose an empty word, and a line
  // with too few spaces gives an empty view.
  for (int i = 0; i < words; ++i) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {};
    line.remove_prefix(space + 1);
  }
  return line;
}

std::string KeysLine(const TWorld& W, int action) {
  return std::string(ActionName(static_cast<TAction>(action))) + "=" + FormatKeyList(W.Bindings.Keys[action]);
}

void Save(TWorld& W, TTickEnv& env, const std::vector<int>& actions) { SaveBindings(W, env, actions, {}); }

void Bind(TWorld& W, TTickEnv& env, std::string_view line) {
  const std::string_view actionWord = Rest(line, 1).substr(0, Rest(line, 1).find(' '));
  const std::optional<TAction> action = ActionByName(actionWord);
  if (!action) {
    AddMessage(W, "BIND: unknown action \"" + std::string(actionWord) + "\"");
    return;
  }
  const int a = static_cast<int>(*action);
  std::string error;
  const std::optional<TKeyList> keys = ParseKeyList(Rest(line, 2), error);
  if (!keys) {
    AddMessage(W, "BIND " + std::string(ActionName(*action)) + ": " + error);
    return;
  }
  // Refused before the store below, so BIND cannot leave Menu without a key.
  if (a == MenuIndex && *keys == TKeyList{}) {
    AddMessage(W, "BIND Menu: the menu needs a key");
    return;
  }
  W.Bindings.Keys[a] = *keys;
  AddMessage(W, KeysLine(W, a));
  Save(W, env, {a});
}

void Unbind(TWorld& W, TTickEnv& env, std::string_view line) {
  const std::string_view name = Rest(line, 1);
  const int code = KeyByName(name);
  if (code == 0) {
    AddMessage(W, "UNBIND: unknown key \"" + std::string(name) + "\"");
    return;
  }
  std::vector<int> changed;
  for (int a = 0; a < ActionCount; ++a) {
    TKeyList& keys = W.Bindings.Keys[a];
    // Kept keys are packed to the front and zeros fill the rest: 30, 48 without 30 starts 48, 0.
    TKeyList kept{};
    int n = 0;
    for (const uint8_t k : keys)
      if (k != 0 && k != code) kept[n++] = k;
    if (kept == keys) continue;
    // Only Menu keeps the key; the loop goes on to take it off the other actions.
    if (a == MenuIndex && n == 0) {
      AddMessage(W, "UNBIND: " + std::string(KeyName(code)) + " stays on Menu, which needs a key");
      continue;
    }
    keys = kept;
    changed.push_back(a);
    AddMessage(W, KeysLine(W, a));
  }
  // One save covers all changed actions; an empty list returns at once without touching the file.
  Save(W, env, changed);
}

}  // namespace

void SaveBindings(const TWorld& W, TTickEnv& env, const std::vector<int>& keys, const std::vector<int>& pad) {
  // Comes before the Files check, so having nothing to save is no error even without a data
  // folder.
  if (keys.empty() && pad.empty()) return;
  std::vector<TIniEdit> edits;
  for (const int a : keys)
    edits.push_back({std::string(KeysSection), std::string(ActionName(static_cast<TAction>(a))),
                     FormatKeyList(W.Bindings.Keys[a])});
  for (const int a : pad)
    edits.push_back({std::string(PadSection), std::string(ActionName(static_cast<TAction>(a))),
                     FormatPadList(W.Bindings.Pad[a])});
  if (!env.Files) throw TGameError("The keys could not be saved: no data folder");
  if (const std::optional<std::string> error = env.Files->EditOptions(edits)) throw TGameError(*error);
}

bool BindCommand(TWorld& W, TTickEnv& env, std::string_view command, std::string_view line) {
  if (command == "BIND") {
    Bind(W, env, line);
  } else if (command == "UNBIND") {
    Unbind(W, env, line);
  } else if (command == "BINDS") {
    for (int a = 0; a < ActionCount; ++a) AddMessage(W, KeysLine(W, a));
  } else {
    return false;
  }
  return true;
}

}  // namespace vorlax
