// make_icons <out dir>
// Draws the program's icon at every size a desktop asks for, as
// <out dir>/hicolor/<size>x<size>/apps/vorlax.png, a review sheet <out dir>/icon_sheet.png (every
// size, and each again at four times its size), and <out dir>/WindowIcon.inc: the 64 x 64 icon as
// RGBA bytes for the programs to set as their window icon.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ImageWrite.h"
#include "tools/images/Art.h"

using namespace vorlax::art;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  const int sizes[] = {16, 32, 48, 64, 128, 256};
  TCanvas sheet(16 + (16 + 32 + 48 + 64 + 128 + 256) * 5 + 6 * 16, 16 + 256 * 4 + 16 + 256 + 16, Rgb(230, 232, 236));
  int x = 16;
  for (const int size : sizes) {
    const TCanvas icon = IconPicture(size);
    const std::string dir = out + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::vector<uint8_t> bytes = icon.Bytes();
    if (!vorlax::WritePng(dir + "/vorlax.png", bytes.data(), size, size)) {
      std::fprintf(stderr, "make_icons: cannot write %s/vorlax.png\n", dir.c_str());
      return 1;
    }
    sheet.Draw(icon, x, 16);
    sheet.DrawScaled(icon, x, 16 + 256 + 16, 4);
    x += size * 4 + 16;

    if (size == 64) {
      std::ofstream inc(out + "/WindowIcon.inc");
      for (std::size_t i = 0; i < bytes.size(); ++i) inc << static_cast<int>(bytes[i]) << (i % 32 == 31 ? ",\n" : ",");
      if (!inc) {
        std::fprintf(stderr, "make_icons: cannot write %s/WindowIcon.inc\n", out.c_str());
        return 1;
      }
    }
  }
  const std::vector<uint8_t> sheetBytes = sheet.Bytes();
  if (!vorlax::WritePng(out + "/icon_sheet.png", sheetBytes.data(), sheet.Width(), sheet.Height())) return 1;
  return 0;
}
