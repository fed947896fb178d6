// Plain screen-space value types shared by the display, the fonts and the drawing code.
#pragma once

#include <cstdint>

namespace vorlax {

struct TColor {
  uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor ColorWhite{255, 255, 255, 255};

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Four corners in the order top-left, top-right, bottom-right, bottom-left.
struct TQuad {
  TPoint P[4];
  friend bool operator==(const TQuad&, const TQuad&) = default;
};

// A point at sub-pixel precision (what the display's vertices take).
struct TPointF {
  float X = 0, Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

// Four corners at sub-pixel precision, in the same order as TQuad.
struct TQuadF {
  TPointF P[4];
  friend bool operator==(const TQuadF&, const TQuadF&) = default;
};

struct TRect {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Blend values of image and text draws: 0 the source replaces the destination; 4 alpha blending
// with the image's own alpha.
enum TBlend : int { BlendOpaque = 0, BlendAlpha = 4 };

}  // namespace vorlax
