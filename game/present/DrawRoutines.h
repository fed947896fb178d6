// The small drawing routines of the game (DrawPattern, DrawPatternRotated, DrawTextCentred,
// DrawFrameRect), the two quadrilateral builders, the camera's world-to-screen conversion and the
// visibility tests that let a frame skip what cannot reach the 1024 x 768 screen.
//
// Positions are handled in 64 bits until a draw is known to touch the screen, so no world value,
// however far off, can overflow; only visible draws reach the display, with 32-bit corners.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string_view>

#include "game/sim/Geometry.h"
#include "game/world/TypesUnit.h"
#include "platform/Geometry2D.h"
#include "platform/Image.h"

namespace vorlax {

class Display;
class BitmapFont;
class ImageList;

inline constexpr TColor ColorGrey{119, 119, 119, 255};
inline constexpr TColor ColorLightGrey{187, 187, 187, 255};
inline constexpr TColor ColorCreditsGrey{136, 136, 136, 255};
inline constexpr TColor ColorGridBlue{183, 210, 255, 255};
inline constexpr TColor ColorMarkerRed{255, 0, 0, 255};
inline constexpr TColor ColorCursorCyan{0, 204, 204, 255};
// The two teams' colours (red, blue), for their names and the editor's flag-base markers: dark
// enough to read on the sky and on the heads-up display's panel.
inline constexpr TColor ColorTeamRed{190, 30, 30, 255};
inline constexpr TColor ColorTeamBlue{30, 60, 200, 255};
inline constexpr TColor ColorClear{223, 234, 255, 255};
// Every text of the heads-up display: dark enough to stand at 4.5:1 or more on its panel
// whatever lies behind the panel.
inline constexpr TColor ColorHudText{56, 56, 56, 255};
// A player's chat line in the log, apart from the bots' lines (as dark against the panel).
inline constexpr TColor ColorChat{20, 70, 160, 255};
// The translucent panel behind the heads-up display's texts, the open console and the chat prompt.
inline constexpr TColor ColorPanel{236, 241, 255, 210};

// Round to nearest, ties to even, widened and saturated: NaN and values beyond +-2^40 give a
// position far off every screen, so they are culled rather than converted.
inline constexpr int64_t FarAway = int64_t{1} << 40;
int64_t RoundWide(double v);
int64_t RoundWideL(long double v);  // the same for values computed in extended precision

// Degrees to the drawing's rotation unit (1/256 turn): round(degrees / 360 x 255), computed in
// extended precision.
int64_t AngleUnits(double degrees);

// The camera: the screen position of world point (x, y) is (round(x) - round(CameraX),
// round(y) - round(CameraY)); integer world positions are used as they are.
struct TView {
  int64_t CamX = 0;
  int64_t CamY = 0;
  static TView Of(const TWorld& W) { return {RoundWide(W.CameraX), RoundWide(W.CameraY)}; }
  int64_t X(int64_t worldX) const { return worldX - CamX; }
  int64_t Y(int64_t worldY) const { return worldY - CamY; }
  int64_t X(double worldX) const { return RoundWide(worldX) - CamX; }
  int64_t Y(double worldY) const { return RoundWide(worldY) - CamY; }
};

// Whether an axis-aligned rectangle (top-left, size) can colour any screen pixel. Conservative:
// it keeps a pixel of slack on every side.
bool RectVisible(int64_t x, int64_t y, int64_t w, int64_t h);
// Whether a one-pixel line between two points can colour any screen pixel.
bool LineVisible(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// The axis-aligned rectangle from (x, y, width, height), corners in the order top-left, top-right,
// bottom-right, bottom-left.
TQuad RectQuad(int x, int y, int w, int h);

// The rotated, scaled square: nominal size w x h with rotation centre (rx, ry) inside it, scaled
// by `scale` / 256 with integer arithmetic (w * scale div 256, ...), turned by `angle` 1/256 turns
// clockwise about the rotation centre, which is placed at screen point (cx, cy); every corner
// coordinate rounded to a whole pixel. Returns false, leaving `out` alone, when the square cannot
// touch the screen (or is too large to place on it).
bool RotatedScaledSquare(int64_t cx, int64_t cy, int w, int h, int rx, int ry, int64_t angle, int64_t scale,
                         TQuad& out);

// The same square with its rotation centre at a sub-pixel screen point (cx + dx, cy + dy), and an
// angle and a scale that may fall between whole units (a thing drawn between two ticks). With
// whole units and no shift it gives exactly the corners above. Corner offsets from the centre are
// rounded to whole pixels while angle and scale are whole, and exact otherwise.
bool RotatedScaledSquareShifted(int64_t cx, int64_t cy, double dx, double dy, int w, int h, int rx, int ry,
                                double angle, double scale, TQuadF& out);

// The world's images and the display, bundled for the drawing routines.
struct TPainter {
  Display& Draw;
  const ImageList& Images;
};

// DrawPattern: the pattern at its own size with top-left (x, y), opaque white corners. A missing
// image (an ImageIndex outside the list) or one without patterns draws nothing, as does a draw
// wholly off screen.
void DrawPattern(TPainter& p, int64_t image, int64_t x, int64_t y, int64_t pattern, int blend);
void DrawPattern(TPainter& p, const TImage* image, int64_t x, int64_t y, int64_t pattern, int blend);
// DrawPatternRotated: the pattern at its own size (w x h) turned by `angle` 1/256 turns about its
// centre (w div 2, h div 2), which is placed at (x, y).
void DrawPatternRotated(TPainter& p, const TImage* image, int64_t x, int64_t y, int64_t angle,
                        int64_t pattern, int blend);
// Texture map of a pattern onto the rectangle (x, y, w, h), stretched, opaque white corners.
void DrawPatternStretched(TPainter& p, const TImage* image, int64_t x, int64_t y, int w, int h,
                          int64_t pattern, int blend);
// The routines above at a whole-pixel screen position (x, y) shifted by a fraction of a pixel or
// more (dx, dy), for things drawn between two ticks. Without a shift (and, for the rotated draw,
// with a whole angle) each is exactly its whole-pixel routine.
void DrawPatternShifted(TPainter& p, const TImage* image, int64_t x, int64_t y, double dx, double dy,
                        int64_t pattern, int blend);
void DrawPatternRotatedShifted(TPainter& p, const TImage* image, int64_t x, int64_t y, double dx, double dy,
                               double angle, int64_t pattern, int blend);
void DrawPatternStretchedShifted(TPainter& p, const TImage* image, int64_t x, int64_t y, double dx, double dy,
                                 int w, int h, int64_t pattern, int blend);
void DrawTextShifted(Display& d, const BitmapFont& font, std::string_view text, int64_t x, int64_t y, double dx,
                     double dy, TColor color);
// DrawTextCentred: text at x = 512 - (text width div 2), y.
void DrawTextCentred(Display& d, const BitmapFont& font, std::string_view text, int64_t y, TColor color);
// DrawFrameRect: four opaque lines (x1,y1)-(x2,y1), (x1,y1)-(x1,y2), (x2,y2)-(x1,y2), (x2,y2)-(x2,y1).
void DrawFrameRect(Display& d, int x1, int y1, int x2, int y2, TColor color);
// A one-colour line between two screen points, skipped when it cannot reach the screen.
void DrawLine(Display& d, int64_t x1, int64_t y1, int64_t x2, int64_t y2, TColor color);
// Text with its top-left corner at (x, y), skipped when it lies wholly off screen.
void DrawText(Display& d, const BitmapFont& font, std::string_view text, int64_t x, int64_t y, TColor color);

// Fixed-size text building without allocation (the frame builds its texts in stack buffers).
template <std::size_t N>
class TTextBuffer {
 public:
  TTextBuffer& operator<<(std::string_view s) {
    const std::size_t n = s.size() < N - Len ? s.size() : N - Len;
    for (std::size_t i = 0; i < n; ++i) Buf[Len + i] = s[i];
    Len += n;
    return *this;
  }
  TTextBuffer& operator<<(int64_t v);
  std::string_view View() const { return {Buf, Len}; }

 private:
  char Buf[N];
  std::size_t Len = 0;
};

// Writes v in decimal into buf (at least 21 bytes); returns the text.
std::string_view FormatInteger(int64_t v, char* buf, std::size_t size);

template <std::size_t N>
TTextBuffer<N>& TTextBuffer<N>::operator<<(int64_t v) {
  char tmp[24];
  return *this << FormatInteger(v, tmp, sizeof tmp);
}

}  // namespace vorlax
