// The program's icon, drawn from shapes in a unit square so every size is drawn, not scaled.
#include <algorithm>
#include <cmath>

#include "tools/images/Art.h"

namespace vorlax::art {

namespace {

struct TPoint {
  float X, Y;
};

bool InEllipse(TPoint p, float cx, float cy, float rx, float ry) {
  const float dx = (p.X - cx) / rx, dy = (p.Y - cy) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

bool InRect(TPoint p, float x0, float y0, float x1, float y1) { return p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1; }

// The colour of the icon at a point of the unit square; `o` is the outline's width. Shapes are
// tested from the top layer down.
TRgba IconColourAt(TPoint p, float o) {
  // The helmet, seen from the side: a dome cut flat at its rim line, a brim that runs out to the
  // back, and a visor at the front (facing right, as the soldier does).
  constexpr float DomeX = 0.48f, DomeY = 0.66f, DomeRx = 0.36f, DomeRy = 0.44f, RimY = 0.64f;
  const bool dome = InEllipse(p, DomeX, DomeY, DomeRx, DomeRy) && p.Y <= RimY;
  const bool brim = InRect(p, 0.09f, 0.60f, 0.87f, 0.71f);

  if (brim) return p.Y >= 0.67f ? pal::Olive0 : pal::Olive1;
  if (dome) {
    const bool visor = p.X >= 0.60f && p.Y >= 0.41f && p.Y <= 0.55f;
    if (visor) return p.Y <= 0.45f && p.X >= 0.68f ? pal::Amber3 : pal::Amber1;
    if (InEllipse(p, 0.37f, 0.36f, 0.14f, 0.07f)) return pal::Olive3;                      // the lit crown
    if (!InEllipse(p, DomeX - 0.04f, DomeY - 0.03f, DomeRx, DomeRy)) return pal::Olive1;  // shade
    return pal::Olive2;
  }
  const bool outline = (InEllipse(p, DomeX, DomeY, DomeRx + o, DomeRy + o) && p.Y <= RimY + o) ||
                       InRect(p, 0.09f - o, 0.60f - o, 0.87f + o, 0.71f + o);
  if (outline) return pal::Ink;

  // The badge: a steel disc with a dark rim.
  if (InEllipse(p, 0.5f, 0.5f, 0.44f, 0.44f)) return p.Y < 0.5f + (p.X - 0.5f) * 0.3f ? pal::Steel2 : pal::Steel1;
  if (InEllipse(p, 0.5f, 0.5f, 0.49f, 0.49f)) return pal::Steel0;
  return TRgba{};
}

}  // namespace

TCanvas IconPicture(int size) {
  TCanvas c(size, size);
  const int n = size <= 32 ? 1 : 4;  // samples along each axis of a pixel
  const float o = std::max(1.0f / static_cast<float>(size), 0.03f);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
      for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
          const TPoint p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(n)) / static_cast<float>(size),
                         (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(n)) / static_cast<float>(size)};
          const TRgba s = IconColourAt(p, o);
          const float alpha = static_cast<float>(s.A) / 255.0f;
          r += static_cast<float>(s.R) * alpha;
          g += static_cast<float>(s.G) * alpha;
          b += static_cast<float>(s.B) * alpha;
          a += alpha;
        }
      if (a <= 0) continue;
      const auto channel = [&](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v / a, 0.0f, 255.0f))); };
      c.Set(x, y, TRgba{channel(r), channel(g), channel(b),
                        static_cast<uint8_t>(std::lround(255.0f * a / static_cast<float>(n * n)))});
    }
  return c;
}

}  // namespace vorlax::art
