#include "game/present/Hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/sim/MatchEnd.h"
#include "game/sim/ModeRules.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

constexpr int ImageProgressBar = 31;

void Text(THudPainter& hp, const BitmapFont& font, std::string_view text, int x, int y) {
  hp.Paint.Draw.TextOut(font, text, x, y, ColorHudText);
}

// The status block's column of numbers, right of its bars, and the panel's right edge.
constexpr int NumbersX = 206, StatusPanelRight = 272;
// The score table's columns: the names from the left, the frags, deaths and round trip right-aligned.
constexpr int ScoreNameX = 796, ScoreFragsRight = 916, ScoreDeathsRight = 968, ScorePingRight = 1016;
// The time left ends here, left of the score table's panel.
constexpr int TimeLeftRight = 776;
// A kill feed line: the weapon's picture (43 x 20) between the names, a line every 22 px.
constexpr int KillIconWidth = 43, KillLinePitch = 22;

void Bar(THudPainter& hp, int y, int32_t value, int32_t maximum) {
  DrawPatternStretched(hp.Paint, hp.Paint.Images.Find(ImageProgressBar), 100, y, 100, 10,
                       BarPattern(value, maximum), BlendAlpha);
}

// A slot that holds nothing: what the status block shows for a current-weapon number outside the
// inventory (an empty name and empty bars).
const TWeapon NoWeapon{};

}  // namespace

int BarPattern(int32_t value, int32_t maximum) {
  if (maximum == 0) return 0;
  const long double t = std::trunc(static_cast<long double>(value) / maximum * 99);
  if (!(t > 0)) return 0;
  return t > 1e9L ? 1000000000 : static_cast<int>(t);
}

std::string_view FormatSeconds(int32_t ticks, int fps, char* buf, std::size_t size) {
  if (fps == 0) {
    // A rate of 0 ticks per second never happens; the division's IEEE result is written out.
    const char* t = ticks > 0 ? "inf" : ticks < 0 ? "-inf" : "nan";
    return {t, std::char_traits<char>::length(t)};
  }
  // Tenths of a second rounded half away from zero, worked out exactly in integers.
  const int64_t num = int64_t{ticks} * 10, den = fps;
  int64_t q = num / den;
  const int64_t r = num % den;
  const int64_t ar = r < 0 ? -r : r, ad = den < 0 ? -den : den;
  const bool negative = (num < 0) != (den < 0);
  if (2 * ar >= ad) q += negative ? -1 : 1;
  char* p = buf;
  char* end = buf + size;
  if (q < 0) {
    *p++ = '-';
    q = -q;
  }
  p = std::to_chars(p, end, q / 10).ptr;
  *p++ = '.';
  *p++ = static_cast<char>('0' + q % 10);
  return {buf, static_cast<std::size_t>(p - buf)};
}

namespace {

// The translucent panel behind a block of texts: every text of the display stands on it.
void Panel(THudPainter& hp, int x, int y, int w, int h) { hp.Paint.Draw.FillRect({x, y}, {w, h}, ColorPanel); }

// "value/maximum" in the column right of a bar.
void BarNumbers(THudPainter& hp, int y, int32_t value, int32_t maximum) {
  TTextBuffer<32> t;
  t << int64_t{value} << "/" << int64_t{maximum};
  Text(hp, hp.Font1, t.View(), NumbersX, y);
}

}  // namespace

void DrawStatusBlock(const TWorld& W, THudPainter& hp) {
  const TSoldier& P = W.Soldiers[W.LocalSoldier];
  const TWeapon& Wp =
      Array1<TWeapon, 1, WeaponSlots>::InRange(P.CurWeapon) ? P.Weapons[P.CurWeapon] : NoWeapon;

  int owned = 0;
  for (const TWeapon& w : P.Weapons) owned += w.Owned ? 1 : 0;
  const int right = std::max(StatusPanelRight, 40 + 35 * owned + 47);
  Panel(hp, 4, 634, right - 4, 130);

  TTextBuffer<48> nameLine;
  nameLine << ":: " << P.Name.View() << " ::";
  Text(hp, hp.Font2, nameLine.View(), 10, 638);

  if (!P.Dead) {
    Text(hp, hp.Font1, "Health", 10, 653);
    Bar(hp, 655, P.Health, 100);
    BarNumbers(hp, 653, P.Health, 100);
    Text(hp, hp.Font1, "Bullet Time", 10, 668);
    // Bullet time is off in a net game: its bar shows none to use, not energy left from before.
    const int32_t energy = W.InNetGame ? 0 : W.BulletTime.Energy;
    Bar(hp, 670, energy, 1000);
    TTextBuffer<16> percent;
    percent << int64_t{std::clamp(energy, 0, 1000) / 10} << "%";
    Text(hp, hp.Font1, percent.View(), NumbersX, 668);
    Text(hp, hp.Font1, "Weapons", 10, 683);
    int n = 0;
    for (int k = 1; k <= WeaponSlots; ++k) {
      const TWeapon& w = P.Weapons[k];
      if (!w.Owned) continue;
      ++n;
      DrawPattern(hp.Paint, w.Image, 40 + 35 * n, 684, k == P.CurWeapon ? 2 : 3, BlendAlpha);
    }
    Text(hp, hp.Font1, Wp.Name.View(), 15, 698);
    if (Wp.Capacity > 0 && Wp.Loaded <= 0) Text(hp, hp.Font2, "No ammo", NumbersX, 698);
    Text(hp, hp.Font1, "Ammo", 20, 713);
    Bar(hp, 715, Wp.Loaded, Wp.Capacity);
    BarNumbers(hp, 713, Wp.Loaded, Wp.Capacity);
    Text(hp, hp.Font1, "Loaded", 20, 728);
    Bar(hp, 730, Wp.Cooldown, Wp.FireDelay);

    return;
  }

  char seconds[32];
  TTextBuffer<64> countdown;
  countdown << "Time to respawn: " << FormatSeconds(P.RespawnTime, hp.Fps, seconds, sizeof seconds)
            << " sec.";
  Text(hp, hp.Font1, countdown.View(), 10, 743);
}

void DrawTimeLeft(const TWorld& W, THudPainter& hp) {
  if (W.TimeLimit <= 0 || W.Ended) return;
  // Seconds of play at the game's 35 ticks a second, counted up: 0:00 only at the very end.
  const int32_t secs = (std::max(W.TicksLeft, 0) + 34) / 35;
  char mm[24], ss[24];
  TTextBuffer<32> t;
  t << "Time left: " << FormatInteger(secs / 60, mm, sizeof mm) << ":" << (secs % 60 < 10 ? "0" : "")
    << FormatInteger(secs % 60, ss, sizeof ss);
  // Left of the score table, clear of the message log's strip.
  const int w = hp.Font2.TextWidth(t.View()), x = TimeLeftRight - w;
  Panel(hp, x - 6, 2, w + 12, 19);
  Text(hp, hp.Font2, t.View(), x, 6);
}

// Capture the flag: each flag's state under the time, in its team's colour ("Red flag: home",
// "Blue flag: Soldier3", "Red flag: dropped").
void DrawFlagStates(const TWorld& W, THudPainter& hp) {
  if (!W.FlagsInPlay) return;
  // Under the time left and a connection problem, when they show.
  int y = 4 + (W.TimeLimit > 0 && !W.Ended ? 21 : 0) + (W.InNetGame && W.LinkTrouble != 0 ? 21 : 0);
  for (int t = 1; t <= TeamCount; ++t) {
    const TFlag& f = W.Flags[t];
    TTextBuffer<80> line;
    line << (t == RedTeam ? "Red flag: " : "Blue flag: ");
    if (f.State == FlagCarried && W.Soldiers.InRange(f.Carrier))
      line << W.Soldiers[f.Carrier].Name.View();
    else
      line << (f.State == FlagDropped ? "dropped" : "home");
    const int w = hp.Font2.TextWidth(line.View()), x = TimeLeftRight - w;
    Panel(hp, x - 6, y - 2, w + 12, 19);
    hp.Paint.Draw.TextOut(hp.Font2, line.View(), x, y + 2, t == RedTeam ? ColorTeamRed : ColorTeamBlue);
    y += 21;
  }
}

void DrawLinkTrouble(const TWorld& W, THudPainter& hp) {
  if (!W.InNetGame || W.LinkTrouble == 0) return;
  TTextBuffer<64> t;
  if ((W.LinkTrouble >> (W.LocalSoldier - 1)) & 1u) {
    t << "Connection problem";
  } else {
    int n = 1;
    while (n < SoldierCount && !((W.LinkTrouble >> (n - 1)) & 1u)) ++n;
    t << "Connection problem: " << W.Soldiers[n].Name.View();
  }
  // Under the time left, left of the score table.
  const int w = hp.Font2.TextWidth(t.View()), x = TimeLeftRight - w;
  Panel(hp, x - 6, 24, w + 12, 19);
  Text(hp, hp.Font2, t.View(), x, 28);
}

namespace {

// Right-aligned at `right`.
void TextRight(THudPainter& hp, const BitmapFont& font, std::string_view text, int right, int y) {
  Text(hp, font, text, right - font.TextWidth(text), y);
}

// One row of the score table: name, frags, deaths and, in a game played together, the round trip.
void ScoreRow(const TWorld& W, THudPainter& hp, int soldier, int y, const BitmapFont& font) {
  char digits[24];
  const TSoldier& s = W.Soldiers[soldier];
  Text(hp, font, s.Name.View(), ScoreNameX, y);
  TextRight(hp, font, FormatInteger(s.Frags, digits, sizeof digits), ScoreFragsRight, y);
  TextRight(hp, font, FormatInteger(s.Deaths, digits, sizeof digits), ScoreDeathsRight, y);
  if (!W.InNetGame) return;
  const int32_t rtt = W.RoundTrip[soldier];
  TTextBuffer<24> t;
  if ((W.LinkTrouble >> (soldier - 1)) & 1u)
    t << "link!";  // nothing heard of his link for a second
  else if (rtt >= 0)
    t << int64_t{rtt};
  else
    t << "-";
  TextRight(hp, font, t.View(), ScorePingRight, y);
}

}  // namespace

int ScoreTableRows(const TWorld& W) {
  int n = 1;
  for (int i = 1; i <= SoldierCount; ++i) n += i != W.LocalSoldier && W.Soldiers[i].Active;
  // In a team mode every soldier is listed under his team's row.
  if (HasTeams(W)) n = n - (W.Soldiers[W.LocalSoldier].Active ? 0 : 1) + TeamCount;
  return n;
}

namespace {

TColor TeamColour(int team) { return team == RedTeam ? ColorTeamRed : ColorTeamBlue; }

// The team modes' table: each team's row (its name and score in its colour) over its soldiers,
// the leading team first; this machine's soldier in bold.
void DrawTeamScoreTable(const TWorld& W, THudPainter& hp) {
  TScoreRows rows;
  const int n = ScoreRows(W, rows);
  char digits[24];
  for (int i = 0; i < n; ++i) {
    const TScoreRow& r = rows[static_cast<std::size_t>(i)];
    const int y = 21 + 15 * i;
    if (r.Soldier != 0) {
      ScoreRow(W, hp, r.Soldier, y, r.Soldier == W.LocalSoldier ? hp.Font2 : hp.Font1);
      continue;
    }
    hp.Paint.Draw.TextOut(hp.Font2, r.Name.View(), ScoreNameX, y, TeamColour(r.Team));
    const std::string_view score = FormatInteger(r.Frags, digits, sizeof digits);
    hp.Paint.Draw.TextOut(hp.Font2, score, ScoreFragsRight - hp.Font2.TextWidth(score), y, TeamColour(r.Team));
  }
}

}  // namespace

void DrawScoreTable(const TWorld& W, THudPainter& hp) {
  Panel(hp, ScoreNameX - 6, 2, 1022 - ScoreNameX + 6, 19 + 15 * ScoreTableRows(W));
  TextRight(hp, hp.Font1, HasTeams(W) && W.FlagsInPlay ? "Score" : "Frags", ScoreFragsRight, 6);
  TextRight(hp, hp.Font1, "Deaths", ScoreDeathsRight, 6);
  if (W.InNetGame) TextRight(hp, hp.Font1, "Ping", ScorePingRight, 6);
  if (HasTeams(W)) return DrawTeamScoreTable(W, hp);
  ScoreRow(W, hp, W.LocalSoldier, 21, hp.Font2);
  // Below this machine's own soldier, every other soldier in the match in number order.
  int n = 0;
  for (int i = 1; i <= SoldierCount; ++i) {
    const TSoldier& s = W.Soldiers[i];
    if (i == W.LocalSoldier || !s.Active) continue;
    ++n;
    ScoreRow(W, hp, i, 21 + 15 * n, hp.Font1);
  }
}

void DrawKillFeed(const TWorld& W, THudPainter& hp) {
  int y = 21 + 15 * ScoreTableRows(W) + 6;
  for (int i = 1; i <= std::min(W.KillFeed.Count, KillFeedLines); ++i) {
    const TKillLine& l = W.KillFeed.Lines[i];
    const TWeapon* weapon = W.WeaponCatalogue.InRange(l.Weapon) && l.Weapon > 0 ? &W.WeaponCatalogue[l.Weapon] : nullptr;
    const int victimX = 1016 - hp.Font1.TextWidth(l.Victim.View());
    int x = victimX;
    if (weapon) x -= KillIconWidth + 6;
    if (!l.Killer.empty()) x -= hp.Font1.TextWidth(l.Killer.View()) + 6;
    Panel(hp, x - 6, y, 1022 - x + 6, KillLinePitch - 2);
    if (!l.Killer.empty()) Text(hp, hp.Font1, l.Killer.View(), x, y + 4);
    if (weapon) DrawPattern(hp.Paint, weapon->Image, victimX - KillIconWidth - 3, y, 3, BlendAlpha);
    Text(hp, hp.Font1, l.Victim.View(), victimX, y + 4);
    y += KillLinePitch;
  }
}

void DrawResults(const TWorld& W, THudPainter& hp) {
  if (!W.Ended) return;
  TScoreRows rows;
  const int n = ScoreRows(W, rows);
  constexpr int Left = 292, Width = 440, Top = 200;
  constexpr int NameX = Left + 40, FragsRight = Left + 270, DeathsRight = Left + 340, RatioRight = Left + 420;
  Panel(hp, Left, Top, Width, 100 + 20 * n);
  DrawTextCentred(hp.Paint.Draw, hp.Font2, "Match over", Top + 10, ColorHudText);
  TextRight(hp, hp.Font1, "Frags", FragsRight, Top + 35);
  TextRight(hp, hp.Font1, "Deaths", DeathsRight, Top + 35);
  TextRight(hp, hp.Font1, "Frags/death", RatioRight, Top + 35);
  char digits[24];
  int rank = 0;
  for (int i = 0; i < n; ++i) {
    const TScoreRow& r = rows[static_cast<std::size_t>(i)];
    const int y = Top + 55 + 20 * i;
    // The winner's line: bold, framed and named so (in a team mode the leading team's row).
    const BitmapFont& font = i == 0 || r.Soldier == 0 ? hp.Font2 : hp.Font1;
    if (i == 0) DrawFrameRect(hp.Paint.Draw, Left + 8, y - 3, Left + Width - 9, y + 15, ColorHudText);
    if (r.Soldier == 0) {
      // A team's row: its name and score in its colour, its soldiers' deaths.
      TTextBuffer<48> name;
      name << r.Name.View();
      if (i == 0) name << "  (winner)";
      const TColor colour = r.Team == RedTeam ? ColorTeamRed : ColorTeamBlue;
      hp.Paint.Draw.TextOut(font, name.View(), NameX - 24, y, colour);
      const std::string_view score = FormatInteger(r.Frags, digits, sizeof digits);
      hp.Paint.Draw.TextOut(font, score, FragsRight - font.TextWidth(score), y, colour);
      TextRight(hp, font, FormatInteger(r.Deaths, digits, sizeof digits), DeathsRight, y);
      continue;
    }
    TTextBuffer<24> rankText;
    rankText << int64_t{++rank} << ".";
    TextRight(hp, font, rankText.View(), NameX - 6, y);
    TTextBuffer<48> name;
    name << r.Name.View();
    if (i == 0) name << "  (winner)";
    Text(hp, font, name.View(), NameX, y);
    TextRight(hp, font, FormatInteger(r.Frags, digits, sizeof digits), FragsRight, y);
    TextRight(hp, font, FormatInteger(r.Deaths, digits, sizeof digits), DeathsRight, y);
    // Frags per death with two decimals, worked out in hundredths, rounded half away from zero.
    const int64_t hundredths = static_cast<int64_t>(std::llround(FragsPerDeath(r.Frags, r.Deaths) * 100));
    const int64_t whole = (hundredths < 0 ? -hundredths : hundredths);
    TTextBuffer<32> ratio;
    if (hundredths < 0) ratio << "-";
    ratio << whole / 100 << "." << (whole % 100 < 10 ? "0" : "") << whole % 100;
    TextRight(hp, font, ratio.View(), RatioRight, y);
  }
  // When the next map comes, and who may bring it sooner.
  const int32_t secs = (std::max(W.ResultsTime, 0) + 34) / 35;
  TTextBuffer<128> next;
  next << "Next map: " << std::string_view(NextMapName(W)) << " in " << int64_t{secs} << " s";
  DrawTextCentred(hp.Paint.Draw, hp.Font1, next.View(), Top + 65 + 20 * n, ColorHudText);
  if (!W.InNetGame || W.LocalSoldier == 1)
    DrawTextCentred(hp.Paint.Draw, hp.Font1, "Fire: the next map now", Top + 80 + 20 * n, ColorHudText);
}

void DrawNotice(const TWorld& W, THudPainter& hp) {
  if (W.Notice.Time <= 0) return;
  const std::string_view text = W.Notice.Text.View();
  const int w = hp.Font2.TextWidth(text);
  Panel(hp, 512 - w - 6, 747, w + 12, 19);
  Text(hp, hp.Font2, text, 512 - w, 751);
}

namespace {

constexpr std::size_t ClosedLogLines = 6;
// The closed log's panel is at least this wide, so lines of any length sit on one even strip.
constexpr int ClosedLogWidth = 508;

std::size_t ShownLogLines(const TWorld& W) {
  return W.Console.Open ? static_cast<std::size_t>(ConsolePanelLines) : ClosedLogLines;
}

}  // namespace

int ConsoleLineY(const TWorld& W) { return 8 + 15 * static_cast<int>(ShownLogLines(W)); }

void DrawMessageLog(const TWorld& W, THudPainter& hp) {
  // The last lines, oldest first, the newest at the bottom (y = 83 for the sixth). A log shorter
  // than the places (never the case after start-up) leaves the upper ones empty. While the console
  // is open the panel (reaching under its input line) goes first, and the lines end `ScrollBack`
  // lines before the newest, never past the oldest.
  const std::size_t places = ShownLogLines(W);
  const auto& log = W.Console.Log;
  const std::size_t oldestEnd = std::min(log.size(), places);
  const std::size_t back = W.Console.Open ? static_cast<std::size_t>(std::max(W.Console.ScrollBack, 0)) : 0;
  const std::size_t end = log.size() - std::min(back, log.size() - oldestEnd);
  if (W.Console.Open) {
    hp.Paint.Draw.FillRect({0, 4}, {1024, ConsoleLineY(W) + 19}, ColorPanel);
  } else {
    // Closed, the panel is as wide as the widest line shown and as high as the lines shown.
    int widest = 0, shown = 0;
    for (std::size_t k = 1; k <= std::min(places, end); ++k, ++shown)
      widest = std::max(widest, hp.Font2.TextWidth(LogLineText(log[end - k])));
    // From 3 px above the first line shown to the last line's foot (y 97), where the console's
    // line would stand clear.
    if (shown > 0)
      Panel(hp, 6, 8 + 15 * static_cast<int>(places - shown) - 3, std::max(widest + 8, ClosedLogWidth), 15 * shown + 3);
  }
  for (std::size_t slot = 0; slot < places; ++slot) {
    const std::size_t fromEnd = places - slot;  // places = the oldest shown .. 1 = the newest shown
    if (fromEnd > end) continue;
    const std::string& line = log[end - fromEnd];
    hp.Paint.Draw.TextOut(hp.Font2, LogLineText(line), 10, 8 + 15 * static_cast<int>(slot),
                          IsChatLine(line) ? ColorChat : ColorHudText);
  }
}

void DrawFrameCounter(THudPainter& hp) {
  TTextBuffer<32> text;
  text << int64_t{hp.FrameRate} << " fps";
  const int width = hp.Font2.TextWidth(text.View());  // measured in bold, drawn in regular
  Panel(hp, 1024 - width - 9, 747, width + 8, 19);
  Text(hp, hp.Font1, text.View(), 1024 - width - 5, 751);
}

void DrawCaption(THudPainter& hp, std::string_view text) {
  Text(hp, hp.Font2, text, 1024 - hp.Font2.TextWidth(text) - 5, 736);
}

void DrawReplayBar(THudPainter& hp, const TReplayBar& bar) {
  constexpr int X = 330, Width = 560;
  Text(hp, hp.Font2, bar.Text, X, 738);
  // The progress bar's patterns run from empty to full; the replay's place picks one.
  const auto at = static_cast<int32_t>(std::min<uint64_t>(bar.Tick, INT32_MAX));
  const auto end = static_cast<int32_t>(std::min<uint64_t>(bar.Length, INT32_MAX));
  DrawPatternStretched(hp.Paint, hp.Paint.Images.Find(ImageProgressBar), X, 755, Width, 10, BarPattern(at, end),
                       BlendAlpha);
}

}  // namespace vorlax
