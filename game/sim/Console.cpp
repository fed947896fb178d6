// The console: the text of the keys held, the console step of the tick and the command
// interpreter behind both the console line and the menu's start item.
#include "game/sim/Console.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/SoundLevels.h"
#include "game/sim/BindCommands.h"
#include "game/sim/Control.h"
#include "game/sim/Keys.h"
#include "game/sim/NetCommands.h"
#include "game/world/Errors.h"
#include "game/world/GameFiles.h"
#include "game/world/MapFile.h"
#include "game/world/Match.h"
#include "game/world/MatchFields.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr uint8_t ToggleDelay = 10;
constexpr uint8_t TypeRepeatDelay = 3;
constexpr std::size_t MaxWords = 16;

struct TKeyText {
  int Code;
  std::string_view Lower;
  std::string_view Upper;
};

// The keys whose Shift types another character: the letters in the order A..Z (a later held key
// replaces an earlier one), then the marks an address needs ("CONNECT 10.0.0.7:24680"): the full
// stop, and the semicolon key, whose Shift gives a colon on US keyboards; Shift with the full
// stop gives one where Czech and German keyboards have it.
constexpr TKeyText CasedKeys[] = {
    {key::A, "a", "A"}, {key::B, "b", "B"}, {key::C, "c", "C"},      {key::D, "d", "D"},
    {key::E, "e", "E"}, {key::F, "f", "F"}, {key::G, "g", "G"},      {key::H, "h", "H"},
    {key::I, "i", "I"}, {key::J, "j", "J"}, {key::K, "k", "K"},      {key::L, "l", "L"},
    {key::M, "m", "M"}, {key::N, "n", "N"}, {key::O, "o", "O"},      {key::P, "p", "P"},
    {key::Q, "q", "Q"}, {key::R, "r", "R"}, {key::S, "s", "S"},      {key::T, "t", "T"},
    {key::U, "u", "U"}, {key::V, "v", "V"}, {key::W, "w", "W"},      {key::X, "x", "X"},
    {key::Y, "y", "Y"}, {key::Z, "z", "Z"}, {key::Period, ".", ":"}, {key::Semicolon, ";", ":"},
};

struct TKeyString {
  int Code;
  std::string_view Text;
};

// The numeric keypad: digits 0..9, then divide, multiply, minus, plus, the decimal point.
constexpr TKeyString Keypad[] = {
    {key::Num0, "0"},     {key::Num1, "1"},    {key::Num2, "2"},       {key::Num3, "3"},
    {key::Num4, "4"},     {key::Num5, "5"},    {key::Num6, "6"},       {key::Num7, "7"},
    {key::Num8, "8"},     {key::Num9, "9"},    {key::NumDivide, "/"},  {key::NumMultiply, "*"},
    {key::NumMinus, "-"}, {key::NumPlus, "+"}, {key::NumDecimal, "."},
};

// With a Shift held, the top row and two more keys type the Czech letters (Windows-1250 bytes):
// e-caron, s-caron, c-caron, r-caron, z-caron, y-acute, a-acute, i-acute, e-acute, u-acute, u-ring.
constexpr TKeyString CzechLetters[] = {
    {key::Top2, "\xEC"}, {key::Top3, "\x9A"},        {key::Top4, "\xE8"},     {key::Top5, "\xF8"},
    {key::Top6, "\x9E"}, {key::Top7, "\xFD"},        {key::Top8, "\xE1"},     {key::Top9, "\xED"},
    {key::Top0, "\xE9"}, {key::LeftBracket, "\xFA"}, {key::LeftCtrl, "\xF9"},
};

// Space, then Backspace, then Enter: Enter beats every other key.
constexpr TKeyString Specials[] = {
    {key::Space, " "},
    {key::Backspace, "BACKSPACE"},
    {key::Enter, "ENTER"},
};

constexpr std::string_view EnterText = "ENTER";
constexpr std::string_view BackspaceText = "BACKSPACE";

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
void MapCommand(TWorld& W, TTickEnv& env, std::string_view file, std::string_view count) {
  if (file.empty() || count.empty() || !env.Files) return;
  NewMatch(W, *env.Files, file, count);
}

// SAVEMAP name: writes the map as NAME.map in the maps folder (a file of that name in another
// case is replaced); a failed save is reported like any file error.
void SaveMapCommand(TWorld& W, TTickEnv& env, std::string_view name) {
  if (name.empty()) return;
  if (!IsPlainFileName(name)) {
    AddMessage(W, "Refused map name: only a plain file name inside Data/Maps is accepted");
    return;
  }
  const std::string fileName = std::string(name) + ".map";
  if (!env.Files) throw TGameError("Cannot save map file " + fileName + ": no data folder");
  if (const std::optional<std::string> error = env.Files->SaveMap(fileName, W.Map)) throw TGameError(*error);
}

// SETPOS n x y: stops silently at the first word that is not a whole number; a soldier outside
// 1..8 is left alone. Each coordinate is clamped to +-1,000,000 px, so that every sum the game
// makes of a position (muzzle, body points, pick-up cell) stays far inside 32 bits.
void SetPosCommand(TWorld& W, std::string_view n, std::string_view x, std::string_view y) {
  constexpr int32_t Reach = 1000000;
  if (n.empty() || x.empty() || y.empty()) return;
  const std::optional<int32_t> number = ParseInt(n);
  if (!number || !W.Soldiers.InRange(*number)) return;
  TSoldier& s = W.Soldiers[*number];
  const std::optional<int32_t> px = ParseInt(x);
  if (!px) return;
  s.X = std::clamp(*px, -Reach, Reach);
  const std::optional<int32_t> py = ParseInt(y);
  if (!py) return;
  s.Y = std::clamp(*py, -Reach, Reach);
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
  if (!effects && part != "MUSIC") {
    AddMessage(W, "Usage: VOLUME, VOLUME EFFECTS 0..100 or VOLUME MUSIC 0..100");
    return;
  }
  const std::optional<int> percent = ParseVolume(level);
  if (!percent) throw TGameError("'" + std::string(level) + "' is not a volume from 0 to 100");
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

std::string_view TypedKey(const TWorld& W) {
  std::string_view result;
  const bool ctrlPair = KeyDown(W, key::RightCtrl) && KeyDown(W, key::LeftCtrl);
  const bool altPair = KeyDown(W, key::AltGrPartner) && KeyDown(W, key::LeftAlt);
  const bool shift = KeyDown(W, key::RightShift) || KeyDown(W, key::LeftShift);
  if (!ctrlPair && !altPair) {
    for (const TKeyText& k : CasedKeys)
      if (KeyDown(W, k.Code)) result = shift ? k.Upper : k.Lower;
  }
  for (const TKeyString& k : Keypad)
    if (KeyDown(W, k.Code)) result = k.Text;
  if (shift) {
    for (const TKeyString& k : CzechLetters)
      if (KeyDown(W, k.Code)) result = k.Text;
  }
  for (const TKeyString& k : Specials)
    if (KeyDown(W, k.Code)) result = k.Text;
  return result;
}

void ConsoleStep(TWorld& W, TTickEnv& env) {
  TConsole& c = W.Console;
  // 1-2. The toggle.
  if (c.KeyDelay > 0) c.KeyDelay -= 1;
  if (W.Actions.Held(TAction::Console) && c.KeyDelay == 0) {
    c.Open = !c.Open;
    c.KeyDelay = ToggleDelay;
  }
  // 3-4. Typing; a line that did not change does not restart the repeat delay.
  const TLine before = c.Line;
  if (!KeyDown(W, key::Enter)) c.EnterSpent = false;
  if (c.Open && c.RepeatDelay == 0) {
    const std::string_view k = TypedKey(W);
    if (k == EnterText) {
      if (!c.Line.empty() && !c.EnterSpent) {
        // A failing command leaves the line as it is; it runs again when Enter is pressed anew.
        try {
          ExecuteCommand(W, env, c.Line.View());
        } catch (const TGameError&) {
          c.EnterSpent = true;
          throw;
        }
        c.Line.Clear();
      }
    } else if (k == BackspaceText) {
      c.Line.PopBack();
    } else {
      c.Line.Append(k);  // cut at 128 characters
    }
  }
  // 5-6. The repeat delay.
  if (c.RepeatDelay > 0) c.RepeatDelay -= 1;
  if (!(c.Line == before)) c.RepeatDelay = TypeRepeatDelay;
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
  } else if (cmd == "VOLUME") {
    VolumeCommand(W, env, words[1], words[2]);
  } else if (cmd == "QUIT" || cmd == "EXIT") {
    throw TQuitRequest{};
  } else {
    BindCommand(W, env, cmd, line);  // BIND, UNBIND, BINDS; any other word does nothing
  }
}

}  // namespace vorlax
