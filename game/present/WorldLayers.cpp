// The world layers of a frame. What is drawn, where and in which order is fixed by the game; how
// much of the state is walked is ours: only tiles whose pictures can reach the screen are visited,
// and every draw is culled against the screen before it reaches the display.
#include "game/present/WorldLayers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/sim/Geometry.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

// Image numbers the world layers name directly.
constexpr int ImageSoldier = 0;
constexpr int ImageHands = 1;
constexpr int ImageGrenade = 28;
constexpr int ImageHealthBar0 = 32;
constexpr int ImageHealthPowerUp = 38;
constexpr int ImageLaserSpotBig = 53;
constexpr int ImageLaserSpotSmall = 54;

// The tile walk visits the tiles near the screen fully; tiles farther away can only show a picture
// larger than this (in either direction), and are visited only for such pictures.
constexpr int OrdinaryExtent = 64;
// A laser sight longer than this ends here (a sight leaves the 2048 x 1536 world long before).
constexpr int32_t MaxLaserDistance = 4096;
// Soldiers farther off the world than this cannot be measured from (and are never on screen).
constexpr int64_t MaxSoldierCoordinate = int64_t{1} << 29;

bool Oversized(const TImage* img) {
  return img != nullptr && (img->PatternWidth > OrdinaryExtent || img->PatternHeight > OrdinaryExtent);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

struct TTileRange {
  int Lo = 1, Hi = 0;  // inclusive; empty when Lo > Hi
};

// Tiles t (1..count) whose draw, starting `off` px from the tile's corner and at most
// OrdinaryExtent px across, can reach a screen `screen` px wide seen from `cam`.
TTileRange NearRange(int64_t cam, int off, int64_t screen, int count) {
  const int64_t lo = FloorDiv(cam - off - OrdinaryExtent - 1, TileSize) + 1;
  const int64_t hi = FloorDiv(cam - off + screen + 1, TileSize) + 1;
  TTileRange r;
  r.Lo = static_cast<int>(std::clamp<int64_t>(lo, 1, count + 1));
  r.Hi = static_cast<int>(std::clamp<int64_t>(hi, 0, count));
  return r;
}

// Walks the tiles of one layer in the game's order (column 1..128, and within a column row
// 1..96), calling visit(x, y, tile, near). Tiles right of or below the screen are skipped: a
// picture never reaches left of or above its own top-left corner by more than the layer's offset.
// Tiles left of or above the near range are visited (with near = false) only when the layer may
// name a picture larger than the ordinary extent.
template <class F>
void WalkTiles(const TMap& map, const TView& v, int offX, int offY, bool farPossible, F&& visit) {
  const TTileRange cols = NearRange(v.CamX, offX, ScreenWidth, MapWidth);
  const TTileRange rows = NearRange(v.CamY, offY, ScreenHeight, MapHeight);
  const int xFirst = farPossible ? 1 : cols.Lo;
  const int yFirst = farPossible ? 1 : rows.Lo;
  for (int x = xFirst; x <= cols.Hi; ++x) {
    const auto& column = map.Tiles[x];
    const bool nearColumn = x >= cols.Lo;
    for (int y = yFirst; y <= rows.Hi; ++y) visit(x, y, column[y], nearColumn && y >= rows.Lo);
  }
}

// Image look-up by a 64-bit number: anything outside the list is no picture.
const TImage* FindImage(const ImageList& images, int64_t index) {
  if (index < 0 || index > std::numeric_limits<int>::max()) return nullptr;
  return images.Find(static_cast<int>(index));
}

class TLayers {
 public:
  TLayers(const TWorld& w, TWorldPainter& wp) : W(w), P(wp.Paint), WP(wp), V(wp.View) {}

  void Border() {
    const int64_t x0 = V.X(int64_t{0}), y0 = V.Y(int64_t{0});
    const int64_t x1 = V.X(int64_t{WorldWidth}), y1 = V.Y(int64_t{WorldHeight});
    const TColor c = ColorGridBlue;
    DrawLine(P.Draw, x0, y0, x1, y0, c);  // top
    DrawLine(P.Draw, x0, y0, x0, y1, c);  // left
    DrawLine(P.Draw, x1, y0, x1, y1, c);  // right
    DrawLine(P.Draw, x0, y1, x1, y1, c);  // bottom
  }

  void EditorGrid() {
    for (int k = 1; k <= MapWidth; ++k) {
      const int64_t x = V.X(int64_t{(k - 1) * TileSize});
      DrawLine(P.Draw, x, V.Y(int64_t{0}), x, V.Y(int64_t{WorldHeight}), ColorGridBlue);
    }
    for (int k = 1; k <= MapHeight; ++k) {
      const int64_t y = V.Y(int64_t{(k - 1) * TileSize});
      DrawLine(P.Draw, V.X(int64_t{0}), y, V.X(int64_t{WorldWidth}), y, ColorGridBlue);
    }
  }

  void Walls() {
    // The far tiles matter only for wall pictures larger than the ordinary extent.
    constexpr int MaxBig = 8;
    int big[MaxBig];
    int bigCount = 0;
    bool anyBigAtAll = false;
    for (int i = 0; i < P.Images.Count(); ++i) {
      if (!Oversized(P.Images.Find(i))) continue;
      anyBigAtAll = true;
      if (bigCount < MaxBig) big[bigCount] = i;
      ++bigCount;
    }
    const bool checkAllFar = bigCount > MaxBig;
    WalkTiles(W.Map, V, 0, 0, anyBigAtAll, [&](int x, int y, const TTile& t, bool near) {
      if (!t.Wall) return;
      if (!near && !checkAllFar) {
        bool isBig = false;
        for (int i = 0; i < bigCount; ++i) isBig |= t.Image == big[i];
        if (!isBig) return;
      }
      DrawPattern(P, FindImage(P.Images, t.Image), V.X(int64_t{(x - 1) * TileSize}),
                  V.Y(int64_t{(y - 1) * TileSize}), 0, BlendAlpha);
    });
  }

  void WeaponPickUps() {
    // The picture of each catalogue row; a row that is not filled names no picture.
    const TImage* rowImage[WeaponSlots + 1] = {};
    bool rowBig[WeaponSlots + 1] = {};
    bool anyBig = false;
    for (int r = 1; r <= WeaponSlots; ++r) {
      const TWeapon& row = W.WeaponCatalogue[r];
      rowImage[r] = row.Owned ? FindImage(P.Images, row.Image) : nullptr;
      rowBig[r] = Oversized(rowImage[r]);
      anyBig |= rowBig[r];
    }
    constexpr int OffX = -11, OffY = 1;
    WalkTiles(W.Map, V, OffX, OffY, anyBig, [&](int x, int y, const TTile& t, bool near) {
      if (!t.WeaponSpawn || t.WeaponTime > 0) return;
      if (t.WeaponNo < 1 || t.WeaponNo > WeaponSlots) return;
      if (!near && !rowBig[t.WeaponNo]) return;
      DrawPattern(P, rowImage[t.WeaponNo], V.X(int64_t{(x - 1) * TileSize + OffX}),
                  V.Y(int64_t{(y - 1) * TileSize + OffY}), 2, BlendAlpha);
    });
  }

  void PowerUps() {
    const TImage* img = P.Images.Find(ImageHealthPowerUp);
    if (img == nullptr) return;
    constexpr int Off = -4;
    WalkTiles(W.Map, V, Off, Off, Oversized(img), [&](int x, int y, const TTile& t, bool) {
      if (!t.PowerUpSpawn || t.PowerUpTime > 0 || t.PowerUpNo != 0) return;
      DrawPattern(P, img, V.X(int64_t{(x - 1) * TileSize + Off}), V.Y(int64_t{(y - 1) * TileSize + Off}),
                  t.PowerUpFrame, BlendAlpha);
    });
  }

  void RespawnMarkers() {
    for (const TRespawnPoint& r : W.Map.RespawnPoints) {
      if (!r.Used) continue;
      const int64_t x = V.X((int64_t{r.X} - 1) * TileSize), y = V.Y((int64_t{r.Y} - 1) * TileSize);
      if (!RectVisible(x, y, 2, 2)) continue;
      const int sx = static_cast<int>(x), sy = static_cast<int>(y);
      P.Draw.PutPixel({sx, sy}, ColorMarkerRed);
      P.Draw.PutPixel({sx + 1, sy}, ColorMarkerRed);
      P.Draw.PutPixel({sx, sy + 1}, ColorMarkerRed);
      P.Draw.PutPixel({sx + 1, sy + 1}, ColorMarkerRed);
    }
  }

  void Projectiles() {
    for (const TProjectile& pr : W.Projectiles) {
      if (!pr.Active) continue;
      const int64_t pattern = std::min<int64_t>(int64_t{pr.Range} - pr.Age, int64_t{pr.Frames} - 1);
      DrawPatternRotated(P, FindImage(P.Images, pr.Image), V.X(pr.X), V.Y(pr.Y),
                         AngleUnits(AddAngle(pr.Angle, -270)), pattern, BlendAlpha);
    }
  }

  void Grenades() {
    const TImage* img = P.Images.Find(ImageGrenade);
    if (img == nullptr) return;
    for (const TGrenade& g : W.Grenades) {
      if (!g.Active) continue;
      DrawPatternRotated(P, img, V.X(g.X), V.Y(g.Y), AngleUnits(g.Angle), 0, BlendAlpha);
    }
  }

  void Soldiers() {
    const TImage* body = P.Images.Find(ImageSoldier);
    const TImage* hands = P.Images.Find(ImageHands);
    for (const TSoldier& s : W.Soldiers) {
      if (!s.Active || s.Dead || s.Facing > 1) continue;
      const bool right = s.Facing == 1;
      const int64_t x = s.X, y = s.Y;
      const TWeapon* w =
          Array1<TWeapon, 1, WeaponSlots>::InRange(s.CurWeapon) ? &s.Weapons[s.CurWeapon] : nullptr;
      const int64_t walk = s.State.Walking ? s.WalkFrame : -1;
      if (right) {
        DrawPattern(P, body, V.X(x - 4), V.Y(y + 1), walk >= 0 ? 1 + walk : 0, BlendAlpha);
        DrawPattern(P, hands, V.X(x - 2), V.Y(y + 9), 0, BlendAlpha);
      } else {
        DrawPattern(P, body, V.X(x), V.Y(y + 1), walk >= 0 ? 16 + walk : 15, BlendAlpha);
        DrawPattern(P, hands, V.X(x - 4), V.Y(y + 9), 1, BlendAlpha);
      }
      if (w != nullptr && w->LaserSight) LaserSight(s, AddAngle(s.Angle, right ? 90 : -90));
      if (w != nullptr) {
        const TImage* img = FindImage(P.Images, w->Image);
        if (right)
          DrawPattern(P, img, V.X(x - 6), V.Y(y + 7), 0, BlendAlpha);
        else
          DrawPattern(P, img, V.X(x - 19), V.Y(y + 7), 1, BlendAlpha);
      }
    }
  }

  void LaserSight(const TSoldier& s, double direction) {
    TLaserSight sight;
    if (!StartLaserSight(int64_t{s.X} + 8, int64_t{s.Y} + 18, direction, sight)) return;
    const int32_t n = WalkLaserSight(W.Map, sight) / 7;
    const TImage* dot = P.Images.Find(ImageLaserSpotSmall);
    const TImage* spot = P.Images.Find(ImageLaserSpotBig);
    for (int32_t i = 1; i <= n; ++i) {
      int32_t qx, qy;
      sight.At(7 * i, qx, qy);
      if (i < n)
        DrawPattern(P, dot, V.X(int64_t{qx}), V.Y(int64_t{qy}), 0, BlendAlpha);
      else
        DrawPattern(P, spot, V.X(int64_t{qx}) - 1, V.Y(int64_t{qy}) - 1, 0, BlendAlpha);
    }
  }

  void Names() {
    for (int i = 1; i <= SoldierCount; ++i) {
      const TSoldier& s = W.Soldiers[i];
      if (!s.Active || s.Dead) continue;
      const BitmapFont& font = i == W.LocalSoldier ? WP.Font2 : WP.Font1;  // the player's name in bold
      const std::string_view name = s.Name.View();
      const int64_t x = int64_t{s.X} + 8 - font.TextWidth(name) / 2;
      const int64_t y = int64_t{s.Y} - font.TextHeight(name) - 3;
      DrawText(P.Draw, font, name, V.X(x), V.Y(y), ColorGrey);
    }
  }

  void HealthBars() {
    for (const TSoldier& s : W.Soldiers) {
      if (!s.Active || s.Dead || s.BarFade > 11) continue;
      const TImage* img = FindImage(P.Images, int64_t{ImageHealthBar0} + s.BarFade / 2);
      const int64_t pattern = RoundWideL(static_cast<long double>(s.Health) / 100 * 16);
      DrawPatternStretched(P, img, V.X(int64_t{s.X}), V.Y(int64_t{s.Y} - 3), 16, 2, pattern, BlendAlpha);
    }
  }

  void Effects() {
    for (const TEffect& e : W.Effects) {
      if (!e.Active) continue;
      switch (e.Kind) {
        case BloodDrop:
        case Case:
        case BloodSplash:
        case Gib:
          Rotated(e, AngleUnits(e.Angle));
          break;
        case MuzzleFlash:
          Rotated(e, 0);
          break;
        case ExplosionSmoke:
          Square(e, 0, 50 + 50 * int64_t{e.Age});
          break;
        case Explosion:
          Square(e, 0, 100 + 50 * int64_t{e.Age});
          break;
        case RocketSmoke:
          Square(e, AngleUnits(e.Angle), 100 + 2 * int64_t{e.Size} + (int64_t{e.Size} + 7) * e.Age);
          break;
        case BodyExplosion:
          Square(e, 0, 50 + 35 * int64_t{e.Age});
          break;
        case GunSmoke:
          Square(e, AngleUnits(e.Angle), 90 + 2 * int64_t{e.Size} + int64_t{e.Size} * e.Age);
          break;
        default:
          break;  // no other kind is drawn
      }
    }
  }

 private:
  void Rotated(const TEffect& e, int64_t angle) {
    DrawPatternRotated(P, FindImage(P.Images, e.Image), V.X(e.X), V.Y(e.Y), angle, e.Frame, BlendAlpha);
  }

  // The rotated, scaled square of the smoke and explosion kinds: nominal 32 x 32 about (16, 16).
  void Square(const TEffect& e, int64_t angle, int64_t scale) {
    const TImage* img = FindImage(P.Images, e.Image);
    if (img == nullptr || img->PatternCount() == 0) return;
    TQuad q;
    if (!RotatedScaledSquare(V.X(e.X), V.Y(e.Y), 32, 32, 16, 16, angle, scale, q)) return;
    const TColor white[4] = {ColorWhite, ColorWhite, ColorWhite, ColorWhite};
    P.Draw.TextureMap(*img, q, white, e.Frame, BlendAlpha);
  }

  const TWorld& W;
  TPainter& P;
  TWorldPainter& WP;
  TView V;
};

constexpr double DegToRad = 3.14159265358979323846 / 180.0;

}  // namespace

bool StartLaserSight(int64_t originX, int64_t originY, double degrees, TLaserSight& sight) {
  if (std::abs(originX) > MaxSoldierCoordinate || std::abs(originY) > MaxSoldierCoordinate) return false;
  if (!(degrees > -720 && degrees < 720)) return false;
  int32_t dir = Round(degrees);
  // A direction just short of a full turn rounds to 360, the same compass direction as 0.
  if (dir == 360) dir = 0;
  if (dir < 0 || dir >= 360) return false;
  sight.OriginX = static_cast<int32_t>(originX);
  sight.OriginY = static_cast<int32_t>(originY);
  sight.Direction = dir;
  sight.Quadrant = dir / 90;
  const int32_t b = dir - 90 * sight.Quadrant;
  sight.SinB = std::sin(b * DegToRad);
  sight.CosB = std::cos(b * DegToRad);
  sight.StopDistance = 0;
  return true;
}

// PolarPoint's quadrants with the quadrant's sine and cosine worked out once. Offsets stay below
// MaxLaserDistance, where rounding by RoundToWhole gives exactly what Round gives.
void TLaserSight::At(int32_t d, int32_t& x, int32_t& y) const {
  const double dd = d;
  auto Round = [](double v) { return static_cast<int32_t>(RoundToWhole(v)); };
  switch (Quadrant) {
    case 0:
      x = OriginX + Round(dd * SinB);
      y = OriginY - Round(dd * CosB);
      break;
    case 1:
      x = OriginX + Round(dd * CosB);
      y = OriginY + Round(dd * SinB);
      break;
    case 2:
      x = OriginX - Round(dd * SinB);
      y = OriginY + Round(dd * CosB);
      break;
    default:
      x = OriginX - Round(dd * CosB);
      y = OriginY - Round(dd * SinB);
      break;
  }
}

int32_t WalkLaserSight(const TMap& map, TLaserSight& sight) {
  int32_t d = 5;
  for (; d < MaxLaserDistance; ++d) {
    int32_t px, py;
    sight.At(d, px, py);
    const int tx = PixelToTile(px), ty = PixelToTile(py);
    if (tx < 1 || tx > MapWidth || ty < 1 || ty > MapHeight) break;
    if (map.Tiles[tx][ty].Wall) break;
  }
  sight.StopDistance = d;
  return d;
}

void DrawWorldLayers(const TWorld& W, TWorldPainter& wp) {
  TLayers layers(W, wp);
  layers.Border();                               // 1
  if (W.Editor.Active) layers.EditorGrid();      // 2
  layers.Walls();                                // 3
  layers.WeaponPickUps();                        // 4
  layers.PowerUps();                             // 5
  if (W.Editor.Active) layers.RespawnMarkers();  // 6
  layers.Projectiles();                          // 7
  layers.Grenades();                             // 8
  layers.Soldiers();                             // 9
  layers.Names();                                // 10, 11
  layers.HealthBars();                           // 12
  layers.Effects();                              // 13
}

}  // namespace vorlax
