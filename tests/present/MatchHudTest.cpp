// What the heads-up display shows of a match's shape: the numbers beside the bars, "No ammo", the
// respawn line only while dead, the time left, the kill feed, the results, and the panels behind
// every text with the contrast they give it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/present/DrawRoutines.h"
#include "game/present/Hud.h"
#include "game/sim/KillFeed.h"
#include "present/PresentSupport.h"

namespace vorlax {
namespace {

using test::MatchWorld;
using test::Render;

// The WCAG relative luminance of an sRGB colour, and the contrast of two.
double Luminance(double r, double g, double b) {
  auto lin = [](double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The panel laid over a background colour, channel by channel, as the renderer blends it.
double PanelOver(int bg) {
  const double a = ColorPanel.A / 255.0;
  return Luminance(ColorPanel.R * a + bg * (1 - a), ColorPanel.G * a + bg * (1 - a), ColorPanel.B * a + bg * (1 - a));
}

// Every text colour of the display stands at 4.5:1 or more on its panel whatever the map draws
// behind the panel: the darkest background (black) gives the panel its least light, and every
// text is darker than the panel, so black behind is the worst case of every map.
TEST(HudPanels, EveryTextColourStandsAt4Point5To1OnThePanelOverBlackAndWhite) {
  for (const TColor text : {ColorHudText, ColorChat}) {
    const double t = Luminance(text.R, text.G, text.B);
    for (const int bg : {0, 255}) {
      SCOPED_TRACE(testing::Message() << "text " << int(text.R) << "," << int(text.G) << "," << int(text.B)
                                      << " over " << bg);
      EXPECT_GE(Contrast(t, PanelOver(bg)), 4.5);
      EXPECT_LT(t, PanelOver(bg)) << "darker than the panel: black behind is the worst case";
    }
  }
  // The old grey could not do it even over white.
  EXPECT_LT(Contrast(Luminance(119, 119, 119), PanelOver(255)), 4.5);
}

// Every text drawn in a match stands inside a panel drawn before it.
TEST(HudPanels, EveryTextOfTheDisplayLiesOnAPanelDrawnBeforeIt) {
  auto W = MatchWorld();
  W->Notice = {100, "You have killed Bot!"};
  W->TimeLimit = 5;
  W->TicksLeft = 2100;
  for (int i = 2; i <= 5; ++i) {
    W->Soldiers[i].Active = true;
    W->Soldiers[i].Name = "Bot " + std::to_string(i);
    W->Soldiers[i].X = -1000;
  }
  W->Soldiers[1].X = -1000;  // no name above a head: the world's names are not the display's
  PushKillLine(W->KillFeed, {.Killer = "Bot 2", .Victim = "Bot 3", .Weapon = 4, .Time = 100});
  PushKillLine(W->KillFeed, {.Victim = "Bot 4", .Time = 100});
  for (const bool ended : {false, true}) {
    W->Ended = ended;
    W->ResultsTime = ended ? 200 : 0;
    auto f = Render(*W);
    const std::vector<TDrawCall> calls = f->Calls();
    int texts = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const TDrawCall& t = calls[i];
      if (t.Kind != TDrawKind::Text || t.Text.empty()) continue;
      ++texts;
      const int right = t.X + test::BoldWidth(t.Text), bottom = t.Y + test::BoldHeight;
      bool covered = false;
      for (std::size_t k = 0; k < i && !covered; ++k) {
        const TDrawCall& p = calls[k];
        covered = p.Kind == TDrawKind::Rect && p.ColorA == ColorPanel && p.A.X <= t.X && p.A.Y <= t.Y &&
                  p.A.X + p.B.X >= std::min(right, t.X + 1) && p.A.Y + p.B.Y >= bottom - 1;
      }
      EXPECT_TRUE(covered) << "'" << t.Text << "' at " << t.X << "," << t.Y << (ended ? " (results)" : "");
      EXPECT_TRUE(t.ColorA == ColorHudText || t.ColorA == ColorChat) << t.Text;
    }
    EXPECT_GT(texts, 20);
  }
}

TEST(StatusBlock, NumbersStandBesideTheBars) {
  auto W = MatchWorld();
  TSoldier& p = W->Soldiers[1];
  p.Health = 65;
  W->BulletTime.Energy = 737;
  p.Weapons[1].Loaded = 3;
  auto f = Render(*W);
  const struct {
    const char* Text;
    int Y;
  } numbers[] = {{"65/100", 653}, {"73%", 668}, {"3/5", 713}};
  for (const auto& n : numbers) {
    const TDrawCall* t = f->Display.FindText(n.Text);
    ASSERT_NE(t, nullptr) << n.Text;
    EXPECT_EQ(t->X, 206);
    EXPECT_EQ(t->Y, n.Y);
  }
  EXPECT_EQ(f->Display.FindText("No ammo"), nullptr);
  EXPECT_EQ(f->Display.FindText("Time to respawn: 0.0 sec."), nullptr) << "alive: no respawn line";
  // An empty weapon says so; the dead see only their countdown.
  p.Weapons[1].Loaded = 0;
  auto empty = Render(*W);
  ASSERT_NE(empty->Display.FindText("No ammo"), nullptr);
  EXPECT_NE(empty->Display.FindText("0/5"), nullptr);
  p.Dead = true;
  p.RespawnTime = 70;
  auto dead = Render(*W);
  EXPECT_NE(dead->Display.FindText("Time to respawn: 2.0 sec."), nullptr);
  EXPECT_EQ(dead->Display.FindText("No ammo"), nullptr);
  EXPECT_EQ(dead->Display.FindText("65/100"), nullptr);
}

TEST(TimeLeft, ShowsMinutesAndSecondsOfPlayOnlyWithATimeLimit) {
  auto W = MatchWorld();
  const struct {
    int32_t Limit, Ticks;
    const char* Text;  // "" : none shown
  } cases[] = {{0, 0, ""}, {5, 10500, "Time left: 5:00"}, {5, 10499, "Time left: 5:00"},
               {5, 10465, "Time left: 4:59"}, {1, 35 * 9, "Time left: 0:09"}, {1, 1, "Time left: 0:01"}};
  for (const auto& c : cases) {
    W->TimeLimit = c.Limit;
    W->TicksLeft = c.Ticks;
    auto f = Render(*W);
    const std::vector<TDrawCall> texts = f->Display.Of(TDrawKind::Text);
    const TDrawCall* t = nullptr;
    for (const TDrawCall& d : texts)
      if (d.Text.rfind("Time left", 0) == 0) t = &d;
    if (!*c.Text) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr) << c.Text;
    EXPECT_EQ(t->Text, c.Text);
    EXPECT_EQ(t->Y, 6);
    EXPECT_EQ(t->X + test::BoldWidth(c.Text), 776) << "ending left of the score table";
  }
}

// The kill feed under the score table: killer, the weapon's picture, victim, right-aligned, the
// newest last; a death with no killer shows the victim alone.
TEST(KillFeedDrawing, KillerPictureAndVictimNewestLast) {
  auto W = MatchWorld();
  W->Soldiers[2].Active = true;
  W->Soldiers[2].X = -1000;
  constexpr int Rocket = 4;
  PushKillLine(W->KillFeed, {.Killer = "Ann", .Victim = "Ben", .Weapon = Rocket, .Time = 50});
  PushKillLine(W->KillFeed, {.Victim = "Cid", .Time = 10});
  auto f = Render(*W);
  const TDrawCall* ann = f->Display.FindText("Ann");
  const TDrawCall* ben = f->Display.FindText("Ben");
  const TDrawCall* cid = f->Display.FindText("Cid");
  ASSERT_NE(ann, nullptr);
  ASSERT_NE(ben, nullptr);
  ASSERT_NE(cid, nullptr);
  // The table holds two rows (the player and soldier 2) under its column names: 21 + 30 + 6.
  EXPECT_EQ(ben->Y, 57 + 4);
  EXPECT_EQ(cid->Y, 57 + 22 + 4);
  EXPECT_EQ(ben->X + test::RegularWidth("Ben"), 1016);
  EXPECT_EQ(cid->X + test::RegularWidth("Cid"), 1016);
  EXPECT_EQ(ann->Y, ben->Y);
  const std::vector<TDrawCall> icons = f->Display.ImageDraws(W->WeaponCatalogue[Rocket].Image);
  ASSERT_EQ(icons.size(), 1u) << "the rocket launcher's picture, once";
  EXPECT_EQ(icons[0].Pattern, 3);
  EXPECT_GT(icons[0].Quad.P[0].X, ann->X + test::RegularWidth("Ann"));
  EXPECT_LT(icons[0].Quad.P[1].X, ben->X);
  EXPECT_EQ(icons[0].Quad.P[0].Y, 57);
  // No line, no feed.
  W->KillFeed = TKillFeed{};
  EXPECT_EQ(Render(*W)->Display.FindText("Ben"), nullptr);
}

// Over a match that has ended: every soldier best first with frags, deaths and frags per death,
// the winner's line framed and named, and when the next map comes.
TEST(ResultsScreen, RowsBestFirstTheWinnerMarkedAndTheNextMap) {
  auto W = MatchWorld();
  W->Menu.MapCount = 2;
  W->Menu.Maps[1] = "arena.map";
  W->Menu.Maps[2] = "towers.map";
  W->MapName = "arena.map";
  const struct {
    int N;
    const char* Name;
    int32_t Frags, Deaths;
  } soldiers[] = {{1, "Player", 3, 2}, {2, "Ann", 5, 0}, {3, "Ben", 3, 1}, {4, "Cid", -1, 3}};
  for (const auto& s : soldiers) {
    TSoldier& t = W->Soldiers[s.N];
    t.Active = true;
    t.Name = s.Name;
    t.Frags = s.Frags;
    t.Deaths = s.Deaths;
    t.X = -1000;
  }
  W->Soldiers[1].X = 400;
  EXPECT_EQ(Render(*W)->Display.FindText("Match over"), nullptr) << "only once the match has ended";
  W->Ended = true;
  W->ResultsTime = 340;
  auto f = Render(*W);
  ASSERT_NE(f->Display.FindText("Match over"), nullptr);
  // The results' own texts, below the score table.
  const std::vector<TDrawCall> texts = f->Display.Of(TDrawKind::Text);
  auto InResults = [&](const char* text) -> const TDrawCall* {
    for (const TDrawCall& d : texts)
      if (d.Y >= 200 && d.Text == text) return &d;
    return nullptr;
  };
  const char* order[] = {"Ann  (winner)", "Ben", "Player", "Cid"};
  int y = -1;
  for (const char* name : order) {
    const TDrawCall* t = InResults(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_GT(t->Y, y) << name << " below the one before";
    y = t->Y;
  }
  EXPECT_EQ(f->Display.FindText("Ann  (winner)")->Font, &test::TPresentAssets::Get().Bold);
  for (const char* ratio : {"5.00", "3.00", "1.50", "-0.33"}) EXPECT_NE(InResults(ratio), nullptr) << ratio;
  EXPECT_NE(f->Display.FindText("Next map: towers.map in 10 s"), nullptr);
  EXPECT_NE(f->Display.FindText("Fire: the next map now"), nullptr);
  // The frame around the winner's line.
  int frameLines = 0;
  for (const TDrawCall& l : f->Display.Of(TDrawKind::Line)) frameLines += l.ColorA == ColorHudText;
  EXPECT_EQ(frameLines, 4);
  // A joiner cannot bring the next map sooner.
  W->InNetGame = true;
  W->LocalSoldier = 2;
  EXPECT_EQ(Render(*W)->Display.FindText("Fire: the next map now"), nullptr);
}

}  // namespace
}  // namespace vorlax
