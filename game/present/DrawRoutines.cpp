/*
 * Turns sprite, text and line positions into screen geometry, drops what lies wholly off screen
 * and passes the rest to the painter or the display. Positions are 64-bit, and sprites are culled
 * before they are narrowed to int. The shifted variants first fold a whole-pixel shift into the
 * position; if no fraction is left they take the whole-pixel route, otherwise the sub-pixel calls.
 * Angles count 256ths of a turn and scales 256ths of the original size. The only shared state is a
 * sine table built on first use and constant afterwards.
 */
#include "game/present/DrawRoutines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

constexpr int64_t ScreenW = ScreenWidth;
constexpr int64_t ScreenH = ScreenHeight;
// Quads larger than this many pixels across are not placed (only impossible states make them).
constexpr int64_t MaxQuadExtent = int64_t{1} << 28;

const TColor WhiteCorners[4] = {ColorWhite, ColorWhite, ColorWhite, ColorWhite};

// Cosine and sine of k/256 of a turn, exact at the quarter turns.
struct TTurnTable {
  std::array<double, 256> Cos{};
  std::array<double, 256> Sin{};
  TTurnTable() {
    constexpr double Pi = 3.14159265358979323846;
    for (int k = 0; k < 256; ++k) {
      Cos[k] = std::cos(k * (2 * Pi / 256));
      Sin[k] = std::sin(k * (2 * Pi / 256));
    }
    // std::cos gives about 6e-17 instead of 0 at a quarter turn, so the four quarter turns are
    // overwritten with exact values.
    Cos[0] = 1, Sin[0] = 0;
    Cos[64] = 0, Sin[64] = 1;
    Cos[128] = -1, Sin[128] = 0;
    Cos[192] = 0, Sin[192] = -1;
  }
};

const TTurnTable& Turns() {
  // Built by the first call; the language guarantees a single construction even if several threads
  // get here together.
  static const TTurnTable table;
  return table;
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

int64_t RoundWide(double v) {
  constexpr double Far = static_cast<double>(FarAway);
  // Converting a double outside the int64_t range is undefined, so far values are clamped before
  // the cast. The range test is negated because NaN fails every comparison and so enters this
  // branch.
  if (!(v > -Far && v < Far)) return v > 0 ? FarAway : -FarAway;  // NaN lands on the far left
  return static_cast<int64_t>(RoundToWhole(v));
}

int64_t RoundWideL(long double v) {
  constexpr long double Far = static_cast<long double>(FarAway);
  if (!(v > -Far && v < Far)) return v > 0 ? FarAway : -FarAway;
  // The same trick with the 64-bit mantissa of the extended type: 1.5 x 2^63.
  constexpr long double Magic = 13835058055282163712.0L;
  // Between 2^63 and 2^64 neighbouring values of that type are exactly 1 apart, so the addition
  // itself rounds to a whole number, ties going to the even one: 8.5 becomes 8 and 9.5 becomes 10.
  // Floating-point options that let the compiler cancel the addition and subtraction would remove
  // the rounding.
  return static_cast<int64_t>((v + Magic) - Magic);
}

namespace {

// The rotation unit as extended precision gives it: the reference the fast path must agree with.
int64_t AngleUnitsExtended(double degrees) { return RoundWideL(static_cast<long double>(degrees) / 360 * 255); }

}  // namespace

// In doubles the quotient is within a few units in the last place of the extended one, so both
// round alike unless the value lies within a hair of a half: only those (ties such as 12 degrees'
// 8.5, NaN, far-off values) take the slow extended division, a few in a million sprites.
int64_t AngleUnits(double degrees) {
  // A full 360 degrees maps to 255, not 256: 90 degrees gives 63.75 and rounds to 64, while 180
  // gives 127.5, a tie that the slow path rounds to 128.
  const double q = degrees / 360 * 255;
  const double frac = q - std::floor(q);
  // The margin grows with q because the rounding error of a double does. Below 1 it stays at 1e-9.
  const double margin = 1e-9 * (std::fabs(q) > 1 ? std::fabs(q) : 1);
  if (std::fabs(frac - 0.5) > margin && std::fabs(q) < 1e12) return RoundWide(q);
  return AngleUnitsExtended(degrees);
}

// Width and height may be negative, as they are for lines, so the edges are sorted first. One
// pixel of margin counts as visible: a box 16 wide at x = -17 ends at -1 and passes, at -18 it is
// dropped.
bool RectVisible(int64_t x, int64_t y, int64_t w, int64_t h) {
  const int64_t x2 = x + w, y2 = y + h;
  const int64_t minX = x < x2 ? x : x2, maxX = x < x2 ? x2 : x;
  const int64_t minY = y < y2 ? y : y2, maxY = y < y2 ? y2 : y;
  return maxX >= -1 && minX <= ScreenW + 1 && maxY >= -1 && minY <= ScreenH + 1;
}

// Tests the bounding box only: a diagonal that passes a screen corner outside may be accepted, but
// a line that crosses the screen is not rejected.
bool LineVisible(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return RectVisible(x1, y1, x2 - x1, y2 - y1);
}

// Corners run top left, top right, bottom right, bottom left, the same order the rotated quads
// use.
TQuad RectQuad(int x, int y, int w, int h) { return TQuad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

// The point (rx, ry) of the unscaled pattern is the pivot and lands on (cx, cy). When the result
// is false, out is left untouched.
bool RotatedScaledSquare(int64_t cx, int64_t cy, int w, int h, int rx, int ry, int64_t angle, int64_t scale,
                         TQuad& out) {
  // Must come before the products below: with the scale held to 2^28, an int times it stays within
  // 64 bits.
  if (Abs64(scale) > MaxQuadExtent) return false;
  // Integer division cuts toward zero: a width of 43 at scale 128 becomes 21, not 21.5.
  const int64_t sw = w * scale / 256, sh = h * scale / 256;
  const int64_t srx = rx * scale / 256, sry = ry * scale / 256;
  // No corner lies farther from the centre than the sum of the largest offsets on each axis.
  const int64_t reach = std::max(Abs64(srx), Abs64(sw - srx)) + std::max(Abs64(sry), Abs64(sh - sry)) + 1;
  if (reach > MaxQuadExtent) return false;
  // A cheap rejection before any rotation. What passes has its centre within reach of the screen,
  // so the corners computed below fit in an int.
  if (cx + reach < -1 || cx - reach > ScreenW + 1 || cy + reach < -1 || cy - reach > ScreenH + 1)
    return false;

  const TTurnTable& t = Turns();
  // The mask wraps any angle into the table, negative ones too: -1 becomes 255 and 256 becomes 0.
  const std::size_t k = static_cast<std::size_t>(static_cast<uint64_t>(angle) & 255u);
  const double c = t.Cos[k], s = t.Sin[k];
  const int64_t ox[4] = {-srx, sw - srx, sw - srx, -srx};
  const int64_t oy[4] = {-sry, -sry, sh - sry, sh - sry};
  TQuad q;
  for (int i = 0; i < 4; ++i) {
    const double dx = static_cast<double>(ox[i]), dy = static_cast<double>(oy[i]);
    // Only the turned offset is rounded, then added to the whole centre, so a sprite keeps its
    // shape wherever it stands. For a 43 x 20 pattern with pivot (21, 10) at angle 64, the first
    // offset (-21, -10) turns into (10, -21).
    q.P[i].X = static_cast<int>(cx + static_cast<int64_t>(RoundToWhole(dx * c - dy * s)));
    q.P[i].Y = static_cast<int>(cy + static_cast<int64_t>(RoundToWhole(dx * s + dy * c)));
  }
  int64_t minX = q.P[0].X, maxX = minX, minY = q.P[0].Y, maxY = minY;
  for (const TPoint& pt : q.P) {
    minX = std::min<int64_t>(minX, pt.X), maxX = std::max<int64_t>(maxX, pt.X);
    minY = std::min<int64_t>(minY, pt.Y), maxY = std::max<int64_t>(maxY, pt.Y);
  }
  // The reach test was generous; this one uses the box of the actual corners.
  if (!RectVisible(minX, minY, maxX - minX, maxY - minY)) return false;
  out = q;
  return true;
}

namespace {

// False for NaN and infinities. The bound lies just under 2^53, up to which doubles hold every
// whole number, so the cast to int64_t is exact.
bool Whole(double v) { return v == std::floor(v) && std::fabs(v) < 9.0e15; }

// A shift by whole pixels is a whole-pixel draw: it moves into (x, y) and leaves no shift.
void FoldWholeShift(int64_t& x, int64_t& y, double& dx, double& dy) {
  // Both parts must be whole, or neither is folded: a shift of (3, 0.5) stays as it is, while (-2,
  // 0) at x = 100 becomes x = 98 with no shift.
  if (!Whole(dx) || !Whole(dy) || std::fabs(dx) > 1e12 || std::fabs(dy) > 1e12) return;
  x += static_cast<int64_t>(dx), y += static_cast<int64_t>(dy);
  dx = 0, dy = 0;
}

// The whole-pixel box that holds a shifted box, for culling.
bool ShiftedRectVisible(int64_t x, int64_t y, double dx, double dy, int64_t w, int64_t h) {
  // Written as a negated test so that NaN is refused, and huge shifts never reach the casts below.
  if (!(std::fabs(dx) < 1e9 && std::fabs(dy) < 1e9)) return false;
  // Floor, not truncation: a shift of -0.25 gives -1, and the box one pixel wider then covers both
  // ends of the shifted one.
  const auto fx = static_cast<int64_t>(std::floor(dx)), fy = static_cast<int64_t>(std::floor(dy));
  return RectVisible(x + fx, y + fy, w + 1, h + 1);
}

TQuadF ToQuadF(const TQuad& q) {
  TQuadF f;
  for (int i = 0; i < 4; ++i) f.P[i] = {static_cast<float>(q.P[i].X), static_cast<float>(q.P[i].Y)};
  return f;
}

TQuadF ShiftedRectQuad(int64_t x, int64_t y, double dx, double dy, int w, int h) {
  // Position and shift are added as doubles and narrowed to float last, so the fraction is rounded
  // once.
  const auto l = static_cast<float>(static_cast<double>(x) + dx), t = static_cast<float>(static_cast<double>(y) + dy);
  const auto r = static_cast<float>(static_cast<double>(x + w) + dx), b = static_cast<float>(static_cast<double>(y + h) + dy);
  return TQuadF{{{l, t}, {r, t}, {r, b}, {l, b}}};
}

}  // namespace

bool RotatedScaledSquareShifted(int64_t cx, int64_t cy, double dx, double dy, int w, int h, int rx, int ry,
                                double angle, double scale, TQuadF& out) {
  FoldWholeShift(cx, cy, dx, dy);
  const bool wholeTurn = Whole(angle) && Whole(scale);
  // With nothing fractional left, the integer routine decides, so the corners are the very ones a
  // whole-pixel draw gives.
  if (wholeTurn && dx == 0 && dy == 0) {
    TQuad q;
    if (!RotatedScaledSquare(cx, cy, w, h, rx, ry, static_cast<int64_t>(angle), static_cast<int64_t>(scale), q))
      return false;
    out = ToQuadF(q);
    return true;
  }
  if (!(std::fabs(scale) <= static_cast<double>(MaxQuadExtent)) || !(std::fabs(dx) < 1e9 && std::fabs(dy) < 1e9) ||
      !std::isfinite(angle))
    return false;
  double sw, sh, srx, sry;
  // A whole scale keeps the integer route's truncation, so a sprite does not change size when its
  // shift turns fractional: 43 at scale 128 is 21 wide on both routes. At 128.5 it is about 21.58.
  if (Whole(scale)) {
    const auto sc = static_cast<int64_t>(scale);
    sw = static_cast<double>(w * sc / 256), sh = static_cast<double>(h * sc / 256);
    srx = static_cast<double>(rx * sc / 256), sry = static_cast<double>(ry * sc / 256);
  } else {
    sw = w * scale / 256, sh = h * scale / 256, srx = rx * scale / 256, sry = ry * scale / 256;
  }
  const double reach = std::max(std::fabs(srx), std::fabs(sw - srx)) + std::max(std::fabs(sry), std::fabs(sh - sry)) + 2;
  const double x0 = static_cast<double>(cx) + dx, y0 = static_cast<double>(cy) + dy;
  if (x0 + reach < -1 || x0 - reach > ScreenW + 1 || y0 + reach < -1 || y0 - reach > ScreenH + 1) return false;

  double c, s;
  // Whole angles read the same table as the integer route; the cast goes through int64_t because
  // converting a negative double straight to unsigned is undefined. Angles in between are computed
  // directly.
  if (Whole(angle)) {
    const std::size_t k = static_cast<std::size_t>(static_cast<uint64_t>(static_cast<int64_t>(angle)) & 255u);
    c = Turns().Cos[k], s = Turns().Sin[k];
  } else {
    constexpr double Pi = 3.14159265358979323846;
    c = std::cos(angle * (2 * Pi / 256)), s = std::sin(angle * (2 * Pi / 256));
  }
  const double ox[4] = {-srx, sw - srx, sw - srx, -srx};
  const double oy[4] = {-sry, -sry, sh - sry, sh - sry};
  for (int i = 0; i < 4; ++i) {
    double ex = ox[i] * c - oy[i] * s, ey = ox[i] * s + oy[i] * c;
    // With whole angle and scale the offsets are rounded as in the integer route, so the sprite
    // glides as a rigid shape. Otherwise they stay fractional, which lets a slow turn or growth
    // move the corners smoothly.
    if (wholeTurn) ex = RoundToWhole(ex), ey = RoundToWhole(ey);
    out.P[i] = {static_cast<float>(x0 + ex), static_cast<float>(y0 + ey)};
  }
  return true;
}

void DrawPattern(TPainter& p, int64_t image, int64_t x, int64_t y, int64_t pattern, int blend) {
  // Refused before the cast, which could otherwise wrap a huge index onto some other image.
  if (image < 0 || image > INT32_MAX) return;
  DrawPattern(p, p.Images.Find(static_cast<int>(image)), x, y, pattern, blend);
}

namespace {

int PatternArg(int64_t pattern) {
  // The image clamps the pattern number; anything beyond the 32-bit range clamps the same way.
  if (pattern < INT32_MIN) return INT32_MIN;
  // A bare cast would wrap instead: 2^32 would become pattern 0, not the last one.
  if (pattern > INT32_MAX) return INT32_MAX;
  return static_cast<int>(pattern);
}

}  // namespace

void DrawPattern(TPainter& p, const TImage* image, int64_t x, int64_t y, int64_t pattern, int blend) {
  // Null images and images without patterns are skipped here, so callers may pass on a lookup
  // result unchecked.
  if (image == nullptr || image->PatternCount() == 0) return;
  const int w = image->PatternWidth, h = image->PatternHeight;
  if (!RectVisible(x, y, w, h)) return;
  const TQuad q = RectQuad(static_cast<int>(x), static_cast<int>(y), w, h);
  p.Draw.TextureMap(*image, q, WhiteCorners, PatternArg(pattern), blend);
}

void DrawPatternRotated(TPainter& p, const TImage* image, int64_t x, int64_t y, int64_t angle,
                        int64_t pattern, int blend) {
  if (image == nullptr || image->PatternCount() == 0) return;
  const int w = image->PatternWidth, h = image->PatternHeight;
  TQuad q;
  // Here (x, y) is where the pattern's middle goes, not its top left corner as in DrawPattern.
  // Halves are cut, so a 43 x 20 pattern turns about (21, 10). Scale 256 keeps its size.
  if (!RotatedScaledSquare(x, y, w, h, w / 2, h / 2, angle, 256, q)) return;
  p.Draw.TextureMap(*image, q, WhiteCorners, PatternArg(pattern), blend);
}

void DrawPatternStretched(TPainter& p, const TImage* image, int64_t x, int64_t y, int w, int h,
                          int64_t pattern, int blend) {
  if (image == nullptr || image->PatternCount() == 0) return;
  // Culling uses the stretched size w by h, not the pattern's own.
  if (!RectVisible(x, y, w, h)) return;
  const TQuad q = RectQuad(static_cast<int>(x), static_cast<int>(y), w, h);
  p.Draw.TextureMap(*image, q, WhiteCorners, PatternArg(pattern), blend);
}

void DrawPatternShifted(TPainter& p, const TImage* image, int64_t x, int64_t y, double dx, double dy,
                        int64_t pattern, int blend) {
  FoldWholeShift(x, y, dx, dy);
  if (dx == 0 && dy == 0) return DrawPattern(p, image, x, y, pattern, blend);
  if (image == nullptr || image->PatternCount() == 0) return;
  const int w = image->PatternWidth, h = image->PatternHeight;
  if (!ShiftedRectVisible(x, y, dx, dy, w, h)) return;
  p.Draw.TextureMapSubPixel(*image, ShiftedRectQuad(x, y, dx, dy, w, h), WhiteCorners, PatternArg(pattern), blend);
}

void DrawPatternRotatedShifted(TPainter& p, const TImage* image, int64_t x, int64_t y, double dx, double dy,
                               double angle, int64_t pattern, int blend) {
  FoldWholeShift(x, y, dx, dy);
  // The whole-pixel route takes integer angles only, so a fractional angle goes on to the
  // sub-pixel one even without a shift.
  if (dx == 0 && dy == 0 && Whole(angle))
    return DrawPatternRotated(p, image, x, y, static_cast<int64_t>(angle), pattern, blend);
  if (image == nullptr || image->PatternCount() == 0) return;
  const int w = image->PatternWidth, h = image->PatternHeight;
  TQuadF q;
  if (!RotatedScaledSquareShifted(x, y, dx, dy, w, h, w / 2, h / 2, angle, 256, q)) return;
  p.Draw.TextureMapSubPixel(*image, q, WhiteCorners, PatternArg(pattern), blend);
}

void DrawPatternStretchedShifted(TPainter& p, const TImage* image, int64_t x, int64_t y, double dx, double dy,
                                 int w, int h, int64_t pattern, int blend) {
  FoldWholeShift(x, y, dx, dy);
  if (dx == 0 && dy == 0) return DrawPatternStretched(p, image, x, y, w, h, pattern, blend);
  if (image == nullptr || image->PatternCount() == 0) return;
  if (!ShiftedRectVisible(x, y, dx, dy, w, h)) return;
  p.Draw.TextureMapSubPixel(*image, ShiftedRectQuad(x, y, dx, dy, w, h), WhiteCorners, PatternArg(pattern), blend);
}

void DrawText(Display& d, const BitmapFont& font, std::string_view text, int64_t x, int64_t y, TColor color) {
  DrawTextShifted(d, font, text, x, y, 0, 0, color);
}

void DrawTextShifted(Display& d, const BitmapFont& font, std::string_view text, int64_t x, int64_t y, double dx,
                     double dy, TColor color) {
  FoldWholeShift(x, y, dx, dy);
  // The box the glyphs cover, pen by pen as the text is laid out (a pen may even move left with a
  // negative spacing); a text is skipped only when that box lies wholly off screen.
  int64_t pen = 0, left = 0, right = 0, top = 0, bottom = 0;
  bool any = false;
  for (const char ch : text) {
    // char may be signed, so the cast keeps bytes above 127 from becoming negative glyph numbers.
    const TGlyph& g = font.Glyph(static_cast<uint8_t>(ch));
    // Blank glyphs move the pen but add nothing to the box.
    if (g.Width > 0 && g.Height > 0) {
      const int64_t l = pen + g.OffsetX, r = l + g.Width, t = g.OffsetY, b = t + g.Height;
      if (!any || l < left) left = l;
      if (!any || r > right) right = r;
      if (!any || t < top) top = t;
      if (!any || b > bottom) bottom = b;
      any = true;
    }
    // The step is cut to whole pixels for each glyph, not once for the sum: two advances of 7 at
    // scale 128 move the pen 3 + 3 = 6. This has to match how the display lays text out, or
    // visible text could be culled.
    pen += static_cast<int64_t>(g.Advance) * font.Scale / 256 + font.Spacing;
  }
  if (dx == 0 && dy == 0) {
    // An empty or all-blank text has no box and ends here.
    if (!any || !RectVisible(x + left, y + top, right - left, bottom - top)) return;
    d.TextOut(font, text, static_cast<int>(x), static_cast<int>(y), color);
    return;
  }
  if (!any || !ShiftedRectVisible(x + left, y + top, dx, dy, right - left, bottom - top)) return;
  d.TextOutSubPixel(font, text, static_cast<double>(x) + dx, static_cast<double>(y) + dy, color);
}

void DrawTextCentred(Display& d, const BitmapFont& font, std::string_view text, int64_t y, TColor color) {
  // Centres on column 512. The halved width is cut, so a text 101 wide starts at 462 and has its
  // odd pixel on the right.
  DrawText(d, font, text, 512 - font.TextWidth(text) / 2, y, color);
}

void DrawLine(Display& d, int64_t x1, int64_t y1, int64_t x2, int64_t y2, TColor color) {
  if (!LineVisible(x1, y1, x2, y2)) return;
  d.Line({static_cast<int>(x1), static_cast<int>(y1)}, {static_cast<int>(x2), static_cast<int>(y2)}, color,
         color);
}

// Unlike DrawLine, this does no culling. Two edges start at (x1, y1) and two at (x2, y2); the
// other corners are only end points.
void DrawFrameRect(Display& d, int x1, int y1, int x2, int y2, TColor color) {
  d.Line({x1, y1}, {x2, y1}, color, color);
  d.Line({x1, y1}, {x1, y2}, color, color);
  d.Line({x2, y2}, {x1, y2}, color, color);
  d.Line({x2, y2}, {x2, y1}, color, color);
}

// The returned view points into buf, has no terminating zero and lasts only as long as buf does.
// The longest value, the most negative one, takes 20 characters, so size must be at least 20 to
// fit every input.
std::string_view FormatInteger(int64_t v, char* buf, std::size_t size) {
  const auto r = std::to_chars(buf, buf + size, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

}  // namespace vorlax
