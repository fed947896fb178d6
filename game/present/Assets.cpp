// The asset catalogue: which files hold the fonts and the 68 images, and the order in which the
// images enter the list. That order is part of the data: maps, the weapon table and the effects
// store ImageIndex values.
#include "game/present/Assets.h"

#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/ImageList.h"
#include "platform/Result.h"

namespace vorlax {

// LoadImages walks this table from front to back and gives the list one image per row, so a row's
// position is its ImageIndex and the trailing numbers only help the reader. Inserting, removing or
// swapping rows shifts the meaning of stored indices; a new picture belongs at the end, together
// with a larger ImageCount. Should ImageCount grow without a row, the last entry is filled with a
// null File and zero sizes, and the build does not complain. The extern declaration in the header
// gives this const array external linkage, so the include is needed.
const std::array<TImageEntry, ImageCount> ImageCatalogue = {{
    {"Soldier.tga", 22, 34, 256, 128},          // 0
    {"SoldierHands.tga", 24, 16, 32, 32},       // 1
    {"Pistol.tga", 43, 20, 256, 128},           // 2
    {"Shotgun.tga", 43, 20, 256, 128},          // 3
    {"SubmachineGun.tga", 43, 20, 256, 128},    // 4
    {"SniperRifle.tga", 43, 20, 256, 128},      // 5
    {"RocketLauncher.tga", 43, 20, 256, 128},   // 6
    {"GrenadeLauncher.tga", 43, 20, 256, 128},  // 7
    {"ZF1.tga", 43, 20, 256, 128},              // 8
    {"1111.tga", 16, 16, 16, 16},               // 9: wall tile 1
    {"0000.tga", 16, 16, 16, 16},               // 10: wall tile 2
    {"1110.tga", 16, 16, 16, 16},               // 11
    {"0111.tga", 16, 16, 16, 16},               // 12
    {"1011.tga", 16, 16, 16, 16},               // 13
    {"1101.tga", 16, 16, 16, 16},               // 14
    {"1100.tga", 16, 16, 16, 16},               // 15
    {"0110.tga", 16, 16, 16, 16},               // 16
    {"0011.tga", 16, 16, 16, 16},               // 17
    {"1001.tga", 16, 16, 16, 16},               // 18
    {"1010.tga", 16, 16, 16, 16},               // 19
    {"0101.tga", 16, 16, 16, 16},               // 20
    {"1000.tga", 16, 16, 16, 16},               // 21
    {"0100.tga", 16, 16, 16, 16},               // 22
    {"0010.tga", 16, 16, 16, 16},               // 23
    {"0001.tga", 16, 16, 16, 16},               // 24: wall tile 16
    {"Bullet.tga", 4, 1, 8, 8},                 // 25
    {"Rocket.tga", 8, 4, 8, 8},                 // 26
    {"RocketSmall.tga", 4, 4, 8, 8},            // 27
    {"Grenade.tga", 8, 8, 8, 8},                // 28
    {"ShotgunShell.tga", 4, 2, 8, 64},          // 29
    {"NormalShell.tga", 6, 2, 8, 64},           // 30
    {"ProgressBar.tga", 100, 1, 128, 128},      // 31
    {"HealthBar0.tga", 16, 1, 16, 32},          // 32
    {"HealthBar1.tga", 16, 1, 16, 32},          // 33
    {"HealthBar2.tga", 16, 1, 16, 32},          // 34
    {"HealthBar3.tga", 16, 1, 16, 32},          // 35
    {"HealthBar4.tga", 16, 1, 16, 32},          // 36
    {"HealthBar5.tga", 16, 1, 16, 32},          // 37
    {"Health.tga", 24, 24, 256, 64},            // 38
    {"Explo1.tga", 32, 32, 256, 64},            // 39
    {"Smoke1.tga", 32, 32, 256, 256},           // 40
    {"Blood1.tga", 8, 8, 256, 8},               // 41
    {"Smoke2.tga", 32, 32, 256, 128},           // 42
    {"BodyExplo.tga", 32, 32, 256, 64},         // 43
    {"Smoke3.tga", 32, 32, 256, 128},           // 44
    {"Smoke4.tga", 32, 32, 256, 128},           // 45
    {"Smoke5.tga", 32, 32, 256, 128},           // 46
    {"GunFlashLeft.tga", 12, 9, 16, 64},        // 47
    {"GunFlashRight.tga", 12, 9, 16, 64},       // 48
    {"Smoke6.tga", 32, 32, 256, 128},           // 49
    {"Smoke7.tga", 32, 32, 256, 128},           // 50
    {"Smoke8.tga", 32, 32, 256, 128},           // 51
    {"Smoke9.tga", 32, 32, 256, 128},           // 52
    {"LaserSpotBig.tga", 3, 3, 8, 8},           // 53
    {"LaserSpotSmall.tga", 1, 1, 8, 8},         // 54
    {"Blood2.tga", 8, 8, 256, 16},              // 55
    {"MenuBG.tga", 1024, 637, 1024, 1024},      // 56
    {"Blood3.tga", 8, 8, 256, 32},              // 57
    {"Blood4.tga", 8, 8, 256, 32},              // 58
    {"Blood5.tga", 8, 8, 256, 32},              // 59
    {"Blood6.tga", 8, 8, 256, 8},               // 60
    {"Blood7.tga", 8, 8, 256, 8},               // 61
    {"Blood8.tga", 8, 8, 256, 8},               // 62
    {"SoldierRed.tga", 22, 34, 256, 128},       // 63: the soldier in the red team's colours
    {"SoldierBlue.tga", 22, 34, 256, 128},      // 64: in the blue team's
    {"SoldierHandsRed.tga", 24, 16, 32, 32},    // 65
    {"SoldierHandsBlue.tga", 24, 16, 32, 32},   // 66
    {"Flags.tga", 16, 16, 32, 16},              // 67: the red flag, the blue flag
}};

// Stops at the first font that fails and returns its code unchanged. By then font1 may already be
// loaded and set up while font2 is untouched, so after a failure neither should be counted on.
int LoadFonts(const Archive& fonts, BitmapFont& font1, BitmapFont& font2) {
  struct TFontLoad {
    BitmapFont& Font;
    const char* Key;
  };
  // Each TFontLoad holds a reference, so the loop fills the caller's own fonts although the list
  // itself is temporary.
  for (const TFontLoad& load : {TFontLoad{font1, "Verdana7"}, TFontLoad{font2, "Verdana7bold"}}) {
    if (const int code = load.Font.Load(fonts, load.Key); code != ResultOk) return code;
    // Scale counts in 256ths, as the pen step in DrawTextShifted shows: an advance of 7 gives 7 *
    // 256 / 256 = 7, the glyph's own size. A Spacing of 0 adds no pixels between glyphs.
    load.Font.Scale = 256;
    load.Font.Spacing = 0;
  }
  return ResultOk;
}

// Expects a list that holds no images yet, since otherwise positions in the catalogue and in the
// list would differ. On failure the images loaded so far stay in the list, and failedFile is
// written only then.
int LoadImages(ImageList& images, const TGamePaths& paths, std::string& failedFile) {
  for (const TImageEntry& entry : ImageCatalogue) {
    const std::string path = paths.GfxDir() + "/" + entry.File;
    const int code =
        images.Load(path, entry.PatternWidth, entry.PatternHeight, entry.PageWidth, entry.PageHeight);
    if (code == ResultOk) continue;
    // A readable picture too small for one whole pattern keeps its place as an image that draws
    // nothing, so the images after it keep their ImageIndex. Anything else ends the loading.
    int width = 0, height = 0;
    // ResultBadFormat alone does not tell a picture that is merely too small from a damaged one,
    // so CheckTga must also accept the file before a placeholder may stand in. Any other code
    // skips that check and ends the loading. The width and height it fills in are not used here.
    if (code == ResultBadFormat && CheckTga(path, width, height)) {
      images.AddPlaceholder(entry.PatternWidth, entry.PatternHeight);
      continue;
    }
    // The full path is reported rather than the bare catalogue name, and Load's own code goes back
    // to the caller.
    failedFile = path;
    return code;
  }
  return ResultOk;
}

}  // namespace vorlax
