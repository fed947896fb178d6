// The asset catalogue: the two fonts and the 68 images, in the order that gives each image its
// ImageIndex.
#pragma once

#include <array>

#include "game/world/Paths.h"

namespace vorlax {

class Archive;
class BitmapFont;
class ImageList;
class Display;

struct TImageEntry {
  const char* File;  // under Data/Gfx
  int PatternWidth, PatternHeight;
  int PageWidth, PageHeight;
};

inline constexpr int ImageCount = 68;
extern const std::array<TImageEntry, ImageCount> ImageCatalogue;

// Steps 1-2 of device initialisation: "Verdana7" and "Verdana7bold"; returns a result code.
int LoadFonts(const Archive& fonts, BitmapFont& font1, BitmapFont& font2);
// Step 3: the 68 images in catalogue order. A picture smaller than one pattern keeps its place as
// an image that draws nothing; a picture that is missing or cannot be read whole stops the loading
// and its result code is returned, with its path in `failedFile` (a game without one of its
// pictures is not worth starting).
int LoadImages(ImageList& images, const TGamePaths& paths, std::string& failedFile);

}  // namespace vorlax
