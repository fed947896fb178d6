// The image list: TGA pictures cut into equal patterns, row by row from the top-left corner.
// Images are addressed by ImageIndex, their position in load order. Pixels are decoded at upload
// time and packed, with the font glyphs, into one atlas texture (each pattern framed by a border
// of repeated edge texels so bilinear filtering never bleeds between patterns).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace vorlax {

class Display;
class BitmapFont;

// A decoded picture, RGBA8 row-major, top row first.
struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;
};

// Reads a TGA file (24- or 32-bit true colour, raw or run-length encoded, either row order).
// Returns false when the file is missing or not such a TGA.
bool ReadTga(const std::string& path, TPicture& out);
bool DecodeTga(const uint8_t* data, std::size_t size, TPicture& out);
// Whether `path` holds such a TGA, whole, without decoding its pixels; gives its size.
bool CheckTga(const std::string& path, int& width, int& height);

class ImageList {
 public:
  // Appends the picture at `path` cut into patternWidth x patternHeight patterns. Returns a result
  // code; on failure nothing is appended. The file is checked whole now and decoded by Upload.
  // The page size is accepted for the record and has no effect on drawing.
  int Load(const std::string& path, int patternWidth, int patternHeight, int pageWidth, int pageHeight);
  // Appends an empty placeholder that draws nothing (keeps later ImageIndex values in place).
  void AddPlaceholder(int patternWidth, int patternHeight);

  // Packs every image's patterns (and the fonts' glyphs) into one atlas and uploads it.
  int Upload(Display& display, std::vector<BitmapFont*> fonts);
  void Clear();

  int Count() const { return static_cast<int>(Images.size()); }
  // The image at an ImageIndex, or nullptr when the index is outside the list.
  const TImage* Find(int index) const;

 private:
  std::vector<TImage> Images;
  // The checked pictures waiting for Upload: file and size (an empty path: nothing to upload).
  struct TSource {
    std::string Path;
    int Width = 0, Height = 0;
  };
  std::vector<TSource> Sources;
};

}  // namespace vorlax
