/*
 * Software drawing on a row-major array of RGBA pixels with straight, not premultiplied, alpha.
 * Shapes decide which pixels they cover and hand them to Set, which replaces a pixel, or to Blend,
 * which composites over it; both ignore points outside the canvas, so shapes may hang over an
 * edge. Random numbers and noise depend on nothing but their seeds and arguments, so a picture can
 * be repeated. Text is looked up in a built-in glyph table and drawn as blended blocks, and
 * finished patterns are copied into the cells of one larger canvas.
 */
#include "tools/images/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorlax::art {

namespace {

// Rounds to nearest and saturates, so colour arithmetic may overshoot 0..255 without wrapping
// round: 270 becomes 255 and -3 becomes 0.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

TRgba Mix(TRgba a, TRgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {ToByte(a.R + (b.R - a.R) * t), ToByte(a.G + (b.G - a.G) * t), ToByte(a.B + (b.B - a.B) * t),
          ToByte(a.A + (b.A - a.A) * t)};
}

// A factor above 1 saturates each channel separately, so a bright colour can shift in hue as well
// as lighten.
TRgba Scale(TRgba c, float f) { return {ToByte(c.R * f), ToByte(c.G * f), ToByte(c.B * f), c.A}; }

// Multiplies the alpha the colour already has, so it can lower alpha but not raise it: alpha 150
// with 0.5 gives 75.
TRgba WithAlpha(TRgba c, float alpha) { return {c.R, c.G, c.B, ToByte(c.A * std::clamp(alpha, 0.0f, 1.0f))}; }

// The state moves by a fixed odd step and wraps at 64 bits; the shifts and multiplications then
// scramble a copy, and its upper half is returned. Changing a constant or adding a call shifts the
// values that later draws receive, and so the pictures.
uint32_t TRandom::Next() {
  State += 0x9E3779B97F4A7C15ull;
  uint64_t z = State;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216.
// Dividing all 32 bits could round up to 1.
float TRandom::Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }

// For n of 0 or less it returns 0 without advancing the generator.
int TRandom::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }

float Hash2(int x, int y, uint32_t seed) {
  // The casts come before the multiplications so that negative coordinates and large products wrap
  // as unsigned values instead of overflowing a signed int.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

float ValueNoise(float x, float y, uint32_t seed) {
  // floor, not a plain cast, keeps the cells even across zero: x = -0.25 lies in cell -1 at offset
  // 0.75, where a cast would pick cell 0.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Eases the offset so the slope is zero at lattice points and cell borders don't show as
  // creases; 0.25 becomes 0.15625 and 0.5 stays 0.5.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Hash2(ix, iy, seed), b = Hash2(ix + 1, iy, seed);
  const float c = Hash2(ix, iy + 1, seed), d = Hash2(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave has half the weight of the one before, about twice the frequency and its own seed.
// Dividing by the summed weights, 0.875 for three octaves, brings the result back to the range of
// one noise value. octaves must be at least 1, or this divides zero by zero.
float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    total += amplitude;
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

// Neither size may be negative, since the cast to size_t would turn it into a huge pixel count.
TCanvas::TCanvas(int width, int height, TRgba fill)
    : W(width), H(height), Px(static_cast<std::size_t>(width) * height, fill) {}

// Colours are weighted by alpha and divided by the resulting alpha, so a source over a clear pixel
// keeps its own colour. Red with alpha 128 over opaque white gives (255, 127, 127, 255).
void TCanvas::Blend(int x, int y, TRgba c) {
  if (!Inside(x, y) || c.A == 0) return;
  TRgba& d = Px[Index(x, y)];
  const float sa = c.A / 255.0f, da = d.A / 255.0f;
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) {
    d = {};
    return;
  }
  auto channel = [&](uint8_t s, uint8_t t) { return ToByte((s * sa + t * da * (1 - sa)) / oa); };
  d = {channel(c.R, d.R), channel(c.G, d.G), channel(c.B, d.B), ToByte(oa * 255)};
}

// Overwrites alpha too, so a translucent c replaces what was there instead of tinting it;
// BlendRect does the tinting.
void TCanvas::FillRect(int x, int y, int w, int h, TRgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void TCanvas::BlendRect(int x, int y, int w, int h, TRgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Blend(i, j, c);
}

void TCanvas::Line(int x0, int y0, int x1, int y1, TRgba c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // err weighs the x step against the y step, with dy held negative. From (0, 0) to (3, 1) it
  // starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once per pass, so both tests see the error from before the x step; when both hold, the
    // line moves diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void TCanvas::Stroke(float x0, float y0, float x1, float y1, float r, TRgba c) {
  const int minX = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
  const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
  const int minY = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
  const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
  const float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // Position of the nearest point along the segment. Clamping it gives the round ends, and a
      // segment of zero length becomes a dot instead of a division by zero.
      const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
      const float ex = px - t * vx, ey = py - t * vy;
      if (ex * ex + ey * ey <= r * r) Set(x, y, c);
    }
}

void TCanvas::FillCircle(float cx, float cy, float r, TRgba c) { FillEllipse(cx, cy, r, r, c); }

void TCanvas::FillEllipse(float cx, float cy, float rx, float ry, TRgba c) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      // Measured from the pixel centre: a circle of radius 1 at (1, 1) covers the four pixels
      // around that point.
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) Set(x, y, c);
    }
}

// xy holds x, y pairs, and the last vertex is joined back to the first. A leftover single value is
// ignored, and fewer than three vertices draw nothing.
void TCanvas::FillPolygon(const std::vector<float>& xy, TRgba c) {
  const std::size_t n = xy.size() / 2;
  if (n < 3) return;
  float minY = xy[1], maxY = xy[1];
  for (std::size_t i = 0; i < n; ++i) {
    minY = std::min(minY, xy[i * 2 + 1]);
    maxY = std::max(maxY, xy[i * 2 + 1]);
  }
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
    const float py = y + 0.5f;
    std::vector<float> xs;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[i * 2], yi = xy[i * 2 + 1], xj = xy[j * 2], yj = xy[j * 2 + 1];
      // The half-open test counts a vertex lying on the scan line once, not twice, and skips
      // horizontal edges, so yj - yi is not zero in the division.
      if ((yi > py) != (yj > py)) xs.push_back(xi + (py - yi) * (xj - xi) / (yj - yi));
    }
    std::sort(xs.begin(), xs.end());
    // Fills between crossings pairwise, including a centre on the left crossing but not one on the
    // right, so shapes sharing an edge don't overlap. Crossings 1.5 and 4.2 fill x = 1, 2 and 3.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = static_cast<int>(std::ceil(xs[k] - 0.5f)); x + 0.5f < xs[k + 1]; ++x) Set(x, y, c);
  }
}

void TCanvas::Outline(TRgba c, int alphaThreshold) {
  // Solidity is recorded before anything is drawn; otherwise fresh border pixels would count as
  // solid and the border would keep growing. A shape touching the canvas edge gets no border on
  // that side.
  std::vector<bool> solid(Px.size());
  for (std::size_t i = 0; i < Px.size(); ++i) solid[i] = Px[i].A >= alphaThreshold;
  auto at = [&](int x, int y) { return Inside(x, y) && solid[Index(x, y)]; };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) {
        if (Px[Index(x, y)].A == 0)
          Px[Index(x, y)] = c;
        else
          Blend(x, y, c);
      }
}

void TCanvas::Draw(const TCanvas& src, int x, int y) {
  for (int j = 0; j < src.H; ++j)
    for (int i = 0; i < src.W; ++i) Blend(x + i, y + j, src.Px[src.Index(i, j)]);
}

// Integer division repeats each source pixel as a factor x factor block, without smoothing. A
// factor of 0 or less draws nothing.
void TCanvas::DrawScaled(const TCanvas& src, int x, int y, int factor) {
  for (int j = 0; j < src.H * factor; ++j)
    for (int i = 0; i < src.W * factor; ++i) Blend(x + i, y + j, src.Px[src.Index(i / factor, j / factor)]);
}

TCanvas TCanvas::Mirrored() const {
  TCanvas out(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) out.Px[Index(W - 1 - x, y)] = Px[Index(x, y)];
  return out;
}

// The area may reach beyond the canvas; Get supplies transparent pixels there.
TCanvas TCanvas::Cropped(int x, int y, int w, int h) const {
  TCanvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.Set(i, j, Get(x + i, y + j));
  return out;
}

// Rounds and stores on each call, so repeated fades compound: 200 faded twice by 0.5 ends at 50.
void TCanvas::Fade(float f) {
  for (TRgba& p : Px) p.A = ToByte(p.A * f);
}

// Counts a pixel with any alpha above 0, however faint. The limits are inclusive, so the width is
// x1 - x0 + 1; on false they hold W, H, -1, -1 and must not be used.
bool TCanvas::Bounds(int& x0, int& y0, int& x1, int& y1) const {
  x0 = W, y0 = H, x1 = -1, y1 = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Px[Index(x, y)].A > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  return x1 >= 0;
}

// Four bytes a pixel in R, G, B, A order, top row first, with no padding between rows.
std::vector<uint8_t> TCanvas::Bytes() const {
  std::vector<uint8_t> out(Px.size() * 4);
  for (std::size_t i = 0; i < Px.size(); ++i) {
    out[i * 4 + 0] = Px[i].R;
    out[i * 4 + 1] = Px[i].G;
    out[i * 4 + 2] = Px[i].B;
    out[i * 4 + 3] = Px[i].A;
  }
  return out;
}

namespace {

// Rows run top to bottom and each needs five characters, because FontPixel indexes them without
// checking their length.
struct TFontGlyph {
  char Ch;
  const char* Rows[7];
};

// Our 5 x 7 label font.
constexpr TFontGlyph FontGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
};

const TFontGlyph* FindGlyph(char ch) {
  // 'x' is left out because it has a lower-case glyph of its own; folding it would make that entry
  // unreachable.
  if (ch >= 'a' && ch <= 'z' && ch != 'x') ch = static_cast<char>(ch - 'a' + 'A');
  for (const TFontGlyph& g : FontGlyphs)
    if (g.Ch == ch) return &g;
  return nullptr;
}

}  // namespace

bool FontPixel(char ch, int col, int row) {
  const TFontGlyph* g = FindGlyph(ch);
  if (!g || col < 0 || col >= 5 || row < 0 || row >= 7) return false;
  return g->Rows[row][col] == '#';
}

// Each character takes six columns, five for the glyph and one for the gap, and the last gap is
// included: four characters at scale 2 give 48. It must match the pen step in DrawText.
int TextWidth(std::string_view text, int scale) { return static_cast<int>(text.size()) * 6 * scale; }

// A character without a glyph, such as a space, draws nothing but still moves the pen.
int DrawText(TCanvas& canvas, int x, int y, std::string_view text, TRgba c, int scale) {
  int pen = x;
  for (char ch : text) {
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (FontPixel(ch, col, row)) canvas.BlendRect(pen + col * scale, y + row * scale, scale, scale, c);
    pen += 6 * scale;
  }
  return pen - x;
}

// Takes the largest divisor of count that fits. 30 patterns 22 wide on a 256 page could fit 11
// columns and get 10; 17 patterns 16 wide get 1, as 17 is prime. A pattern wider than the page
// still gets one column.
int PackColumns(int count, int patternWidth, int pageWidth) {
  const int fit = std::max(1, patternWidth > 0 ? pageWidth / patternWidth : 1);
  int columns = 1;
  for (int c = 1; c <= std::min(fit, count); ++c)
    if (count % c == 0) columns = c;
  return columns;
}

TCanvas PackPatterns(const std::vector<TCanvas>& patterns, int pageWidth) {
  if (patterns.empty()) return {};
  // The first pattern sets the cell size for all: a larger one is cut off and a smaller one leaves
  // transparent pixels.
  const int pw = patterns[0].Width(), ph = patterns[0].Height();
  const int count = static_cast<int>(patterns.size());
  const int columns = PackColumns(count, pw, pageWidth);
  const int rows = count / columns;
  TCanvas out(columns * pw, rows * ph);
  for (int k = 0; k < count; ++k)
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) out.Set((k % columns) * pw + x, (k / columns) * ph + y, patterns[k].Get(x, y));
  return out;
}

}  // namespace vorlax::art
