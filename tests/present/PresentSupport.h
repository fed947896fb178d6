// Test support for the drawing code: a full image list of small test pictures (each image with the
// game's pattern size and a known number of patterns), two test fonts with simple metrics, a fresh
// world, and one frame drawn onto the recording display.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/present/Assets.h"
#include "game/present/Frame.h"
#include "game/world/TypesUnit.h"
#include "game/world/Weapons.h"
#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/ImageList.h"
#include "platform/ImageWrite.h"
#include "platform/Result.h"
#include "platform/headless/RecordingDisplay.h"

namespace vorlax::test {

// Test fonts: every byte is a glyph with pixels. Regular: advance 6, 5 x 9; bold: advance 7,
// 6 x 10. With the frame's spacing of -1 a text is 5 (regular) or 6 (bold) px per byte wide.
inline constexpr int RegularAdvance = 6, RegularHeight = 9;
inline constexpr int BoldAdvance = 7, BoldHeight = 10;
inline int RegularWidth(std::string_view s) { return static_cast<int>(s.size()) * (RegularAdvance - 1); }
inline int BoldWidth(std::string_view s) { return static_cast<int>(s.size()) * (BoldAdvance - 1); }

// How many patterns each test picture holds (across x down).
inline void PatternGrid(int index, int& across, int& down) {
  across = 1, down = 1;
  if (index == 0)
    across = 10, down = 3;  // soldier: 30 patterns
  else if (index == 1)
    across = 2;  // hands
  else if (index >= 2 && index <= 8)
    across = 4;  // weapon sprites
  else if (index == 29 || index == 30)
    across = 4;  // cases
  else if (index == 31)
    down = 100;  // progress bar 0..99
  else if (index >= 32 && index <= 37)
    down = 17;  // health bars 0..16
  else if (index == 38)
    across = 4, down = 4;  // health power-up 0..15
  else if ((index >= 39 && index <= 52) || index == 55 || index >= 57)
    across = 4, down = 2;
}

class TPresentAssets {
 public:
  static TPresentAssets& Get() {
    static TPresentAssets assets;
    return assets;
  }

  ImageList Images;
  BitmapFont Regular, Bold;

  ~TPresentAssets() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }

 private:
  TPresentAssets() {
    Dir = std::filesystem::temp_directory_path() / ("vorlax-present-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    for (int i = 0; i < ImageCount; ++i) {
      const TImageEntry& e = ImageCatalogue[static_cast<std::size_t>(i)];
      int across, down;
      PatternGrid(i, across, down);
      const int w = e.PatternWidth * across, h = e.PatternHeight * down;
      std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 200);
      const std::string path = (Dir / e.File).string();
      if (!WriteTga(path, rgba.data(), w, h)) ADD_FAILURE() << "cannot write " << path;
      if (Images.Load(path, e.PatternWidth, e.PatternHeight, e.PageWidth, e.PageHeight) != ResultOk)
        ADD_FAILURE() << "cannot load " << path;
    }
    const std::string fonts = (Dir / "Fonts.vtd").string();
    Archive::Write(fonts, ArchiveSignature,
                   {{"regular", FontEntry(RegularAdvance, 5, RegularHeight)},
                    {"bold", FontEntry(BoldAdvance, 6, BoldHeight)}});
    Archive a;
    if (a.Open(fonts, ArchiveSignature) != ResultOk || Regular.Load(a, "regular") != ResultOk ||
        Bold.Load(a, "bold") != ResultOk)
      ADD_FAILURE() << "cannot load the test fonts";
  }

  static std::vector<uint8_t> FontEntry(int advance, int w, int h) {
    TGlyph glyphs[256];
    std::vector<uint8_t> pixels[256];
    for (int c = 0; c < 256; ++c) {
      glyphs[c].Advance = advance;
      glyphs[c].Width = w;
      glyphs[c].Height = h;
      glyphs[c].CellHeight = h;
      pixels[c].assign(static_cast<std::size_t>(w * h), 255);
    }
    return BitmapFont::Encode(glyphs, pixels);
  }

  std::filesystem::path Dir;
};

// A world in a running match: catalogue filled, menu hidden, the player active and alive with the
// pistol, the camera at (0, 0), six log lines.
inline std::unique_ptr<TWorld> MatchWorld() {
  auto W = std::make_unique<TWorld>();
  InitWeapons(*W);
  W->Menu.Active = false;
  TSoldier& p = W->Soldiers[1];
  p.Active = true;
  p.Dead = false;
  p.Health = 100;
  p.Name = "Player";
  p.X = 400;
  p.Y = 300;
  p.Facing = 1;
  p.BarFade = 12;
  p.Weapons[1] = W->WeaponCatalogue[1];
  p.CurWeapon = 1;
  for (int i = 1; i <= 6; ++i) W->Console.Log.push_back("line " + std::to_string(i));
  return W;
}

// One frame drawn onto a fresh recording display.
struct TFrame {
  RecordingDisplay Display;
  std::vector<TDrawCall> Calls() const { return Display.Calls(); }
};

inline std::unique_ptr<TFrame> Render(const TWorld& W, int fps = 35, int frameRate = 60) {
  auto f = std::make_unique<TFrame>();
  TPresentAssets& a = TPresentAssets::Get();
  TRenderContext ctx{f->Display, a.Regular, a.Bold, a.Images, fps, frameRate};
  RenderFrame(W, ctx);
  return f;
}

// The axis-aligned quad with top-left (x, y) and size w x h.
inline TQuad Rect(int x, int y, int w, int h) {
  return TQuad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
}

inline bool SameLine(const TDrawCall& c, TPoint a, TPoint b) {
  return c.Kind == TDrawKind::Line && c.A == a && c.B == b;
}

}  // namespace vorlax::test

namespace vorlax {
inline void PrintTo(const TQuad& q, std::ostream* os) {
  *os << "{";
  for (int i = 0; i < 4; ++i) *os << "(" << q.P[i].X << "," << q.P[i].Y << ")";
  *os << "}";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }
}  // namespace vorlax
