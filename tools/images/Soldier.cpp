// The soldier: helmet with an amber visor, olive jacket with a slate chest plate, backpack, slate
// trousers and boots; a 14-frame walk cycle in which the swinging leg bends at the knee and the
// body rides one pixel higher while the legs pass each other. Left-facing patterns are mirrors.
#include <cmath>
#include <numbers>

#include "tools/images/Art.h"

namespace vorlax::art {

namespace {

constexpr int BodyW = 22, BodyH = 34;
constexpr float ThighLength = 5.5f, ShinLength = 6.0f;
constexpr float Rad = std::numbers::pi_v<float> / 180.0f;

struct TLegPose {
  float Swing;  // thigh angle from straight down, degrees, positive forward
  float Knee;   // knee bend, degrees (the shin turns back by this much)
};

struct TLegPoints {
  float KneeX, KneeY, AnkleX, AnkleY, FootAngle;
};

TLegPoints LegPoints(float hipX, float hipY, TLegPose pose) {
  TLegPoints p;
  const float a = pose.Swing * Rad, b = (pose.Swing - pose.Knee) * Rad;
  p.KneeX = hipX + ThighLength * std::sin(a);
  p.KneeY = hipY + ThighLength * std::cos(a);
  p.AnkleX = p.KneeX + ShinLength * std::sin(b);
  p.AnkleY = p.KneeY + ShinLength * std::cos(b);
  p.FootAngle = std::min(0.0f, pose.Swing - pose.Knee) * 0.6f;  // toes drop when the foot trails
  return p;
}

void DrawLeg(TCanvas& c, float hipX, float hipY, const TLegPoints& p, TRgba cloth, TRgba clothDark, TRgba boot) {
  c.Stroke(hipX, hipY, p.KneeX, p.KneeY, 1.7f, cloth);
  c.Stroke(p.KneeX, p.KneeY, p.AnkleX, p.AnkleY, 1.5f, cloth);
  // Shade the back edge of the shin.
  c.Stroke(p.KneeX - 1.0f, p.KneeY + 1.0f, p.AnkleX - 1.0f, p.AnkleY - 0.5f, 0.5f, clothDark);
  // Boot: a short wedge pointing forward from the ankle, with a dark sole.
  const float f = p.FootAngle * Rad;
  const float toeX = p.AnkleX + 3.6f * std::cos(f), toeY = p.AnkleY + 0.4f - 3.6f * std::sin(f);
  c.Stroke(p.AnkleX - 0.6f, p.AnkleY - 0.4f, toeX, toeY, 1.3f, boot);
  c.Stroke(p.AnkleX - 0.8f, p.AnkleY - 1.6f, p.AnkleX, p.AnkleY - 1.6f, 1.0f, boot);
}

// One body pattern facing right. near / far: poses of the leg nearer to the viewer and of the other.
TCanvas Body(TLegPose nearPose, TLegPose farPose) {
  // Find the body height that puts the lower boot on the bottom row.
  const float hipX = 12.0f;
  float hipY = 20.0f;
  const TLegPoints n0 = LegPoints(hipX, hipY, nearPose), f0 = LegPoints(hipX, hipY, farPose);
  const float lowest = std::max(n0.AnkleY, f0.AnkleY);
  const int shift = static_cast<int>(std::lround(32.2f - lowest));
  hipY += static_cast<float>(shift);
  const int top = shift;  // rows move with the hips
  const TLegPoints nearLeg = LegPoints(hipX, hipY, nearPose), farLeg = LegPoints(hipX, hipY, farPose);

  TCanvas c(BodyW, BodyH);
  // Far leg, behind everything.
  DrawLeg(c, hipX - 0.5f, hipY, farLeg, pal::Slate1, pal::Slate0, pal::Gun0);

  // Backpack.
  c.FillRect(5, top + 10, 4, 8, pal::Olive1);
  c.FillRect(5, top + 10, 4, 1, pal::Olive2);
  c.FillRect(5, top + 13, 4, 1, pal::Olive0);
  c.Set(5, top + 17, pal::Olive0);

  // Torso: jacket, chest plate, belt.
  c.FillRect(9, top + 9, 7, 10, pal::Olive2);
  c.FillRect(9, top + 9, 1, 10, pal::Olive1);
  c.FillRect(10, top + 9, 6, 1, pal::Olive3);
  c.FillRect(11, top + 10, 5, 6, pal::Slate2);
  c.FillRect(11, top + 10, 5, 1, pal::Slate3);
  c.FillRect(15, top + 11, 1, 5, pal::Slate1);
  c.Set(12, top + 12, pal::Slate1);
  c.Set(12, top + 14, pal::Slate1);
  c.FillRect(9, top + 17, 7, 2, pal::Slate0);
  c.Set(14, top + 17, pal::Amber0);
  c.FillRect(9, top + 19, 7, 1, pal::Slate1);

  // Near leg over the belt line.
  DrawLeg(c, hipX + 0.5f, hipY, nearLeg, pal::Slate2, pal::Slate1, pal::Slate0);

  // Neck and face covering.
  c.FillRect(11, top + 6, 5, 3, pal::Slate1);
  c.FillRect(14, top + 7, 2, 1, pal::Slate2);
  // Helmet: a dome with a lit crown and a darker rim, the visor at the front.
  c.FillEllipse(12.6f, top + 5.0f, 5.2f, 4.6f, pal::Olive2);
  c.FillRect(7, top + 5, 12, 5, TRgba{});  // cut the dome flat
  c.FillRect(8, top + 5, 11, 2, pal::Olive1);
  c.FillRect(8, top + 6, 11, 1, pal::Olive0);
  c.FillRect(9, top + 1, 4, 1, pal::Olive3);
  c.FillRect(8, top + 2, 2, 1, pal::Olive3);
  c.FillRect(14, top + 3, 4, 2, pal::Amber1);
  c.FillRect(16, top + 3, 2, 1, pal::Amber3);
  c.Set(17, top + 4, pal::Amber2);
  c.FillRect(11, top + 7, 3, 2, pal::Slate1);

  c.Outline(pal::Ink);
  return c;
}

}  // namespace

std::vector<TCanvas> SoldierPatterns() {
  std::vector<TCanvas> right;
  right.push_back(Body({6, 4}, {-5, 4}));  // standing
  for (int f = 0; f < 14; ++f) {
    const float p = 2 * std::numbers::pi_v<float> * static_cast<float>(f) / 14.0f;
    auto pose = [](float phase) {
      const float swing = 28.0f * std::sin(phase);
      const float lift = std::max(0.0f, std::cos(phase));
      return TLegPose{swing, 5.0f + 55.0f * lift * lift};
    };
    right.push_back(Body(pose(p), pose(p + std::numbers::pi_v<float>)));
  }
  std::vector<TCanvas> all = right;
  for (const TCanvas& c : right) all.push_back(c.Mirrored());
  return all;
}

std::vector<TCanvas> HandsPatterns() {
  TCanvas c(24, 16);
  // Far arm (behind the weapon, in shadow).
  c.Stroke(12.0f, 4.0f, 15.5f, 8.5f, 1.4f, pal::Olive1);
  c.Stroke(15.5f, 8.5f, 21.0f, 7.5f, 1.3f, pal::Olive1);
  c.FillCircle(22.0f, 7.5f, 1.6f, pal::Slate0);
  // Near arm: shoulder plate, sleeve, glove.
  c.Stroke(10.0f, 4.5f, 12.5f, 9.5f, 1.6f, pal::Olive2);
  c.Stroke(12.5f, 9.5f, 17.5f, 9.0f, 1.5f, pal::Olive2);
  c.Stroke(11.0f, 9.0f, 16.5f, 10.0f, 0.5f, pal::Olive1);
  c.FillEllipse(10.0f, 4.2f, 2.8f, 2.4f, pal::Slate2);
  c.FillRect(9, 2, 3, 1, pal::Slate3);
  c.FillCircle(19.0f, 8.8f, 1.8f, pal::Slate1);
  c.Set(19, 7, pal::Slate2);
  c.Outline(pal::Ink);
  return {c, c.Mirrored()};
}

}  // namespace vorlax::art

namespace vorlax::art {

namespace {

// The uniform's shades, darkest first, and each team's in their place.
constexpr TRgba Uniform[4] = {pal::Olive0, pal::Olive1, pal::Olive2, pal::Olive3};
constexpr TRgba TeamShades[2][4] = {
    {Rgb(74, 22, 20), Rgb(116, 34, 30), Rgb(160, 50, 42), Rgb(202, 82, 66)},
    {Rgb(22, 32, 76), Rgb(34, 54, 120), Rgb(52, 80, 166), Rgb(86, 116, 204)},
};

bool SameColour(TRgba a, TRgba b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

std::vector<TCanvas> InTeamColours(std::vector<TCanvas> patterns, int team) {
  const TRgba* shades = TeamShades[team == 2 ? 1 : 0];
  for (TCanvas& c : patterns)
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        const TRgba px = c.Get(x, y);
        for (int k = 0; k < 4; ++k)
          if (SameColour(px, Uniform[k])) c.Set(x, y, Rgb(shades[k].R, shades[k].G, shades[k].B, px.A));
      }
  return patterns;
}

}  // namespace

std::vector<TCanvas> TeamSoldierPatterns(int team) { return InTeamColours(SoldierPatterns(), team); }
std::vector<TCanvas> TeamHandsPatterns(int team) { return InTeamColours(HandsPatterns(), team); }

std::vector<TCanvas> FlagPatterns() {
  std::vector<TCanvas> flags;
  for (int team = 1; team <= 2; ++team) {
    const TRgba* shades = TeamShades[team - 1];
    TCanvas c(16, 16);
    // The pole, standing on a small foot.
    c.FillRect(3, 1, 2, 15, pal::Steel1);
    c.FillRect(3, 1, 1, 15, pal::Steel2);
    c.FillRect(1, 14, 6, 2, pal::Steel0);
    c.FillCircle(4.0f, 1.0f, 1.2f, pal::Amber2);
    // The cloth, waving: darker at its lower edge, a light band across it.
    for (int x = 5; x <= 15; ++x) {
      const int wave = (x % 5 < 2) ? 0 : 1;
      c.FillRect(x, 2 + wave, 1, 7, shades[2]);
      c.Set(x, 8 + wave, shades[1]);
      c.Set(x, 5 + wave, shades[3]);
    }
    c.FillRect(5, 2, 1, 8, shades[1]);
    c.Outline(pal::Ink);
    flags.push_back(std::move(c));
  }
  return flags;
}

}  // namespace vorlax::art
