// The archive and the font loader: the bytes are opened as an archive; every entry is then
// loaded as a font (and the game's two font names are looked for) and measured.
#include "fuzz/FuzzSupport.h"
#include "game/present/Assets.h"
#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/ImageList.h"
#include "platform/headless/RecordingDisplay.h"

using namespace vorlax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::TScratch scratch("archive");
  const std::string path = scratch.Path("Fonts.vtd");
  fuzz::WriteFile(path, data, size);
  Archive archive;
  if (archive.Open(path, ArchiveSignature) != 0) return 0;
  for (const std::string& key : archive.Keys()) {
    if (!archive.Find(key)) __builtin_trap();
    BitmapFont font;
    if (font.Load(archive, key) != 0) continue;
    font.TextWidth("Vorlax \xEC\x9A\xE8");
    font.TextHeight("\x01\xFF");
  }
  BitmapFont font1, font2;
  if (LoadFonts(archive, font1, font2) == 0) {
    ImageList images;
    RecordingDisplay display;
    images.Upload(display, {&font1, &font2});
  }
  return 0;
}
