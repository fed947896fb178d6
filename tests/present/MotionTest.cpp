// Frames drawn between two ticks, as the recording display sees them: where each moving thing is
// drawn at a fraction of the way from the previous tick to the current one, what is drawn where it
// is (new objects in reused slots, respawns, jumps), angles turning the short way, and both ends
// being exactly the whole ticks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/present/Frame.h"
#include "game/present/Motion.h"
#include "game/world/Pools.h"
#include "present/PresentSupport.h"

namespace vorlax {
namespace {

using test::MatchWorld;
using test::Rect;
using test::TPresentAssets;

constexpr int ImgSoldier = 0, ImgHands = 1, ImgPistol = 2, ImgBullet = 25, ImgGrenade = 28, ImgSmoke = 40;

std::unique_ptr<test::TFrame> RenderAt(const TWorld& W, const TMotionHistory* motion, double fraction) {
  auto f = std::make_unique<test::TFrame>();
  TPresentAssets& a = TPresentAssets::Get();
  TRenderContext ctx{f->Display, a.Regular, a.Bold, a.Images, 35, 60, {}, motion, fraction};
  RenderFrame(W, ctx);
  return f;
}

TQuadF Shifted(const TQuad& q, float dx, float dy) {
  TQuadF f;
  for (int i = 0; i < 4; ++i) f.P[i] = {static_cast<float>(q.P[i].X) + dx, static_cast<float>(q.P[i].Y) + dy};
  return f;
}

// The draws of one image above the heads-up display (the status block shows the pistol too).
std::vector<TDrawCall> WorldDraws(const test::TFrame& f, int image) {
  std::vector<TDrawCall> out;
  for (const TDrawCall& c : f.Display.ImageDraws(image))
    if (c.Quad.P[0].Y < 600) out.push_back(c);
  return out;
}

// Two ticks of one world: `before` is kept as the previous tick, then `after` runs.
struct TTwoTicks {
  std::unique_ptr<TWorld> W = MatchWorld();
  TSpawnMarks Marks;
  TMotionHistory Motion;
  TTwoTicks() { W->SpawnMarks = &Marks; }
  void Tick() { Motion.AfterTick(*W, &Marks); }
};

TEST(DrawnBetweenTicks, AWalkingSoldierIsDrawnThatFarAlong) {
  // The player walks right 4 px a tick; the camera stands, then follows at the same speed.
  struct TCase {
    double Fraction;
    int CameraStep;
    float Shift;  // drawn place minus the current tick's, on screen
  };
  const TCase cases[] = {
      {0.5, 0, -2}, {0.25, 0, -3}, {0.75, 0, -1}, {0, 0, -4}, {0.5, 4, 0}, {0.25, 4, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "fraction " << c.Fraction << " camera step " << c.CameraStep);
    TTwoTicks t;
    TSoldier& p = t.W->Soldiers[1];
    p.BarFade = 4;  // the health bar shows
    t.Tick();
    p.X += 4;
    t.W->CameraX += c.CameraStep;
    t.Tick();
    auto now = test::Render(*t.W);
    auto between = RenderAt(*t.W, &t.Motion, c.Fraction);
    for (const int image : {ImgSoldier, ImgHands, ImgPistol, 34}) {
      const auto a = WorldDraws(*now, image), b = WorldDraws(*between, image);
      ASSERT_EQ(a.size(), 1u) << image;
      ASSERT_EQ(b.size(), 1u) << image;
      EXPECT_EQ(b[0].QuadF, Shifted(a[0].Quad, c.Shift, 0)) << image;
    }
    const TDrawCall* name = between->Display.FindText("Player");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->FX, now->Display.FindText("Player")->X + c.Shift);
  }
}

TEST(DrawnBetweenTicks, ANewObjectInAReusedSlotIsDrawnWhereItIs) {
  TTwoTicks t;
  t.W->Soldiers[1].Dead = true;
  auto fire = [&](int slot, double x) {
    SetProjectileActive(*t.W, slot, true);
    TProjectile& p = t.W->Projectiles[slot];
    p.Image = ImgBullet, p.X = x, p.Y = 300, p.Angle = 270, p.Range = 10;
  };
  fire(5, 100);
  fire(6, 100);
  t.Tick();
  // Slot 5 ends and takes a new shot 20 px on in the same tick; slot 6 flies on 20 px.
  SetProjectileActive(*t.W, 5, false);
  fire(5, 120);
  t.W->Projectiles[6].X = 120;
  t.Tick();
  auto f = RenderAt(*t.W, &t.Motion, 0.5);
  const auto d = f->Display.ImageDraws(ImgBullet);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].QuadF, Shifted(Rect(118, 300, 4, 1), 0, 0));    // the new shot, where it is
  EXPECT_EQ(d[1].QuadF, Shifted(Rect(118, 300, 4, 1), -10, 0));  // the old one, halfway
  // After the next tick the new shot has a previous place of its own.
  t.W->Projectiles[5].X = 140;
  t.Tick();
  EXPECT_EQ(RenderAt(*t.W, &t.Motion, 0.5)->Display.ImageDraws(ImgBullet)[0].QuadF,
            Shifted(Rect(138, 300, 4, 1), -10, 0));
}

TEST(DrawnBetweenTicks, RespawnsAndJumpsAreNotSmeared) {
  struct TCase {
    const char* What;
    bool DeadBefore;
    int Step;
    float Shift;  // at fraction 0.5
  };
  const TCase cases[] = {
      {"respawn 10 px away", true, 10, 0},  {"jump of 65 px", false, 65, 0}, {"jump of 300 px", false, -300, 0},
      {"step of 64 px", false, 64, -32},    {"step of -64 px", false, -64, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTwoTicks t;
    TSoldier& p = t.W->Soldiers[1];
    p.Dead = c.DeadBefore;
    t.Tick();
    p.Dead = false;
    p.X += c.Step;
    t.Tick();
    const auto a = test::Render(*t.W)->Display.ImageDraws(ImgSoldier);
    const auto b = RenderAt(*t.W, &t.Motion, 0.5)->Display.ImageDraws(ImgSoldier);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].QuadF, Shifted(a[0].Quad, c.Shift, 0));
  }
  // A new match moves the camera far: the whole world is drawn where it is.
  TTwoTicks t;
  t.Tick();
  t.W->CameraX += 500;
  t.W->Soldiers[1].X += 500;
  t.Tick();
  EXPECT_EQ(RenderAt(*t.W, &t.Motion, 0.5)->Calls().size(), test::Render(*t.W)->Calls().size());
  for (const TDrawCall& c : RenderAt(*t.W, &t.Motion, 0.5)->Calls()) EXPECT_FALSE(c.SubPixel);
}

TEST(DrawnBetweenTicks, AnglesTurnTheShortWayRound) {
  struct TCase {
    double From, To, Fraction, Drawn;
  };
  const TCase cases[] = {
      {350, 10, 0.5, 0},   {10, 350, 0.5, 0},   {350, 10, 0.25, 355}, {350, 10, 0.75, 5},
      {350, 10, 0, 350},   {350, 10, 1, 10},    {90, 100, 0.5, 95},   {0, 180, 0.5, 90},
      {359.5, 0.5, 0.5, 0}, {270, 90, 0.25, 315},  // half a turn goes clockwise
  };
  for (const TCase& c : cases) EXPECT_NEAR(BlendAngle(c.From, c.To, c.Fraction), c.Drawn, 1e-9) << c.From << " " << c.To;

  // A grenade spinning from 350 to 10 degrees is drawn unturned halfway, not half a turn round.
  TTwoTicks t;
  t.W->Soldiers[1].Dead = true;
  SetGrenadeActive(*t.W, 3, true);
  TGrenade& g = t.W->Grenades[3];
  g.X = 200, g.Y = 100, g.Angle = 350;
  t.Tick();
  g.Angle = 10;
  t.Tick();
  const auto d = RenderAt(*t.W, &t.Motion, 0.5)->Display.ImageDraws(ImgGrenade);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].QuadF, Shifted(Rect(196, 96, 8, 8), 0, 0));
  // A quarter of the way it is turned back by 5 degrees: every corner stays within a pixel.
  const auto q = RenderAt(*t.W, &t.Motion, 0.25)->Display.ImageDraws(ImgGrenade);
  const TQuadF square = Shifted(Rect(196, 96, 8, 8), 0, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q[0].QuadF.P[i].X, square.P[i].X, 0.5);
    EXPECT_NEAR(q[0].QuadF.P[i].Y, square.P[i].Y, 0.5);
    EXPECT_NE(q[0].QuadF.P[i], square.P[i]);
  }
}

// A scene where everything moves and turns but nothing appears or changes its picture.
struct TBusyScene : TTwoTicks {
  std::unique_ptr<TWorld> Before;
  TBusyScene() {
    TSoldier& p = W->Soldiers[1];
    p.BarFade = 4;
    SetProjectileActive(*W, 2, true);
    W->Projectiles[2] = {.Active = true, .Image = ImgBullet, .X = 300, .Y = 250, .Angle = 90, .Range = 10};
    SetGrenadeActive(*W, 1, true);
    W->Grenades[1] = {.Active = true, .X = 500, .Y = 200, .Angle = 30};
    SetEffectActive(*W, 7, true);
    W->Effects[7] = {.Active = true, .X = 600, .Y = 350, .Angle = 40, .Size = 3, .Kind = RocketSmoke, .Image = ImgSmoke,
                     .Age = 2};
    W->CameraX = 10.4, W->CameraY = -3;
    Tick();
    Before = std::make_unique<TWorld>(*W);
    p.X += 4, p.Y -= 4;
    W->Projectiles[2].X += 30, W->Projectiles[2].Angle = 95;
    W->Grenades[1].Y += 7, W->Grenades[1].Angle = 70;
    W->Effects[7].X -= 2, W->Effects[7].Angle = 50, W->Effects[7].Age = 3;
    W->CameraX += 2.2, W->CameraY += 1;
    Tick();
  }
};

bool SameCalls(const std::vector<TDrawCall>& a, const std::vector<TDrawCall>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TDrawCall &x = a[i], &y = b[i];
    if (x.Kind != y.Kind || !(x.Quad == y.Quad) || !(x.QuadF == y.QuadF) || x.SubPixel != y.SubPixel ||
        x.ImageIndex != y.ImageIndex || x.Pattern != y.Pattern || x.Text != y.Text || x.FX != y.FX ||
        x.FY != y.FY || !(x.A == y.A) || !(x.B == y.B))
      return false;
  }
  return true;
}

TEST(DrawnBetweenTicks, BothEndsAreExactlyTheWholeTicks) {
  TBusyScene s;
  // At 1, and with no history at all (smooth motion off), the frame is the current tick's.
  EXPECT_TRUE(SameCalls(RenderAt(*s.W, &s.Motion, 1)->Calls(), test::Render(*s.W)->Calls()));
  EXPECT_TRUE(SameCalls(RenderAt(*s.W, nullptr, 0.5)->Calls(), test::Render(*s.W)->Calls()));
  // At 0 it is the previous tick's frame, draw for draw, in whole pixels.
  const auto atZero = RenderAt(*s.W, &s.Motion, 0)->Calls();
  EXPECT_TRUE(SameCalls(atZero, test::Render(*s.Before)->Calls()));
  for (const TDrawCall& c : atZero) EXPECT_FALSE(c.SubPixel);
  // Halfway every moving thing is drawn at sub-pixel places.
  auto half = RenderAt(*s.W, &s.Motion, 0.5);
  for (const int image : {ImgSoldier, ImgHands, ImgPistol, 34, ImgBullet, ImgGrenade, ImgSmoke}) {
    const auto d = WorldDraws(*half, image);
    ASSERT_EQ(d.size(), 1u) << image;
    EXPECT_TRUE(d[0].SubPixel) << image;
  }
  EXPECT_NE(half->Display.FindText("Player")->FX, std::floor(half->Display.FindText("Player")->FX));
}

TEST(DrawnBetweenTicks, ASecondTickWithoutMovementDrawsStill) {
  TBusyScene s;
  s.Tick();  // nothing moved in this tick
  EXPECT_TRUE(SameCalls(RenderAt(*s.W, &s.Motion, 0.3)->Calls(), test::Render(*s.W)->Calls()));
  // Forgetting the history draws the current tick too.
  TBusyScene r;
  r.Motion.Forget();
  EXPECT_TRUE(SameCalls(RenderAt(*r.W, &r.Motion, 0.3)->Calls(), test::Render(*r.W)->Calls()));
}

}  // namespace
}  // namespace vorlax
