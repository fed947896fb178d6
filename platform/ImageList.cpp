// The image list: TGA decoding (through stb_image, after our own check of the header and the
// amount of data), cutting pictures into patterns and packing every pattern, with the fonts'
// glyphs, into one atlas texture.
#include "platform/ImageList.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/Result.h"

namespace vorlax {

namespace {

constexpr std::size_t TgaHeaderSize = 18;
constexpr int MaxPictureSide = 16384;  // larger than any texture a display could hold
constexpr int MaxAtlasSide = 16384;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Whether the pixel data after `offset` holds every one of the picture's pixels: the whole
// block for a raw file, a complete run of packets for a run-length encoded one.
bool PixelDataComplete(const uint8_t* data, std::size_t size, std::size_t offset, bool rle,
                       std::size_t pixels, std::size_t bytesPerPixel) {
  if (!rle) return offset <= size && (size - offset) / bytesPerPixel >= pixels;
  std::size_t at = offset, done = 0;
  while (done < pixels) {
    if (at >= size) return false;
    const uint8_t packet = data[at++];
    const std::size_t count = (packet & 0x7F) + 1u;
    const std::size_t bytes = (packet & 0x80) ? bytesPerPixel : count * bytesPerPixel;
    if (size - at < bytes) return false;
    at += bytes;
    done += count;
  }
  return true;
}

}  // namespace

namespace {

// What a TGA header says, once it has been checked: a true-colour picture (2 raw, 10 run-length),
// 24 or 32 bits, no colour map, of a size a display could hold. Palette and grey pictures,
// 15/16-bit colour and anything else are refused.
struct TTgaHeader {
  int Width = 0, Height = 0;
  bool Rle = false;
  bool RightToLeft = false;
  std::size_t BytesPerPixel = 0;
  std::size_t PixelOffset = 0;  // where the pixel data starts
};

bool ParseTgaHeader(const uint8_t* data, std::size_t size, TTgaHeader& h) {
  if (data == nullptr || size < TgaHeaderSize || size > static_cast<std::size_t>(INT_MAX)) return false;
  const int colourMapType = data[1];
  const int imageType = data[2];
  const int bitsPerPixel = data[16];
  h.Width = Le16(data + 12);
  h.Height = Le16(data + 14);
  h.Rle = imageType == 10;
  h.RightToLeft = (data[17] & 0x10) != 0;
  h.BytesPerPixel = static_cast<std::size_t>(bitsPerPixel / 8);
  h.PixelOffset = TgaHeaderSize + data[0];
  if (colourMapType != 0 || (imageType != 2 && imageType != 10)) return false;
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  return h.Width > 0 && h.Height > 0 && h.Width <= MaxPictureSide && h.Height <= MaxPictureSide;
}

std::size_t PixelCount(const TTgaHeader& h) {
  return static_cast<std::size_t>(h.Width) * static_cast<std::size_t>(h.Height);
}

}  // namespace

bool DecodeTga(const uint8_t* data, std::size_t size, TPicture& out) {
  TTgaHeader header;
  if (!ParseTgaHeader(data, size, header)) return false;
  const int width = header.Width, height = header.Height;
  const std::size_t pixels = PixelCount(header);
  if (!PixelDataComplete(data, size, header.PixelOffset, header.Rle, pixels, header.BytesPerPixel))
    return false;

  int w = 0, h = 0, components = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &components, 4), &stbi_image_free);
  if (!decoded || w != width || h != height) return false;

  out.Width = width;
  out.Height = height;
  out.Rgba.assign(decoded.get(), decoded.get() + pixels * 4);
  if (header.RightToLeft) {  // stored right to left: mirror every row
    for (int y = 0; y < height; ++y) {
      uint8_t* row = out.Rgba.data() + static_cast<std::size_t>(y) * width * 4;
      for (int a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * 4, row + a * 4 + 4, row + b * 4);
    }
  }
  return true;
}

namespace {

// Reads a whole file; the result code tells a missing file from an unreadable one.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ResultFileNotFound;
  if (!std::filesystem::is_regular_file(path, ec)) return ResultFileUnreadable;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return ResultFileUnreadable;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > static_cast<std::streamoff>(INT_MAX)) return ResultFileUnreadable;
  bytes.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return ResultFileUnreadable;
  return ResultOk;
}

// Checks that `path` holds a whole TGA picture the image list takes, without decoding it: the
// header, and that the pixel data is all there (the file's size for a raw picture, a complete run
// of packets for a run-length encoded one). Only a run-length encoded file is read whole.
int CheckTgaFile(const std::string& path, TTgaHeader& header) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ResultFileNotFound;
  if (!std::filesystem::is_regular_file(path, ec)) return ResultFileUnreadable;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return ResultFileUnreadable;
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(TgaHeaderSize) || size > static_cast<std::streamoff>(INT_MAX))
    return ResultBadFormat;
  uint8_t head[TgaHeaderSize];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(head), TgaHeaderSize)) return ResultFileUnreadable;
  // The header is checked against the whole file's size: bytes past the header are not needed.
  if (!ParseTgaHeader(head, static_cast<std::size_t>(size), header)) return ResultBadFormat;
  if (!header.Rle) {
    const std::size_t have = static_cast<std::size_t>(size);
    const bool complete = header.PixelOffset <= have &&
                          (have - header.PixelOffset) / header.BytesPerPixel >= PixelCount(header);
    return complete ? ResultOk : ResultBadFormat;
  }
  std::vector<uint8_t> bytes;
  if (const int code = ReadWholeFile(path, bytes); code != ResultOk) return code;
  return PixelDataComplete(bytes.data(), bytes.size(), header.PixelOffset, true, PixelCount(header),
                           header.BytesPerPixel)
             ? ResultOk
             : ResultBadFormat;
}

}  // namespace

bool ReadTga(const std::string& path, TPicture& out) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, bytes) != ResultOk) return false;
  return DecodeTga(bytes.data(), bytes.size(), out);
}

bool CheckTga(const std::string& path, int& width, int& height) {
  TTgaHeader header;
  if (CheckTgaFile(path, header) != ResultOk) return false;
  width = header.Width;
  height = header.Height;
  return true;
}

int ImageList::Load(const std::string& path, int patternWidth, int patternHeight, int pageWidth,
                    int pageHeight) {
  (void)pageWidth, (void)pageHeight;  // texture pages are the atlas's business
  TTgaHeader header;
  if (const int code = CheckTgaFile(path, header); code != ResultOk) return code;
  if (patternWidth <= 0 || patternHeight <= 0) return ResultBadFormat;
  const int across = header.Width / patternWidth;
  const int down = header.Height / patternHeight;
  if (across == 0 || down == 0) return ResultBadFormat;  // not one whole pattern

  TImage image;
  image.Index = Count();
  image.PatternWidth = patternWidth;
  image.PatternHeight = patternHeight;
  // Until the upload, each pattern's rectangle is its place in the picture.
  for (int row = 0; row < down; ++row)
    for (int col = 0; col < across; ++col)
      image.Patterns.push_back({col * patternWidth, row * patternHeight, patternWidth, patternHeight});
  Images.push_back(std::move(image));
  // The pixels are decoded by the upload: a game that never draws never pays for them.
  Sources.push_back({path, header.Width, header.Height});
  return ResultOk;
}

void ImageList::AddPlaceholder(int patternWidth, int patternHeight) {
  TImage image;
  image.Index = Count();
  image.PatternWidth = patternWidth;
  image.PatternHeight = patternHeight;
  Images.push_back(std::move(image));
  Sources.emplace_back();
}

const TImage* ImageList::Find(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &Images[static_cast<std::size_t>(index)];
}

void ImageList::Clear() {
  Images.clear();
  Sources.clear();
}

namespace {

// One rectangle to place in the atlas: a pattern of an image or a font glyph.
struct TPackItem {
  const uint8_t* Source = nullptr;  // RGBA8 top-left texel of the rectangle
  int SourceStride = 0;             // bytes per source row
  int W = 0, H = 0;
  TRect* Target = nullptr;  // receives the rectangle inside the atlas (without its border)
  int X = 0, Y = 0;         // placement of the bordered rectangle
};

// Skyline packing: the atlas is filled from the top; the skyline is the lowest free y over each
// run of columns, and every rectangle goes where its bottom ends highest (leftmost on ties).
class TSkyline {
 public:
  explicit TSkyline(int width) : Width(width) { Segments.push_back({0, 0, width}); }

  // Places a w x h rectangle; false when it is wider than the atlas.
  bool Place(int w, int h, int& outX, int& outY) {
    if (w > Width) return false;
    int bestBottom = INT_MAX, bestX = 0, bestY = 0;
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < Segments.size(); ++i) {
      const int x = Segments[i].X;
      if (x + w > Width) break;
      int y = 0, covered = 0;
      for (std::size_t j = i; j < Segments.size() && covered < w; ++j) {
        y = std::max(y, Segments[j].Y);
        covered += Segments[j].W;
      }
      if (y + h < bestBottom) {
        bestBottom = y + h;
        bestX = x;
        bestY = y;
        bestIndex = i;
      }
    }
    if (bestBottom == INT_MAX) return false;
    // Raise the skyline over [bestX, bestX + w).
    std::vector<TSegment> next(Segments.begin(), Segments.begin() + static_cast<long>(bestIndex));
    next.push_back({bestX, bestBottom, w});
    for (std::size_t j = bestIndex; j < Segments.size(); ++j) {
      const TSegment& s = Segments[j];
      const int end = s.X + s.W;
      if (end <= bestX + w) continue;
      const int start = std::max(s.X, bestX + w);
      next.push_back({start, s.Y, end - start});
    }
    Segments.clear();
    for (const TSegment& s : next) {
      if (!Segments.empty() && Segments.back().Y == s.Y)
        Segments.back().W += s.W;
      else
        Segments.push_back(s);
    }
    Height = std::max(Height, bestBottom);
    outX = bestX;
    outY = bestY;
    return true;
  }

  int Used() const { return Height; }

 private:
  struct TSegment {
    int X, Y, W;
  };
  int Width;
  int Height = 0;
  std::vector<TSegment> Segments;
};

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

int ImageList::Upload(Display& display, std::vector<BitmapFont*> fonts) {
  std::vector<TPackItem> items;
  std::vector<std::size_t> pending;  // images whose pixels wait for this upload
  std::vector<std::vector<TRect>> imageRects(Images.size());
  // Decoded now, and dropped once they are in the texture. A picture that no longer reads as it
  // did when it was checked (changed on disk since) keeps its place and draws nothing.
  std::vector<TPicture> pictures(Images.size());
  for (std::size_t i = 0; i < Images.size(); ++i) {
    if (Sources[i].Path.empty()) continue;
    TPicture& picture = pictures[i];
    if (!ReadTga(Sources[i].Path, picture) || picture.Width != Sources[i].Width ||
        picture.Height != Sources[i].Height) {
      picture = TPicture{};
      Images[i].Patterns.clear();
      Sources[i] = TSource{};
      continue;
    }
    pending.push_back(i);
    imageRects[i] = Images[i].Patterns;
    for (TRect& r : imageRects[i]) {
      const uint8_t* src = picture.Rgba.data() + (static_cast<std::size_t>(r.Y) * picture.Width + r.X) * 4;
      items.push_back({src, picture.Width * 4, r.W, r.H, &r});
    }
  }

  // Glyphs are coverage bitmaps: they become white texels whose alpha is the coverage, so text
  // takes the colour it is drawn with.
  fonts.erase(std::remove(fonts.begin(), fonts.end(), nullptr), fonts.end());
  std::vector<std::vector<uint8_t>> glyphTexels;
  std::vector<std::vector<TRect>> glyphRects(fonts.size(), std::vector<TRect>(256));
  glyphTexels.reserve(fonts.size() * 256);
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    for (int c = 0; c < 256; ++c) {
      const TGlyph& g = fonts[f]->Glyph(static_cast<uint8_t>(c));
      if (g.Width <= 0 || g.Height <= 0) continue;  // nothing to draw: an empty rectangle
      const std::vector<uint8_t>& coverage = fonts[f]->GlyphPixels(static_cast<uint8_t>(c));
      const std::size_t n = static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height);
      if (coverage.size() < n) return ResultBadFormat;
      std::vector<uint8_t>& texels = glyphTexels.emplace_back(n * 4, 255);
      for (std::size_t k = 0; k < n; ++k) texels[k * 4 + 3] = coverage[k];
      items.push_back(
          {texels.data(), g.Width * 4, g.Width, g.Height, &glyphRects[f][static_cast<std::size_t>(c)]});
    }
  }
  if (items.empty() && pending.empty()) return ResultOk;

  // Tallest first packs tightest; the stable sort keeps the atlas the same from run to run.
  std::vector<TPackItem*> order;
  order.reserve(items.size());
  int widest = 0;
  for (TPackItem& item : items) {
    order.push_back(&item);
    widest = std::max(widest, item.W + 2);
  }
  std::stable_sort(order.begin(), order.end(), [](const TPackItem* a, const TPackItem* b) {
    return a->H != b->H ? a->H > b->H : a->W > b->W;
  });

  int atlasWidth = NextPowerOfTwo(std::max(1024, widest));
  int atlasHeight = 0;
  for (;;) {
    TSkyline skyline(atlasWidth);
    bool placed = true;
    for (TPackItem* item : order)
      placed = placed && skyline.Place(item->W + 2, item->H + 2, item->X, item->Y);
    atlasHeight = std::max(1, skyline.Used());
    if (!placed || atlasWidth > MaxAtlasSide) return ResultTextureFailed;
    if (atlasHeight <= atlasWidth || atlasWidth * 2 > MaxAtlasSide) break;
    atlasWidth *= 2;  // keep the atlas roughly square
  }
  if (atlasHeight > MaxAtlasSide) return ResultTextureFailed;

  // Every rectangle is framed by one texel of its own repeated edge, so bilinear filtering at a
  // pattern's border reads the pattern's own colours, never a neighbour's.
  std::vector<uint8_t> atlas(static_cast<std::size_t>(atlasWidth) * atlasHeight * 4, 0);
  for (const TPackItem& item : items) {
    for (int y = -1; y <= item.H; ++y) {
      const int sy = std::clamp(y, 0, item.H - 1);
      uint8_t* dst = atlas.data() + (static_cast<std::size_t>(item.Y + 1 + y) * atlasWidth + item.X) * 4;
      const uint8_t* srcRow = item.Source + static_cast<std::size_t>(sy) * item.SourceStride;
      for (int x = -1; x <= item.W; ++x) {
        const int sx = std::clamp(x, 0, item.W - 1);
        std::copy_n(srcRow + sx * 4, 4, dst);
        dst += 4;
      }
    }
    *item.Target = {item.X + 1, item.Y + 1, item.W, item.H};
  }

  const int texture = display.CreateTexture(atlasWidth, atlasHeight, atlas.data());
  if (texture < 0) return ResultTextureFailed;

  for (std::size_t i = 0; i < Images.size(); ++i) {
    TImage& image = Images[i];
    const bool isPending = !Sources[i].Path.empty();
    if (!isPending && !image.Patterns.empty()) continue;  // uploaded before, keeps its texture
    if (isPending) image.Patterns = std::move(imageRects[i]);
    image.Texture = texture;
    image.TextureWidth = atlasWidth;
    image.TextureHeight = atlasHeight;
    Sources[i] = TSource{};  // the pixels live in the texture now
  }
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    TImage& glyphs = fonts[f]->GlyphImage();
    glyphs.Index = -1;
    glyphs.PatternWidth = 0;
    glyphs.PatternHeight = 0;
    for (const TRect& r : glyphRects[f]) {
      glyphs.PatternWidth = std::max(glyphs.PatternWidth, r.W);
      glyphs.PatternHeight = std::max(glyphs.PatternHeight, r.H);
    }
    glyphs.Texture = texture;
    glyphs.TextureWidth = atlasWidth;
    glyphs.TextureHeight = atlasHeight;
    glyphs.Patterns = std::move(glyphRects[f]);
  }
  return ResultOk;
}

}  // namespace vorlax
