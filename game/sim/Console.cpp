// The console: the text of the keys held, the console step of the tick and the command
// interpreter behind both the console line and the menu's start item.
#include "game/sim/Console.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/SoundLevels.h"
#include "game/ai/NavBuild.h"
#include "game/sim/BindCommands.h"
#include "game/sim/Control.h"
#include "game/sim/Keys.h"
#include "game/sim/TextEntry.h"
#include "game/sim/NetCommands.h"
#include "game/sim/TeamCommands.h"
#include "game/world/Errors.h"
#include "game/world/GameFiles.h"
#include "game/world/MapFile.h"
#include "game/world/Match.h"
#include "game/world/MatchFields.h"
#include "game/world/MessageLog.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

constexpr uint8_t ToggleDelay = 10;
constexpr std::size_t MaxWords = 16;

// Every command the console knows, in the order HELP lists them: its name, its usage line (the
// answer to missing or bad arguments) and what it does.
struct TCommandHelp {
  std::string_view Name;
  std::string_view Usage;
  std::string_view What;
};
constexpr TCommandHelp Commands[] = {
    {"MAP", "MAP FILE.map COUNT", "start a match on a map with COUNT soldiers"},
    {"FRAGLIMIT", "FRAGLIMIT [FRAGS]", "say or set the next match's frag limit (0: none)"},
    {"TIMELIMIT", "TIMELIMIT [MINUTES]", "say or set the next match's time limit (0: none)"},
    {"BOTSKILL", "BOTSKILL [0..5]", "say or set the bots' level from the next match (0: each its own)"},
    {"MODE", "MODE [DM|TDM|CTF]", "say or set the next match's kind (deathmatch, team deathmatch, capture the flag)"},
    {"FRIENDLYFIRE", "FRIENDLYFIRE [0|1]", "say or set whether teammates hurt each other from the next match"},
    {"TEAM", "TEAM RED|BLUE", "move your soldier to the other team"},
    {"SAVEMAP", "SAVEMAP NAME", "save the map being edited as NAME.map"},
    {"SETPOS", "SETPOS SOLDIER X Y", "put soldier 1..8 at pixel X, Y"},
    {"GOD", "GOD", "god mode on or off"},
    {"AMMO", "AMMO", "endless ammunition on or off"},
    {"VOLUME", "VOLUME, VOLUME EFFECTS 0..100 or VOLUME MUSIC 0..100", "say or set the sound levels"},
    {"BIND", "BIND ACTION KEY[, KEY]", "put keys on an action"},
    {"UNBIND", "UNBIND KEY", "take a key off every action"},
    {"BINDS", "BINDS", "list the keys of every action"},
    {"HOST", "HOST [PORT]", "host a game played together"},
    {"CONNECT", "CONNECT ADDRESS[:PORT]", "join a game played together"},
    {"DISCONNECT", "DISCONNECT", "leave the game played together"},
    {"SERVERS", "SERVERS [PORT]", "look for games on the local network"},
    {"SAY", "SAY TEXT", "say something to the other players"},
    {"HELP", "HELP", "this list"},
    {"QUIT", "QUIT", "end the game (EXIT too)"},
};

const TCommandHelp* FindCommand(std::string_view name) {
  for (const TCommandHelp& c : Commands)
    if (c.Name == name) return &c;
  return nullptr;
}

// The answer to a known command's missing or bad arguments.
void Usage(TWorld& W, std::string_view command) {
  const TCommandHelp* c = FindCommand(command);
  AddMessage(W, "Usage: " + std::string(c ? c->Usage : command));
}

void Help(TWorld& W) {
  AddMessage(W, "Commands (a word in capitals is typed in any case):");
  for (const TCommandHelp& c : Commands) AddMessage(W, std::string(c.Usage) + " - " + std::string(c.What));
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// A whole decimal number with an optional sign that fits in 32 bits.
std::optional<int32_t> ParseInt(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

// MAP file count: a new match when both words are given and the map file exists. A name that is
// not a plain file name inside the maps folder is refused with a line in the log.
// Missing words or a count that is no whole number answer the usage line, before the map is
// touched.
void MapCommand(TWorld& W, TTickEnv& env, std::string_view file, std::string_view count) {
  if (file.empty() || count.empty() || !ParseInt(count)) return Usage(W, "MAP");
  if (!env.Files) return;
  NewMatch(W, *env.Files, file, count);
  PrepareBotNavigation(W);
}

// SAVEMAP name: writes the map as NAME.map in the maps folder (a file of that name in another
// case is replaced) and says so; a failed save is reported like any file error. The menu's map
// list is read again at once, so the new map can be chosen there.
void SaveMapCommand(TWorld& W, TTickEnv& env, std::string_view name) {
  if (name.empty()) return Usage(W, "SAVEMAP");
  if (!IsPlainFileName(name)) {
    AddMessage(W, "Refused map name: only a plain file name inside Data/Maps is accepted");
    return;
  }
  const std::string fileName = std::string(name) + ".map";
  if (!env.Files) throw TGameError("Cannot save map file " + fileName + ": no data folder");
  const std::vector<std::string> before = env.Files->ListMaps();
  const bool replaced = std::any_of(before.begin(), before.end(), [&](const std::string& n) {
    return SameNameNoCase(Utf8ToCp1250(n), fileName);
  });
  if (const std::optional<std::string> error = env.Files->SaveMap(fileName, W.Map)) throw TGameError(*error);
  AddMessage(W, "Map saved: " + fileName + (replaced ? " (it replaced the map of that name)" : ""));
  ListMaps(W, *env.Files);
}

// SETPOS n x y: stops silently at the first word that is not a whole number; a soldier outside
// 1..8 is left alone. Each coordinate is clamped to +-1,000,000 px, so that every sum the game
// makes of a position (muzzle, body points, pick-up cell) stays far inside 32 bits.
// Missing words, a soldier outside 1..8 or a word that is no number answer the usage line; a
// coordinate stored before the bad word stays.
void SetPosCommand(TWorld& W, std::string_view n, std::string_view x, std::string_view y) {
  constexpr int32_t Reach = 1000000;
  if (n.empty() || x.empty() || y.empty()) return Usage(W, "SETPOS");
  const std::optional<int32_t> number = ParseInt(n);
  if (!number || !W.Soldiers.InRange(*number)) return Usage(W, "SETPOS");
  TSoldier& s = W.Soldiers[*number];
  const std::optional<int32_t> px = ParseInt(x);
  if (!px) return Usage(W, "SETPOS");
  s.X = std::clamp(*px, -Reach, Reach);
  const std::optional<int32_t> py = ParseInt(y);
  if (!py) return Usage(W, "SETPOS");
  s.Y = std::clamp(*py, -Reach, Reach);
}

// BOTSKILL [N]: alone it says the level the next match gives the bots; with N from 0 to 5 it
// sets it: every bot at level N from the next match on, or with 0 each at its profile's level.
// Another word answers the usage line.
void BotSkillCommand(TWorld& W, std::string_view level) {
  if (!level.empty()) {
    const std::optional<int32_t> n = ParseInt(level);
    if (!n || *n < 0 || *n > HighestSkill) return Usage(W, "BOTSKILL");
    W.BotSkill = static_cast<uint8_t>(*n);
  }
  AddMessage(W, W.BotSkill == 0 ? std::string("Bots play at their own levels from the next match")
                                : "Bots play at level " + std::to_string(W.BotSkill) + " from the next match");
}

// VOLUME [EFFECTS|MUSIC level]: alone it says both levels; with a part and a level from 0 to 100
// it sets that level (heard at once), says it and keeps it in the options file's [Sound] section,
// editing only that key.
void VolumeCommand(TWorld& W, TTickEnv& env, std::string_view part, std::string_view level) {
  if (!env.Levels) {
    AddMessage(W, "No sound levels to set");
    return;
  }
  SoundLevelControl& levels = *env.Levels;
  if (part.empty()) {
    AddMessage(W, "Effects volume " + std::to_string(levels.EffectsVolume()) + "%, music volume " +
                      std::to_string(levels.MusicVolume()) + "%");
    return;
  }
  const bool effects = part == "EFFECTS";
  if (!effects && part != "MUSIC") return Usage(W, "VOLUME");
  const std::optional<int> percent = ParseVolume(level);
  if (!percent) return Usage(W, "VOLUME");
  if (effects)
    levels.SetEffectsVolume(*percent);
  else
    levels.SetMusicVolume(*percent);
  AddMessage(W,
             std::string(effects ? "Effects" : "Music") + " volume set to " + std::to_string(*percent) + "%");
  // Kept for the next start; a file that cannot be saved is reported, the level stays as heard.
  if (!env.Files) return;
  const std::optional<std::string> error = env.Files->EditOptions(
      {{SoundSection, effects ? EffectsVolumeKey : MusicVolumeKey, std::to_string(*percent)}});
  if (error) throw TGameError(*error);
}

// FRAGLIMIT [N] and TIMELIMIT [MINUTES]: alone it says the limit the next match takes; with a
// number in range (0 for none) it sets it. The running match keeps its own.
void LimitCommand(TWorld& W, std::string_view cmd, std::string_view word) {
  const bool frags = cmd == "FRAGLIMIT";
  int32_t& limit = frags ? W.Limits.FragLimit : W.Limits.TimeLimit;
  const int32_t most = frags ? fields::MostFrags : fields::LongestMinutes;
  const std::string what = frags ? "Frag limit" : "Time limit";
  if (!word.empty()) {
    const std::optional<int32_t> n = ParseInt(word);
    if (!n || *n < 0 || *n > most) {
      AddMessage(W, "Usage: " + std::string(cmd) + (frags ? " FRAGS" : " MINUTES") + " from 0 (none) to " +
                        std::to_string(most));
      return;
    }
    limit = *n;
  }
  const std::string value = limit == 0 ? "none" : std::to_string(limit) + (frags ? " frags" : " min");
  AddMessage(W, what + " for the next match: " + value);
}

}  // namespace

namespace {

constexpr int32_t ScrollLines = 10;
constexpr uint8_t ScrollKeyDelay = 5;

// PageUp and PageDown scroll the panel back and forth through the log, ten lines a press and
// again every fifth tick while held; never past the oldest line nor below the newest.
void ScrollStep(TWorld& W) {
  TConsole& c = W.Console;
  if (c.ScrollDelay > 0) c.ScrollDelay -= 1;
  const bool back = KeyDown(W, key::PageUp), forth = KeyDown(W, key::PageDown);
  if (back == forth) {
    if (!back) c.ScrollDelay = 0;  // a new press scrolls at once
    return;
  }
  if (c.ScrollDelay != 0) return;
  const int64_t oldest = std::max<int64_t>(0, static_cast<int64_t>(c.Log.size()) - ConsolePanelLines);
  const int64_t to = int64_t{c.ScrollBack} + (back ? ScrollLines : -ScrollLines);
  c.ScrollBack = static_cast<int32_t>(std::clamp<int64_t>(to, 0, oldest));
  c.ScrollDelay = ScrollKeyDelay;
}

// The console's toggle, then, while it is open, scrolling and typing.
void ConsolePrompt(TWorld& W, TTickEnv& env) {
  TConsole& c = W.Console;
  // The toggle.
  if (c.KeyDelay > 0) c.KeyDelay -= 1;
  const bool wasOpen = c.Open;
  bool toggled = false;
  if (W.Actions.Held(TAction::Console) && c.KeyDelay == 0) {
    c.Open = !c.Open;
    c.KeyDelay = ToggleDelay;
    c.ScrollBack = 0;
    toggled = true;
  }
  // The press that opens the console types nothing: in the tick it opens, nothing typed reaches
  // the line. In the tick it closes, what was typed up to the last Enter still counts (that Enter
  // runs its line); what came after it, the closing key's own character among it, types nothing.
  if (!wasOpen) return;
  if (!toggled) ScrollStep(W);
  // Typing, in the order pressed; each Enter runs the line. A failing command throws and leaves
  // the line as it is: it runs again only when Enter is pressed anew.
  TTextEntry entry(W.Typed.View());
  TLine line = c.Line;
  while (entry.TypeUntilEnter(line)) {
    c.Line = line;
    if (!line.empty()) ExecuteCommand(W, env, line.View());
    line.Clear();
    c.Line.Clear();
  }
  if (!toggled) c.Line = line;
}

// The chat prompt opens on a press of the chat key while neither the console, the menu nor the
// editor is up; the press that opens it types nothing. Enter says the line (an empty one says
// nothing) and closes the prompt, Escape closes it; while it is open every key types and no action acts (see
// LocalActions), and an Escape that closed it acts on nothing until it is let go.
void ChatPrompt(TWorld& W, TTickEnv& env) {
  TChat& c = W.Chat;
  if (c.EscapeHeld && !KeyDown(W, key::Escape)) c.EscapeHeld = false;
  const bool held = W.Actions.Held(TAction::Chat);
  const bool pressed = held && !c.KeyHeld;
  c.KeyHeld = held;
  if (!c.Open) {
    if (pressed && !W.Console.Open && !W.Menu.Active && !W.Editor.Active) {
      c.Open = true;
      c.Line.Clear();
    }
    return;
  }
  if (KeyDown(W, key::Escape)) {
    c.Open = false;
    c.EscapeHeld = true;
    return;
  }
  TTextEntry entry(W.Typed.View());
  if (!entry.TypeUntilEnter(c.Line)) return;
  c.Open = false;
  const TLine said = c.Line;
  c.Line.Clear();
  if (!said.empty()) Say(W, env, said.View());
}

}  // namespace

void ConsoleStep(TWorld& W, TTickEnv& env) {
  ConsolePrompt(W, env);
  ChatPrompt(W, env);
}

void ExecuteCommand(TWorld& W, TTickEnv& env, std::string_view line) {
  // Every single space ends a word (a trailing one is added), so two spaces make an empty word.
  // Only a..z are upper-cased; other bytes (the Czech letters among them) stay as typed.
  std::string text(line);
  for (char& ch : text) ch = UpperAscii(ch);
  text.push_back(' ');
  std::array<std::string_view, MaxWords> words{};
  std::size_t count = 0, start = 0;
  for (std::size_t i = 0; i < text.size() && count < MaxWords; ++i) {
    if (text[i] != ' ') continue;
    words[count++] = std::string_view(text).substr(start, i - start);
    start = i + 1;
  }
  const std::string_view cmd = words[0];

  if (RefusedInNetGame(W, env, cmd) || NetCommand(W, env, cmd, words[1], line)) return;
  if (TeamCommand(W, cmd, words[1])) return;
  if (cmd == "MAP") {
    MapCommand(W, env, words[1], words[2]);
  } else if (cmd == "FRAGLIMIT" || cmd == "TIMELIMIT") {
    LimitCommand(W, cmd, words[1]);
  } else if (cmd == "SAVEMAP") {
    SaveMapCommand(W, env, words[1]);
  } else if (cmd == "SETPOS") {
    SetPosCommand(W, words[1], words[2], words[3]);
  } else if (cmd == "GOD") {
    W.Cheats.GodMode = !W.Cheats.GodMode;
    AddMessage(W, W.Cheats.GodMode ? "God Mode enabled!" : "God Mode disabled!");
  } else if (cmd == "AMMO") {
    W.Cheats.AmmoMode = !W.Cheats.AmmoMode;
    AddMessage(W, W.Cheats.AmmoMode ? "Ammo Mode enabled!" : "Ammo Mode disabled!");
  } else if (cmd == "BOTSKILL") {
    BotSkillCommand(W, words[1]);
  } else if (cmd == "VOLUME") {
    VolumeCommand(W, env, words[1], words[2]);
  } else if (cmd == "QUIT" || cmd == "EXIT") {
    throw TQuitRequest{};
  } else if (cmd == "HELP") {
    Help(W);
  } else if (!BindCommand(W, env, cmd, line)) {  // BIND, UNBIND, BINDS
    AddMessage(W, "Unknown command: " + std::string(cmd) + " (HELP lists the commands)");
  }
}

}  // namespace vorlax
