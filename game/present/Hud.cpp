#include "game/present/Hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/world/MessageLog.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

constexpr int ImageProgressBar = 31;

void Text(THudPainter& hp, const BitmapFont& font, std::string_view text, int x, int y) {
  hp.Paint.Draw.TextOut(font, text, x, y, ColorGrey);
}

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

void DrawStatusBlock(const TWorld& W, THudPainter& hp) {
  const TSoldier& P = W.Soldiers[W.LocalSoldier];
  const TWeapon& Wp =
      Array1<TWeapon, 1, WeaponSlots>::InRange(P.CurWeapon) ? P.Weapons[P.CurWeapon] : NoWeapon;

  TTextBuffer<48> nameLine;
  nameLine << ":: " << P.Name.View() << " ::";
  Text(hp, hp.Font2, nameLine.View(), 10, 638);

  if (!P.Dead) {
    Text(hp, hp.Font1, "Health", 10, 653);
    Bar(hp, 655, P.Health, 100);
    Text(hp, hp.Font1, "Bullet Time", 10, 668);
    // Bullet time is off in a net game: its bar shows none to use, not energy left from before.
    Bar(hp, 670, W.InNetGame ? 0 : W.BulletTime.Energy, 1000);
    Text(hp, hp.Font1, "Weapons", 10, 683);
    int n = 0;
    for (int k = 1; k <= WeaponSlots; ++k) {
      const TWeapon& w = P.Weapons[k];
      if (!w.Owned) continue;
      ++n;
      DrawPattern(hp.Paint, w.Image, 40 + 35 * n, 684, k == P.CurWeapon ? 2 : 3, BlendAlpha);
    }
    Text(hp, hp.Font1, Wp.Name.View(), 15, 698);
    Text(hp, hp.Font1, "Ammo", 20, 713);
    Bar(hp, 715, Wp.Loaded, Wp.Capacity);
    Text(hp, hp.Font1, "Loaded", 20, 728);
    Bar(hp, 730, Wp.Cooldown, Wp.FireDelay);
  }

  char seconds[32];
  TTextBuffer<64> countdown;
  countdown << "Time to respawn: " << FormatSeconds(P.RespawnTime, hp.Fps, seconds, sizeof seconds)
            << " sec.";
  Text(hp, hp.Font1, countdown.View(), 10, 743);
}

void DrawScoreTable(const TWorld& W, THudPainter& hp) {
  char digits[24];
  const TSoldier& P = W.Soldiers[W.LocalSoldier];
  Text(hp, hp.Font2, P.Name.View(), 914, 6);
  Text(hp, hp.Font2, FormatInteger(P.Frags, digits, sizeof digits), 1004, 6);
  // Below this machine's own soldier, every other soldier in the match in number order.
  int n = 0;
  for (int i = 1; i <= SoldierCount; ++i) {
    const TSoldier& s = W.Soldiers[i];
    if (i == W.LocalSoldier || !s.Active) continue;
    ++n;
    Text(hp, hp.Font1, s.Name.View(), 914, 6 + 15 * n);
    Text(hp, hp.Font1, FormatInteger(s.Frags, digits, sizeof digits), 1004, 6 + 15 * n);
  }
}

void DrawNotice(const TWorld& W, THudPainter& hp) {
  if (W.Notice.Time <= 0) return;
  const std::string_view text = W.Notice.Text.View();
  Text(hp, hp.Font2, text, 512 - hp.Font2.TextWidth(text), 751);
}

namespace {

constexpr std::size_t ClosedLogLines = 6;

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
  if (W.Console.Open) hp.Paint.Draw.FillRect({0, 4}, {1024, ConsoleLineY(W) + 19}, ColorPanel);
  const auto& log = W.Console.Log;
  const std::size_t oldestEnd = std::min(log.size(), places);
  const std::size_t back = W.Console.Open ? static_cast<std::size_t>(std::max(W.Console.ScrollBack, 0)) : 0;
  const std::size_t end = log.size() - std::min(back, log.size() - oldestEnd);
  for (std::size_t slot = 0; slot < places; ++slot) {
    const std::size_t fromEnd = places - slot;  // places = the oldest shown .. 1 = the newest shown
    if (fromEnd > end) continue;
    const std::string& line = log[end - fromEnd];
    hp.Paint.Draw.TextOut(hp.Font2, LogLineText(line), 10, 8 + 15 * static_cast<int>(slot),
                          IsChatLine(line) ? ColorChat : ColorGrey);
  }
}

void DrawFrameCounter(THudPainter& hp) {
  TTextBuffer<32> text;
  text << int64_t{hp.FrameRate} << " fps";
  const int width = hp.Font2.TextWidth(text.View());  // measured in bold, drawn in regular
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
