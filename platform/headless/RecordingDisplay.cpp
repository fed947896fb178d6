/*
 * Turns each drawing call into a TDrawCall appended to one list, which the query methods then
 * search from the front. Sub-pixel calls go through their whole-pixel counterparts first and then
 * amend the entry just added. Device and texture calls stay out of that list: they only keep the
 * state that the init and done handlers and texture ids depend on. Finalize therefore drops the
 * textures but leaves the recorded calls in place.
 */
#include "platform/headless/RecordingDisplay.h"

#include <cmath>

#include "platform/Result.h"

namespace vorlax {

int RecordingDisplay::Initialize(const TDisplaySettings& settings) {
  Settings = settings;
  return ResultOk;
}

int RecordingDisplay::CreateDevice() {
  // Set before the handler runs, because Finalize returns at once when the flag is false: a
  // failing handler would otherwise get no OnDoneDevice and its textures would stay.
  DeviceCreated = true;
  const int result = OnInitDevice ? OnInitDevice() : ResultOk;
  if (result != ResultOk) Finalize();
  return result;
}

void RecordingDisplay::Finalize() {
  if (!DeviceCreated) return;
  // Cleared before the handler, so a Finalize called from inside it does nothing. The textures go
  // last and are still listed while the handler runs.
  DeviceCreated = false;
  if (OnDoneDevice) OnDoneDevice();
  Textures.clear();
}

// The id is the index in Textures: the first two accepted textures get 0 and 1, a refused one gets
// -1 and uses up no id. Numbering starts at 0 again after Finalize.
int RecordingDisplay::CreateTexture(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return -1;
  Textures.push_back({width, height});
  return static_cast<int>(Textures.size()) - 1;
}

void RecordingDisplay::Clear(TColor color) {
  TDrawCall c;
  c.Kind = TDrawKind::Clear;
  c.ColorA = color;
  Recorded.push_back(std::move(c));
}

namespace {

TDrawCall Plain(TDrawKind kind) {
  TDrawCall c;
  c.Kind = kind;
  return c;
}

}  // namespace

void RecordingDisplay::BeginScene() { Recorded.push_back(Plain(TDrawKind::BeginScene)); }
void RecordingDisplay::EndScene() { Recorded.push_back(Plain(TDrawKind::EndScene)); }
void RecordingDisplay::Present() { Recorded.push_back(Plain(TDrawKind::Present)); }

void RecordingDisplay::Line(TPoint a, TPoint b, TColor ca, TColor cb) {
  TDrawCall c;
  c.Kind = TDrawKind::Line;
  c.A = a;
  c.B = b;
  c.ColorA = ca;
  c.ColorB = cb;
  Recorded.push_back(std::move(c));
}

void RecordingDisplay::PutPixel(TPoint p, TColor color) {
  TDrawCall c;
  c.Kind = TDrawKind::Pixel;
  c.A = p;
  c.ColorA = color;
  Recorded.push_back(std::move(c));
}

void RecordingDisplay::FillRect(TPoint topLeft, TPoint size, TColor color) {
  TDrawCall c;
  c.Kind = TDrawKind::Rect;
  c.A = topLeft;
  c.B = size;
  c.ColorA = color;
  Recorded.push_back(std::move(c));
}

void RecordingDisplay::TextureMap(const TImage& image, const TQuad& quad, const TColor colors[4], int pattern,
                                  int blend) {
  TDrawCall c;
  c.Kind = TDrawKind::TextureMap;
  // Only the address is kept, so Image is valid just as long as the caller's image; ImageIndex is
  // copied and can be compared later regardless.
  c.Image = &image;
  c.ImageIndex = image.Index;
  c.Pattern = pattern;
  c.ClampedPattern = image.ClampPattern(pattern);
  c.Quad = quad;
  // Fills QuadF here too, so a reader can use it for either kind of draw: corner (3, 7) becomes
  // (3.0, 7.0).
  for (int i = 0; i < 4; ++i)
    c.QuadF.P[i] = {static_cast<float>(quad.P[i].X), static_cast<float>(quad.P[i].Y)};
  for (int i = 0; i < 4; ++i) c.Colors[i] = colors[i];
  c.Blend = blend;
  Recorded.push_back(std::move(c));
}

void RecordingDisplay::TextureMapSubPixel(const TImage& image, const TQuadF& quad, const TColor colors[4],
                                          int pattern, int blend) {
  // Recorded as the whole-pixel call would be, with the exact corners beside.
  Display::TextureMapSubPixel(image, quad, colors, pattern, blend);
  // Relies on the base call having appended its entry through TextureMap; back() would otherwise
  // amend an older call.
  Recorded.back().QuadF = quad;
  Recorded.back().SubPixel = true;
}

void RecordingDisplay::TextOutSubPixel(const BitmapFont& font, std::string_view text, double x, double y,
                                       TColor color) {
  // nearbyint sends halves to the even neighbour in the default rounding mode: x = 10.5 is
  // recorded as X = 10, with FX then put back to 10.5.
  TextOut(font, text, static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)), color);
  Recorded.back().FX = x;
  Recorded.back().FY = y;
}

void RecordingDisplay::TextOut(const BitmapFont& font, std::string_view text, int x, int y, TColor color) {
  TDrawCall c;
  c.Kind = TDrawKind::Text;
  c.Font = &font;
  // Copies the characters, since the view may not outlive the call.
  c.Text.assign(text);
  c.X = x;
  c.Y = y;
  c.FX = x;
  c.FY = y;
  c.ColorA = color;
  Recorded.push_back(std::move(c));
}

// Returns copies in call order, which stay usable after Forget.
std::vector<TDrawCall> RecordingDisplay::Of(TDrawKind kind) const {
  std::vector<TDrawCall> out;
  for (const TDrawCall& c : Recorded)
    if (c.Kind == kind) out.push_back(c);
  return out;
}

std::vector<TDrawCall> RecordingDisplay::ImageDraws(int imageIndex) const {
  std::vector<TDrawCall> out;
  for (const TDrawCall& c : Recorded)
    if (c.Kind == TDrawKind::TextureMap && c.ImageIndex == imageIndex) out.push_back(c);
  return out;
}

// The pointer leads into the recorded list, so another drawing call or Forget can leave it
// dangling.
const TDrawCall* RecordingDisplay::FindText(std::string_view text) const {
  const int i = IndexOfText(text);
  return i < 0 ? nullptr : &Recorded[static_cast<std::size_t>(i)];
}

int RecordingDisplay::IndexOfText(std::string_view text) const {
  for (std::size_t i = 0; i < Recorded.size(); ++i)
    if (Recorded[i].Kind == TDrawKind::Text && Recorded[i].Text == text) return static_cast<int>(i);
  return -1;
}

}  // namespace vorlax
