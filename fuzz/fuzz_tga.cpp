// TGA pictures through the image list: the first two bytes choose the pattern size (1..64 px),
// the rest is the file. Decoded, cut into patterns and packed into the atlas on the recording
// display.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/FuzzSupport.h"
#include "platform/ImageList.h"
#include "platform/headless/RecordingDisplay.h"

using namespace vorlax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::TScratch scratch("tga");
  if (size < 2) return 0;
  const int patternWidth = data[0] % 64 + 1, patternHeight = data[1] % 64 + 1;
  data += 2, size -= 2;

  TPicture picture;
  const bool decoded = DecodeTga(data, size, picture);
  if (decoded && picture.Rgba.size() != static_cast<std::size_t>(picture.Width) * picture.Height * 4)
    __builtin_trap();

  const std::string path = scratch.Path("picture.tga");
  fuzz::WriteFile(path, data, size);
  ImageList images;
  images.Load(path, patternWidth, patternHeight, 256, 256);
  RecordingDisplay display;
  images.Upload(display, {});
  if (const TImage* image = images.Find(0)) (void)image;
  return 0;
}
