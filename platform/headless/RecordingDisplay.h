// A display that keeps every call in order instead of drawing, for tests of the drawing code:
// which image, pattern, corners, colours and blend each texture map used, every line, pixel and
// text. Text is kept as one entry (font, text, position, colour); its glyphs are not expanded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"

namespace vorlax {

enum class TDrawKind {
  Clear,
  BeginScene,
  EndScene,
  Present,
  Line,
  Pixel,
  Rect,
  TextureMap,
  Text,
};

struct TDrawCall {
  TDrawKind Kind = TDrawKind::Clear;
  // Line: A to B with ColorA at A and ColorB at B. Pixel: A in ColorA. Clear: ColorA. Rect: top-left
  // A, size B, ColorA.
  TPoint A, B;
  TColor ColorA, ColorB;
  // TextureMap: the image's ImageIndex (-1 for a font's glyph set), the pattern asked for and the
  // pattern the image clamps it to, the quadrilateral, its corner colours and the blend value.
  const TImage* Image = nullptr;
  int ImageIndex = -1;
  int Pattern = 0;
  int ClampedPattern = 0;
  // Quad: the corners in whole pixels; QuadF: as given (a whole-pixel draw gives the same corners).
  TQuad Quad;
  TQuadF QuadF;
  bool SubPixel = false;  // drawn through the sub-pixel calls
  TColor Colors[4];
  int Blend = 0;
  // Text: the font, the text and its top-left corner (X, Y rounded; FX, FY as given); the
  // colour is ColorA.
  const BitmapFont* Font = nullptr;
  std::string Text;
  int X = 0, Y = 0;
  double FX = 0, FY = 0;
};

class RecordingDisplay : public Display {
 public:
  int Initialize(const TDisplaySettings& settings) override;
  int CreateDevice() override;
  void Finalize() override;
  int CreateTexture(int width, int height, const uint8_t* rgba) override;

  void Clear(TColor color) override;
  void BeginScene() override;
  void EndScene() override;
  void Present() override;
  void Line(TPoint a, TPoint b, TColor ca, TColor cb) override;
  void PutPixel(TPoint p, TColor color) override;
  void FillRect(TPoint topLeft, TPoint size, TColor color) override;
  void TextureMap(const TImage& image, const TQuad& quad, const TColor colors[4], int pattern,
                  int blend) override;
  void TextOut(const BitmapFont& font, std::string_view text, int x, int y, TColor color) override;
  void TextureMapSubPixel(const TImage& image, const TQuadF& quad, const TColor colors[4], int pattern,
                          int blend) override;
  void TextOutSubPixel(const BitmapFont& font, std::string_view text, double x, double y,
                       TColor color) override;

  // Every call since creation or the last Forget, in order.
  const std::vector<TDrawCall>& Calls() const { return Recorded; }
  void Forget() { Recorded.clear(); }

  // Queries used by tests.
  std::vector<TDrawCall> Of(TDrawKind kind) const;
  std::vector<TDrawCall> ImageDraws(int imageIndex) const;  // texture maps of one ImageIndex
  // The first text entry equal to `text`, or nullptr.
  const TDrawCall* FindText(std::string_view text) const;
  // Position in Calls() of the first text entry equal to `text`, or -1.
  int IndexOfText(std::string_view text) const;

  TDisplaySettings Settings;
  bool DeviceCreated = false;
  struct TTextureRecord {
    int Width = 0, Height = 0;
  };
  std::vector<TTextureRecord> Textures;  // by id

 private:
  std::vector<TDrawCall> Recorded;
};

}  // namespace vorlax
