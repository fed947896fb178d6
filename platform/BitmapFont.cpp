#include "platform/BitmapFont.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Archive.h"
#include "platform/Result.h"

namespace vorlax {

// Our font entry, little-endian:
//   "VFNT", u16 version (1), then for each byte 0..255:
//   s16 advance, s16 offsetX, s16 offsetY, u8 width, u8 height, width * height coverage bytes.
// Every number is checked against the bounds below, so a damaged entry is refused whole.
namespace {

constexpr char Magic[4] = {'V', 'F', 'N', 'T'};
constexpr int Version = 1;
constexpr int MaxGlyphSize = 64;  // widest and tallest glyph bitmap
constexpr int MaxAdvance = 64;
constexpr int MaxOffset = 64;  // |offsetX|, |offsetY|

bool GlyphIsSane(const TGlyph& g) {
  return g.Advance >= 0 && g.Advance <= MaxAdvance && g.OffsetX >= -MaxOffset && g.OffsetX <= MaxOffset &&
         g.OffsetY >= -MaxOffset && g.OffsetY <= MaxOffset && g.Width >= 0 && g.Width <= MaxGlyphSize &&
         g.Height >= 0 && g.Height <= MaxGlyphSize;
}

void Put16(std::vector<uint8_t>& out, int v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

class TReader {
 public:
  explicit TReader(const std::vector<uint8_t>& d) : Data(d) {}
  bool U8(int& v) {
    if (Data.size() - Pos < 1) return false;
    v = Data[Pos++];
    return true;
  }
  bool S16(int& v) {
    if (Data.size() - Pos < 2) return false;
    v = static_cast<int16_t>(static_cast<uint16_t>(Data[Pos] | (Data[Pos + 1] << 8)));
    Pos += 2;
    return true;
  }
  bool Bytes(size_t n, std::vector<uint8_t>& out) {
    if (Data.size() - Pos < n) return false;
    out.assign(Data.begin() + Pos, Data.begin() + Pos + n);
    Pos += n;
    return true;
  }
  bool AtEnd() const { return Pos == Data.size(); }

 private:
  const std::vector<uint8_t>& Data;
  size_t Pos = 0;
};

}  // namespace

std::vector<uint8_t> BitmapFont::Encode(const TGlyph (&glyphs)[256],
                                        const std::vector<uint8_t> (&pixels)[256]) {
  std::vector<uint8_t> out(Magic, Magic + 4);
  Put16(out, Version);
  for (int c = 0; c < 256; ++c) {
    const TGlyph& g = glyphs[c];
    // A glyph the format cannot hold gives no font at all (an empty result), never a damaged one.
    if (!GlyphIsSane(g) || pixels[c].size() != static_cast<size_t>(g.Width * g.Height)) return {};
    Put16(out, g.Advance);
    Put16(out, g.OffsetX);
    Put16(out, g.OffsetY);
    out.push_back(static_cast<uint8_t>(g.Width));
    out.push_back(static_cast<uint8_t>(g.Height));
    out.insert(out.end(), pixels[c].begin(), pixels[c].end());
  }
  return out;
}

// The entry is checked whole before anything changes: a font that fails to load keeps what it had.
int BitmapFont::Load(const Archive& archive, std::string_view key) {
  const std::vector<uint8_t>* entry = archive.Find(key);
  if (!entry) return ResultKeyNotFound;
  if (entry->size() < 6 || std::memcmp(entry->data(), Magic, 4) != 0) return ResultBadFormat;

  TReader in(*entry);
  std::vector<uint8_t> skip;
  int version = 0;
  in.Bytes(4, skip);
  if (!in.S16(version) || version != Version) return ResultBadFormat;

  TGlyph glyphs[256];
  std::vector<uint8_t> pixels[256];
  for (int c = 0; c < 256; ++c) {
    TGlyph& g = glyphs[c];
    if (!in.S16(g.Advance) || !in.S16(g.OffsetX) || !in.S16(g.OffsetY) || !in.U8(g.Width) || !in.U8(g.Height))
      return ResultBadFormat;
    if (!GlyphIsSane(g)) return ResultBadFormat;
    if (!in.Bytes(static_cast<size_t>(g.Width * g.Height), pixels[c])) return ResultBadFormat;
    g.CellHeight = g.OffsetY + g.Height;
  }
  if (!in.AtEnd()) return ResultBadFormat;

  Release();
  int maxWidth = 0, maxHeight = 0;
  for (int c = 0; c < 256; ++c) {
    Glyphs[c] = glyphs[c];
    Pixels[c] = std::move(pixels[c]);
    maxWidth = std::max(maxWidth, glyphs[c].Width);
    maxHeight = std::max(maxHeight, glyphs[c].Height);
  }
  // The glyphs wait for the image list to pack them into a texture and fill in their rectangles.
  Image = TImage{};
  Image.Index = -1;
  Image.PatternWidth = maxWidth;
  Image.PatternHeight = maxHeight;
  Image.Patterns.resize(256);
  IsLoaded = true;
  return ResultOk;
}

// Forgets the glyphs and their texture place; Scale and Spacing are settings and stay.
void BitmapFont::Release() {
  IsLoaded = false;
  for (int c = 0; c < 256; ++c) {
    Glyphs[c] = TGlyph{};
    Pixels[c].clear();
    Pixels[c].shrink_to_fit();
  }
  Image = TImage{};
}

// Each byte adds Advance * Scale / 256 (the division truncates, so 5 * 300 / 256 = 5) and then
// Spacing, which may be negative: with Spacing -1 every glyph sits a pixel tighter.
int BitmapFont::TextWidth(std::string_view text) const {
  long long width = 0;
  for (const char ch : text) {
    const TGlyph& g = Glyphs[static_cast<uint8_t>(ch)];
    width += static_cast<long long>(g.Advance) * Scale / 256 + Spacing;
  }
  return static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX));
}

// The tallest glyph of the text, measured from the text's top: 0 for an empty text or one of
// blanks only.
int BitmapFont::TextHeight(std::string_view text) const {
  int height = 0;
  for (const char ch : text) height = std::max(height, Glyphs[static_cast<uint8_t>(ch)].CellHeight);
  return height;
}

}  // namespace vorlax
