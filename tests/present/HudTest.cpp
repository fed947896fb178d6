// The heads-up display: status block, weapon bar, countdown, score table, notice, message log and
// frame counter, as drawn onto the recording display.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/present/DrawRoutines.h"
#include "game/world/MessageLog.h"
#include "present/PresentSupport.h"

namespace vorlax {
namespace {

using test::MatchWorld;
using test::Rect;
using test::Render;
using test::TPresentAssets;

// Builds a match world, changes the few fields a test is about, renders one frame and compares the
// draw calls it recorded. Drawing is judged by pattern number, quad, text position, font and call
// order, not by finished pixels. Calls are found by picture number, by text, or by a fixed screen
// coordinate. A frame holds what was drawn when Render ran, so fields must be set before it, and a
// later change to the world needs another Render.
constexpr int ImgProgressBar = 31;

// The status block's bars, top to bottom: health, bullet time, ammo, loaded.
std::vector<TDrawCall> Bars(const test::TFrame& f) { return f.Display.ImageDraws(ImgProgressBar); }

// A bar shows value x 99 / maximum, rounded down and not below 0: 505 of 1000 gives 49.995, so
// pattern 49, and 1002 of 1000 gives 99.198, still 99. The expected patterns follow the order
// health, bullet time, ammo, loaded.
TEST(StatusBlock, BarsShowValueOutOfMaximum) {
  struct Case {
    int32_t Health, Energy, Loaded, Capacity, Cooldown, FireDelay;
    int Patterns[4];
  };
  const Case cases[] = {
      {100, 1000, 5, 5, 0, 5, {99, 99, 99, 0}},
      {1, 505, 4, 5, 5, 5, {0, 49, 79, 99}},
      {-30, 0, 0, 5, 2, 5, {0, 0, 0, 39}},
      {50, 1002, 3, 0, 7, 0, {49, 99, 0, 0}},  // a maximum of 0 gives an empty bar
  };
  for (const Case& c : cases) {
    auto W = MatchWorld();
    TSoldier& p = W->Soldiers[1];
    p.Health = c.Health;
    W->BulletTime.Energy = c.Energy;
    TWeapon& w = p.Weapons[1];
    // The ammo bar is Loaded over Capacity, while the bar labelled Loaded is Cooldown over
    // FireDelay: a cooldown of 2 out of 5 gives 39.6, pattern 39.
    w.Loaded = c.Loaded, w.Capacity = c.Capacity, w.Cooldown = c.Cooldown, w.FireDelay = c.FireDelay;
    auto f = Render(*W);
    const auto bars = Bars(*f);
    ASSERT_EQ(bars.size(), 4u);
    const int ys[4] = {655, 670, 715, 730};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(bars[i].Pattern, c.Patterns[i]) << "bar " << i << " health " << c.Health;
      EXPECT_EQ(bars[i].Quad, Rect(100, ys[i], 100, 10));
    }
  }
}

TEST(StatusBlock, InANetGameTheBulletTimeBarIsEmpty) {
  auto W = MatchWorld();
  W->BulletTime.Energy = 1000;  // left from a match played alone
  W->InNetGame = true;
  auto f = Render(*W);
  const auto bars = Bars(*f);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[1].Pattern, 0);
  EXPECT_EQ(bars[0].Pattern, 99) << "the health bar is drawn as ever";
}

TEST(StatusBlock, TextsInTheirFontsAndPlaces) {
  auto W = MatchWorld();
  auto f = Render(*W);
  TPresentAssets& a = TPresentAssets::Get();
  struct Expect {
    const char* Text;
    int X, Y;
    const BitmapFont* Font;
  };
  const Expect texts[] = {
      {":: Player ::", 10, 638, &a.Bold},   {"Health", 10, 653, &a.Regular},
      {"Bullet Time", 10, 668, &a.Regular}, {"Weapons", 10, 683, &a.Regular},
      {"Glock 18", 15, 698, &a.Regular},    {"Ammo", 20, 713, &a.Regular},
      {"Loaded", 20, 728, &a.Regular},
  };
  int previous = -1;
  for (const Expect& e : texts) {
    const TDrawCall* t = f->Display.FindText(e.Text);
    ASSERT_NE(t, nullptr) << e.Text;
    EXPECT_EQ(t->X, e.X) << e.Text;
    EXPECT_EQ(t->Y, e.Y) << e.Text;
    EXPECT_EQ(t->Font, e.Font) << e.Text;
    EXPECT_EQ(t->ColorA, ColorHudText);
    const int at = f->Display.IndexOfText(e.Text);
    EXPECT_GT(at, previous) << e.Text;  // top to bottom
    previous = at;
  }
}

TEST(StatusBlock, WeaponBarSkipsEmptySlots) {
  auto W = MatchWorld();
  TSoldier& p = W->Soldiers[1];
  p.Weapons[3] = W->WeaponCatalogue[2];  // the shotgun in slot 3
  p.CurWeapon = 3;
  auto f = Render(*W);
  std::vector<TDrawCall> icons;
  // Icons are picked out by their top edge at y 684; the status bars are texture draws too, but
  // start at 655, 670, 715 and 730.
  for (const TDrawCall& c : f->Display.Of(TDrawKind::TextureMap))
    if (c.Quad.P[0].Y == 684) icons.push_back(c);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].ImageIndex, 2);  // the pistol, not selected
  EXPECT_EQ(icons[0].Pattern, 3);
  EXPECT_EQ(icons[0].Quad, Rect(75, 684, 43, 20));
  EXPECT_EQ(icons[1].ImageIndex, 3);  // the shotgun, selected
  EXPECT_EQ(icons[1].Pattern, 2);
  // Places are counted by filled slots, not by slot numbers: the weapon in slot 3 comes second and
  // stands one step of 35 px on, 75 + 35 = 110, overlapping the first icon's 43 px by 8.
  EXPECT_EQ(icons[1].Quad, Rect(110, 684, 43, 20));
  EXPECT_NE(f->Display.FindText("Shotgun"), nullptr);
}

TEST(StatusBlock, DeadPlayerKeepsOnlyNameCountdownAndScores) {
  auto W = MatchWorld();
  TSoldier& p = W->Soldiers[1];
  p.Dead = true;
  p.RespawnTime = 200;
  auto f = Render(*W);
  EXPECT_NE(f->Display.FindText(":: Player ::"), nullptr);
  EXPECT_NE(f->Display.FindText("Time to respawn: 5.7 sec."), nullptr);
  EXPECT_NE(f->Display.FindText("Player"), nullptr);  // score table
  for (const char* gone : {"Health", "Bullet Time", "Weapons", "Glock 18", "Ammo", "Loaded"})
    EXPECT_EQ(f->Display.FindText(gone), nullptr) << gone;
  EXPECT_TRUE(f->Display.Of(TDrawKind::TextureMap).empty());  // no bars, icons or soldier
}

TEST(StatusBlock, CountdownFollowsTheTickRate) {
  auto W = MatchWorld();
  W->Soldiers[1].Dead = true;
  W->Soldiers[1].RespawnTime = 200;
  // Only the rate passed to Render changes: the same 200 ticks last 200 / 35 = 5.71 s or 200 / 15
  // = 13.33 s. The frames are temporaries, so what FindText returns is checked within the same
  // statement.
  EXPECT_NE(Render(*W, 35)->Display.FindText("Time to respawn: 5.7 sec."), nullptr);
  EXPECT_NE(Render(*W, 15)->Display.FindText("Time to respawn: 13.3 sec."), nullptr);
}

TEST(StatusBlock, CurrentSlotOutsideTheInventoryShowsNoWeapon) {
  auto W = MatchWorld();
  W->Soldiers[1].CurWeapon = 17;
  auto f = Render(*W);
  const auto bars = Bars(*f);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[2].Pattern, 0);
  EXPECT_EQ(bars[3].Pattern, 0);
  const TDrawCall* name = nullptr;
  // The pointer name will point into this list, so the list has to be kept in a variable that
  // outlives the loop. The text is sought by its place because it is expected to be empty.
  const auto texts = f->Display.Of(TDrawKind::Text);
  for (const TDrawCall& c : texts)
    if (c.X == 15 && c.Y == 698) name = &c;
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Text, "");
}

// The score table's texts as "text@right edge,y" for those in the table's columns (the names by
// their left edge at 796, the numbers by their right edges), top to bottom.
std::vector<std::string> ScoreTexts(const test::TFrame& f) {
  TPresentAssets& a = TPresentAssets::Get();
  std::vector<std::string> out;
  for (const TDrawCall& c : f.Display.Of(TDrawKind::Text)) {
    if (c.Y > 140) continue;
    const int width = c.Font == &a.Bold ? test::BoldWidth(c.Text) : test::RegularWidth(c.Text);
    const int right = c.X + width;
    const char* weight = c.Font == &a.Bold ? "B" : "";
    if (c.X == 796)
      out.push_back(std::string(weight) + c.Text + "@796," + std::to_string(c.Y));
    else if (right == 916 || right == 968 || right == 1016)
      out.push_back(std::string(weight) + c.Text + ">" + std::to_string(right) + "," + std::to_string(c.Y));
  }
  return out;
}

TEST(ScoreTable, PlayerFirstThenActiveBotsMovingUpEachWithFragsAndDeaths) {
  auto W = MatchWorld();
  W->Soldiers[1].Frags = -1;
  W->Soldiers[1].Deaths = 3;
  const char* names[] = {"", "", "Ann", "Ben", "Cid", "Dee", "Eve", "Fay", "Gus"};
  for (int i = 2; i <= 8; ++i) {
    W->Soldiers[i].Name = names[i];
    W->Soldiers[i].Frags = i * 10;
    W->Soldiers[i].Deaths = i;
    W->Soldiers[i].Active = i != 3 && i != 6;  // Ben and Eve are not playing
    W->Soldiers[i].Dead = i == 4;              // Cid is dead but keeps his row
    W->Soldiers[i].X = -1000;                  // off screen: no name above a head
  }
  auto f = Render(*W);
  const std::vector<std::string> expected = {
      "Frags>916,6", "Deaths>968,6",  // the column names, no round trip alone
      "BPlayer@796,21", "B-1>916,21", "B3>968,21", "Ann@796,36", "20>916,36", "2>968,36",
      "Cid@796,51",     "40>916,51",  "4>968,51",  "Dee@796,66", "50>916,66", "5>968,66",
      "Fay@796,81",     "70>916,81",  "7>968,81",  "Gus@796,96", "80>916,96", "8>968,96",
  };
  EXPECT_EQ(ScoreTexts(*f), expected);
  // Together, each player's round trip as the host measured it, "-" for a bot or one not known.
  W->InNetGame = true;
  W->RoundTrip[1] = 0;
  W->RoundTrip[2] = 48;
  const std::vector<std::string> together = ScoreTexts(*Render(*W));
  for (const char* want : {"Ping>1016,6", "B0>1016,21", "48>1016,36", "->1016,51"})
    EXPECT_NE(std::find(together.begin(), together.end(), want), together.end()) << want;
}

// A player whose link has a problem: "link!" in his round trip's place, and a line under the time
// left that names him, or says "Connection problem" when it is this machine's own link.
TEST(ScoreTable, AConnectionProblemIsMarkedInTheTableAndOnScreen) {
  auto W = MatchWorld();
  for (int i = 2; i <= 3; ++i) {
    W->Soldiers[i] = W->Soldiers[1];
    W->Soldiers[i].X = -1000;
  }
  W->Soldiers[2].Name = "Ann";
  W->Soldiers[3].Name = "Ben";
  W->InNetGame = true;
  W->RoundTrip[1] = 0, W->RoundTrip[2] = 48, W->RoundTrip[3] = 60;
  EXPECT_EQ(Render(*W)->Display.FindText("Connection problem"), nullptr) << "no mark, no line";
  W->LinkTrouble = 1u << 2;  // Ben's
  auto f = Render(*W);
  const std::vector<std::string> texts = ScoreTexts(*f);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "link!>1016,51"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "48>1016,36"), texts.end()) << "Ann's link is fine";
  EXPECT_NE(f->Display.FindText("Connection problem: Ben"), nullptr);
  W->LinkTrouble = 1u << 0;  // this machine's own
  EXPECT_NE(Render(*W)->Display.FindText("Connection problem"), nullptr);
  W->InNetGame = false;
  EXPECT_EQ(Render(*W)->Display.FindText("Connection problem"), nullptr) << "alone, no mark";
}

// On a machine whose own soldier is number 3, the status block and the first, bold row of the
// score table are his; soldier 1 takes his place among the others.
TEST(ScoreTable, ThisMachinesSoldierFirstThenTheOthersInOrder) {
  auto W = MatchWorld();
  const char* names[] = {"", "Player", "Ann", "Ben", "Cid"};
  for (int i = 1; i <= 4; ++i) {
    TSoldier& s = W->Soldiers[i];
    s = W->Soldiers[1];
    s.Name = names[i];
    s.Frags = i;
    s.X = -1000;  // off screen: no name above a head
  }
  W->Soldiers[3].Health = 40;
  W->Soldiers[4].Active = false;
  W->LocalSoldier = 3;
  auto f = Render(*W);
  TPresentAssets& a = TPresentAssets::Get();
  EXPECT_NE(f->Display.FindText(":: Ben ::"), nullptr);
  EXPECT_EQ(Bars(*f).at(0).Pattern, 39) << "the health bar shows soldier 3's 40";
  std::vector<std::tuple<std::string, int, const BitmapFont*>> rows;
  for (const TDrawCall& c : f->Display.Of(TDrawKind::Text))
    if (c.X == 796) rows.emplace_back(c.Text, c.Y, c.Font);
  const std::vector<std::tuple<std::string, int, const BitmapFont*>> expected = {
      {"Ben", 21, &a.Bold}, {"Player", 36, &a.Regular}, {"Ann", 51, &a.Regular}};
  EXPECT_EQ(rows, expected);
}

TEST(Notice, EndsAtTheMiddleWhileItsTimeLasts) {
  auto W = MatchWorld();
  W->Notice.Text = "You have got the Shotgun!";
  W->Notice.Time = 1;
  auto f = Render(*W);
  const TDrawCall* n = f->Display.FindText("You have got the Shotgun!");
  ASSERT_NE(n, nullptr);
  // The right edge lies at x 512, so the full width is subtracted, not half of it as for centred
  // text.
  EXPECT_EQ(n->X, 512 - test::BoldWidth("You have got the Shotgun!"));
  EXPECT_EQ(n->Y, 751);
  EXPECT_EQ(n->Font, &TPresentAssets::Get().Bold);
  W->Notice.Time = 0;
  EXPECT_EQ(Render(*W)->Display.FindText("You have got the Shotgun!"), nullptr);
}

TEST(MessageLog, LastSixLinesOldestFirst) {
  auto W = MatchWorld();
  // MatchWorld's log already has six lines, so two more push the oldest two out of the six places.
  W->Console.Log.push_back("seventh");
  W->Console.Log.push_back("eighth");
  auto f = Render(*W);
  EXPECT_EQ(f->Display.FindText("line 1"), nullptr);
  EXPECT_EQ(f->Display.FindText("line 2"), nullptr);
  const char* shown[] = {"line 3", "line 4", "line 5", "line 6", "seventh", "eighth"};
  for (int i = 0; i < 6; ++i) {
    const TDrawCall* t = f->Display.FindText(shown[i]);
    ASSERT_NE(t, nullptr) << shown[i];
    EXPECT_EQ(t->X, 10);
    EXPECT_EQ(t->Y, 8 + 15 * i);
    EXPECT_EQ(t->Font, &TPresentAssets::Get().Bold);
  }
}

TEST(MessageLog, AShortLogKeepsTheNewestLineAtTheBottom) {
  auto W = MatchWorld();
  W->Console.Log = {"only", "two"};
  auto f = Render(*W);
  const TDrawCall* only = f->Display.FindText("only");
  const TDrawCall* two = f->Display.FindText("two");
  ASSERT_NE(only, nullptr);
  ASSERT_NE(two, nullptr);
  // Places are filled from the bottom: of the six at 8 + 15 x i, two lines take i = 4 and 5, so 68
  // and 83.
  EXPECT_EQ(only->Y, 68);
  EXPECT_EQ(two->Y, 83);
  // An empty log shows no line (and reads nothing outside the log); the rest of the frame is drawn.
  W->Console.Log.clear();
  auto empty = Render(*W);
  for (const TDrawCall& t : empty->Display.Of(TDrawKind::Text))
    EXPECT_FALSE(t.X == 10 && t.Y >= 8 && t.Y <= 83) << "'" << t.Text << "' in the log's place";
  EXPECT_NE(empty->Display.FindText("Player"), nullptr);
}

// While the console is open, up to twenty lines over a translucent panel, scrolled back as far as
// the console says but never past the oldest line; the input line under them says how far.
TEST(MessageLog, TheOpenConsoleShowsTwentyLinesAndScrollsBack) {
  auto W = MatchWorld();
  W->Console.Log.clear();
  for (int i = 1; i <= 50; ++i) W->Console.Log.push_back("entry " + std::to_string(i));
  W->Console.Open = true;
  struct Case {
    int32_t ScrollBack;
    int First, Last;  // the entries shown at the top and at the bottom
  };
  for (const Case c : {Case{0, 31, 50}, {10, 21, 40}, {30, 1, 20}, {400, 1, 20}}) {
    W->Console.ScrollBack = c.ScrollBack;
    auto f = Render(*W);
    std::vector<std::pair<int, std::string>> shown;
    for (const TDrawCall& t : f->Display.Of(TDrawKind::Text))
      if (t.Text.rfind("entry ", 0) == 0) shown.emplace_back(t.Y, t.Text);
    ASSERT_EQ(shown.size(), 20u) << c.ScrollBack;
    EXPECT_EQ(shown.front(), std::make_pair(8, "entry " + std::to_string(c.First))) << c.ScrollBack;
    EXPECT_EQ(shown.back(), std::make_pair(8 + 15 * 19, "entry " + std::to_string(c.Last))) << c.ScrollBack;
    std::vector<TDrawCall> panels;
    for (const TDrawCall& r : f->Display.Of(TDrawKind::Rect))
      if (r.B.X == 1024) panels.push_back(r);  // the console's panel spans the screen
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_LT(panels[0].ColorA.A, 255) << "translucent";
    EXPECT_GE(panels[0].A.Y + panels[0].B.Y, 8 + 15 * 21) << "the panel reaches under the input line";
    EXPECT_EQ(f->Display.FindText(std::to_string(c.ScrollBack) + " lines back (PageDown)") != nullptr, c.ScrollBack > 0);
  }
  W->Console.Open = false;
  auto closed = Render(*W);
  for (const TDrawCall& r : closed->Display.Of(TDrawKind::Rect)) EXPECT_LT(r.B.X, 1024) << "no console panel";
  EXPECT_EQ(closed->Display.FindText("entry 44"), nullptr) << "closed, the six newest lines";
  EXPECT_NE(closed->Display.FindText("entry 45"), nullptr);
}

// A player's line stands out from the bots' in a colour of its own, in the log and on the prompt.
TEST(MessageLog, ChatLinesHaveAColourOfTheirOwn) {
  auto W = MatchWorld();
  AddChatLine(*W, "Kaja", "hello");
  AddMessage(*W, "Bot 2 : hi there");
  auto f = Render(*W);
  const TDrawCall* chat = f->Display.FindText("Kaja : hello");
  const TDrawCall* bot = f->Display.FindText("Bot 2 : hi there");
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(chat->ColorA, ColorChat);
  EXPECT_EQ(bot->ColorA, ColorHudText);
  W->Chat.Open = true;
  W->Chat.Line = "see you";
  auto withPrompt = Render(*W);  // the frame holds the draw calls the pointer below looks at
  const TDrawCall* prompt = withPrompt->Display.FindText("Say: see you_");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->X, 10);
  EXPECT_EQ(prompt->ColorA, ColorChat);
}

TEST(FrameCounter, MeasuredInBoldDrawnInRegular) {
  auto W = MatchWorld();
  auto f = Render(*W, 35, 123);
  const TDrawCall* t = f->Display.FindText("123 fps");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Font, &TPresentAssets::Get().Regular);
  // The x comes from the bold width plus a 5 px margin although the regular font draws the text;
  // measuring with the regular font here would expect another place wherever the two widths
  // differ.
  EXPECT_EQ(t->X, 1024 - test::BoldWidth("123 fps") - 5);
  EXPECT_EQ(t->Y, 751);
}

}  // namespace
}  // namespace vorlax
