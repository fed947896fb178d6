// The image list: TGA decoding (through stb_image, after our own check of the header and the
// amount of data), cutting pictures into patterns and packing every pattern, with the fonts'
// glyphs, into one atlas texture.
#include "platform/ImageList.h"

#include <stb/stb_image.h>
#include <stb/stb_rect_pack.h>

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

// Opens a regular file for reading at its end and tells its size; the result code tells a
// missing file from an unreadable one.
int OpenWithSize(const std::string& path, std::ifstream& in, std::streamoff& size) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ResultFileNotFound;
  if (!std::filesystem::is_regular_file(path, ec)) return ResultFileUnreadable;
  in.open(path, std::ios::binary | std::ios::ate);
  if (!in) return ResultFileUnreadable;
  size = in.tellg();
  return ResultOk;
}

// Reads a whole file; the result code tells a missing file from an unreadable one.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in;
  std::streamoff size = 0;
  if (const int r = OpenWithSize(path, in, size); r != ResultOk) return r;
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
  std::ifstream in;
  std::streamoff size = 0;
  if (const int r = OpenWithSize(path, in, size); r != ResultOk) return r;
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
  std::size_t Image = 0;            // the image whose picture holds it (images only)
  const uint8_t* Source = nullptr;  // glyphs: RGBA8 top-left texel of the rectangle
  int SourceStride = 0;             // bytes per source row
  int SourceX = 0, SourceY = 0;     // images: the rectangle's place in the picture
  int W = 0, H = 0;
  TRect* Target = nullptr;  // receives the rectangle inside the atlas (without its border)
  int X = 0, Y = 0;         // placement of the bordered rectangle
};

// Places every bordered rectangle in an atlas `width` wide (stb_rect_pack's skyline, bottom-left,
// tallest first; the same input always gives the same atlas). Returns the height used, or -1 when
// something does not fit.
int Pack(std::vector<TPackItem>& items, int width, int maxHeight) {
  std::vector<stbrp_rect> rects(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    rects[i].w = items[i].W + 2;
    rects[i].h = items[i].H + 2;
  }
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
  stbrp_context context;
  stbrp_init_target(&context, width, maxHeight, nodes.data(), width);
  if (!rects.empty() && stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1)
    return -1;
  int used = 0;
  for (const stbrp_rect& r : rects) {
    items[static_cast<std::size_t>(r.id)].X = r.x;
    items[static_cast<std::size_t>(r.id)].Y = r.y;
    used = std::max(used, r.y + r.h);
  }
  return used;
}

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

// Copies a w x h rectangle framed by one texel of its own repeated edge into the atlas at (x, y),
// so bilinear filtering at a pattern's border reads the pattern's own colours, never a neighbour's.
void CopyFramed(const uint8_t* src, int stride, int w, int h, uint8_t* atlas, int atlasWidth, int x, int y) {
  for (int j = -1; j <= h; ++j) {
    const uint8_t* srcRow = src + static_cast<std::size_t>(std::clamp(j, 0, h - 1)) * stride;
    uint8_t* dst = atlas + (static_cast<std::size_t>(y + 1 + j) * atlasWidth + x) * 4;
    for (int i = -1; i <= w; ++i) {
      std::copy_n(srcRow + std::clamp(i, 0, w - 1) * 4, 4, dst);
      dst += 4;
    }
  }
}

}  // namespace

int ImageList::Upload(Display& display, std::vector<BitmapFont*> fonts) {
  // The rectangles are placed by size alone; each picture is decoded only when its patterns are
  // copied in, and dropped at once, so no more than one decoded picture is held beside the atlas.
  std::vector<TPackItem> items;
  std::vector<std::size_t> pending;  // images whose pixels wait for this upload
  std::vector<std::vector<TRect>> imageRects(Images.size());
  for (std::size_t i = 0; i < Images.size(); ++i) {
    if (Sources[i].Path.empty()) continue;
    pending.push_back(i);
    imageRects[i] = Images[i].Patterns;
    for (TRect& r : imageRects[i]) items.push_back({i, nullptr, 0, r.X, r.Y, r.W, r.H, &r});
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
      items.push_back({0, texels.data(), g.Width * 4, 0, 0, g.Width, g.Height,
                       &glyphRects[f][static_cast<std::size_t>(c)]});
    }
  }
  if (items.empty() && pending.empty()) return ResultOk;

  int widest = 0;
  for (const TPackItem& item : items) widest = std::max(widest, item.W + 2);
  int atlasWidth = NextPowerOfTwo(std::max(1024, widest));
  int atlasHeight = 0;
  for (;;) {
    if (atlasWidth > MaxAtlasSide) return ResultTextureFailed;
    atlasHeight = Pack(items, atlasWidth, MaxAtlasSide);
    if (atlasHeight < 0) return ResultTextureFailed;
    atlasHeight = std::max(1, atlasHeight);
    if (atlasHeight <= atlasWidth || atlasWidth * 2 > MaxAtlasSide) break;
    atlasWidth *= 2;  // keep the atlas roughly square
  }

  std::vector<uint8_t> atlas(static_cast<std::size_t>(atlasWidth) * atlasHeight * 4, 0);
  for (const TPackItem& item : items) {
    if (item.Source)
      CopyFramed(item.Source, item.SourceStride, item.W, item.H, atlas.data(), atlasWidth, item.X, item.Y);
    *item.Target = {item.X + 1, item.Y + 1, item.W, item.H};
  }
  std::vector<bool> drawable(Images.size(), false);
  std::size_t next = 0;  // items of images come first, image by image
  for (const std::size_t i : pending) {
    // A picture that no longer reads as it did when it was checked (changed on disk since) keeps
    // its place and draws nothing.
    TPicture picture;
    const bool same = ReadTga(Sources[i].Path, picture) && picture.Width == Sources[i].Width &&
                      picture.Height == Sources[i].Height;
    for (; next < items.size() && !items[next].Source && items[next].Image == i; ++next) {
      const TPackItem& item = items[next];
      if (!same) continue;
      const uint8_t* src =
          picture.Rgba.data() + (static_cast<std::size_t>(item.SourceY) * picture.Width + item.SourceX) * 4;
      CopyFramed(src, picture.Width * 4, item.W, item.H, atlas.data(), atlasWidth, item.X, item.Y);
    }
    drawable[i] = same;
  }

  const int texture = display.CreateTexture(atlasWidth, atlasHeight, atlas.data());
  if (texture < 0) return ResultTextureFailed;

  for (std::size_t i = 0; i < Images.size(); ++i) {
    TImage& image = Images[i];
    const bool isPending = !Sources[i].Path.empty();
    if (!isPending && !image.Patterns.empty()) continue;  // uploaded before, keeps its texture
    if (isPending) {
      if (drawable[i])
        image.Patterns = std::move(imageRects[i]);
      else
        image.Patterns.clear();
    }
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
