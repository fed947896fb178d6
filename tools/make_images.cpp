// make_images <out Gfx dir> <contact sheet png>
// Draws the game's 68 pictures into 32-bit TGA files, then a contact sheet of every image and
// pattern for people to review, and beside it a close-up (<sheet>_closeup.png) of the soldier's
// walk cycle, the weapons and a small scene at four times the size.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ImageWrite.h"
#include "tools/images/Art.h"

using namespace vorlax::art;

namespace {

// One output picture: main calls Draw, holds each returned canvas to PatternWidth x PatternHeight,
// then passes PageWidth to PackPatterns. Nothing is drawn while the table is being built.
struct TPicture {
  // Null for the wall tiles; main then takes the next entry of WallNames instead.
  const char* File;
  int PatternWidth, PatternHeight, PageWidth;
  std::function<std::vector<TCanvas>()> Draw;
};

// Wraps a single canvas so that one-pattern pictures fit the vector that Draw returns.
std::vector<TCanvas> One(TCanvas c) { return {std::move(c)}; }

// The 68 pictures in ImageIndex order.
std::vector<TPicture> Pictures() {
  // The position in this list is the picture's number, which CloseUp uses as a plain index: the
  // soldier is 0, the hands 1 and the weapons 2 to 8. Moving or inserting an entry shifts the
  // numbers after it, so CloseUp has to change with it.
  std::vector<TPicture> p = {
      {"Soldier.tga", 22, 34, 256, SoldierPatterns},
      {"SoldierHands.tga", 24, 16, 32, HandsPatterns},
      {"Pistol.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::Pistol); }},
      {"Shotgun.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::Shotgun); }},
      {"SubmachineGun.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::SubmachineGun); }},
      {"SniperRifle.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::SniperRifle); }},
      {"RocketLauncher.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::RocketLauncher); }},
      {"GrenadeLauncher.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::GrenadeLauncher); }},
      {"ZF1.tga", 43, 20, 256, [] { return WeaponPatterns(TWeaponKind::ZF1); }},
  };
  // The wall tiles take numbers 9 to 24. This order must match WallNames entry for entry, because
  // the two lists are paired only by position; a swap in one of them would save a tile under
  // another tile's name.
  for (const char* edges : {"1111", "0000", "1110", "0111", "1011", "1101", "1100", "0110", "0011", "1001", "1010",
                            "0101", "1000", "0100", "0010", "0001"}) {
    // The lambda copies the pointer, not the loop variable, and the pointer refers to a string
    // literal, so it is still valid when main calls Draw after this function has returned.
    p.push_back({nullptr, 16, 16, 16, [edges] { return One(WallTile(edges)); }});
  }
  // These follow 9 pictures and 16 walls, so Bullet is number 25 and Flags, the last of the 43, is
  // number 67.
  std::vector<TPicture> rest = {
      {"Bullet.tga", 4, 1, 8, [] { return One(BulletPattern()); }},
      {"Rocket.tga", 8, 4, 8, [] { return One(RocketPattern()); }},
      {"RocketSmall.tga", 4, 4, 8, [] { return One(RocketSmallPattern()); }},
      {"Grenade.tga", 8, 8, 8, [] { return One(GrenadePattern()); }},
      {"ShotgunShell.tga", 4, 2, 8, [] { return ShellPatterns(true); }},
      {"NormalShell.tga", 6, 2, 8, [] { return ShellPatterns(false); }},
      {"ProgressBar.tga", 100, 1, 128, ProgressBarPatterns},
      {"HealthBar0.tga", 16, 1, 16, [] { return HealthBarPatterns(0); }},
      {"HealthBar1.tga", 16, 1, 16, [] { return HealthBarPatterns(1); }},
      {"HealthBar2.tga", 16, 1, 16, [] { return HealthBarPatterns(2); }},
      {"HealthBar3.tga", 16, 1, 16, [] { return HealthBarPatterns(3); }},
      {"HealthBar4.tga", 16, 1, 16, [] { return HealthBarPatterns(4); }},
      {"HealthBar5.tga", 16, 1, 16, [] { return HealthBarPatterns(5); }},
      {"Health.tga", 24, 24, 256, HealthPackPatterns},
      {"Explo1.tga", 32, 32, 256, ExplosionPatterns},
      {"Smoke1.tga", 32, 32, 256, [] { return SmokePatterns(1, 40); }},
      {"Blood1.tga", 8, 8, 256, [] { return BloodPatterns(1); }},
      {"Smoke2.tga", 32, 32, 256, [] { return SmokePatterns(2, 20); }},
      {"BodyExplo.tga", 32, 32, 256, BodyExplosionPatterns},
      {"Smoke3.tga", 32, 32, 256, [] { return SmokePatterns(3, 40); }},
      {"Smoke4.tga", 32, 32, 256, [] { return SmokePatterns(4, 40); }},
      {"Smoke5.tga", 32, 32, 256, [] { return SmokePatterns(5, 40); }},
      {"GunFlashLeft.tga", 12, 9, 16, [] { return GunFlashPatterns(false); }},
      {"GunFlashRight.tga", 12, 9, 16, [] { return GunFlashPatterns(true); }},
      {"Smoke6.tga", 32, 32, 256, [] { return SmokePatterns(6, 40); }},
      {"Smoke7.tga", 32, 32, 256, [] { return SmokePatterns(7, 40); }},
      {"Smoke8.tga", 32, 32, 256, [] { return SmokePatterns(8, 40); }},
      {"Smoke9.tga", 32, 32, 256, [] { return SmokePatterns(9, 40); }},
      {"LaserSpotBig.tga", 3, 3, 8, [] { return One(LaserSpotBig()); }},
      {"LaserSpotSmall.tga", 1, 1, 8, [] { return One(LaserSpotSmall()); }},
      {"Blood2.tga", 8, 8, 256, [] { return BloodPatterns(2); }},
      {"MenuBG.tga", 1024, 637, 1024, [] { return One(MenuBackground()); }},
      {"Blood3.tga", 8, 8, 256, [] { return BloodPatterns(3); }},
      {"Blood4.tga", 8, 8, 256, [] { return BloodPatterns(4); }},
      {"Blood5.tga", 8, 8, 256, [] { return BloodPatterns(5); }},
      {"Blood6.tga", 8, 8, 256, [] { return BloodPatterns(6); }},
      {"Blood7.tga", 8, 8, 256, [] { return BloodPatterns(7); }},
      {"Blood8.tga", 8, 8, 256, [] { return BloodPatterns(8); }},
      {"SoldierRed.tga", 22, 34, 256, [] { return TeamSoldierPatterns(1); }},
      {"SoldierBlue.tga", 22, 34, 256, [] { return TeamSoldierPatterns(2); }},
      {"SoldierHandsRed.tga", 24, 16, 32, [] { return TeamHandsPatterns(1); }},
      {"SoldierHandsBlue.tga", 24, 16, 32, [] { return TeamHandsPatterns(2); }},
      {"Flags.tga", 16, 16, 32, FlagPatterns},
  };
  p.insert(p.end(), rest.begin(), rest.end());
  return p;
}

const char* const WallNames[16] = {"1111.tga", "0000.tga", "1110.tga", "0111.tga", "1011.tga", "1101.tga",
                                   "1100.tga", "0110.tga", "0011.tga", "1001.tga", "1010.tga", "0101.tga",
                                   "1000.tga", "0100.tga", "0010.tga", "0001.tga"};

// A finished picture with its patterns kept separate, not packed into a page, so that both review
// sheets can place them one by one. Its index in the vector is the picture's number.
struct TDrawn {
  std::string File;
  std::vector<TCanvas> Patterns;
};

bool WriteCanvasPng(const std::string& path, const TCanvas& c) {
  const std::vector<uint8_t> bytes = c.Bytes();
  return vorlax::WritePng(path, bytes.data(), c.Width(), c.Height());
}

// Every image with its name and patterns, magnified so small patterns can be judged, on the
// game's sky colour; images flow left to right in blocks.
TCanvas ContactSheet(const std::vector<TDrawn>& drawn) {
  // The sheet's width is fixed and its height follows from the content. labelH is the strip kept
  // above each block's patterns for its caption.
  const int sheetW = 1200, gap = 3, margin = 6, labelH = 11;
  // One picture's area on the sheet. The first pass sets the zoom and size, the second sets X and
  // Y, and the last one draws.
  struct TBlock {
    std::size_t Image;
    int Zoom, Columns, W, H, X = 0, Y = 0;
  };
  std::vector<TBlock> blocks;
  auto label = [&](std::size_t i) {
    const TDrawn& d = drawn[i];
    // Drops the four characters of ".tga", giving picture number, name and pattern count.
    return std::to_string(i) + " " + d.File.substr(0, d.File.size() - 4) + " " + std::to_string(d.Patterns.size());
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    // The first pattern stands for all of them, since main has already checked that they share one
    // size. A picture therefore needs at least one pattern.
    const TCanvas& first = drawn[i].Patterns[0];
    const int pw = first.Width(), ph = first.Height();
    // Smaller patterns get more zoom: the 1024 wide menu background stays at 1, an 8 x 8 blood
    // pattern gets 4, a 32 x 32 smoke pattern 2, and the 22 x 34 soldier falls through to 3
    // because it is narrower than 32.
    const int zoom = pw >= 200 ? 1 : (pw <= 12 && ph <= 12 ? 4 : (pw >= 64 || (pw >= 32 && ph >= 32) ? 2 : 3));
    const int count = static_cast<int>(drawn[i].Patterns.size());
    const int cellW = pw * zoom + gap;
    // As many columns as fit, but no more than there are patterns. The soldier's cell is 22 * 3 +
    // 3 = 69 pixels, so 1188 / 69 allows 17. The lower bound of 1 also keeps the next line from
    // dividing by zero.
    const int columns = std::max(1, std::min(count, (sheetW - 2 * margin) / cellW));
    // Rounds up so that a part-filled last row counts: 30 patterns in 17 columns give 46 / 17 = 2
    // rows.
    const int rows = (count + columns - 1) / columns;
    // A caption can be wider than its patterns; the block grows to hold it, so it does not run
    // into its neighbour.
    const int w = std::max(columns * cellW, TextWidth(label(i)));
    blocks.push_back({i, zoom, columns, w, labelH + rows * (ph * zoom + gap)});
  }
  int x = margin, y = margin, rowH = 0;
  for (TBlock& b : blocks) {
    // Starts a new row below the tallest block of the current one.
    if (x + b.W > sheetW - margin) {
      x = margin;
      y += rowH + 8;
      rowH = 0;
    }
    b.X = x;
    b.Y = y;
    x += b.W + 12;
    rowH = std::max(rowH, b.H);
  }
  // The height is known only now, after the last row has been placed.
  TCanvas sheet(sheetW, y + rowH + margin, pal::Sky);
  const TRgba frame = Rgb(150, 170, 210, 120);
  for (const TBlock& b : blocks) {
    DrawText(sheet, b.X, b.Y, label(b.Image), pal::Steel0);
    const std::vector<TCanvas>& patterns = drawn[b.Image].Patterns;
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      const TCanvas& c = patterns[k];
      const int w = c.Width() * b.Zoom, h = c.Height() * b.Zoom;
      // Fills row by row: with 17 columns, pattern 20 lands in column 3 of row 1.
      const int px = b.X + static_cast<int>(k % static_cast<std::size_t>(b.Columns)) * (w + gap);
      const int py = b.Y + labelH + static_cast<int>(k / static_cast<std::size_t>(b.Columns)) * (h + gap);
      // The frame lies one pixel outside the pattern and so covers none of it. The horizontal
      // lines include the corners and the vertical ones leave them out, so no corner is blended
      // twice. With a gap of 3, one pixel stays free between neighbouring frames.
      sheet.BlendRect(px - 1, py - 1, w + 2, 1, frame);
      sheet.BlendRect(px - 1, py + h, w + 2, 1, frame);
      sheet.BlendRect(px - 1, py, 1, h, frame);
      sheet.BlendRect(px + w, py, 1, h, frame);
      sheet.DrawScaled(c, px, py, b.Zoom);
    }
  }
  return sheet;
}

// Soldier walk cycle with hands and every weapon as the game composes them, and a small scene
// with walls, soldiers, pick-ups and effects, magnified four times.
TCanvas CloseUp(const std::vector<TDrawn>& d) {
  const int zoom = 4;
  TCanvas scene(330, 240, pal::Sky);
  // Walk cycle, facing right then left, each with the pistol.
  auto soldier = [&](TCanvas& c, int x, int y, int facing, int frame, int weapon) {
    // Patterns 0 to 14 face right and 15 to 29 face left, so frame must stay within 0 to 14.
    const TCanvas& body = d[0].Patterns[static_cast<std::size_t>(facing == 1 ? frame : 15 + frame)];
    if (facing == 1) {
      c.Draw(body, x - 4, y + 1);
      c.Draw(d[1].Patterns[0], x - 2, y + 9);
      c.Draw(d[static_cast<std::size_t>(weapon)].Patterns[0], x - 6, y + 7);
    } else {
      c.Draw(body, x, y + 1);
      c.Draw(d[1].Patterns[1], x - 4, y + 9);
      c.Draw(d[static_cast<std::size_t>(weapon)].Patterns[1], x - 19, y + 7);
    }
  };
  // Figures stand 21 pixels apart, closer than the weapon is wide, so each later one is drawn over
  // part of the one before.
  for (int f = 0; f < 15; ++f) {
    soldier(scene, 10 + f * 21, 2, 1, f, 2);
    soldier(scene, 10 + f * 21, 40, 0, f, 2);
  }
  // Every weapon held, facing right and left.
  for (int w = 2; w <= 8; ++w) {
    soldier(scene, 12 + (w - 2) * 45, 80, 1, 0, w);
    soldier(scene, 34 + (w - 2) * 45, 118, 0, 0, w);
  }
  // A little scene: a floor and a wall of tiles, pick-ups, the health pack, effects.
  const int floorY = 208;
  for (int x = 0; x < 330; x += 16) scene.Draw(d[10].Patterns[0], x, floorY + 16);
  for (int x = 0; x < 330; x += 16) scene.Draw(d[21].Patterns[0], x, floorY);
  for (int y = 160; y < floorY; y += 16) scene.Draw(d[9 + 3].Patterns[0], 300, y);
  scene.Draw(d[9].Patterns[0], 260, 176);
  scene.Draw(d[9 + 14].Patterns[0], 276, 176);
  // The body is 34 tall and drawn at y + 1, so y = floorY - 35 puts its last row directly above
  // the floor.
  soldier(scene, 40, floorY - 35, 1, 3, 3);
  soldier(scene, 150, floorY - 35, 0, 9, 5);
  scene.Draw(d[4].Patterns[2], 96 - 11, floorY - 16 + 1);
  // Shifting by 4 centres the 24 pixel health pack on a 16 pixel cell that rests on the floor.
  scene.Draw(d[38].Patterns[0], 224 - 4, floorY - 16 - 4);
  // The muzzle flash belongs to the soldier at x = 40: his weapon picture ends at 40 + 37, and the
  // flash overlaps it by 6 pixels.
  scene.Draw(d[48].Patterns[0], 40 + 37 - 6, floorY - 35 + 16 - 4);
  scene.Draw(d[39].Patterns[3], 230, 140);
  scene.Draw(d[43].Patterns[2], 190, 150);
  scene.Draw(d[49].Patterns[5], 60, 140);
  scene.Draw(d[55].Patterns[4], 170, floorY - 20);
  scene.Draw(d[41].Patterns[2], 160, floorY - 28);
  scene.Draw(d[59].Patterns[10], 180, floorY - 30);
  scene.Draw(d[26].Patterns[0], 120, 150);
  scene.Draw(d[28].Patterns[0], 140, 160);
  scene.Draw(d[25].Patterns[0], 110, floorY - 20);
  // The scene is composed at its real size and enlarged once, so all parts keep their exact pixel
  // offsets; the result is 1320 x 960.
  TCanvas big(scene.Width() * zoom, scene.Height() * zoom);
  big.DrawScaled(scene, 0, 0, zoom);
  return big;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_images <out Gfx dir> <contact sheet png>\n");
    return 2;
  }
  const std::string outDir = argv[1], sheetPath = argv[2];
  std::vector<TPicture> pictures = Pictures();
  std::vector<TDrawn> drawn;
  int wall = 0;
  for (TPicture& p : pictures) {
    TDrawn d;
    // The counter moves on only for entries without a name, so it counts walls and not pictures.
    d.File = p.File ? p.File : WallNames[wall++];
    d.Patterns = p.Draw();
    // Checked before packing, so a picture with a wrong pattern size is never written; pictures
    // handled earlier are already on disk by then.
    for (const TCanvas& c : d.Patterns)
      if (c.Width() != p.PatternWidth || c.Height() != p.PatternHeight) {
        std::fprintf(stderr, "%s: a pattern of %dx%d, expected %dx%d\n", d.File.c_str(), c.Width(), c.Height(),
                     p.PatternWidth, p.PatternHeight);
        return 1;
      }
    const TCanvas picture = PackPatterns(d.Patterns, p.PageWidth);
    const std::vector<uint8_t> bytes = picture.Bytes();
    const std::string path = outDir + "/" + d.File;
    if (!vorlax::WriteTga(path, bytes.data(), picture.Width(), picture.Height())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    // Moved only after the file is written, because the path and the packed picture are built from
    // d.
    drawn.push_back(std::move(d));
  }
  // CloseUp indexes this vector with fixed numbers up to 59, so the count is settled before either
  // sheet is drawn.
  if (drawn.size() != 68) {
    std::fprintf(stderr, "drew %zu pictures, expected 68\n", drawn.size());
    return 1;
  }
  if (!WriteCanvasPng(sheetPath, ContactSheet(drawn))) {
    std::fprintf(stderr, "cannot write %s\n", sheetPath.c_str());
    return 1;
  }
  std::string closeUpPath = sheetPath;
  const std::size_t dot = closeUpPath.rfind(".png");
  // "sheet.png" becomes "sheet_closeup.png"; a path without ".png" simply gets the ending
  // appended.
  closeUpPath = (dot == std::string::npos ? closeUpPath : closeUpPath.substr(0, dot)) + "_closeup.png";
  if (!WriteCanvasPng(closeUpPath, CloseUp(drawn))) {
    std::fprintf(stderr, "cannot write %s\n", closeUpPath.c_str());
    return 1;
  }
  return 0;
}
