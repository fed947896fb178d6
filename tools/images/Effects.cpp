// Projectiles, cases, bars, the health pack and every animated effect: muzzle flashes, smoke,
// explosions, bursting bodies and blood.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/images/Art.h"

namespace vorlax::art {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Colour ramp through a list of stops spread evenly over 0..1.
TRgba Ramp(std::initializer_list<TRgba> stops, float t) {
  const std::vector<TRgba> s(stops);
  t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(s.size() - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(t), s.size() - 2);
  return Mix(s[i], s[i + 1], t - static_cast<float>(i));
}

// Alpha quantised to a few levels, which keeps soft effects looking like pixel art.
float Steps(float a, int levels) { return std::round(std::clamp(a, 0.0f, 1.0f) * levels) / levels; }

}  // namespace

TCanvas BulletPattern() {
  // Drawn unturned for a bullet flying left, so the hot tip is on the left.
  TCanvas c(4, 1);
  c.Set(0, 0, pal::Amber3);
  c.Set(1, 0, pal::Amber2);
  c.Set(2, 0, WithAlpha(pal::Amber1, 0.8f));
  c.Set(3, 0, WithAlpha(pal::Amber0, 0.45f));
  return c;
}

TCanvas RocketPattern() {
  TCanvas c(8, 4);
  c.FillRect(1, 1, 5, 2, pal::Olive2);
  c.FillRect(1, 1, 5, 1, pal::Olive3);
  c.Set(0, 1, pal::Gun2);
  c.Set(0, 2, pal::Gun1);
  c.Set(3, 1, pal::Amber1);
  c.Set(3, 2, pal::Amber0);
  c.Set(5, 0, pal::Gun1);
  c.Set(5, 3, pal::Gun1);
  c.Set(6, 0, pal::Gun0);
  c.Set(6, 3, pal::Gun0);
  c.Set(6, 1, pal::Gun1);
  c.Set(6, 2, pal::Gun1);
  c.Set(7, 1, pal::Fire1);
  c.Set(7, 2, WithAlpha(pal::Fire2, 0.8f));
  return c;
}

TCanvas RocketSmallPattern() {
  TCanvas c(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
      const bool core = (x == 1 || x == 2) && (y == 1 || y == 2);
      if (core) c.Set(x, y, pal::Cyan2);
      else if (!corner) c.Set(x, y, WithAlpha(pal::Cyan1, 0.85f));
      else c.Set(x, y, WithAlpha(pal::Cyan0, 0.3f));
    }
  c.Set(1, 1, Rgb(255, 255, 255));
  return c;
}

TCanvas GrenadePattern() {
  TCanvas c(8, 8);
  c.FillCircle(4.0f, 4.3f, 3.2f, pal::Olive1);
  c.FillCircle(3.4f, 3.7f, 1.6f, pal::Olive2);
  c.Set(2, 3, pal::Olive3);
  c.FillRect(1, 5, 6, 1, pal::Olive0);  // band
  c.FillRect(3, 0, 2, 2, pal::Gun2);     // fuse cap
  c.Set(5, 1, pal::Gun1);
  // The outline sits inside the 8 x 8 cell.
  TCanvas out(8, 8);
  out.Draw(c, 0, 0);
  out.Outline(pal::Ink);
  return out;
}

std::vector<TCanvas> ShellPatterns(bool shotgun) {
  // A case tumbling end over end: its visible length follows the turn, the brass head swaps ends.
  const int w = shotgun ? 4 : 6;
  std::vector<TCanvas> frames;
  for (int k = 0; k < 25; ++k) {
    const float turn = 2 * Pi * 2.0f * static_cast<float>(k) / 25.0f;
    const float cosine = std::cos(turn);
    const int length = std::max(shotgun ? 2 : 2, static_cast<int>(std::lround(std::abs(cosine) * w)));
    const int x0 = (w - length) / 2;
    const bool headLeft = cosine >= 0;
    const bool lit = std::sin(turn) > 0;
    TCanvas c(w, 2);
    for (int i = 0; i < length; ++i) {
      const bool head = headLeft ? i == 0 : i == length - 1;
      TRgba top, low;
      if (shotgun) {
        top = head ? pal::Amber2 : Rgb(204, 56, 44);
        low = head ? pal::Amber0 : Rgb(140, 30, 30);
      } else {
        top = head ? pal::Amber1 : pal::Amber2;
        low = head ? Rgb(130, 74, 24) : pal::Amber0;
      }
      if (lit) std::swap(top, low);
      c.Set(x0 + i, 0, lit ? Scale(top, 0.9f) : top);
      c.Set(x0 + i, 1, low);
    }
    frames.push_back(c);
  }
  return frames;
}

std::vector<TCanvas> ProgressBarPatterns() {
  std::vector<TCanvas> frames;
  for (int k = 0; k < 100; ++k) {
    const int filled = static_cast<int>(std::lround(100.0 * k / 99.0));
    TCanvas c(100, 1);
    for (int x = 0; x < 100; ++x) {
      if (x < filled) {
        TRgba col = Mix(Rgb(58, 104, 168), Rgb(104, 184, 236), static_cast<float>(x) / 99.0f);
        if (x == filled - 1) col = Mix(col, Rgb(255, 255, 255), 0.5f);  // bright leading edge
        c.Set(x, 0, col);
      } else {
        c.Set(x, 0, WithAlpha(pal::Steel3, 0.35f));  // the empty track
      }
    }
    frames.push_back(c);
  }
  return frames;
}

std::vector<TCanvas> HealthBarPatterns(int fade) {
  const float alpha = 1.0f - 0.16f * static_cast<float>(fade);
  std::vector<TCanvas> frames;
  for (int k = 0; k <= 16; ++k) {
    // Green when healthy, through amber, to red when nearly dead.
    const float health = static_cast<float>(k) / 16.0f;
    const TRgba fill = Ramp({Rgb(210, 40, 36), Rgb(236, 168, 40), Rgb(76, 196, 80)}, health);
    TCanvas c(16, 1);
    for (int x = 0; x < 16; ++x)
      c.Set(x, 0, x < k ? WithAlpha(fill, alpha) : WithAlpha(pal::Ink, 0.45f * alpha));
    frames.push_back(c);
  }
  return frames;
}

std::vector<TCanvas> HealthPackPatterns() {
  // A white med-kit with a red cross turning about its upright axis, bobbing, with a soft glow.
  std::vector<TCanvas> frames;
  for (int k = 0; k < 16; ++k) {
    const float a = 2 * Pi * static_cast<float>(k) / 16.0f;
    const float cosine = std::cos(a), sine = std::sin(a);
    const float bob = std::round(std::sin(a) * 1.0f);
    TCanvas c(24, 24);
    // Glow.
    const float pulse = 0.5f + 0.5f * std::cos(2 * a);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const float d = std::hypot(x + 0.5f - 12.0f, y + 0.5f - 12.0f - bob);
        const float g = Smooth(11.8f, 5.0f, d) * (0.3f + 0.3f * pulse);
        if (g > 0.02f) c.Set(x, y, WithAlpha(Rgb(170, 255, 190), Steps(g, 8)));
      }
    TCanvas box(24, 24);
    const float front = std::abs(cosine) * 12.0f;  // half-width of the face on screen is front / 2
    const float side = std::abs(sine) * 5.0f;
    const float cx = 12.0f, cy = 12.0f + bob;
    const float faceL = cx - (front + side) / 2 + (sine > 0 ? side : 0);
    const float faceR = faceL + front;
    const float sideL = sine > 0 ? faceL - side : faceR;
    const float sideR = sideL + side;
    auto fill = [&](float l, float r, TRgba col) {
      for (int y = static_cast<int>(cy - 6); y < static_cast<int>(cy + 6); ++y)
        for (int x = 0; x < 24; ++x)
          if (x + 0.5f >= l && x + 0.5f < r) box.Set(x, y, col);
    };
    // Carrying handle on the lid.
    if (front + side > 6.0f) {
      const float mid = (std::min(faceL, sideL) + std::max(faceR, sideR)) / 2;
      for (int x = static_cast<int>(mid - 3); x <= static_cast<int>(mid + 2); ++x) box.Set(x, static_cast<int>(cy - 8), Rgb(120, 128, 144));
      box.Set(static_cast<int>(mid - 3), static_cast<int>(cy - 7), Rgb(120, 128, 144));
      box.Set(static_cast<int>(mid + 2), static_cast<int>(cy - 7), Rgb(120, 128, 144));
    }
    fill(sideL, sideR, Rgb(168, 176, 190));
    fill(faceL, faceR, Rgb(240, 244, 248));
    // Top edge highlight and a darker bottom on the face.
    for (int x = 0; x < 24; ++x) {
      if (x + 0.5f >= faceL && x + 0.5f < faceR) {
        box.Set(x, static_cast<int>(cy - 6), Rgb(255, 255, 255));
        box.Set(x, static_cast<int>(cy + 5), Rgb(196, 204, 216));
      }
    }
    // Red cross, squeezed with the face.
    if (front >= 2.5f) {
      auto fx = [&](float u) { return faceL + (u + 0.5f) * front; };  // u in -0.5..0.5 of the face
      const float armW = 0.16f, armL = 0.36f;
      for (int y = static_cast<int>(cy - 6); y < static_cast<int>(cy + 6); ++y)
        for (int x = 0; x < 24; ++x) {
          const float px = x + 0.5f, py = y + 0.5f - cy;
          const bool inV = px >= fx(-armW) && px < fx(armW) && std::abs(py) < armL * 12;
          const bool inH = px >= fx(-armL) && px < fx(armL) && std::abs(py) < armW * 12;
          if (inV || inH) box.Set(x, y, pal::Blood2);
        }
    }
    box.Outline(pal::Ink);
    c.Draw(box, 0, 0);
    frames.push_back(c);
  }
  return frames;
}

namespace {

// A billowing ball: lobes of soft noise. t runs 0..1 over the effect's life.
float Billow(float x, float y, float radius, float t, uint32_t seed, float softness) {
  float density = 0;
  TRandom random(seed);
  const int lobes = 5;
  for (int i = 0; i < lobes; ++i) {
    const float a = random.Range(0, 2 * Pi);
    const float spread = random.Range(0.15f, 0.45f) * radius * (0.6f + 0.6f * t);
    const float lx = 16.0f + std::cos(a) * spread, ly = 16.0f + std::sin(a) * spread - t * 1.5f;
    const float lr = radius * random.Range(0.55f, 0.8f);
    const float d = std::hypot(x - lx, y - ly) / lr;
    density = std::max(density, Smooth(1.0f, 1.0f - softness, d));
  }
  const float n = Fbm(x * 0.18f + t * 2.0f, y * 0.18f - t * 3.0f, seed + 17, 3);
  return std::clamp(density * (0.55f + 0.9f * n), 0.0f, 1.0f);
}

}  // namespace

std::vector<TCanvas> SmokePatterns(int variant, int count) {
  // Smoke starts as a dense grey puff and spreads, softens, pales and thins away.
  const bool sooty = variant == 2;
  std::vector<TCanvas> frames;
  for (int k = 0; k < count; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(count - 1);
    TCanvas c(32, 32);
    const float radius = 7.0f + 6.0f * std::sqrt(t);
    const float softness = 0.35f + 0.6f * t;
    const float opacity = (sooty ? 0.95f : 0.85f) * std::pow(1.0f - t, 0.7f);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float d = Billow(x + 0.5f, y + 0.5f, radius, t, 1000u + static_cast<uint32_t>(variant) * 77u, softness);
        if (d <= 0.01f) continue;
        // Lit from the top-left: lighter on that side of the puff.
        const float light = std::clamp(0.5f + ((16 - x) + (16 - y)) / 40.0f, 0.0f, 1.0f);
        TRgba col = sooty ? Mix(pal::Soot, pal::SmokeDark, 0.3f + 0.7f * t)
                          : Mix(pal::SmokeDark, pal::SmokeLight, 0.35f + 0.6f * t);
        col = Mix(Scale(col, 0.88f), Mix(col, Rgb(255, 255, 255), 0.25f), light);
        const float alpha = Steps(d * opacity, 12);
        if (alpha > 0) c.Set(x, y, WithAlpha(col, alpha));
      }
    frames.push_back(c);
  }
  return frames;
}

std::vector<TCanvas> ExplosionPatterns() {
  // A fireball: a white-hot core blooms into orange flame, then burns down to drifting soot.
  std::vector<TCanvas> frames;
  for (int k = 0; k < 10; ++k) {
    const float t = static_cast<float>(k) / 9.0f;
    TCanvas c(32, 32);
    const float radius = 9.0f + 6.0f * std::sqrt(t);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float n = Fbm(px * 0.16f, py * 0.16f - t * 2.5f, 31, 4);
        const float d = std::hypot(px - 16, py - 16) / (radius * (0.75f + 0.5f * n));
        if (d >= 1.0f) continue;
        const float heat = std::clamp((1.0f - d) * 1.5f + n * 0.5f - t * 1.25f, 0.0f, 1.0f);
        const TRgba col = Ramp({pal::Soot, pal::Fire3, pal::Fire2, pal::Fire1, pal::Fire0}, heat);
        const float edge = Smooth(1.0f, 0.7f, d);
        const float alpha = Steps(edge * (t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.45f), 10);
        if (alpha > 0) c.Set(x, y, WithAlpha(col, alpha));
      }
    frames.push_back(c);
  }
  return frames;
}

std::vector<TCanvas> BodyExplosionPatterns() {
  // A red burst: a spray of blood mist with chunks flung outwards, thinning as it spreads.
  std::vector<TCanvas> frames;
  for (int k = 0; k < 10; ++k) {
    const float t = static_cast<float>(k) / 9.0f;
    TCanvas c(32, 32);
    const float radius = 7.0f + 7.0f * std::sqrt(t);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float n = Fbm(px * 0.2f + 3.0f, py * 0.2f + t * 2.0f, 47, 3);
        const float d = std::hypot(px - 16, py - 16) / (radius * (0.7f + 0.6f * n));
        if (d >= 1.0f) continue;
        const float wet = std::clamp((1.0f - d) * 1.3f + n * 0.4f - t * 0.7f, 0.0f, 1.0f);
        const TRgba col = Ramp({pal::Blood0, pal::Blood1, pal::Blood2}, wet);
        const float alpha = Steps(Smooth(1.0f, 0.5f, d) * (1.0f - 0.8f * t * t), 10);
        if (alpha > 0) c.Set(x, y, WithAlpha(col, alpha));
      }
    TRandom random(99);
    for (int i = 0; i < 10; ++i) {
      const float a = random.Range(0, 2 * Pi), speed = random.Range(7.0f, 14.0f);
      const float r = speed * std::sqrt(t) + 2.0f;
      const float cx = 16 + std::cos(a) * r, cy = 16 + std::sin(a) * r + 4.0f * t * t;
      const TRgba chunk = i % 3 == 0 ? Rgb(214, 150, 140) : pal::Blood1;
      if (t < 0.95f) {
        c.FillCircle(cx, cy, i % 2 ? 1.3f : 1.0f, WithAlpha(chunk, 1.0f - 0.6f * t));
        c.Set(static_cast<int>(cx), static_cast<int>(cy), WithAlpha(pal::Blood0, 1.0f - 0.6f * t));
      }
    }
    frames.push_back(c);
  }
  return frames;
}

std::vector<TCanvas> GunFlashPatterns(bool right) {
  // Facing right: the fire leaves the muzzle (pattern centre) towards +x.
  std::vector<TCanvas> frames;
  for (int k = 0; k < 5; ++k) {
    const float s = 1.0f - static_cast<float>(k) * 0.2f;
    TCanvas c(12, 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) {
        const float px = x + 0.5f - 5.0f, py = y + 0.5f - 4.5f;
        // A hot core at the muzzle, a cone of fire ahead of it and two short side spikes.
        float v = std::max(0.0f, 1.0f - std::hypot(px, py) / (1.6f * s + 0.6f));
        const float length = 6.5f * s + 0.5f;
        if (px >= 0 && px <= length) {
          const float along = px / length;
          const float width = (0.5f + 2.6f * s) * std::pow(1.0f - along, 0.7f) * std::min(1.0f, along * 3.0f + 0.4f);
          if (width > 0) v = std::max(v, (1.0f - std::abs(py) / width) * (1.0f - 0.5f * along));
        }
        if (k < 3 && px > 0.5f && px < 3.5f * s && std::abs(std::abs(py) - px * 0.9f) < 0.6f)
          v = std::max(v, 0.55f * s);
        if (v <= 0.05f) continue;
        const TRgba col = Ramp({pal::Fire3, pal::Fire2, pal::Fire1, pal::Fire0}, v * 1.3f);
        c.Set(x, y, WithAlpha(col, Steps(std::min(1.0f, v * 1.8f) * (0.55f + 0.45f * s), 8)));
      }
    frames.push_back(right ? c : c.Mirrored());
  }
  return frames;
}

namespace {

// One blood shape at a moment of its life: drops hold their shape, then dry and fade.
TCanvas Drop(int shape, float t, uint32_t seed) {
  TCanvas c(8, 8);
  const float life = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.5f;
  const TRgba dark = WithAlpha(pal::Blood0, life), mid = WithAlpha(pal::Blood1, life);
  const TRgba bright = WithAlpha(pal::Blood2, life), shine = WithAlpha(pal::Blood3, life);
  switch (shape) {
    case 0:  // round drop
      c.FillRect(3, 2, 2, 4, mid);
      c.FillRect(2, 3, 4, 2, mid);
      c.FillRect(3, 3, 1, 2, bright);
      c.Set(3, 3, shine);
      c.Set(4, 5, dark);
      break;
    case 1:  // teardrop with a tail
      c.FillRect(3, 4, 3, 3, mid);
      c.FillRect(4, 2, 1, 2, mid);
      c.Set(4, 1, WithAlpha(pal::Blood1, life * 0.6f));
      c.Set(3, 4, bright);
      c.Set(4, 4, shine);
      c.Set(5, 6, dark);
      break;
    case 2:  // two droplets
      c.FillRect(2, 2, 3, 3, mid);
      c.Set(2, 2, bright);
      c.Set(3, 2, shine);
      c.FillRect(5, 5, 2, 2, mid);
      c.Set(5, 5, bright);
      c.Set(4, 4, dark);
      break;
    default: {  // a fine spray that scatters
      TRandom random(seed);
      for (int i = 0; i < 6; ++i) {
        const float a = random.Range(0, 2 * Pi), r = random.Range(0.5f, 3.2f) * (0.5f + t);
        const int x = static_cast<int>(4 + std::cos(a) * r), y = static_cast<int>(4 + std::sin(a) * r);
        c.Set(x, y, i % 2 ? bright : mid);
      }
      c.Set(4, 4, dark);
      break;
    }
  }
  return c;
}

// A splash: a blot that spreads out with droplets around it, then dries to a darker stain and
// fades. `spread` sets how big it gets.
TCanvas Splash(float t, float spread, uint32_t seed) {
  TCanvas c(8, 8);
  const float life = t < 0.55f ? 1.0f : 1.0f - (t - 0.55f) / 0.5f;
  const float r = 1.4f + spread * std::sqrt(t);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const float n = Fbm(x * 0.7f, y * 0.7f, seed, 2);
      const float d = std::hypot(x + 0.5f - 4, y + 0.5f - 4) / (r * (0.7f + 0.6f * n));
      if (d >= 1.0f) continue;
      const TRgba col = Ramp({pal::Blood0, pal::Blood1, pal::Blood2}, (1.0f - d) * (1.2f - 0.8f * t) + 0.2f * n);
      c.Set(x, y, WithAlpha(col, Steps(life * Smooth(1.0f, 0.6f, d), 6)));
    }
  TRandom random(seed);
  for (int i = 0; i < 4; ++i) {
    const float a = random.Range(0, 2 * Pi), d = r + random.Range(0.5f, 1.5f) * (0.3f + t);
    const int x = static_cast<int>(4 + std::cos(a) * d), y = static_cast<int>(4 + std::sin(a) * d);
    if (c.Inside(x, y) && c.Get(x, y).A == 0) c.Set(x, y, WithAlpha(pal::Blood1, life));
  }
  return c;
}

// A gib: a torn chunk with a bone fleck, dripping, darkening as it flies.
TCanvas Gib(float t) {
  TCanvas c(8, 8);
  const float life = t < 0.8f ? 1.0f : 1.0f - (t - 0.8f) / 0.25f;
  const TRgba flesh = Mix(Rgb(178, 52, 56), pal::Blood1, t);
  c.FillPolygon({1.5f, 3, 4, 1.5f, 6.5f, 2.5f, 6.5f, 5, 4.5f, 6.5f, 2, 6}, WithAlpha(flesh, life));
  c.Set(3, 3, WithAlpha(Rgb(226, 132, 124), life));
  c.Set(4, 3, WithAlpha(Rgb(236, 226, 206), life));  // bone
  const int drip = static_cast<int>(t * 10) % 3;
  if (t < 0.8f) c.Set(2, 6 + (drip > 0 ? 1 : 0), pal::Blood1);
  // Shade the lower right rim instead of outlining, so the chunk reads as a lump.
  TCanvas shaded = c;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (c.Get(x, y).A > 0 && (c.Get(x + 1, y).A == 0 || c.Get(x, y + 1).A == 0))
        shaded.Set(x, y, WithAlpha(pal::Blood0, life));
  return shaded;
}

}  // namespace

std::vector<TCanvas> BloodPatterns(int number) {
  int count = 20;
  switch (number) {
    case 2: count = 40; break;
    case 3: count = 80; break;
    case 4: case 5: count = 60; break;
    default: break;
  }
  std::vector<TCanvas> frames;
  for (int k = 0; k < count; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(count - 1);
    const uint32_t seed = 500u + static_cast<uint32_t>(number) * 31u;
    switch (number) {
      case 1: frames.push_back(Drop(0, t, seed)); break;
      case 6: frames.push_back(Drop(1, t, seed)); break;
      case 7: frames.push_back(Drop(2, t, seed)); break;
      case 8: frames.push_back(Drop(3, t, seed)); break;
      case 2: frames.push_back(Splash(t, 1.6f, seed)); break;
      case 3: frames.push_back(Splash(t, 2.6f, seed)); break;
      case 4: frames.push_back(Splash(t, 2.1f, seed)); break;
      default: frames.push_back(Gib(t)); break;
    }
  }
  return frames;
}

TCanvas LaserSpotBig() {
  TCanvas c(3, 3);
  const TRgba glow = Rgb(255, 60, 50, 150);
  c.Set(1, 0, glow);
  c.Set(0, 1, glow);
  c.Set(2, 1, glow);
  c.Set(1, 2, glow);
  c.Set(1, 1, Rgb(255, 210, 200));
  c.Set(0, 0, Rgb(255, 40, 40, 50));
  c.Set(2, 0, Rgb(255, 40, 40, 50));
  c.Set(0, 2, Rgb(255, 40, 40, 50));
  c.Set(2, 2, Rgb(255, 40, 40, 50));
  return c;
}

TCanvas LaserSpotSmall() {
  TCanvas c(1, 1);
  c.Set(0, 0, Rgb(255, 44, 40, 220));
  return c;
}

}  // namespace vorlax::art
