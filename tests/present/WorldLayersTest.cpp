// The world layers as the recording display sees them: which image, pattern, corners and blend
// every draw uses, in which order, and what is left out.
#include <gtest/gtest.h>

#include "game/sim/MenuPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/present/Frame.h"
#include "present/PresentSupport.h"

namespace vorlax {
namespace {

using test::MatchWorld;
using test::Rect;
using test::Render;
using test::TPresentAssets;

constexpr int ImgSoldier = 0, ImgHands = 1, ImgPistol = 2, ImgShotgun = 3, ImgSniper = 5, ImgWall1 = 9;
constexpr int ImgBullet = 25, ImgGrenade = 28, ImgHealthBar0 = 32, ImgHealthBar5 = 37, ImgPowerUp = 38;
constexpr int ImgExplosion = 39, ImgSpotBig = 53, ImgSpotSmall = 54, ImgMenu = 56, ImgBlood = 41;

// A world where only what a test adds is drawn in the world: the player is dead (no soldier).
std::unique_ptr<TWorld> EmptyWorld() {
  auto W = MatchWorld();
  W->Soldiers[1].Dead = true;
  return W;
}

int64_t MinX(const TDrawCall& c) {
  if (c.Kind == TDrawKind::Line) return std::min(c.A.X, c.B.X);
  int64_t m = c.Quad.P[0].X;
  for (const TPoint& p : c.Quad.P) m = std::min<int64_t>(m, p.X);
  return m;
}

TEST(WorldBorder, CameraLeftOfTheWorldLeavesTheClearColourLeftOfTheBorder) {
  auto W = EmptyWorld();
  W->CameraX = -100;
  W->CameraY = 0;
  SetWall(W->Map, 1, 1, true);
  W->Map.Tiles[1][1].Image = ImgWall1;
  auto f = Render(*W);
  const auto lines = f->Display.Of(TDrawKind::Line);
  const TColor blue{183, 210, 255, 255};
  bool left = false, top = false;
  for (const TDrawCall& l : lines) {
    EXPECT_EQ(l.ColorA, blue);
    EXPECT_EQ(l.ColorB, blue);
    left |= test::SameLine(l, {100, 0}, {100, 1536});
    top |= test::SameLine(l, {100, 0}, {2148, 0});
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(top);
  // Nothing of the world (lines or pictures) lies left of the border line.
  for (const TDrawCall& c : f->Calls()) {
    if (c.Kind == TDrawKind::Line || c.Kind == TDrawKind::TextureMap) {
      EXPECT_GE(MinX(c), 100);
    }
  }
  ASSERT_EQ(f->Display.ImageDraws(ImgWall1).size(), 1u);
  EXPECT_EQ(f->Display.ImageDraws(ImgWall1)[0].Quad, Rect(100, 0, 16, 16));
}

TEST(WorldBorder, AllFourLinesWhenTheWorldFitsAroundTheScreen) {
  auto W = EmptyWorld();
  W->CameraX = 1500;  // right and bottom edges on screen
  W->CameraY = 1200;
  auto f = Render(*W);
  const auto lines = f->Display.Of(TDrawKind::Line);
  ASSERT_EQ(lines.size(), 2u);                                      // the top and left edges are off screen
  EXPECT_TRUE(test::SameLine(lines[0], {548, -1200}, {548, 336}));  // right
  EXPECT_TRUE(test::SameLine(lines[1], {-1500, 336}, {548, 336}));  // bottom
}

TEST(Walls, TileOneOneAtTheTopLeftCorner) {
  auto W = EmptyWorld();
  SetWall(W->Map, 1, 1, true);
  W->Map.Tiles[1][1].Image = ImgWall1;
  SetWall(W->Map, 3, 2, true);
  W->Map.Tiles[3][2].Image = 24;
  W->Map.Tiles[5][5].Image = 10;  // a picture without the Wall flag is not drawn
  SetWall(W->Map, 6, 6, true);  // walls naming no loaded picture draw nothing
  W->Map.Tiles[6][6].Image = 999;
  SetWall(W->Map, 7, 6, true);
  W->Map.Tiles[7][6].Image = -3;
  auto f = Render(*W);
  const auto draws = f->Display.Of(TDrawKind::TextureMap);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].ImageIndex, ImgWall1);
  EXPECT_EQ(draws[0].Quad, Rect(0, 0, 16, 16));
  EXPECT_EQ(draws[0].Pattern, 0);
  EXPECT_EQ(draws[0].Blend, 4);
  for (const TColor& c : draws[0].Colors) EXPECT_EQ(c, ColorWhite);
  EXPECT_EQ(draws[1].ImageIndex, 24);
  EXPECT_EQ(draws[1].Quad, Rect(32, 16, 16, 16));
  EXPECT_TRUE(f->Display.ImageDraws(10).empty());
}

TEST(Walls, DrawnColumnByColumnAndCulledOnlyWhenWhollyOffScreen) {
  auto W = EmptyWorld();
  W->CameraX = 8.4;  // rounds to 8
  W->CameraY = 7.6;  // rounds to 8
  auto wall = [&](int x, int y, int img) {
    SetWall(W->Map, x, y, true);
    W->Map.Tiles[x][y].Image = img;
  };
  wall(1, 2, 10);    // partly visible at the left edge
  wall(2, 1, 11);    // later column, upper row
  wall(65, 10, 12);  // x 1024 - 8: partly visible at the right edge
  wall(67, 10, 13);  // wholly right of the screen
  wall(10, 50, 14);  // wholly below the screen
  wall(10, 49, 15);  // partly visible at the bottom edge
  auto f = Render(*W);
  std::vector<int> order;
  for (const TDrawCall& c : f->Display.Of(TDrawKind::TextureMap)) order.push_back(c.ImageIndex);
  order.resize(std::min<std::size_t>(order.size(), 4));
  EXPECT_EQ(order, (std::vector<int>{10, 11, 15, 12}));
  EXPECT_EQ(f->Display.ImageDraws(10)[0].Quad, Rect(-8, 8, 16, 16));
  EXPECT_EQ(f->Display.ImageDraws(12)[0].Quad, Rect(1016, 136, 16, 16));
  EXPECT_EQ(f->Display.ImageDraws(15)[0].Quad, Rect(136, 760, 16, 16));
  EXPECT_TRUE(f->Display.ImageDraws(13).empty());
  EXPECT_TRUE(f->Display.ImageDraws(14).empty());
}

TEST(Walls, ALargePictureFarLeftOfTheScreenStillShowsInItsPlace) {
  // A hand-made map may name any loaded picture, even the 1024 x 637 menu background: drawn from a
  // tile far left of the screen it still reaches into it, and keeps its place in the walk.
  auto W = EmptyWorld();
  W->CameraX = 600;
  SetWall(W->Map, 1, 1, true);
  W->Map.Tiles[1][1].Image = ImgMenu;
  SetWall(W->Map, 60, 1, true);
  W->Map.Tiles[60][1].Image = ImgWall1;
  auto f = Render(*W);
  const auto draws = f->Display.Of(TDrawKind::TextureMap);
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0].ImageIndex, ImgMenu);
  EXPECT_EQ(draws[0].Quad, Rect(-600, 0, 1024, 637));
  EXPECT_EQ(draws[1].ImageIndex, ImgWall1);
  EXPECT_EQ(draws[1].Quad, Rect(944 - 600, 0, 16, 16));
}

TEST(PickUps, WeaponShownOnlyWhenItsTimeIsOut) {
  struct Case {
    int32_t Time;
    uint8_t No;
    int Image;  // -1: nothing drawn
  };
  const Case cases[] = {{1, 2, -1}, {0, 2, ImgShotgun}, {-3, 1, ImgPistol}, {0, 0, -1},
                        {0, 9, -1}, {0, 8, -1},         {0, 255, -1}};
  for (const Case& c : cases) {
    auto W = EmptyWorld();
    TTile& t = W->Map.Tiles[10][10];
    t.WeaponSpawn = true;
    t.WeaponNo = c.No;
    t.WeaponTime = c.Time;
    auto f = Render(*W);
    const auto draws = f->Display.Of(TDrawKind::TextureMap);
    if (c.Image < 0) {
      EXPECT_TRUE(draws.empty()) << int(c.No) << " " << c.Time;
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ImageIndex, c.Image);
    EXPECT_EQ(draws[0].Quad, Rect(9 * 16 - 11, 9 * 16 + 1, 43, 20));
    EXPECT_EQ(draws[0].Pattern, 2);
  }
}

TEST(PickUps, OnlyHealthPowerUpsAreDrawn) {
  struct Case {
    uint8_t No;
    int32_t Time;
    bool Drawn;
  };
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{7, -1, false}}) {
    auto W = EmptyWorld();
    TTile& t = W->Map.Tiles[4][6];
    t.PowerUpSpawn = true;
    t.PowerUpNo = c.No;
    t.PowerUpTime = c.Time;
    t.PowerUpFrame = 11;
    auto f = Render(*W);
    const auto draws = f->Display.ImageDraws(ImgPowerUp);
    ASSERT_EQ(draws.size(), c.Drawn ? 1u : 0u) << int(c.No);
    if (c.Drawn) {
      EXPECT_EQ(draws[0].Quad, Rect(3 * 16 - 4, 5 * 16 - 4, 24, 24));
      EXPECT_EQ(draws[0].Pattern, 11);
    }
  }
}

TEST(Soldiers, BodyHandsAndWeaponByFacingAndWalking) {
  struct Case {
    uint8_t Facing;
    bool Walking;
    uint8_t Frame;
    int Body;
    TQuad BodyQuad, HandsQuad, WeaponQuad;
    int Hands, Weapon;
  };
  const int X = 300, Y = 200;
  const Case cases[] = {
      {1, true, 13, 14, Rect(X - 4, Y + 1, 22, 34), Rect(X - 2, Y + 9, 24, 16), Rect(X - 6, Y + 7, 43, 20), 0,
       0},
      {0, true, 13, 29, Rect(X, Y + 1, 22, 34), Rect(X - 4, Y + 9, 24, 16), Rect(X - 19, Y + 7, 43, 20), 1,
       1},
      {1, false, 13, 0, Rect(X - 4, Y + 1, 22, 34), Rect(X - 2, Y + 9, 24, 16), Rect(X - 6, Y + 7, 43, 20), 0,
       0},
      {0, false, 5, 15, Rect(X, Y + 1, 22, 34), Rect(X - 4, Y + 9, 24, 16), Rect(X - 19, Y + 7, 43, 20), 1,
       1},
      {1, true, 0, 1, Rect(X - 4, Y + 1, 22, 34), Rect(X - 2, Y + 9, 24, 16), Rect(X - 6, Y + 7, 43, 20), 0,
       0},
  };
  for (const Case& c : cases) {
    auto W = MatchWorld();
    TSoldier& s = W->Soldiers[1];
    s.X = X, s.Y = Y, s.Facing = c.Facing, s.State.Walking = c.Walking, s.WalkFrame = c.Frame;
    auto f = Render(*W);
    const auto body = f->Display.ImageDraws(ImgSoldier);
    const auto hands = f->Display.ImageDraws(ImgHands);
    const auto gun = f->Display.ImageDraws(ImgPistol);
    ASSERT_EQ(body.size(), 1u);
    ASSERT_EQ(hands.size(), 1u);
    ASSERT_GE(gun.size(), 1u);  // the heads-up weapon bar draws the pistol too, later
    EXPECT_EQ(body[0].Pattern, c.Body);
    EXPECT_EQ(body[0].Quad, c.BodyQuad);
    EXPECT_EQ(hands[0].Pattern, c.Hands);
    EXPECT_EQ(hands[0].Quad, c.HandsQuad);
    EXPECT_EQ(gun[0].Pattern, c.Weapon);
    EXPECT_EQ(gun[0].Quad, c.WeaponQuad);
  }
}

TEST(Soldiers, OnlyActiveLivingSoldiersWithAKnownFacing) {
  auto W = MatchWorld();
  auto add = [&](int i, bool active, bool dead, uint8_t facing) {
    TSoldier& s = W->Soldiers[i];
    s = W->Soldiers[1];
    s.Active = active, s.Dead = dead, s.Facing = facing, s.X = 100 * i;
  };
  add(2, true, false, 0);   // drawn
  add(3, false, false, 0);  // inactive
  add(4, true, true, 1);    // dead
  add(5, true, false, 2);   // no such facing
  auto f = Render(*W);
  const auto body = f->Display.ImageDraws(ImgSoldier);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0].Quad.P[0].X, 400 - 4);  // the player
  EXPECT_EQ(body[1].Quad.P[0].X, 200);      // soldier 2
}

TEST(Soldiers, DamagedWeaponDataDrawsNoWeapon) {
  auto W = MatchWorld();
  W->Soldiers[1].Weapons[1].Image = 999;
  auto f = Render(*W);
  EXPECT_EQ(f->Display.ImageDraws(ImgSoldier).size(), 1u);
  EXPECT_TRUE(f->Display.ImageDraws(999).empty());
  W->Soldiers[1].CurWeapon = 0;  // no slot: body and hands only, the status block shows no weapon
  auto g = Render(*W);
  EXPECT_EQ(g->Display.ImageDraws(ImgSoldier).size(), 1u);
  EXPECT_EQ(g->Display.ImageDraws(ImgHands).size(), 1u);
}

TEST(Names, PlayerInBoldAndBotsInRegularCentredAboveTheHead) {
  auto W = MatchWorld();
  TSoldier& bot = W->Soldiers[2];
  bot = W->Soldiers[1];
  bot.Name = "Bot";
  bot.X = 600;
  bot.Y = 250;
  W->CameraX = 100;
  W->CameraY = 50;
  auto f = Render(*W);
  TPresentAssets& a = TPresentAssets::Get();
  // Above the soldier the name appears once more in the score table; the world draws come first.
  const TDrawCall* player = f->Display.FindText("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Font, &a.Bold);
  EXPECT_EQ(player->X, 400 + 8 - test::BoldWidth("Player") / 2 - 100);
  EXPECT_EQ(player->Y, 300 - test::BoldHeight - 3 - 50);
  EXPECT_EQ(player->ColorA, (TColor{119, 119, 119, 255}));
  const TDrawCall* b = f->Display.FindText("Bot");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Font, &a.Regular);
  EXPECT_EQ(b->X, 600 + 8 - test::RegularWidth("Bot") / 2 - 100);
  EXPECT_EQ(b->Y, 250 - test::RegularHeight - 3 - 50);
  EXPECT_LT(f->Display.IndexOfText("Player"), f->Display.IndexOfText("Bot"));
}

TEST(HealthBars, FadeChoosesTheImageAndHealthThePattern) {
  struct Case {
    int32_t Fade, Health;
    int Image, Pattern;  // Image -1: no bar
  };
  const Case cases[] = {
      {12, 100, -1, 0},
      {11, 100, ImgHealthBar5, 16},
      {10, 100, ImgHealthBar5, 16},
      {0, 100, ImgHealthBar0, 16},
      {1, 3, ImgHealthBar0, 0},
      {4, 50, 34, 8},
      {0, 47, ImgHealthBar0, 8},
      {0, 46, ImgHealthBar0, 7},
      {-1000, 50, -1, 0},
  };
  for (const Case& c : cases) {
    auto W = MatchWorld();
    W->Soldiers[1].BarFade = c.Fade;
    W->Soldiers[1].Health = c.Health;
    auto f = Render(*W);
    std::vector<TDrawCall> bars;
    for (int img = 30; img <= 38; ++img)
      for (const TDrawCall& d : f->Display.ImageDraws(img))
        if (img != 31) bars.push_back(d);  // 31 is the status block's bars
    if (c.Image < 0) {
      EXPECT_TRUE(bars.empty()) << c.Fade;
      continue;
    }
    ASSERT_EQ(bars.size(), 1u) << c.Fade;
    EXPECT_EQ(bars[0].ImageIndex, c.Image) << c.Fade;
    EXPECT_EQ(bars[0].Pattern, c.Pattern) << c.Health;
    EXPECT_EQ(bars[0].Quad, Rect(400, 297, 16, 2));
  }
}

struct TLaserCase {
  int32_t X;  // the wall column starts at pixel 416, the sight's origin is X + 8
  std::vector<TQuad> Small, Big;
};

TEST(LaserSight, DotsEverySevenPixelsEndingInTheSpotShortOfTheWall) {
  const int Y = 300, oy = Y + 18;
  const TLaserCase cases[] = {
      {402, {}, {}},                                            // wall 6 px away: nothing
      {388, {Rect(403, oy, 1, 1)}, {Rect(409, oy - 1, 3, 3)}},  // 20 px: dot at 7, spot at 14
      // 28 px: the spot lands on the wall's first pixel column (d stops at 28, n = 4).
      {380, {Rect(395, oy, 1, 1), Rect(402, oy, 1, 1), Rect(409, oy, 1, 1)}, {Rect(415, oy - 1, 3, 3)}},
  };
  for (const TLaserCase& c : cases) {
    auto W = MatchWorld();
    for (int row = 1; row <= MapHeight; ++row) SetWall(W->Map, 27, row, true);  // pixels 416..431
    TSoldier& s = W->Soldiers[1];
    s.X = c.X, s.Y = Y, s.Facing = 1, s.Angle = 0;
    s.Weapons[2] = W->WeaponCatalogue[5];  // the sniper rifle has the sight
    s.CurWeapon = 2;
    auto f = Render(*W);
    std::vector<TQuad> small, big;
    for (const TDrawCall& d : f->Display.ImageDraws(ImgSpotSmall)) small.push_back(d.Quad);
    for (const TDrawCall& d : f->Display.ImageDraws(ImgSpotBig)) big.push_back(d.Quad);
    EXPECT_EQ(small, c.Small) << c.X;
    EXPECT_EQ(big, c.Big) << c.X;
  }
}

TEST(LaserSight, FacingLeftPointsLeftAndComesBetweenHandsAndWeapon) {
  auto W = MatchWorld();
  TSoldier& s = W->Soldiers[1];
  s.X = 100, s.Y = 300, s.Facing = 0, s.Angle = 0;
  s.Weapons[1] = W->WeaponCatalogue[5];
  SetWall(W->Map, 5, 20, true);  // pixels 64..79 of row 20 (y 304..319); the origin is (108, 318)
  auto f = Render(*W);
  const auto spots = f->Display.ImageDraws(ImgSpotBig);
  ASSERT_EQ(spots.size(), 1u);
  // The wall's right edge (x 79) is 29 px away: d stops at 29, n = 4, the spot at 28 px.
  EXPECT_EQ(spots[0].Quad, Rect(108 - 28 - 1, 317, 3, 3));
  EXPECT_EQ(f->Display.ImageDraws(ImgSpotSmall).size(), 3u);
  // Order: body, hands, sight, weapon.
  const auto calls = f->Calls();
  auto first = [&](int img) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].Kind == TDrawKind::TextureMap && calls[i].ImageIndex == img) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(first(ImgSoldier), first(ImgHands));
  EXPECT_LT(first(ImgHands), first(ImgSpotSmall));
  EXPECT_LT(first(ImgSpotBig), first(ImgSniper));
}

TEST(Projectiles, TurnedFromTheirCompassAngle) {
  struct Case {
    double Angle;
    TQuad Quad;
  };
  // A 4 x 1 bullet centred (2, 0) at (500, 400).
  const Case cases[] = {
      {270, Rect(498, 400, 4, 1)},                                    // flying left: unturned
      {0, TQuad{{{500, 398}, {500, 402}, {499, 402}, {499, 398}}}},   // up: a quarter turn (64)
      {90, TQuad{{{502, 400}, {498, 400}, {498, 399}, {502, 399}}}},  // right: a half turn (128)
  };
  for (const Case& c : cases) {
    auto W = EmptyWorld();
    TProjectile& p = W->Projectiles[7];
    p.Active = true;
    p.Image = ImgBullet;
    p.X = 500.4;
    p.Y = 399.5;  // ties round to even: 400
    p.Angle = c.Angle;
    p.Range = 10;
    p.Age = 3;
    auto f = Render(*W);
    const auto d = f->Display.ImageDraws(ImgBullet);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].Quad, c.Quad) << c.Angle;
    EXPECT_EQ(d[0].Pattern, -1);  // Frames is 0: the pattern asked for is -1, drawn as pattern 0
    EXPECT_EQ(d[0].ClampedPattern, 0);
  }
}

TEST(Grenades, SpinTurnsThePicture) {
  auto W = EmptyWorld();
  TGrenade& g = W->Grenades[128];
  g.Active = true;
  g.X = 200;
  g.Y = 100;
  g.Angle = 180;
  W->Grenades[3] = g;
  W->Grenades[3].Active = false;
  auto f = Render(*W);
  const auto d = f->Display.ImageDraws(ImgGrenade);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Quad, (TQuad{{{204, 104}, {196, 104}, {196, 96}, {204, 96}}}));
}

TEST(Effects, KindsChooseHowAndHowBig) {
  struct Case {
    uint8_t Kind;
    int32_t Age, Size;
    double Angle;
    int Image;
    TQuad Quad;  // at (500, 400)
  };
  const Case cases[] = {
      {2, 0, 0, 0, ImgExplosion, Rect(494, 394, 12, 12)},   // S 100: 32 x 100 div 256 = 12, centre 6
      {2, 3, 0, 45, ImgExplosion, Rect(485, 385, 31, 31)},  // S 250: 31 px, centre 15, never turned
      {1, 0, 0, 0, 40, Rect(497, 397, 6, 6)},               // S 50
      {4, 2, 0, 0, 43, Rect(493, 393, 15, 15)},             // S 120: 15 px, centre 7
      {3, 0, 10, 0, 40, Rect(493, 393, 15, 15)},            // S 100 + 20
      {7, 1, 5, 0, 40, Rect(494, 394, 13, 13)},             // S 90 + 10 + 5 = 105: 13 px, centre 6
      {6, 0, 0, 90, 48, Rect(494, 396, 12, 9)},             // a muzzle flash never turns
      {0, 0, 0, 0, ImgBlood, Rect(496, 396, 8, 8)},
      {9, 0, 0, 90, ImgBlood, TQuad{{{504, 396}, {504, 404}, {496, 404}, {496, 396}}}},  // 64 units
      {3, 0, 0, 90, 40, TQuad{{{506, 394}, {506, 406}, {494, 406}, {494, 394}}}},        // turned too
  };
  for (const Case& c : cases) {
    auto W = EmptyWorld();
    TEffect& e = W->Effects[2999];
    e.Active = true;
    e.Kind = c.Kind;
    e.Age = c.Age;
    e.Size = c.Size;
    e.Angle = c.Angle;
    e.Image = c.Image;
    e.Frame = 5;
    e.X = 500;
    e.Y = 400;
    auto f = Render(*W);
    const auto d = f->Display.ImageDraws(c.Image);
    ASSERT_EQ(d.size(), 1u) << int(c.Kind);
    EXPECT_EQ(d[0].Pattern, 5);
    EXPECT_EQ(d[0].Blend, 4);
    EXPECT_EQ(d[0].Quad, c.Quad) << int(c.Kind) << " age " << c.Age;
  }
}

TEST(Effects, UnknownKindsAndMissingPicturesDrawNothing) {
  auto W = EmptyWorld();
  auto add = [&](int i, uint8_t kind, int image) {
    TEffect& e = W->Effects[i];
    e.Active = true, e.Kind = kind, e.Image = image, e.X = 300, e.Y = 300;
  };
  add(1, 10, ImgBlood);
  add(2, 255, ImgBlood);
  add(3, 0, -5);
  add(4, 2, 999);
  add(5, 3, ImgExplosion);
  W->Effects[5].Age = 2000000000;  // a scale no screen can hold
  W->Effects[5].Size = 2000000000;
  add(6, 0, ImgBlood);
  W->Effects[6].X = std::nan("");
  add(7, 8, ImgBlood);
  W->Effects[7].Active = false;
  auto f = Render(*W);
  EXPECT_TRUE(f->Display.Of(TDrawKind::TextureMap).empty());
}

TEST(Effects, PartlyVisibleEffectsAreKept) {
  auto W = EmptyWorld();
  auto add = [&](int i, uint8_t kind, double x, double y, int32_t age) {
    TEffect& e = W->Effects[i];
    e.Active = true, e.Kind = kind, e.Image = ImgExplosion, e.X = x, e.Y = y, e.Age = age;
  };
  add(1, 2, -10, 300, 20);  // S 1100: 137 px across, reaching far into the screen
  add(2, 2, -80, 300, 20);  // its right edge at -80 + 68 = -12: off
  add(3, 3, 1030, 300, 0);  // 12 px square around x 1030 (angle 0): left edge 1024, kept
  add(4, 0, 300, -4, 0);    // 8 x 8 around y -4: bottom edge at 0
  auto f = Render(*W);
  const auto d = f->Display.ImageDraws(ImgExplosion);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].Quad, Rect(-78, 232, 137, 137));
}

TEST(Layers, FollowTheFixedOrder) {
  auto W = MatchWorld();
  SetWall(W->Map, 2, 2, true);
  W->Map.Tiles[2][2].Image = ImgWall1;
  W->Map.Tiles[4][4].WeaponSpawn = true;
  W->Map.Tiles[4][4].WeaponNo = 2;
  W->Map.Tiles[6][6].PowerUpSpawn = true;
  W->Projectiles[1] = {.Active = true, .Image = ImgBullet, .X = 50, .Y = 50};
  W->Grenades[1] = {.Active = true, .X = 60, .Y = 60};
  W->Soldiers[1].BarFade = 0;
  W->Effects[1] = {.Active = true, .X = 70, .Y = 70, .Kind = 0, .Image = ImgBlood};
  auto f = Render(*W);
  std::vector<int> seen;
  for (const TDrawCall& c : f->Calls()) {
    int key = -1;
    if (c.Kind == TDrawKind::TextureMap) key = c.ImageIndex;
    if (c.Kind == TDrawKind::Text && c.Text == "Player") key = 1000;
    if (key >= 0 && std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
  }
  const std::vector<int> expected = {ImgWall1, ImgShotgun, ImgPowerUp, ImgBullet,     ImgGrenade, ImgSoldier,
                                     ImgHands, ImgPistol,  1000,       ImgHealthBar0, ImgBlood};
  ASSERT_GE(seen.size(), expected.size());
  seen.resize(expected.size());
  EXPECT_EQ(seen, expected);
}

// One draw call as text, every field the recording display keeps.
std::string CallText(const TDrawCall& c) {
  std::ostringstream o;
  auto colour = [&o](const TColor& k) {
    o << ' ' << int{k.R} << '/' << int{k.G} << '/' << int{k.B} << '/' << int{k.A};
  };
  o << static_cast<int>(c.Kind) << " A" << c.A.X << ',' << c.A.Y << " B" << c.B.X << ',' << c.B.Y;
  colour(c.ColorA);
  colour(c.ColorB);
  o << " img " << c.ImageIndex << " pat " << c.Pattern << '/' << c.ClampedPattern << " quad";
  for (const TPoint& p : c.Quad.P) o << ' ' << p.X << ',' << p.Y;
  for (const TColor& k : c.Colors) colour(k);
  o << " blend " << c.Blend << " font " << (c.Font ? c.Font->Spacing : 99) << " '" << c.Text << "' " << c.X
    << ',' << c.Y;
  return o.str();
}

std::vector<std::string> FrameText(const TWorld& W) {
  TPresentAssets& a = TPresentAssets::Get();
  a.Regular.Spacing = 3;  // whatever spacing the fonts were left with, the frame sets its own
  a.Bold.Spacing = 3;
  std::vector<std::string> out;
  for (const TDrawCall& c : Render(W)->Calls()) out.push_back(CallText(c));
  EXPECT_EQ(a.Regular.Spacing, -1);
  EXPECT_EQ(a.Bold.Spacing, -1);
  return out;
}

// A frame is drawn from the world alone: the same world drawn twice, in a match and with the menu
// over it, gives the same calls (no animation or counter advances while drawing), and the one
// thing a frame changes, the fonts' spacing, is set by the frame itself.
TEST(Frame, TheSameWorldDrawsTheSameFrameTwice) {
  auto W = MatchWorld();
  SetWall(W->Map, 30, 20, true);
  W->Map.Tiles[30][20].Image = 12;
  W->Map.Tiles[31][20].WeaponSpawn = true;
  W->Map.Tiles[31][20].WeaponNo = 5;
  W->Map.Tiles[27][20].PowerUpSpawn = true;
  W->Map.Tiles[27][20].PowerUpFrame = 5;
  W->Soldiers[1].Weapons[2] = W->WeaponCatalogue[5];
  W->Soldiers[1].CurWeapon = 2;
  W->Soldiers[1].BarFade = 3;
  W->Soldiers[1].State.Walking = true;
  W->Effects[40] = {.Active = true, .X = 410, .Y = 310, .Angle = 33, .Kind = 3, .Image = 40, .Frame = 2};
  W->Notice = {100, "You have killed Bot!"};
  W->Editor.Active = true;
  W->Console.Open = true;
  W->Console.Line = "map";
  for (const bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "menu" : "match");
    W->Menu.Active = menu;
    W->Menu.Page = TMenuPage::NewGame;
    BuildMenuItems(*W, TTickEnv{});
    const std::vector<std::string> first = FrameText(*W);
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(FrameText(*W), first);
  }
}

}  // namespace
}  // namespace vorlax
