// Wall tiles: brushed steel-blue plates. The four digits of a tile's name say which edges (top,
// right, bottom, left) carry a bevelled rim; where two rimmed edges meet the corner is rounded
// and riveted. The face texture repeats every 16 pixels so interior plates tile without seams.
#include <cmath>

#include "tools/images/Art.h"

namespace vorlax::art {

namespace {

constexpr int Size = 16;

// Value noise on a 4 x 4 lattice that wraps around the tile.
float TileNoise(int x, int y, uint32_t seed, int cell) {
  const int cells = Size / cell;
  const float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto h = [&](int i, int j) { return Hash2((i % cells + cells) % cells, (j % cells + cells) % cells, seed); };
  const float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

}  // namespace

TCanvas WallTile(const char* edges) {
  const bool top = edges[0] == '1', right = edges[1] == '1', bottom = edges[2] == '1', left = edges[3] == '1';
  TCanvas c(Size, Size);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const float n = 0.6f * TileNoise(x, y, 7, 4) + 0.4f * TileNoise(x, y, 11, 2);
      float f = 0.93f + 0.12f * n;
      const float speck = Hash2(x, y, 23);
      if (speck > 0.93f) f += 0.05f;
      if (speck < 0.05f) f -= 0.05f;
      // Faint horizontal brushing.
      f += 0.015f * std::sin(static_cast<float>(y) * 2.1f + Hash2(0, y, 5) * 3.0f);
      c.Set(x, y, Scale(pal::Steel2, f));
    }

  // Rims: the outer row is dark, the next row lit (top, left) or shadowed (bottom, right), the
  // third a softer step towards the face.
  auto rim = [&](bool on, auto at, TRgba edge, TRgba bevel, float soft) {
    if (!on) return;
    for (int i = 0; i < Size; ++i) {
      auto [x0, y0] = at(i, 0);
      auto [x1, y1] = at(i, 1);
      auto [x2, y2] = at(i, 2);
      c.Set(x0, y0, edge);
      c.Set(x1, y1, bevel);
      c.Set(x2, y2, Scale(c.Get(x2, y2), soft));
    }
  };
  using P = std::pair<int, int>;
  rim(bottom, [](int i, int d) { return P{i, Size - 1 - d}; }, pal::Steel0, pal::Steel1, 0.9f);
  rim(right, [](int i, int d) { return P{Size - 1 - d, i}; }, pal::Steel0, pal::Steel1, 0.92f);
  rim(top, [](int i, int d) { return P{i, d}; }, pal::Steel0, pal::Steel4, 1.1f);
  rim(left, [](int i, int d) { return P{d, i}; }, pal::Steel0, pal::Steel3, 1.06f);

  // Where two rims meet: the rims overlap as they should near the corner; round the corner off
  // and set a rivet inside it.
  auto corner = [&](bool a, bool b, int cx, int cy, int sx, int sy) {
    if (!(a && b)) return;
    c.Set(cx, cy, TRgba{});
    c.Set(cx + sx, cy + sy, pal::Steel0);
    const int rx = sx > 0 ? cx + 4 : cx - 5, ry = sy > 0 ? cy + 4 : cy - 5;
    c.Set(rx, ry, pal::Steel4);
    c.Set(rx + 1, ry + 1, pal::Steel1);
    c.Set(rx + 1, ry, pal::Steel3);
    c.Set(rx, ry + 1, pal::Steel3);
  };
  corner(top, left, 0, 0, 1, 1);
  corner(top, right, Size - 1, 0, -1, 1);
  corner(bottom, right, Size - 1, Size - 1, -1, -1);
  corner(bottom, left, 0, Size - 1, 1, -1);
  // Bevel joints: the lit rim of one edge meets the shadow of the next along a diagonal.
  if (top && right) c.Set(Size - 2, 1, pal::Steel2);
  if (bottom && left) c.Set(1, Size - 2, pal::Steel2);
  return c;
}

}  // namespace vorlax::art
