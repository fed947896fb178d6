// The world layers of a frame. What is drawn, where and in which order is fixed by the game; how
// much of the state is walked is ours: only tiles whose pictures can reach the screen are visited,
// and every draw is culled against the screen before it reaches the display.
#include "game/present/WorldLayers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/present/Motion.h"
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
// The soldier and his hands in the red and the blue team's colours, and the two flags.
constexpr int ImageSoldierRed = 63, ImageSoldierBlue = 64, ImageHandsRed = 65, ImageHandsBlue = 66;
constexpr int ImageFlags = 67;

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
TTileRange NearRange(int64_t cam, int off, int64_t screen, int count, int64_t slack) {
  const int64_t lo = FloorDiv(cam - off - OrdinaryExtent - 1 - slack, TileSize) + 1;
  const int64_t hi = FloorDiv(cam - off + screen + 1 + slack, TileSize) + 1;
  TTileRange r;
  r.Lo = static_cast<int>(std::clamp<int64_t>(lo, 1, count + 1));
  r.Hi = static_cast<int>(std::clamp<int64_t>(hi, 0, count));
  return r;
}

// Walks the tiles of one layer in the game's order (column 1..128, and within a column row
// 1..96), calling visit(x, y, tile, near). Tiles right of or below the screen are skipped: a
// picture never reaches left of or above its own top-left corner by more than the layer's offset.
// Tiles left of or above the near range are visited (with near = false) only when the layer may
// name a picture larger than the ordinary extent. `slack` widens the near range by that many
// pixels on every side (a camera drawn between two ticks).
template <class F>
void WalkTiles(const TMap& map, const TView& v, int offX, int offY, bool farPossible, int64_t slack, F&& visit) {
  const TTileRange cols = NearRange(v.CamX, offX, ScreenWidth, MapWidth, slack);
  const TTileRange rows = NearRange(v.CamY, offY, ScreenHeight, MapHeight, slack);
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
  TLayers(const TWorld& w, TWorldPainter& wp) : W(w), P(wp.Paint), WP(wp), V(wp.View) {
    Tween = wp.Motion != nullptr && wp.Fraction < 1;
    T = wp.Fraction;
    if (Tween) {
      // Everything on screen moves against the camera's own shift.
      const TBetween cam = wp.Motion->Camera(w, T);
      CX = -cam.DX, CY = -cam.DY;
      LineX = RoundWide(CX), LineY = RoundWide(CY);
      Slack = static_cast<int64_t>(std::ceil(std::max(std::fabs(CX), std::fabs(CY)))) + 1;
    }
  }

  void Border() {
    const int64_t x0 = V.X(int64_t{0}) + LineX, y0 = V.Y(int64_t{0}) + LineY;
    const int64_t x1 = V.X(int64_t{WorldWidth}) + LineX, y1 = V.Y(int64_t{WorldHeight}) + LineY;
    const TColor c = ColorGridBlue;
    DrawLine(P.Draw, x0, y0, x1, y0, c);  // top
    DrawLine(P.Draw, x0, y0, x0, y1, c);  // left
    DrawLine(P.Draw, x1, y0, x1, y1, c);  // right
    DrawLine(P.Draw, x0, y1, x1, y1, c);  // bottom
  }

  void EditorGrid() {
    for (int k = 1; k <= MapWidth; ++k) {
      const int64_t x = V.X(int64_t{(k - 1) * TileSize}) + LineX;
      DrawLine(P.Draw, x, V.Y(int64_t{0}) + LineY, x, V.Y(int64_t{WorldHeight}) + LineY, ColorGridBlue);
    }
    for (int k = 1; k <= MapHeight; ++k) {
      const int64_t y = V.Y(int64_t{(k - 1) * TileSize}) + LineY;
      DrawLine(P.Draw, V.X(int64_t{0}) + LineX, y, V.X(int64_t{WorldWidth}) + LineX, y, ColorGridBlue);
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
    WalkTiles(W.Map, V, 0, 0, anyBigAtAll, Slack, [&](int x, int y, const TTile& t, bool near) {
      if (!t.Wall) return;
      if (!near && !checkAllFar) {
        bool isBig = false;
        for (int i = 0; i < bigCount; ++i) isBig |= t.Image == big[i];
        if (!isBig) return;
      }
      DrawPatternShifted(P, FindImage(P.Images, t.Image), V.X(int64_t{(x - 1) * TileSize}),
                         V.Y(int64_t{(y - 1) * TileSize}), CX, CY, 0, BlendAlpha);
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
    WalkTiles(W.Map, V, OffX, OffY, anyBig, Slack, [&](int x, int y, const TTile& t, bool near) {
      if (!t.WeaponSpawn || t.WeaponTime > 0) return;
      if (t.WeaponNo < 1 || t.WeaponNo > WeaponSlots) return;
      if (!near && !rowBig[t.WeaponNo]) return;
      DrawPatternShifted(P, rowImage[t.WeaponNo], V.X(int64_t{(x - 1) * TileSize + OffX}),
                         V.Y(int64_t{(y - 1) * TileSize + OffY}), CX, CY, 2, BlendAlpha);
    });
  }

  void PowerUps() {
    const TImage* img = P.Images.Find(ImageHealthPowerUp);
    if (img == nullptr) return;
    constexpr int Off = -4;
    WalkTiles(W.Map, V, Off, Off, Oversized(img), Slack, [&](int x, int y, const TTile& t, bool) {
      if (!t.PowerUpSpawn || t.PowerUpTime > 0 || t.PowerUpNo != 0) return;
      DrawPatternShifted(P, img, V.X(int64_t{(x - 1) * TileSize + Off}), V.Y(int64_t{(y - 1) * TileSize + Off}), CX,
                         CY, t.PowerUpFrame, BlendAlpha);
    });
  }

  void RespawnMarkers() {
    for (const TRespawnPoint& r : W.Map.RespawnPoints) {
      if (!r.Used) continue;
      const int64_t x = V.X((int64_t{r.X} - 1) * TileSize) + LineX, y = V.Y((int64_t{r.Y} - 1) * TileSize) + LineY;
      if (!RectVisible(x, y, 2, 2)) continue;
      const int sx = static_cast<int>(x), sy = static_cast<int>(y);
      P.Draw.PutPixel({sx, sy}, ColorMarkerRed);
      P.Draw.PutPixel({sx + 1, sy}, ColorMarkerRed);
      P.Draw.PutPixel({sx, sy + 1}, ColorMarkerRed);
      P.Draw.PutPixel({sx + 1, sy + 1}, ColorMarkerRed);
    }
  }

  // Each team's flag base in the editor: its tile framed in the team's colour, and filled lightly.
  void FlagBaseMarkers() {
    for (int team = 1; team <= TeamCount; ++team) {
      const TFlagBase& b = W.Map.FlagBases[team];
      if (!b.Used) continue;
      const int64_t x = V.X((int64_t{b.X} - 1) * TileSize) + LineX, y = V.Y((int64_t{b.Y} - 1) * TileSize) + LineY;
      if (!RectVisible(x, y, TileSize, TileSize)) continue;
      const TColor c = team == RedTeam ? ColorTeamRed : ColorTeamBlue;
      const int sx = static_cast<int>(x), sy = static_cast<int>(y), e = TileSize - 1;
      P.Draw.FillRect({sx, sy}, {TileSize, TileSize}, TColor{c.R, c.G, c.B, 90});
      DrawLine(P.Draw, sx, sy, sx + e, sy, c);
      DrawLine(P.Draw, sx, sy + e, sx + e, sy + e, c);
      DrawLine(P.Draw, sx, sy, sx, sy + e, c);
      DrawLine(P.Draw, sx + e, sy, sx + e, sy + e, c);
    }
  }

  // The flags while they are in play: at home on their bases, on their carriers' backs (moving
  // with them between ticks), or where they were dropped.
  void Flags() {
    if (!W.FlagsInPlay) return;
    const TImage* img = P.Images.Find(ImageFlags);
    if (img == nullptr) return;
    for (int t = 1; t <= TeamCount; ++t) {
      const TFlag& f = W.Flags[t];
      TBetween b{0, 0, 0};
      if (f.State == FlagCarried && W.Soldiers.InRange(f.Carrier)) b = SoldierShift(f.Carrier);
      DrawPatternShifted(P, img, V.X(int64_t{f.X} - FlagSize / 2), V.Y(int64_t{f.Y} - FlagSize / 2), b.DX + CX,
                         b.DY + CY, t - 1, BlendAlpha);
    }
  }

  void Projectiles() {
    for (int i = 1; i <= ProjectilePool; ++i) {
      const TProjectile& pr = W.Projectiles[i];
      if (!pr.Active) continue;
      const int64_t pattern = std::min<int64_t>(int64_t{pr.Range} - pr.Age, int64_t{pr.Frames} - 1);
      const TBetween b = Tween ? WP.Motion->Projectile(W, i, T) : TBetween{0, 0, pr.Angle};
      DrawPatternRotatedShifted(P, FindImage(P.Images, pr.Image), V.X(pr.X), V.Y(pr.Y), b.DX + CX, b.DY + CY,
                                Units(AddAngle(b.Angle, -270), SameAngle(b.Angle, pr.Angle)), pattern, BlendAlpha);
    }
  }

  void Grenades() {
    const TImage* img = P.Images.Find(ImageGrenade);
    if (img == nullptr) return;
    for (int i = 1; i <= GrenadePool; ++i) {
      const TGrenade& g = W.Grenades[i];
      if (!g.Active) continue;
      const TBetween b = Tween ? WP.Motion->Grenade(W, i, T) : TBetween{0, 0, g.Angle};
      DrawPatternRotatedShifted(P, img, V.X(g.X), V.Y(g.Y), b.DX + CX, b.DY + CY, Units(b.Angle, SameAngle(b.Angle, g.Angle)), 0,
                                BlendAlpha);
    }
  }

  void Soldiers() {
    // In a team mode each soldier wears his team's colours.
    const TImage* bodies[3] = {P.Images.Find(ImageSoldier), P.Images.Find(ImageSoldierRed),
                               P.Images.Find(ImageSoldierBlue)};
    const TImage* allHands[3] = {P.Images.Find(ImageHands), P.Images.Find(ImageHandsRed),
                                 P.Images.Find(ImageHandsBlue)};
    for (int i = 1; i <= SoldierCount; ++i) {
      const TSoldier& s = W.Soldiers[i];
      if (!s.Active || s.Dead || s.Facing > 1) continue;
      const int team = s.Team <= BlueTeam ? s.Team : NoTeam;
      const TImage* body = bodies[team] ? bodies[team] : bodies[0];
      const TImage* hands = allHands[team] ? allHands[team] : allHands[0];
      const bool right = s.Facing == 1;
      const int64_t x = s.X, y = s.Y;
      const TBetween b = SoldierShift(i);
      const double dx = b.DX + CX, dy = b.DY + CY;
      const TWeapon* w =
          Array1<TWeapon, 1, WeaponSlots>::InRange(s.CurWeapon) ? &s.Weapons[s.CurWeapon] : nullptr;
      const int64_t walk = s.State.Walking ? s.WalkFrame : -1;
      if (right) {
        DrawPatternShifted(P, body, V.X(x - 4), V.Y(y + 1), dx, dy, walk >= 0 ? 1 + walk : 0, BlendAlpha);
        DrawPatternShifted(P, hands, V.X(x - 2), V.Y(y + 9), dx, dy, 0, BlendAlpha);
      } else {
        DrawPatternShifted(P, body, V.X(x), V.Y(y + 1), dx, dy, walk >= 0 ? 16 + walk : 15, BlendAlpha);
        DrawPatternShifted(P, hands, V.X(x - 4), V.Y(y + 9), dx, dy, 1, BlendAlpha);
      }
      if (w != nullptr && w->LaserSight) LaserSight(s, AddAngle(s.Angle, right ? 90 : -90), b);
      if (w != nullptr) {
        const TImage* img = FindImage(P.Images, w->Image);
        if (right)
          DrawPatternShifted(P, img, V.X(x - 6), V.Y(y + 7), dx, dy, 0, BlendAlpha);
        else
          DrawPatternShifted(P, img, V.X(x - 19), V.Y(y + 7), dx, dy, 1, BlendAlpha);
      }
    }
  }

  // The sight is walked from the whole pixel nearest the soldier's drawn place (so that at either
  // tick it is exactly the sight of that tick) and drawn with the rest of the soldier's shift.
  void LaserSight(const TSoldier& s, double direction, const TBetween& b) {
    const int64_t wx = RoundWide(b.DX), wy = RoundWide(b.DY);
    const double dx = b.DX - static_cast<double>(wx) + CX, dy = b.DY - static_cast<double>(wy) + CY;
    TLaserSight sight;
    if (!StartLaserSight(int64_t{s.X} + 8 + wx, int64_t{s.Y} + 18 + wy, direction, sight)) return;
    const int32_t n = WalkLaserSight(W.Map, sight) / 7;
    const TImage* dot = P.Images.Find(ImageLaserSpotSmall);
    const TImage* spot = P.Images.Find(ImageLaserSpotBig);
    for (int32_t i = 1; i <= n; ++i) {
      int32_t qx, qy;
      sight.At(7 * i, qx, qy);
      if (i < n)
        DrawPatternShifted(P, dot, V.X(int64_t{qx}), V.Y(int64_t{qy}), dx, dy, 0, BlendAlpha);
      else
        DrawPatternShifted(P, spot, V.X(int64_t{qx}) - 1, V.Y(int64_t{qy}) - 1, dx, dy, 0, BlendAlpha);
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
      const TBetween b = SoldierShift(i);
      // In a team mode each name shows its team's colour.
      const TColor colour = s.Team == RedTeam ? ColorTeamRed : s.Team == BlueTeam ? ColorTeamBlue : ColorGrey;
      DrawTextShifted(P.Draw, font, name, V.X(x), V.Y(y), b.DX + CX, b.DY + CY, colour);
    }
  }

  void HealthBars() {
    for (int i = 1; i <= SoldierCount; ++i) {
      const TSoldier& s = W.Soldiers[i];
      if (!s.Active || s.Dead || s.BarFade > 11) continue;
      const TImage* img = FindImage(P.Images, int64_t{ImageHealthBar0} + s.BarFade / 2);
      const int64_t pattern = RoundWideL(static_cast<long double>(s.Health) / 100 * 16);
      const TBetween b = SoldierShift(i);
      DrawPatternStretchedShifted(P, img, V.X(int64_t{s.X}), V.Y(int64_t{s.Y} - 3), b.DX + CX, b.DY + CY, 16, 2,
                                  pattern, BlendAlpha);
    }
  }

  void Effects() {
    for (int i = 1; i <= EffectPool; ++i) {
      const TEffect& e = W.Effects[i];
      if (!e.Active) continue;
      TBetween b{0, 0, e.Angle};
      double age = e.Age;
      if (Tween) {
        b = WP.Motion->Effect(W, i, T);
        age = WP.Motion->EffectAge(W, i, T);
      }
      const double turned = Units(b.Angle, SameAngle(b.Angle, e.Angle));
      const double size = e.Size;
      switch (e.Kind) {
        case BloodDrop:
        case Case:
        case BloodSplash:
        case Gib:
          Rotated(e, b, turned);
          break;
        case MuzzleFlash:
          Rotated(e, b, 0);
          break;
        case ExplosionSmoke:
          Square(e, b, 0, 50 + 50 * age);
          break;
        case Explosion:
          Square(e, b, 0, 100 + 50 * age);
          break;
        case RocketSmoke:
          Square(e, b, turned, 100 + 2 * size + (size + 7) * age);
          break;
        case BodyExplosion:
          Square(e, b, 0, 50 + 35 * age);
          break;
        case GunSmoke:
          Square(e, b, turned, 90 + 2 * size + size * age);
          break;
        default:
          break;  // no other kind is drawn
      }
    }
  }

 private:
  TBetween SoldierShift(int i) const { return Tween ? WP.Motion->Soldier(W, i, T) : TBetween{}; }

  static bool SameAngle(double a, double b) { return a == b || (a != a && b != b); }

  // Degrees in the drawing's rotation unit: exactly AngleUnits for an angle of the current tick,
  // the unrounded value for one between two ticks.
  double Units(double degrees, bool current) const {
    if (current || T <= 0) return static_cast<double>(AngleUnits(degrees));
    return degrees / 360 * 255;
  }

  void Rotated(const TEffect& e, const TBetween& b, double angle) {
    DrawPatternRotatedShifted(P, FindImage(P.Images, e.Image), V.X(e.X), V.Y(e.Y), b.DX + CX, b.DY + CY, angle,
                              e.Frame, BlendAlpha);
  }

  // The rotated, scaled square of the smoke and explosion kinds: nominal 32 x 32 about (16, 16).
  void Square(const TEffect& e, const TBetween& b, double angle, double scale) {
    const TImage* img = FindImage(P.Images, e.Image);
    if (img == nullptr || img->PatternCount() == 0) return;
    const TColor white[4] = {ColorWhite, ColorWhite, ColorWhite, ColorWhite};
    const double dx = b.DX + CX, dy = b.DY + CY;
    const auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < 1e12; };
    if (whole(dx) && whole(dy) && whole(angle) && whole(scale)) {
      TQuad q;
      if (!RotatedScaledSquare(V.X(e.X) + static_cast<int64_t>(dx), V.Y(e.Y) + static_cast<int64_t>(dy), 32, 32, 16,
                               16, static_cast<int64_t>(angle),
                               static_cast<int64_t>(scale), q))
        return;
      P.Draw.TextureMap(*img, q, white, e.Frame, BlendAlpha);
      return;
    }
    TQuadF q;
    if (!RotatedScaledSquareShifted(V.X(e.X), V.Y(e.Y), dx, dy, 32, 32, 16, 16, angle, scale, q)) return;
    P.Draw.TextureMapSubPixel(*img, q, white, e.Frame, BlendAlpha);
  }

  const TWorld& W;
  TPainter& P;
  TWorldPainter& WP;
  TView V;
  // Between two ticks: how far along (T), the camera's shift of every screen position (CX, CY;
  // LineX, LineY for lines and pixels, in whole pixels) and the tile walk's extra reach.
  bool Tween = false;
  double T = 1;
  double CX = 0, CY = 0;
  int64_t LineX = 0, LineY = 0;
  int64_t Slack = 0;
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
    if (map.WallBits.At(tx - 1, ty - 1)) break;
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
  if (W.Editor.Active) layers.FlagBaseMarkers();
  layers.Projectiles();                          // 7
  layers.Grenades();                             // 8
  layers.Soldiers();                             // 9
  layers.Flags();                                //    carried flags on the soldiers' backs
  layers.Names();                                // 10, 11
  layers.HealthBars();                           // 12
  layers.Effects();                              // 13
}

}  // namespace vorlax
