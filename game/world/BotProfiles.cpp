// Bot profiles: each bot's name and its fifteen chat lines, read once at start-up, and BotSay,
// which puts one of them into the message log.
#include "game/world/BotProfiles.h"

#include <cmath>
#include <string>

#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

bool SameWordNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

void TakeLines(const std::array<std::string, ChatLinesPerEvent>& texts,
               Array1<TLine, 1, ChatLinesPerEvent>& lines) {
  for (int n = 1; n <= ChatLinesPerEvent; ++n)
    lines[n] = texts[static_cast<std::size_t>(n - 1)];  // cut to 128
}

}  // namespace

// Bot file K belongs to soldier K+1 and to chat table K.
void LoadBotProfiles(TWorld& W, TGameFiles& files) {
  for (int k = 1; k <= BotProfileCount; ++k) {
    const TBotProfileText p = files.ReadBotProfile(k);
    W.Soldiers[k + 1].Name = p.Name;  // cut to 32
    TakeLines(p.Dead, W.BotChat[k].Dead);
    TakeLines(p.Kill, W.BotChat[k].Kill);
    TakeLines(p.Respawn, W.BotChat[k].Respawn);
    const std::optional<uint8_t> level = ProfileSkillLevel(p.Skill);
    W.ProfileSkill[k + 1] = level.value_or(LowestSkill);
    if (!level)
      AddMessage(W, "Bot" + std::to_string(k) + ".txt: Skill=" + p.Skill.substr(0, 32) +
                        " is not a level from 1 to 5; the bot plays at level 1");
  }
}

std::optional<uint8_t> ProfileSkillLevel(std::string_view text) {
  if (text.empty()) return LowestSkill;
  if (text.size() != 1 || text[0] < '0' + LowestSkill || text[0] > '0' + HighestSkill) return std::nullopt;
  return static_cast<uint8_t>(text[0] - '0');
}

// One roll of 0..399 picks the line: r / 100 rounded half to even, plus 1, so lines 1..5 come
// with weights 51, 99, 101, 99 and 50 out of 400. The same line number serves every event test.
// Only bots talk: a soldier a person plays says nothing and draws no roll. Soldier 1 has no bot
// file (files 1..7 belong to soldiers 2..8), so with no one playing him he keeps quiet too.
void BotSay(TMatch& M, TTickEvents& told, int soldier, std::string_view event) {
  if (!M.Soldiers.InRange(soldier) || M.HeldByPlayer[soldier] || !M.BotChat.InRange(soldier - 1)) return;
  const int32_t r = M.Random(400);
  const int k = static_cast<int>(std::nearbyint(static_cast<double>(r) / 100.0)) + 1;
  auto say = [&](TBotLineKind kind) {
    told.Add({TEventKind::BotLine, static_cast<uint8_t>(soldier), kind, 0, k, 0, 0});
  };
  if (SameWordNoCase(event, "DEAD")) say(BotLineDead);
  if (SameWordNoCase(event, "KILL")) say(BotLineKill);
  if (SameWordNoCase(event, "RESPAWN")) say(BotLineRespawn);
}

std::string BotLineText(const TMatch& M, const TTickEvent& e) {
  if (!M.Soldiers.InRange(e.Soldier) || !M.BotChat.InRange(e.Soldier - 1) || e.Value < 1 ||
      e.Value > ChatLinesPerEvent)
    return {};
  const TBotChat& chat = M.BotChat[e.Soldier - 1];
  const auto& lines = e.Other == BotLineDead ? chat.Dead : e.Other == BotLineKill ? chat.Kill : chat.Respawn;
  std::string text(M.Soldiers[e.Soldier].Name.View());
  text += " : ";
  text += lines[e.Value].View();
  return text;
}

}  // namespace vorlax
