// Bot profiles: each bot's name and its fifteen chat lines, read once at start-up, and BotSay,
// which puts one of them into the message log.
#include "game/world/BotProfiles.h"

#include <cmath>
#include <string>

#include "game/world/MessageLog.h"
#include "platform/IniFile.h"

namespace vorlax {

namespace {

constexpr const char* DefaultName = "Unknown soldier";
constexpr const char* DefaultLine = "Nemam co rict...";

bool SameWordNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

void ReadLines(const IniFile& ini, const char* word, Array1<TLine, 1, ChatLinesPerEvent>& lines) {
  for (int n = 1; n <= ChatLinesPerEvent; ++n)
    lines[n] = ini.ReadString("BotChat", word + std::to_string(n), DefaultLine);  // cut to 128
}

}  // namespace

// Bot file K belongs to soldier K+1 and to chat table K. A missing file, section or key gives
// the defaults; values are taken as the INI reader returns them.
void LoadBotProfiles(TWorld& W, const TGamePaths& paths) {
  for (int k = 1; k <= BotProfileCount; ++k) {
    const IniFile ini(paths.BotsDir() + "/Bot" + std::to_string(k) + ".txt");
    W.Soldiers[k + 1].Name = ini.ReadString("Bot", "Name", DefaultName);  // cut to 32
    ReadLines(ini, "Dead", W.BotChat[k].Dead);
    ReadLines(ini, "Kill", W.BotChat[k].Kill);
    ReadLines(ini, "Respawn", W.BotChat[k].Respawn);
  }
}

// One roll of 0..399 picks the line: r / 100 rounded half to even, plus 1, so lines 1..5 come
// with weights 51, 99, 101, 99 and 50 out of 400. The same line number serves every event test.
void BotSay(TWorld& W, int soldier, std::string_view event) {
  if (soldier < 2 || soldier > SoldierCount) return;  // only bots talk
  const int32_t r = W.Random(400);
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(r) / 100.0)) + 1;
  const TBotChat& chat = W.BotChat[soldier - 1];
  auto say = [&](const TLine& line) {
    std::string text(W.Soldiers[soldier].Name.View());
    text += " : ";
    text += line.View();
    AddMessage(W, text);
  };
  if (SameWordNoCase(event, "DEAD")) say(chat.Dead[k]);
  if (SameWordNoCase(event, "KILL")) say(chat.Kill[k]);
  if (SameWordNoCase(event, "RESPAWN")) say(chat.Respawn[k]);
}

}  // namespace vorlax
