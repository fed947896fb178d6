// The menu background, 1024 x 637: the title "VORLAX" in bevelled steel letters over a pale sky,
// a calm light band where the menu's texts stand (picture rows 200-270), and below it a hazy
// industrial skyline with platforms built from the game's own wall tiles, two soldiers facing
// off on them, and ground fog that keeps the credits line at the bottom legible.
#include <algorithm>
#include <cmath>

#include "tools/images/Art.h"

namespace vorlax::art {

namespace {

constexpr int W = 1024, H = 637;
constexpr int BandTop = 196, BandBottom = 274;  // keep calm: the menu's texts stand here

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void Sky(TCanvas& c) {
  for (int y = 0; y < H; ++y) {
    const float t = static_cast<float>(y) / H;
    // From the clear colour above the picture to a paler haze at the horizon.
    const TRgba row = Mix(pal::Sky, Rgb(238, 243, 252), Smooth(0.0f, 0.75f, t));
    for (int x = 0; x < W; ++x) {
      // A whisper of dithered cloud texture keeps the sky from looking flat.
      const float n = Fbm(x * 0.006f, y * 0.018f, 3, 4);
      const float cloud = Smooth(0.55f, 0.75f, n) * 0.35f * (1.0f - Smooth(0.2f, 0.5f, t));
      c.Set(x, y, Mix(row, Rgb(246, 249, 255), cloud));
    }
  }
}

// One far or middle layer of the skyline: blocks, towers, chimneys and cranes in one flat tone.
void Skyline(TCanvas& c, uint64_t seed, int baseTop, int spread, TRgba tone, bool windows) {
  TRandom r(seed);
  std::vector<int> top(W, H);
  struct TBlock {
    int X, W, Top;
  };
  std::vector<TBlock> blocks;
  int x = -r.Below(40);
  while (x < W) {
    const int w = 24 + r.Below(70);
    const int h = baseTop + r.Below(spread);
    const int kind = r.Below(6);
    blocks.push_back({x, w, h});
    for (int i = x; i < x + w; ++i)
      if (i >= 0 && i < W) top[static_cast<std::size_t>(i)] = std::min(top[static_cast<std::size_t>(i)], h);
    if (kind == 0) {  // chimney
      const int cx = x + w / 3, ch = 40 + r.Below(60);
      for (int i = cx; i < cx + 7; ++i)
        if (i >= 0 && i < W) top[static_cast<std::size_t>(i)] = std::min(top[static_cast<std::size_t>(i)], h - ch);
    } else if (kind == 1) {  // antenna mast
      const int cx = x + w / 2, ch = 30 + r.Below(50);
      for (int i = cx; i < cx + 2; ++i)
        if (i >= 0 && i < W) top[static_cast<std::size_t>(i)] = std::min(top[static_cast<std::size_t>(i)], h - ch);
    } else if (kind == 2) {  // stepped roof
      for (int i = x + w / 4; i < x + w - w / 4; ++i)
        if (i >= 0 && i < W) top[static_cast<std::size_t>(i)] = std::min(top[static_cast<std::size_t>(i)], h - 14);
    }
    x += w + r.Below(8);
  }
  for (int i = 0; i < W; ++i)
    for (int y = top[static_cast<std::size_t>(i)]; y < H; ++y) c.Set(i, y, tone);
  if (windows) {
    // Rows of windows on the wider blocks, a few of them lit, warm against the cold steel.
    for (const auto& [bx, bw, btop] : blocks) {
      if (bw < 30) continue;
      for (int wy = btop + 10; wy < H - 60; wy += 11)
        for (int wx = bx + 5; wx + 4 < bx + bw - 3; wx += 8) {
          if (wx < 0 || wx >= W) continue;
          const bool lit = r.Below(100) < 10;
          c.FillRect(wx, wy, 3, 4, lit ? Rgb(250, 226, 168) : Scale(tone, 0.94f));
        }
    }
  }
}

// A crane: mast, jib and a hanging cable, as thin lines.
void Crane(TCanvas& c, int x, int baseY, int height, int jib, TRgba tone) {
  c.FillRect(x, baseY - height, 4, height, tone);
  for (int y = baseY - height; y < baseY; y += 8) {
    c.Line(x, y, x + 3, y + 8, tone);
  }
  c.FillRect(x - jib / 4, baseY - height - 4, jib, 3, tone);
  c.Line(x + 2, baseY - height - 16, x - jib / 4, baseY - height - 4, tone);
  c.Line(x + 2, baseY - height - 16, x + jib - jib / 4, baseY - height - 4, tone);
  c.Line(x + jib / 2, baseY - height - 1, x + jib / 2, baseY - height + 40, tone);
  c.FillRect(x + jib / 2 - 3, baseY - height + 40, 7, 5, tone);
}

// A horizontal truss: two chords joined by zig-zag braces.
void Truss(TCanvas& c, int x0, int x1, int y, int depth, TRgba tone) {
  c.FillRect(x0, y, x1 - x0, 3, tone);
  c.FillRect(x0, y + depth, x1 - x0, 3, tone);
  for (int x = x0; x + depth <= x1; x += depth) {
    c.Line(x, y + 2, x + depth, y + depth, tone);
    c.Line(x + 1, y + 2, x + depth + 1, y + depth, tone);
  }
}

// Platforms of the game's wall tiles drawn at twice their size.
void TileBlock(TCanvas& c, int x, int y, int columns, int rows) {
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      char edges[5] = "0000";
      edges[0] = j == 0 ? '1' : '0';
      edges[1] = i == columns - 1 ? '1' : '0';
      edges[2] = j == rows - 1 ? '1' : '0';
      edges[3] = i == 0 ? '1' : '0';
      c.DrawScaled(WallTile(edges), x + i * 32, y + j * 32, 2);
    }
}

void Soldier(TCanvas& c, const std::vector<TCanvas>& body, const std::vector<TCanvas>& hands,
             const std::vector<TCanvas>& weapon, int x, int y, bool right, int frame) {
  // (x, y) is the soldier's box corner in the doubled picture.
  TCanvas s(90, 80);
  const int ox = 30, oy = 4;
  if (right) {
    s.Draw(body[static_cast<std::size_t>(frame)], ox - 4, oy + 1);
    s.Draw(hands[0], ox - 2, oy + 9);
    s.Draw(weapon[0], ox - 6, oy + 7);
  } else {
    s.Draw(body[static_cast<std::size_t>(15 + frame)], ox, oy + 1);
    s.Draw(hands[1], ox - 4, oy + 9);
    s.Draw(weapon[1], ox - 19, oy + 7);
  }
  c.DrawScaled(s, x - ox * 2, y - oy * 2, 2);
}

// Title letters: squared, chamfered steel shapes (our own letterforms for the word VORLAX),
// each built as a mask from polygons.
constexpr float LetterH = 112, Stroke = 25;

// A rectangle with its corners cut by c, as a polygon.
std::vector<float> Chamfered(float x, float y, float w, float h, float c) {
  return {x + c, y, x + w - c, y, x + w, y + c, x + w, y + h - c, x + w - c, y + h, x + c, y + h, x, y + h - c, x, y + c};
}

void Fill(TCanvas& m, const std::vector<float>& xy, float ox, bool on) {
  std::vector<float> p = xy;
  for (std::size_t i = 0; i < p.size(); i += 2) p[i] += ox;
  m.FillPolygon(p, on ? Rgb(255, 255, 255) : TRgba{});
}

// Draws one letter into the mask at x = ox; returns its width.
float Letter(TCanvas& m, char ch, float ox, float oy) {
  const float h = LetterH, t = Stroke;
  auto add = [&](std::vector<float> xy, bool on = true) {
    for (std::size_t i = 1; i < xy.size(); i += 2) xy[i] += oy;
    Fill(m, xy, ox, on);
  };
  switch (ch) {
    case 'V': {
      const float w = 100;
      add({0, 0, t + 2, 0, w / 2, h - t - 10, w - t - 2, 0, w, 0, w / 2 + t * 0.62f, h, w / 2 - t * 0.62f, h});
      return w;
    }
    case 'O': {
      const float w = 100;
      add(Chamfered(0, 0, w, h, 26));
      add(Chamfered(t, t, w - 2 * t, h - 2 * t, 8), false);
      return w;
    }
    case 'R': {
      const float w = 96, bowl = h * 0.56f;
      add(Chamfered(0, 0, w, bowl, 24));
      add({0, 0, t, 0, t, h, 0, h});
      add({w * 0.36f, bowl - t, w * 0.36f + t + 6, bowl - t, w, h - 10, w, h, w - t - 8, h});
      add(Chamfered(t, t, w - 2 * t, bowl - 2 * t, 6), false);
      add({t, bowl - 2, w * 0.36f + 2, bowl - 2, w * 0.36f + 2, bowl + 4, t, bowl + 4}, false);
      add({0, 0, 10, 0, 0, 10}, false);
      return w;
    }
    case 'L': {
      const float w = 84;
      add({0, 0, t, 0, t, h - t, w, h - t, w, h, 14, h, 0, h - 14});
      return w;
    }
    case 'A': {
      const float w = 100, bar = h * 0.46f;
      add({26, 0, w - 26, 0, w, 26, w, h, 0, h, 0, 26});
      add(Chamfered(t, t, w - 2 * t, bar - t, 8), false);
      add({t, bar + t * 0.9f, w - t, bar + t * 0.9f, w - t, h + 1, t, h + 1}, false);
      return w;
    }
    case 'X': {
      const float w = 104;
      add({0, 0, t + 6, 0, w, h, w - t - 6, h});
      add({w - t - 6, 0, w, 0, t + 6, h, 0, h});
      return w;
    }
    default: return 0;
  }
}

// The word in steel: chrome gradient with a bright upper half, lit top and left bevels, shaded
// bottom and right bevels, a thick ink outline and a soft drop shadow.
void Title(TCanvas& c, const char* text, int centreX, int topY) {
  const float gap = 18;
  TCanvas measure(1, 1);
  float width = -gap;
  for (const char* p = text; *p; ++p) width += Letter(measure, *p, 0, 0) + gap;
  const int pad = 16;
  TCanvas mask(W, static_cast<int>(LetterH) + 2 * pad);
  float x = centreX - width / 2;
  for (const char* p = text; *p; ++p) x += Letter(mask, *p, x, pad) + gap;

  TCanvas layer(mask.Width(), mask.Height());
  auto in = [&](int px, int py) { return mask.Get(px, py).A > 0; };
  for (int py = 0; py < mask.Height(); ++py)
    for (int px = 0; px < mask.Width(); ++px) {
      if (!in(px, py)) continue;
      const float v = static_cast<float>(py - pad) / LetterH;
      TRgba col = v < 0.48f ? Mix(pal::Steel5, pal::Steel3, v / 0.48f) : Mix(pal::Steel2, pal::Steel1, (v - 0.48f) / 0.52f);
      if (v >= 0.48f && v < 0.5f) col = pal::Steel4;  // the chrome horizon
      const int b = 3;
      bool top = false, left = false, bottom = false, right = false;
      for (int k = 1; k <= b; ++k) {
        top = top || !in(px, py - k);
        left = left || !in(px - k, py);
        bottom = bottom || !in(px, py + k);
        right = right || !in(px + k, py);
      }
      if (top) col = Rgb(236, 243, 252);
      else if (left) col = Mix(col, Rgb(236, 243, 252), 0.55f);
      else if (bottom) col = pal::Steel0;
      else if (right) col = Mix(col, pal::Steel0, 0.7f);
      layer.Set(px, py, col);
    }
  for (int k = 0; k < 3; ++k) layer.Outline(pal::Ink);
  TCanvas shadow(layer.Width(), layer.Height());
  for (int py = 0; py < layer.Height(); ++py)
    for (int px = 0; px < layer.Width(); ++px)
      if (layer.Get(px, py).A > 0) shadow.Set(px, py, Rgb(40, 60, 100, 56));
  c.Draw(shadow, 9, topY - pad + 9);
  c.Draw(layer, 0, topY - pad);
}

}  // namespace

TCanvas MenuBackground() {
  TCanvas c(W, H);
  Sky(c);

  // Far skyline in the haze, then the middle layer with a few lit windows.
  TCanvas far(W, H), mid(W, H), near(W, H);
  Skyline(far, 11, 330, 90, Rgb(202, 215, 238), false);
  Crane(far, 180, 430, 120, 150, Rgb(202, 215, 238));
  Crane(far, 820, 430, 110, 130, Rgb(202, 215, 238));
  Skyline(mid, 23, 410, 80, Rgb(172, 189, 219), true);
  Truss(mid, 0, W, 430, 14, Rgb(160, 178, 210));
  c.Draw(far, 0, 0);
  c.Draw(mid, 0, 0);

  // Near platforms of wall tiles on girder legs, with two soldiers facing off.
  const TRgba girder = Rgb(120, 140, 174);
  for (int x : {120, 300, 680, 880}) {
    near.FillRect(x, 520, 8, H - 520, girder);
    for (int y = 530; y < H; y += 20) near.Line(x, y, x + 7, y + 10, Scale(girder, 0.85f));
  }
  TileBlock(near, 64, 488, 10, 1);
  TileBlock(near, 640, 456, 11, 1);
  TileBlock(near, 400, 560, 7, 2);
  c.Draw(near, 0, 0);
  const std::vector<TCanvas> body = SoldierPatterns(), hands = HandsPatterns();
  Soldier(c, body, hands, WeaponPatterns(TWeaponKind::Shotgun), 240, 488 - 70, true, 0);
  Soldier(c, body, hands, WeaponPatterns(TWeaponKind::SniperRifle), 800, 456 - 70, false, 0);
  // The sniper's laser sight reaching across the gap: dots every 14 pixels, a spot at the end.
  for (int x = 800 + 8 * 2 - 14 * 3; x > 330; x -= 14) c.BlendRect(x, 456 - 70 + 36, 2, 2, Rgb(255, 44, 40, 220));
  c.BlendRect(318, 456 - 70 + 35, 4, 4, Rgb(255, 90, 80, 200));
  c.FillRect(319, 456 - 70 + 36, 2, 2, Rgb(255, 220, 210));
  // A drift of gun smoke by the shotgun's muzzle.
  const std::vector<TCanvas> smoke = SmokePatterns(7, 40);
  c.DrawScaled(smoke[14], 300, 488 - 70 - 14, 2);

  // Ground fog rising from the bottom keeps the credits line light.
  for (int y = 480; y < H; ++y) {
    const float fog = Smooth(480.0f, 630.0f, static_cast<float>(y)) * 0.92f;
    for (int x = 0; x < W; ++x) {
      const float n = Fbm(x * 0.01f, y * 0.03f, 19, 3);
      c.Blend(x, y, WithAlpha(Rgb(232, 239, 252), std::clamp(fog * (0.8f + 0.4f * n), 0.0f, 0.95f)));
    }
  }

  // The calm band for the menu: a pale panel edged by two thin rules.
  for (int y = BandTop; y < BandBottom; ++y)
    for (int x = 0; x < W; ++x) c.Blend(x, y, Rgb(248, 250, 255, 110));
  for (int x = 60; x < W - 60; ++x) {
    const float edge = Smooth(60, 220, static_cast<float>(x)) * Smooth(W - 60, W - 220, static_cast<float>(x));
    c.Blend(x, BandTop, WithAlpha(pal::Steel3, 0.6f * edge));
    c.Blend(x, BandBottom - 1, WithAlpha(pal::Steel3, 0.6f * edge));
  }

  Title(c, "VORLAX", W / 2, 36);
  // Tagline under the title.
  const char* tag = "DEATHMATCH";
  const int tagScale = 2, spacing = 6;
  int tagW = 0;
  for (const char* p = tag; *p; ++p) tagW += 6 * tagScale + spacing;
  tagW -= spacing + tagScale;
  int tx = W / 2 - tagW / 2;
  c.FillRect(W / 2 - 300, 174, 208, 2, pal::Amber1);
  c.FillRect(W / 2 + 92, 174, 208, 2, pal::Amber1);
  for (const char* p = tag; *p; ++p) {
    DrawText(c, tx, 168, std::string_view(p, 1), pal::Steel1, tagScale);
    tx += 6 * tagScale + spacing;
  }
  return c;
}

}  // namespace vorlax::art
