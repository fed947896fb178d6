// The seven weapons, 43 x 20, drawn facing right with the grip where the soldier's glove is and
// the muzzle where the flash appears; the left-facing pattern is the mirror image. Pattern 2 is
// the weapon lying on the floor (bottom row 14, centred), pattern 3 the same dimmed and greyed.
#include <algorithm>

#include "tools/images/Art.h"

namespace vorlax::art {

namespace {

constexpr int W = 43, H = 20;

// A lit box: top row light, bottom row dark, body in between.
void Bar(TCanvas& c, int x, int y, int w, int h, TRgba body, TRgba light, TRgba dark) {
  c.FillRect(x, y, w, h, body);
  if (h >= 2) c.FillRect(x, y, w, 1, light);
  if (h >= 3) c.FillRect(x, y + h - 1, w, 1, dark);
}

TCanvas Pistol() {
  TCanvas c(W, H);
  c.FillPolygon({26, 8, 30, 8, 29.5f, 13.5f, 25.5f, 13.5f}, pal::Gun1);  // grip
  c.FillRect(26, 11, 3, 1, pal::Gun0);
  c.Line(30, 10, 32, 10, pal::Gun1);  // trigger guard
  c.Set(32, 9, pal::Gun1);
  c.Set(30, 9, pal::Gun0);  // trigger
  Bar(c, 25, 5, 13, 3, pal::Gun2, pal::Gun3, pal::Gun1);  // slide
  c.FillRect(26, 8, 10, 1, pal::Gun1);                   // frame
  c.Set(32, 6, pal::Gun0);                                // ejection port
  c.Set(26, 4, pal::Gun2);                                // rear sight
  c.Set(37, 4, pal::Gun2);                                // front sight
  return c;
}

TCanvas Shotgun() {
  TCanvas c(W, H);
  c.FillPolygon({3, 9.5f, 15, 8, 15, 11.5f, 11, 11.5f, 6, 13.5f, 3, 13.5f}, pal::Wood1);  // stock
  c.Line(4, 10, 14, 9, pal::Wood2);
  c.FillRect(2, 10, 2, 4, pal::Gun0);  // butt pad
  Bar(c, 14, 7, 9, 5, pal::Gun1, pal::Gun2, pal::Gun0);  // receiver
  c.Set(18, 12, pal::Gun0);                             // trigger
  c.Line(17, 13, 20, 13, pal::Gun1);
  Bar(c, 22, 8, 21, 2, pal::Gun2, pal::Gun3, pal::Gun2);  // barrel
  c.FillRect(22, 10, 15, 1, pal::Gun1);                   // magazine tube
  c.FillRect(26, 10, 8, 3, pal::Wood1);                   // pump
  c.FillRect(26, 10, 8, 1, pal::Wood2);
  for (int x = 27; x < 34; x += 2) c.Set(x, 11, pal::Wood0);
  c.Set(41, 7, pal::Gun3);  // bead
  return c;
}

TCanvas SubmachineGun() {
  TCanvas c(W, H);
  c.Line(7, 8, 14, 8, pal::Gun1);  // folding wire stock
  c.Line(7, 12, 14, 10, pal::Gun1);
  c.FillRect(6, 8, 2, 5, pal::Gun0);
  c.FillPolygon({20, 11, 23, 11, 24.5f, 17.5f, 21.5f, 17.5f}, pal::Gun0);  // magazine
  c.Line(21, 12, 22, 16, pal::Gun1);
  c.FillPolygon({15, 10, 18, 10, 17.5f, 14.5f, 14.5f, 14.5f}, pal::Gun1);  // grip
  Bar(c, 14, 6, 15, 5, pal::Gun1, pal::Gun2, pal::Gun0);                  // body
  c.FillRect(16, 8, 8, 1, pal::Gun0);
  Bar(c, 29, 8, 4, 2, pal::Gun2, pal::Gun3, pal::Gun2);  // barrel
  c.Set(16, 5, pal::Gun1);
  c.Set(27, 5, pal::Gun1);
  return c;
}

TCanvas SniperRifle() {
  TCanvas c(W, H);
  c.FillPolygon({2, 10, 15, 10, 17, 12.5f, 15, 14.5f, 9, 14.5f, 7, 16.5f, 2, 16.5f}, pal::Olive1);  // stock
  c.Line(3, 10, 14, 10, pal::Olive3);
  c.FillRect(9, 12, 4, 1, pal::Olive0);  // thumbhole
  c.FillRect(2, 11, 1, 6, pal::Gun0);
  Bar(c, 15, 9, 12, 4, pal::Gun1, pal::Gun2, pal::Gun0);  // receiver
  c.Set(19, 13, pal::Gun0);
  Bar(c, 26, 10, 14, 2, pal::Gun2, pal::Gun3, pal::Gun1);  // barrel
  Bar(c, 39, 9, 3, 4, pal::Gun1, pal::Gun2, pal::Gun0);    // muzzle brake
  c.Line(29, 12, 37, 13, pal::Gun0);                       // folded bipod
  // Scope with its mounts and a glint on the lens.
  c.Set(18, 8, pal::Gun1);
  c.Set(24, 8, pal::Gun1);
  Bar(c, 15, 5, 11, 3, pal::Gun0, pal::Gun2, pal::Gun0);
  Bar(c, 25, 4, 3, 5, pal::Gun1, pal::Gun2, pal::Gun0);
  c.Set(27, 5, pal::Cyan1);
  c.Set(27, 6, pal::Cyan0);
  return c;
}

TCanvas RocketLauncher() {
  TCanvas c(W, H);
  c.FillRect(18, 15, 2, 4, pal::Gun0);  // grips
  c.FillRect(27, 15, 2, 3, pal::Gun1);
  Bar(c, 2, 9, 37, 7, pal::Olive1, pal::Olive2, pal::Olive0);  // tube
  c.FillRect(3, 10, 35, 1, pal::Olive3);
  c.FillRect(2, 14, 37, 1, pal::Olive0);
  Bar(c, 0, 8, 3, 9, pal::Gun1, pal::Gun2, pal::Gun0);  // rear venturi
  c.FillRect(0, 11, 1, 3, pal::Gun0);
  Bar(c, 38, 8, 4, 9, pal::Olive0, pal::Olive1, pal::Olive0);  // front bell
  c.FillRect(41, 10, 1, 5, pal::Gun0);
  c.FillRect(11, 9, 1, 7, pal::Gun1);  // bands
  c.FillRect(29, 9, 1, 7, pal::Gun1);
  c.FillRect(33, 10, 2, 5, pal::Amber1);  // warning band
  c.FillRect(33, 10, 2, 1, pal::Amber2);
  Bar(c, 20, 6, 5, 3, pal::Gun1, pal::Gun2, pal::Gun0);  // sight
  c.Set(24, 7, pal::Amber2);
  return c;
}

TCanvas GrenadeLauncher() {
  TCanvas c(W, H);
  c.FillPolygon({3, 10, 13, 10, 13, 13.5f, 5, 16.5f, 3, 16.5f}, pal::Gun1);  // skeleton stock
  c.FillRect(6, 12, 4, 2, TRgba{});
  c.FillRect(2, 10, 2, 7, pal::Gun0);
  c.FillRect(14, 14, 3, 5, pal::Gun0);                    // grip
  Bar(c, 12, 8, 14, 3, pal::Gun1, pal::Gun2, pal::Gun1);  // top frame
  Bar(c, 25, 9, 17, 6, pal::Gun2, pal::Gun3, pal::Gun1);  // barrel
  c.FillRect(27, 13, 12, 1, pal::Olive2);
  for (int x = 28; x < 39; x += 3) c.Set(x, 10, pal::Gun1);
  c.FillRect(41, 10, 1, 4, pal::Gun0);  // bore
  c.FillRect(30, 15, 3, 3, pal::Gun1);  // fore grip
  // Revolving drum with its chambers.
  c.FillCircle(20.5f, 13.0f, 5.0f, pal::Gun1);
  c.FillCircle(20.0f, 12.5f, 3.6f, pal::Gun2);
  c.FillCircle(20.5f, 13.0f, 1.2f, pal::Gun0);
  for (auto [x, y] : {std::pair{18, 10}, {22, 10}, {17, 13}, {23, 13}, {18, 15}, {22, 15}}) c.Set(x, y, pal::Gun0);
  c.Set(19, 9, pal::Gun3);
  return c;
}

TCanvas ZF1() {
  TCanvas c(W, H);
  c.FillPolygon({17, 13, 22, 13, 20, 18.5f, 15.5f, 18.5f}, pal::Slate1);  // grip
  c.FillPolygon({5, 9, 28, 6.5f, 38, 9, 42.5f, 11.5f, 38, 14.5f, 26, 14.5f, 6, 14.5f}, pal::Steel5);  // shell
  c.FillPolygon({22, 7.5f, 27, 4.5f, 31, 4.5f, 30, 7.5f}, pal::Steel3);                             // fin
  c.FillRect(6, 13, 32, 2, pal::Steel4);
  c.Line(6, 9, 27, 7, Rgb(236, 242, 250));
  c.FillRect(5, 9, 3, 6, pal::Steel3);  // shoulder pad
  c.Line(14, 10, 14, 13, pal::Steel3);  // panel seams
  c.Line(34, 9, 34, 13, pal::Steel3);
  // Energy coil along the body, bright cells pulsing along it.
  c.FillRect(17, 10, 17, 2, pal::Cyan0);
  for (int x = 18; x < 34; x += 3) {
    c.Set(x, 10, pal::Cyan2);
    c.Set(x + 1, 10, pal::Cyan1);
    c.Set(x, 11, pal::Cyan1);
  }
  c.FillRect(39, 11, 3, 2, pal::Cyan1);  // emitter
  c.Set(41, 11, pal::Cyan2);
  return c;
}

TCanvas Grey(const TCanvas& src, float alpha) {
  TCanvas out(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      const TRgba p = src.Get(x, y);
      const int lum = (p.R * 3 + p.G * 6 + p.B) / 10;
      const TRgba grey = Mix(Rgb(lum, lum, lum, p.A), pal::Sky, 0.25f);
      out.Set(x, y, WithAlpha(Rgb(grey.R, grey.G, grey.B, p.A), alpha));
    }
  return out;
}

}  // namespace

std::vector<TCanvas> WeaponPatterns(TWeaponKind kind) {
  TCanvas right;
  switch (kind) {
    case TWeaponKind::Pistol: right = Pistol(); break;
    case TWeaponKind::Shotgun: right = Shotgun(); break;
    case TWeaponKind::SubmachineGun: right = SubmachineGun(); break;
    case TWeaponKind::SniperRifle: right = SniperRifle(); break;
    case TWeaponKind::RocketLauncher: right = RocketLauncher(); break;
    case TWeaponKind::GrenadeLauncher: right = GrenadeLauncher(); break;
    case TWeaponKind::ZF1: right = ZF1(); break;
  }
  right.Outline(pal::Ink);
  // Lying on the floor: centred, resting on row 14 (the bottom of the tile it is drawn in).
  int x0, y0, x1, y1;
  TCanvas lying(W, H);
  if (right.Bounds(x0, y0, x1, y1)) {
    const int dx = (W - 1 - x1 - x0) / 2;
    const int dy = std::min(14 - y1, H - 1 - y1);
    lying.Draw(right, dx, dy);
  }
  return {right, right.Mirrored(), lying, Grey(lying, 0.6f)};
}

}  // namespace vorlax::art
