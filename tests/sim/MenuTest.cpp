// The menu: Escape in a match pauses it behind the main page; the pages are lists of items driven
// by the arrows, Space/Enter and Escape, by the pad and by the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "game/sim/Console.h"
#include "game/sim/Keys.h"
#include "game/sim/Menu.h"
#include "game/sim/MenuPages.h"
#include "game/sim/NetControl.h"
#include "game/sim/ScreenControl.h"
#include "game/world/Errors.h"
#include "game/world/MessageLog.h"
#include "platform/IniText.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::MenuItemNumber;
using test::TSim;

// A world with the menu shown on its main page as at start-up: no match waiting behind it.
std::unique_ptr<TWorld> MenuWorld() {
  // The menu is switched on directly and not through Escape, so no match counts as waiting: the
  // main page of this world begins with "New Game" and has no "Resume Game".
  auto W = test::RunningWorld();
  W->Menu.Active = true;
  ResetSoldiers(*W, 1);
  return W;
}

// Menu items are numbered from 1 to ItemCount inclusive, while the vector returned counts from 0:
// item 1 becomes element 0. The texts are those of the last build, so a caller that has just
// changed the world ticks or builds the items first.
std::vector<std::string> Items(const TWorld& W) {
  std::vector<std::string> out;
  for (int i = 1; i <= W.Menu.ItemCount; ++i) out.push_back(W.Menu.Items[i].Str());
  return out;
}

// Selects the item with this text on the page shown.
void Select(TSim& sim, std::string_view text) {
  // The texts carry current values ("Soldiers: 2") and a fresh world may not have ticked yet, so
  // the list is built before it is searched.
  BuildMenuItems(*sim, sim.Env);
  const int k = MenuItemNumber(*sim, text);
  // A failed ASSERT returns from this helper only: the test that called it goes on with its old
  // selection, and its later failures follow from this one.
  ASSERT_GT(k, 0) << "no item " << text;
  // Selection and scroll are separate, as the pointer moves only the first. Setting both puts the
  // list where the item is the one scrolled to, which the tests that click by position rely on.
  sim->Menu.Selected = sim->Menu.Scroll = k;
}

// Taps the key, then lets the menu's delay run out.
void Key(TSim& sim, int code) {
  // The item acts inside Tap, so the ten ticks only clear the way for the next key: a step in the
  // list sets a delay of 5, and opening the menu one of ten. A test that wants to see the delay or
  // the very next tick calls sim.Tap itself.
  sim.Tap(code);
  sim.Tick(10);
}

// A game played together as far as the menu can tell.
struct TFakeNet final : TNetControl {
  // Starts inside a game. Tests that host or join set this to false first, and set it to false
  // again to play a refusal.
  bool In = true;
  // Hosting, connecting and disconnecting are written here in the order they came, so one
  // comparison checks the calls, their arguments and that nothing else was asked. Searches are
  // only counted, since the join page asks for one in every tick.
  std::vector<std::string> Calls;
  std::vector<TFoundGame> Games;
  int Searches = 0, LookedOn = 0;
  bool InNetGame() const override { return In; }
  // Stays false even after Connect, so the tests see a joining under way, refused or cancelled,
  // but not completed.
  bool Joined() const override { return false; }
  void Host(int port) override {
    Calls.push_back("host " + std::to_string(port));
    In = true;
  }
  // The attempt counts as being in a game at once, with no network behind it. The connecting page
  // can then be watched for as long as a test likes, until the test clears In or the menu calls
  // Disconnect.
  void Connect(std::string_view a) override {
    Calls.push_back("connect " + std::string(a));
    In = true;
  }
  void LookForGames(int port) override {
    ++Searches;
    LookedOn = port;
  }
  // A view of the Games member, not a copy: a test that changes Games changes what the next call
  // shows, and a span taken earlier must not be used after that.
  std::span<const TFoundGame> FoundGames() const override { return Games; }
  // Two addresses, so that the "Others join at" message is checked for its separator and for the
  // port being added to each.
  std::vector<std::string> OwnAddresses() const override { return {"192.168.1.5", "10.0.0.7"}; }
  void Disconnect() override {
    Calls.push_back("disconnect");
    In = false;
  }
  void ListServers(int) override {}
  void Say(std::string_view) override {}
};

TEST(Menu, EscapeInAMatchPausesItAndResumeGameGoesOnWithTheSameMatch) {
  TSim sim(test::FloorWorld());
  test::PlaceSoldier(*sim, 2, 400, test::StandingY);
  sim->Soldiers[1].Frags = 3;
  sim->Soldiers[2].Frags = 5;
  sim.Tick(20);
  // A copy of the whole world by value. The checks below compare against it, so it must be taken
  // before Escape is pressed.
  const TWorld before = *sim;
  sim.Press(key::Escape);
  sim.Tick();
  sim.Release(key::Escape);
  ASSERT_TRUE(sim->Menu.Active);
  EXPECT_EQ(MenuPageName(sim->Menu.Page), "Main");
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Resume Game", "New Game", "Play Together", "Replays", "Options", "Exit"}));
  EXPECT_EQ(sim->Menu.Selected, 1);
  // The world stands still behind the menu; the menu's own step runs (its delay counts down).
  sim.Tick(30);
  EXPECT_EQ(sim->Menu.KeyDelay, 0);
  EXPECT_EQ(sim->MatchTick, before.MatchTick);
  for (int n : {1, 2}) {
    EXPECT_TRUE(sim->Soldiers[n].Active) << n;
    EXPECT_EQ(sim->Soldiers[n].X, before.Soldiers[n].X) << n;
    EXPECT_EQ(sim->Soldiers[n].Y, before.Soldiers[n].Y) << n;
    EXPECT_EQ(sim->Soldiers[n].Frags, before.Soldiers[n].Frags) << n;
    EXPECT_EQ(sim->Soldiers[n].Health, before.Soldiers[n].Health) << n;
  }
  sim.Tap(key::Space);  // "Resume Game"
  EXPECT_FALSE(sim->Menu.Active);
  // The tick that closes the menu also runs the match: the count stood still for the 30 ticks
  // above and is exactly one further after the tap.
  EXPECT_EQ(sim->MatchTick, before.MatchTick + 1) << "the match goes on in the tick it was resumed";
  EXPECT_EQ(sim->Soldiers[2].Frags, 5);
  EXPECT_FALSE(sim->Soldiers[1].Dead);
}

TEST(Menu, EscapePressedAgainGoesBackToTheMatchButHeldOnItDoesNot) {
  TSim sim(test::FloorWorld());
  sim.Press(key::Escape);  // held
  // Forty ticks are well past the ten-tick delay, so what keeps the menu open here is that the key
  // was not released, not the delay.
  sim.Tick(40);
  EXPECT_TRUE(sim->Menu.Active) << "the Escape that opened the menu, held on, leaves it open";
  sim.Release(key::Escape);
  sim.Tick();
  // Read after the tick that saw the release, with the menu still open, so the +1 below is the
  // closing tick alone.
  const int32_t tick = sim->MatchTick;
  sim.Press(key::Escape);
  sim.Tick();
  EXPECT_FALSE(sim->Menu.Active) << "a new press goes back to the match";
  EXPECT_EQ(sim->MatchTick, tick + 1);
  // A quick press and release within the ten ticks after opening waits out the delay.
  sim.Release(key::Escape);
  sim.Tick(12);
  sim.Tap(key::Escape);
  ASSERT_TRUE(sim->Menu.Active);
  // Three ticks and the tap's own fall within the ten after opening, so this Escape is swallowed.
  // The ten ticks further down outlast the delay, and the same tap then closes the menu.
  sim.Tick(3);
  sim.Tap(key::Escape);
  EXPECT_TRUE(sim->Menu.Active);
  sim.Tick(10);
  sim.Tap(key::Escape);
  EXPECT_FALSE(sim->Menu.Active);
}

TEST(Menu, AtStartUpThereIsNoMatchToResumeAndEscapeOnTheMainPageDoesNothing) {
  TSim sim(MenuWorld());
  // One tick builds the item list that is read next.
  sim.Tick();
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"New Game", "Play Together", "Replays", "Options", "Exit"}));
  sim.Tap(key::Escape);
  EXPECT_TRUE(sim->Menu.Active);
  EXPECT_EQ(sim->Menu.KeyDelay, 0) << "nothing happened, so no delay";
}

TEST(Menu, InAGamePlayedTogetherTheMatchGoesOnAndTheMenuOffersResumeOptionsAndLeave) {
  TSim sim(test::FloorWorld());
  TFakeNet net;
  sim.Env.Net = &net;
  // Both sides have to agree: the world's own flag says a game is played together, and the net
  // object answers the menu's questions about it.
  sim->InNetGame = true;
  test::PlaceSoldier(*sim, 2, 400, test::StandingY);
  sim.Tap(key::Escape);
  ASSERT_TRUE(sim->Menu.Active);
  EXPECT_FALSE(sim->Menu.Paused);
  EXPECT_TRUE(sim->Soldiers[2].Active) << "nobody's match is reset";
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Resume Game", "Options", "Leave Game"}));
  sim.Tick(10);
  sim.Tap(key::Space);  // "Resume Game": the joiner's way back
  EXPECT_FALSE(sim->Menu.Active);
  sim.Tick(15);
  Key(sim, key::Escape);
  Select(sim, "Leave Game");
  sim.Tap(key::Space);
  // Leaving is seen through the net object: exactly one disconnect, and no host or connect before
  // it, although the menu was opened, closed and opened again.
  EXPECT_EQ(net.Calls, (std::vector<std::string>{"disconnect"}));
}

TEST(Menu, KeysPastTheEndsChangeNothingButStillRestartTheDelay) {
  struct Case {
    const char* Name;
    const char* Item;
    int Key;
  };
  // The first element names its type so that the list is one of Case; the braces after it are then
  // converted to Case too.
  for (const Case c : {Case{"up on the first item", "New Game", key::Up},
                       {"down on the last item", "Exit", key::Down},
                       {"left on a plain item", "New Game", key::Left},
                       {"right on a plain item", "Options", key::Right}}) {
    // A new world for each case, so that no delay or selection is carried over from the case
    // before.
    TSim sim(MenuWorld());
    Select(sim, c.Item);
    const int selected = sim->Menu.Selected;
    // Tapped without Key's ten ticks, which would have run the delay of 5 down to 0 before it
    // could be checked.
    sim.Tap(c.Key);
    EXPECT_EQ(sim->Menu.KeyDelay, 5) << c.Name;
    EXPECT_EQ(sim->Menu.Selected, selected) << c.Name;
    EXPECT_EQ(sim->Menu.Page, TMenuPage::Main) << c.Name;
  }
}

TEST(Menu, TheNewGamePageIsAListOfSettingsChangedWithLeftAndRight) {
  TSim sim(MenuWorld());
  TMenu& m = sim->Menu;
  // The map list is filled by hand and counted from 1 like the items; MapCount is the upper end
  // that the Map row must not pass.
  m.MapCount = 3;
  m.Maps[1] = "a.map", m.Maps[2] = "b.map", m.Maps[3] = "c.map";
  Key(sim, key::Space);  // "New Game"
  EXPECT_EQ(MenuPageName(m.Page), "New Game");
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Map: a.map", "Mode: Deathmatch", "Friendly fire: off",
                                                   "Frag limit: none", "Time limit: none", "Soldiers: 2", "Bots: 3",
                                                   "Start Game"}));
  // ItemSetting marks the rows whose value Left and Right change. Rows 1 to 7 are settings and row
  // 8, "Start Game", is an action.
  EXPECT_TRUE(m.ItemSetting[1] && m.ItemSetting[2] && m.ItemSetting[3] && m.ItemSetting[4] && m.ItemSetting[5] &&
              m.ItemSetting[6] && m.ItemSetting[7] && !m.ItemSetting[8]);
  EXPECT_EQ(m.Selected, 8) << "the page opens on Start Game: the last settings are one key away";
  // The bots' level goes from 1 to 5, 3 at first.
  Key(sim, key::Up);
  // One press more than needed and another: from 3 the level goes 2, 1, 1, 1. The six presses to
  // the right then give 2, 3, 4, 5, 5, 5, so both ends are tried.
  for (int i = 0; i < 4; ++i) Key(sim, key::Left);
  EXPECT_EQ(m.Items[7].View(), "Bots: 1");
  for (int i = 0; i < 6; ++i) Key(sim, key::Right);
  EXPECT_EQ(m.Items[7].View(), "Bots: 5");
  // Friendly fire on and off, the kind of match through its three, never past either end.
  for (int i = 0; i < 4; ++i) Key(sim, key::Up);
  Key(sim, key::Right);
  EXPECT_EQ(m.Items[3].View(), "Friendly fire: on");
  Key(sim, key::Left);
  EXPECT_EQ(m.Items[3].View(), "Friendly fire: off");
  Key(sim, key::Up);
  Key(sim, key::Left);
  EXPECT_EQ(m.Items[2].View(), "Mode: Deathmatch");
  // From Deathmatch the three presses give team deathmatch, capture the flag, and capture the flag
  // again. The row writes straight into the world's Limits, as the check on Limits.Mode shows.
  for (int i = 0; i < 3; ++i) Key(sim, key::Right);
  EXPECT_EQ(m.Items[2].View(), "Mode: Capture the flag");
  EXPECT_EQ(sim->Limits.Mode, TMode::CaptureTheFlag);
  Key(sim, key::Left);
  EXPECT_EQ(m.Items[2].View(), "Mode: Team deathmatch");
  Key(sim, key::Up);
  // Three presses with three maps: 1 to 2, 2 to 3, and the last changes nothing. One press left
  // then gives map 2.
  Key(sim, key::Right);
  Key(sim, key::Right);
  Key(sim, key::Right);
  EXPECT_EQ(m.Items[1].View(), "Map: c.map") << "never past the last map";
  Key(sim, key::Left);
  EXPECT_EQ(m.SelectedMap, 2);
  // From row 1 down to row 6, "Soldiers", which still holds its first value of 2.
  for (int i = 0; i < 5; ++i) Key(sim, key::Down);
  EXPECT_EQ(m.Selected, 6);
  // A held key changes the count again every five ticks, from 1 to 8.
  sim.Press(key::Right);
  std::vector<int> counts;
  for (int i = 0; i < 40; ++i) {
    sim.Tick();
    counts.push_back(m.SoldierCount);
  }
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[4], 3);
  EXPECT_EQ(counts[5], 4);
  EXPECT_EQ(counts.back(), 8);
  sim.Release(key::Right);
  sim.Press(key::Left);
  // Seven steps of five ticks lead from 8 down to 1; the remaining ticks of the sixty press on
  // against the lower end.
  sim.Tick(60);
  EXPECT_EQ(m.SoldierCount, 1);
  EXPECT_EQ(m.Items[6].View(), "Soldiers: 1");
}

TEST(Menu, EscapeGoesBackToThePageBeforeWithTheItemThatLedThereSelected) {
  TSim sim(MenuWorld());
  // Goes two pages deep, Main to Options to Sound, so that each Escape has its own page and its
  // own item to return to. Enter is used for the second step to show that it chooses just as Space
  // does.
  Select(sim, "Options");
  Key(sim, key::Space);
  ASSERT_EQ(sim->Menu.Page, TMenuPage::Options);
  Select(sim, "Sound");
  Key(sim, key::Enter);
  ASSERT_EQ(sim->Menu.Page, TMenuPage::Sound);
  Key(sim, key::Escape);
  EXPECT_EQ(sim->Menu.Page, TMenuPage::Options);
  EXPECT_EQ(sim->Menu.Items[sim->Menu.Selected].View(), "Sound");
  Key(sim, key::Escape);
  EXPECT_EQ(sim->Menu.Page, TMenuPage::Main);
  EXPECT_EQ(sim->Menu.Items[sim->Menu.Selected].View(), "Options");
}

TEST(Menu, ExitEndsTheProgram) {
  TSim sim(MenuWorld());
  Select(sim, "Exit");
  // Pressed by hand so that the tick which throws stands alone in the check: the quit request
  // leaves through Tick as an exception, not as a return value.
  sim.Press(key::Space);
  EXPECT_THROW(sim.Tick(), TQuitRequest);
}

TEST(Menu, KeysAreIgnoredWithTheConsoleOpen) {
  TSim sim(MenuWorld());
  sim->Console.Open = true;
  sim.Tap(key::Space);
  EXPECT_EQ(sim->Menu.Page, TMenuPage::Main);
  // The second half: with the menu shut and the console still open, Escape must not reach the menu
  // either.
  sim->Menu.Active = false;
  sim.Tap(key::Escape);
  EXPECT_FALSE(sim->Menu.Active) << "Escape does not open the menu over the console";
}

TEST(Menu, StartRunsTheMapCommandAndRemembersTheChoices) {
  test::TTempData data;
  TMap map;
  map.RespawnPoints[1] = {true, 30, 30};
  // A mark to know this map by: the wall at tile 6, 6 is looked for after the start to prove that
  // the file was loaded.
  SetWall(map, 6, 6, true);
  data.WriteMap("arena.map", map);
  {
    // The block closes the stream, so the text is on disk before the simulation can read or
    // rewrite the file.
    std::ofstream options(data.Dir / "Options.txt", std::ios::binary);
    options << "[Options]\r\nYourNick=Ann\r\n";
  }
  TSim sim(MenuWorld(), data.Paths());
  TMenu& m = sim->Menu;
  m.MapCount = 2;
  // Listed but not written to disk. Only the map selected is loaded, so the start succeeds with
  // number 2.
  m.Maps[1] = "zzz.map";
  m.Maps[2] = "arena.map";
  m.SelectedMap = 2;
  m.SoldierCount = 5;
  // Mode and friendly fire are left at their defaults, which is why the file below says Deathmatch
  // and off.
  sim->Limits = {.FragLimit = 10, .TimeLimit = 15};
  // Set as if a match were waiting, so that the check further down shows the start clearing it.
  m.Paused = true;
  OpenMenuPage(*sim, sim.Env, TMenuPage::NewGame);
  Select(sim, "Start Game");
  sim.Tap(key::Space);
  EXPECT_FALSE(m.Active);
  EXPECT_EQ(sim->FragLimit, 10) << "the match takes the limits";
  EXPECT_EQ(sim->TimeLimit, 15);
  EXPECT_FALSE(m.Paused);
  EXPECT_EQ(m.Page, TMenuPage::Main) << "the next Escape opens the main page";
  EXPECT_TRUE(sim->Map.Tiles[6][6].Wall);
  EXPECT_TRUE(sim->Soldiers[5].Active);
  EXPECT_FALSE(sim->Soldiers[6].Active);
  // Stops the test if the log is too short, since the next two lines index it directly.
  ASSERT_GE(sim->Console.Log.size(), 4u);
  EXPECT_EQ(sim->Console.Log[2], "Map: arena.map");
  EXPECT_EQ(sim->Console.Log[3], "Soldiers count: 5");
  // Remembered in [Menu], every other byte of the file as it was.
  std::ifstream in(data.Dir / "Options.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The old section keeps its bytes and its line ends, and [Menu] is added after it with the same
  // \r\n. The file is read in binary mode, as the comparison would otherwise not see the line ends
  // on every platform.
  EXPECT_EQ(text, "[Options]\r\nYourNick=Ann\r\n[Menu]\r\nMap=arena.map\r\nMode=Deathmatch\r\nFriendlyFire=off\r\n"
                  "FragLimit=10\r\nTimeLimit=15 min\r\nSoldiers=5\r\nBots=3\r\n");
  EXPECT_EQ(sim->BotSkill, 3) << "the match's bots play at the level chosen";
  EXPECT_EQ(sim->Soldiers[2].Skill, 3);
  // The next start of the game takes them back; a value it cannot take leaves the setting.
  auto fresh = MenuWorld();
  fresh->Menu.MapCount = 2;
  fresh->Menu.Maps[1] = "zzz.map";
  fresh->Menu.Maps[2] = "arena.map";
  fresh->Menu.SelectedMap = 1;
  RecallMenuChoices(*fresh, TDiskFiles(data.Paths()).ReadOptionsSection(MenuSection));
  EXPECT_EQ(fresh->Menu.SelectedMap, 2);
  EXPECT_EQ(fresh->Menu.SoldierCount, 5);
  EXPECT_EQ(fresh->Limits.FragLimit, 10);
  EXPECT_EQ(fresh->Limits.TimeLimit, 15);
  // Pairs are taken one by one and a bad one is passed over without disturbing the rest. Here 9
  // soldiers is over 8, "x" is no number, gone.map is not listed, 101 and -3 are outside the frag
  // limits, 61 is over 60 minutes, "5 minutes" is not a form it reads, and a time limit of 0 is
  // refused: that is written "none".
  RecallMenuChoices(*fresh, {{"map", "ARENA.MAP"}, {"Soldiers", "9"}, {"Soldiers", "x"}, {"Map", "gone.map"},
                             {"FragLimit", "101"}, {"FragLimit", "-3"}, {"TimeLimit", "61 min"},
                             {"TimeLimit", "5 minutes"}, {"TimeLimit", "0"}});
  EXPECT_EQ(fresh->Menu.SelectedMap, 2) << "names match without regard to case";
  EXPECT_EQ(fresh->Menu.SoldierCount, 5);
  EXPECT_EQ(fresh->Limits.FragLimit, 10);
  EXPECT_EQ(fresh->Limits.TimeLimit, 15);
  // "none" becomes 0, the value that stands for no limit, and minutes are read with or without the
  // " min" that the menu writes.
  RecallMenuChoices(*fresh, {{"FragLimit", "none"}, {"TimeLimit", "7"}});
  EXPECT_EQ(fresh->Limits.FragLimit, 0);
  EXPECT_EQ(fresh->Limits.TimeLimit, 7);
  RecallMenuChoices(*fresh, {{"Bots", "5"}});
  EXPECT_EQ(fresh->Menu.BotSkill, 5);
  RecallMenuChoices(*fresh, {{"Bots", "0"}, {"Bots", "6"}, {"Bots", "two"}});
  EXPECT_EQ(fresh->Menu.BotSkill, 5) << "only a level from 1 to 5 is taken";
}

TEST(Menu, AFailingStartLeavesTheMenuClosed) {
  test::TTempData data;
  // The stream is a temporary, so the file is written and closed by the end of this statement. Its
  // few bytes are not a map, and loading it fails.
  std::ofstream(data.Dir / "Maps" / "broken.map") << "too short";
  TSim sim(MenuWorld(), data.Paths());
  TMenu& m = sim->Menu;
  m.Maps[1] = "broken.map";
  OpenMenuPage(*sim, sim.Env, TMenuPage::NewGame);
  Select(sim, "Start Game");
  sim.Press(key::Space);
  // The loading error passes up through Tick to the caller, and by then the menu has already been
  // closed.
  EXPECT_THROW(sim.Tick(), TGameError);
  EXPECT_FALSE(m.Active);
}

TEST(Menu, ThePointerSelectsWithoutScrollingAClickChoosesAndTheWheelScrolls) {
  TSim sim(MenuWorld());
  TMenu& m = sim->Menu;
  sim.Tick();
  ASSERT_EQ(m.Selected, 1);
  // Items: "New Game" at 364, "Play Together" 384, "Replays" 404, "Options" 424, "Exit" 444.
  sim.Move(0, 424 + 5 - m.PointerY);
  sim.Tick();
  EXPECT_TRUE(m.PointerShown);
  EXPECT_EQ(m.Items[m.Selected].View(), "Options");
  EXPECT_EQ(m.Scroll, 1) << "the list stays where it is under the pointer";
  EXPECT_EQ(MenuItemAt(*sim, m.PointerX, m.PointerY), m.Selected);
  sim.Move(600, 0);  // off the items to the right: the selection stays
  sim.Tick();
  EXPECT_EQ(m.Items[m.Selected].View(), "Options");
  sim.Move(-600, 0);
  sim.Tick();
  // Pressed, ticked and then released: the click takes effect in the tick that sees the button go
  // down.
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  EXPECT_EQ(m.Page, TMenuPage::Options);
  // The right button goes back.
  sim.Button(1, true);
  sim.Tick();
  sim.Button(1, false);
  EXPECT_EQ(m.Page, TMenuPage::Main);
  // The wheel turned towards the player goes down the list, away from him up it.
  m.Selected = m.Scroll = 1;
  sim.Input.FeedWheel(-2);
  sim.Tick();
  EXPECT_EQ(m.Selected, 3);
  EXPECT_EQ(m.Scroll, 3);
  sim.Input.FeedWheel(9);
  sim.Tick();
  EXPECT_EQ(m.Selected, 1) << "never past the first item";
}

TEST(Menu, AClickOnASettingLowersItOnTheLeftHalfAndRaisesItOnTheRight) {
  TSim sim(MenuWorld());
  TMenu& m = sim->Menu;
  OpenMenuPage(*sim, sim.Env, TMenuPage::NewGame);
  Select(sim, "Soldiers: 2");
  // MenuItemY gives the top of the row; five more puts the pointer inside it.
  const int y = static_cast<int>(MenuItemY(m, m.Selected)) + 5;
  // Brings the pointer to x = 700, on the raising half, whatever its position was. The later move
  // by -400 takes it to 300, on the lowering half.
  sim.Move(700 - m.PointerX, y - m.PointerY);
  sim.Tick();
  sim.Button(0, true);
  sim.Tick();
  sim.Button(0, false);
  EXPECT_EQ(m.SoldierCount, 3);
  sim.Move(-400, 0);
  sim.Tick();
  for (int i = 0; i < 2; ++i) {
    sim.Button(0, true);
    sim.Tick();
    sim.Button(0, false);
    // A tick with the button up separates the two clicks, so that the second counts as a new
    // press: 3 to 2, then 2 to 1.
    sim.Tick();
  }
  EXPECT_EQ(m.SoldierCount, 1);
}


// Binary mode keeps \r\n and single high bytes as they are in the file, so that tests can compare
// the options file byte for byte.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The Controls page in a data folder whose options file has a line of its own among the keys.
struct TControls {
  // Declared before Sim on purpose: members are built in this order and destroyed in reverse, so
  // the folder exists before the simulation is given its paths and outlives it.
  test::TTempData Data;
  std::unique_ptr<TSim> Sim;
  TControls() {
    std::ofstream(Data.Dir / "Options.txt", std::ios::binary) << "[Options]\nYourNick=Ann\n[Keys]\n; mine\nJump=Left Alt\n";
    Sim = std::make_unique<TSim>(MenuWorld(), Data.Paths());
    // The first star gives the TSim, the second the world inside it.
    OpenMenuPage(**Sim, Sim->Env, TMenuPage::Controls);
  }
  // Chooses the action's item, then presses `code` (or, when 0, the pad button).
  void Rebind(const std::string& item, int code, int padButton = -1) {
    TSim& sim = *Sim;
    Select(sim, item);
    Key(sim, key::Enter);
    // The dash is the single byte \x97; the space behind it ends the escape, which would otherwise
    // swallow following hex digits.
    ASSERT_EQ(sim->Menu.Message.View(), "Press a key \x97 Escape cancels, Backspace clears");
    if (code) {
      Key(sim, code);
    } else {
      // Fed by hand, as Key knows only keyboard codes: down for one tick so that the menu sees it,
      // then up, then the usual ten ticks for the delay.
      sim.Input.FeedPadButton(padButton, true);
      sim.Tick();
      sim.Input.FeedPadButton(padButton, false);
      sim.Tick(10);
    }
    // -1 means that no action is waiting for a key. It holds after each outcome: bound, refused,
    // cleared or cancelled.
    EXPECT_EQ(sim->Menu.Rebinding, -1);
  }
  std::string Options() const { return ReadText(Data.Dir / "Options.txt"); }
};

TEST(Menu, TheControlsPageListsEveryActionAndAKeyPressedReplacesTheFirstKey) {
  TControls c;
  TSim& sim = *c.Sim;
  // A row for each action and one more at the end for the reset.
  EXPECT_EQ(sim->Menu.ItemCount, ActionCount + 1);
  EXPECT_EQ(sim->Menu.Items[4].View(), "Fire: Space   pad x, righttrigger");
  EXPECT_EQ(sim->Menu.Items[ActionCount + 1].View(), "Reset to defaults");
  c.Rebind("Fire: Space   pad x, righttrigger", key::F);
  // A key list has two places and 0 marks an empty one, so the new key stands alone in the first.
  EXPECT_EQ(sim->Bindings.Keys[static_cast<int>(TAction::Fire)], (TKeyList{key::F, 0}));
  EXPECT_EQ(sim->Menu.Message.View(), "Fire: F");
  EXPECT_EQ(c.Options(), "[Options]\nYourNick=Ann\n[Keys]\n; mine\nJump=Left Alt\nFire=F\n") << "only Fire's line";
  // A key another action had moves, and the page says so.
  c.Rebind("Fire: F   pad x, righttrigger", key::LeftAlt);
  EXPECT_EQ(sim->Menu.Message.View(), "Fire: Left Alt (moved from Jump)");
  // Jump had only this key and is left with none. Both lines of the file change: Fire gets the
  // key, and Jump stays as an empty entry at its place.
  EXPECT_EQ(sim->Bindings.Keys[static_cast<int>(TAction::Jump)], (TKeyList{0, 0}));
  EXPECT_EQ(c.Options(), "[Options]\nYourNick=Ann\n[Keys]\n; mine\nJump=\nFire=Left Alt\n");
  // The new key fires in a match.
  CloseMenu(*sim);
  test::PlaceSoldier(*sim, 1, 500, 500);
  sim.Tick();
  // Noted before the key is pressed, because a shot is recognised by the weapon holding fewer
  // rounds afterwards.
  const int32_t loaded = sim->Soldiers[1].Weapons[1].Loaded;
  sim.Press(key::LeftAlt);
  sim.Tick(3);
  EXPECT_LT(sim->Soldiers[1].Weapons[1].Loaded, loaded);
}

TEST(Menu, WaitingForAKeyEscapeCancelsBackspaceClearsAndTheMenuKeepsAKey) {
  TControls c;
  TSim& sim = *c.Sim;
  // Copies of the bindings and of the file's text, so that a cancelled or refused rebinding can be
  // shown to have changed neither.
  const TBindings before = sim->Bindings;
  const std::string file = c.Options();
  c.Rebind("Fire: Space   pad x, righttrigger", key::Escape);
  EXPECT_EQ(sim->Menu.Message.View(), "Nothing changed");
  EXPECT_EQ(sim->Menu.Page, TMenuPage::Controls) << "the Escape that cancels does not go back";
  EXPECT_TRUE(sim->Bindings == before);
  EXPECT_EQ(c.Options(), file);
  c.Rebind("Menu: Escape   pad start", key::Backspace);
  EXPECT_EQ(sim->Menu.Message.View(), "The menu needs a key: it keeps its keys");
  EXPECT_TRUE(sim->Bindings == before);
  c.Rebind("Jump: Left Alt   pad a", key::Backspace);
  // Backspace clears the keyboard keys only: the row still shows pad a.
  EXPECT_EQ(sim->Menu.Message.View(), "Jump: no key");
  EXPECT_EQ(sim->Menu.Items[3].View(), "Jump: no key   pad a");
  // The menu's only key cannot be taken by another action.
  c.Rebind("Left: Left   pad -leftx, dpleft", key::Escape);  // Escape cancels: nothing bound
  // Set directly to a single key, so that giving M to Left would leave the menu without one. The
  // menu refuses, where it let Jump lose its only key.
  sim->Bindings.Keys[static_cast<int>(TAction::Menu)] = {key::M, 0};
  c.Rebind("Left: Left   pad -leftx, dpleft", key::M);
  EXPECT_EQ(sim->Menu.Message.View(), "The menu needs a key: it keeps it");
  EXPECT_EQ(sim->Bindings.Keys[static_cast<int>(TAction::Menu)], (TKeyList{key::M, 0}));
}

TEST(Menu, APadButtonPressedBecomesTheActionsFirstPadInputAndResetBringsTheDefaultsBack) {
  TControls c;
  TSim& sim = *c.Sim;
  constexpr int PadY = 3;
  // Code 0 sends Rebind down its pad branch. The new button replaces x in first place, and
  // righttrigger in second place stays.
  c.Rebind("Fire: Space   pad x, righttrigger", 0, PadY);
  EXPECT_EQ(sim->Menu.Message.View(), "Fire: pad y");
  EXPECT_EQ(FormatPadList(sim->Bindings.Pad[static_cast<int>(TAction::Fire)]), "y, righttrigger");
  EXPECT_NE(c.Options().find("[Pad]\nFire=y, righttrigger\n"), std::string::npos) << c.Options();
  Select(sim, "Reset to defaults");
  Key(sim, key::Space);
  EXPECT_TRUE(sim->Bindings == DefaultBindings());
  EXPECT_NE(c.Options().find("Fire=Space"), std::string::npos);
  EXPECT_NE(c.Options().find("; mine\n"), std::string::npos) << "a line of the player's own stays";
}

TEST(Menu, TheNicknameTypedOnThePlayerPageIsThePlayersAtOnceAndSaved) {
  test::TTempData data;
  std::ofstream(data.Dir / "Options.txt", std::ios::binary) << "[Options]\r\nYourNick=Ann\r\nVSync=1\r\n";
  TSim sim(MenuWorld(), data.Paths());
  sim->Soldiers[1].Name = "Ann";
  OpenMenuPage(*sim, sim.Env, TMenuPage::Player);
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Nickname: Ann"}));
  EXPECT_TRUE(sim->Menu.ItemBox[1]);
  // Typed behind "Ann", this makes five more characters, the last a single byte outside ASCII. The
  // two Backspaces take that byte and the K, one each, and the Z then gives "Anna Z".
  sim.Input.FeedText("a K\x9a");
  sim.Tick();
  for (int i = 0; i < 2; ++i) {
    sim.Tap(key::Backspace);  // a Backspace erases, as typed
    sim.Tick();
  }
  sim.Input.FeedText("Z");
  sim.Tick();
  EXPECT_EQ(sim->Soldiers[1].Name.View(), "Anna Z");
  EXPECT_EQ(sim->Menu.Items[1].View(), "Nickname: Anna Z");
  EXPECT_EQ(ReadText(data.Dir / "Options.txt"), "[Options]\r\nYourNick=Anna Z\r\nVSync=1\r\n");
  // The box holds 32 characters.
  sim.Input.FeedText(std::string(40, 'x'));
  sim.Tick();
  EXPECT_EQ(sim->Soldiers[1].Name.View().size(), 32u);
}


TEST(Menu, HostAGameStartsTheMatchChosenAndHostsItOnThePortSayingWhereOthersJoin) {
  test::TTempData data;
  TMap map;
  map.RespawnPoints[1] = {true, 30, 30};
  data.WriteMap("arena.map", map);
  TSim sim(MenuWorld(), data.Paths());
  TFakeNet net;
  // Hosting starts from outside a game; with In left true the main page would be the one for a
  // game under way, without "Play Together".
  net.In = false;
  sim.Env.Net = &net;
  sim->Menu.Maps[1] = "arena.map";
  Select(sim, "Play Together");
  Key(sim, key::Space);
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Host a Game", "Join a Game"}));
  Key(sim, key::Space);
  // The match settings of the new-game page, then the host's own.
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Map: arena.map", "Mode: Deathmatch", "Friendly fire: off",
                                                   "Frag limit: none", "Time limit: none", "Soldiers: 2", "Bots: 3",
                                                   "Port: 24680", "Start"}));
  EXPECT_EQ(sim->Menu.Items[sim->Menu.Selected].View(), "Start");
  EXPECT_EQ(sim->Menu.Message.View(), "Others join at 192.168.1.5:24680, 10.0.0.7:24680");
  // From "Start" up to "Port", where Right adds one. The message is made from the port's current
  // value, so it follows at once, and the same number must then reach Host.
  Key(sim, key::Up);
  Key(sim, key::Right);
  EXPECT_EQ(sim->Menu.Message.View(), "Others join at 192.168.1.5:24681, 10.0.0.7:24681");
  Key(sim, key::Down);
  sim.Tap(key::Space);
  EXPECT_EQ(net.Calls, (std::vector<std::string>{"host 24681"}));
  EXPECT_FALSE(sim->Menu.Active);
  // The addresses are the last line logged, after the map's own lines, so they are still in the
  // console once the menu has closed.
  EXPECT_EQ(sim->Console.Log.back(), "Others join at 192.168.1.5:24681, 10.0.0.7:24681");
  EXPECT_TRUE(std::find(sim->Console.Log.begin(), sim->Console.Log.end(), "Map: arena.map") != sim->Console.Log.end());
  EXPECT_EQ(sim->Soldiers[2].Skill, 3) << "the hosted match's bots play at the level chosen";
}

TEST(Menu, TheJoinPageListsTheGamesFoundAndJoinsTheOneChosenRememberingItsAddress) {
  test::TTempData data;
  std::ofstream(data.Dir / "Options.txt", std::ios::binary)
      << "[Options]\nYourNick=Ann\n[Net]\nRecent=10.0.0.9:24680, 10.0.0.8:5000\n";
  TSim sim(MenuWorld(), data.Paths());
  RecallNetChoices(*sim, TDiskFiles(data.Paths()).ReadOptionsSection("Net"));
  TFakeNet net;
  net.In = false;
  // Address, host's name, map, mode, players and delay. The row shows all but the address and the
  // mode; the address is what Connect must be given when the row is chosen.
  net.Games = {{"192.168.1.20:24680", "Bob", "arena.map", "deathmatch", 3, 12}};
  sim.Env.Net = &net;
  OpenMenuPage(*sim, sim.Env, TMenuPage::JoinGame);
  sim.Tick();
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Address: ", "Recent: 10.0.0.9:24680", "Recent: 10.0.0.8:5000",
                                                   "Bob   arena.map   3/8   12 ms"}));
  EXPECT_EQ(sim->Menu.Message.View(), "Games on the local network: choose one to join");
  // With the tick above this makes 70, one search for each tick the page has been shown.
  sim.Tick(69);
  EXPECT_EQ(net.Searches, 70) << "asked of the network in every tick, which never waits";
  EXPECT_EQ(net.LookedOn, 24680);
  // Emptied so that the comparison below sees only what choosing the game causes.
  net.Calls.clear();
  Select(sim, "Bob   arena.map   3/8   12 ms");
  sim.Tap(key::Space);
  EXPECT_EQ(net.Calls, (std::vector<std::string>{"connect 192.168.1.20:24680"}));
  EXPECT_EQ(MenuPageName(sim->Menu.Page), "Connecting");
  EXPECT_EQ(sim->Menu.Message.View(), "Connecting to 192.168.1.20:24680...");
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Cancel"}));
  // The address joined goes to the front of the list and the two older ones move back, while the
  // other section stays as it was.
  EXPECT_EQ(ReadText(data.Dir / "Options.txt"),
            "[Options]\nYourNick=Ann\n[Net]\nRecent=192.168.1.20:24680, 10.0.0.9:24680, 10.0.0.8:5000\n");
  // A refusal ends the attempt: the page stays and says why, in the log's words.
  net.In = false;
  AddMessage(*sim, "The host at 192.168.1.20:24680 did not let us in");
  sim.Tick();
  EXPECT_EQ(sim->Menu.Message.View(), "The host at 192.168.1.20:24680 did not let us in");
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Back"}));
  sim.Tick(10);
  Key(sim, key::Escape);
  EXPECT_EQ(sim->Menu.Page, TMenuPage::JoinGame);
}

TEST(Menu, AnAddressTypedInTheBoxIsJoinedWithEnterAndEscapeCancelsTheJoining) {
  test::TTempData data;
  TSim sim(MenuWorld(), data.Paths());
  TFakeNet net;
  net.In = false;
  sim.Env.Net = &net;
  OpenMenuPage(*sim, sim.Env, TMenuPage::JoinGame);
  sim.Tick();
  EXPECT_EQ(sim->Menu.Message.View(), "Looking for games on the local network...");
  sim.Input.FeedText("10.1.2.3");
  sim.Tick();
  EXPECT_EQ(sim->Menu.Items[1].View(), "Address: 10.1.2.3");
  net.Calls.clear();
  sim.Tap(key::Enter);
  EXPECT_EQ(net.Calls, (std::vector<std::string>{"connect 10.1.2.3:24680"})) << "the default port added";
  EXPECT_EQ(sim->Menu.Page, TMenuPage::Connecting);
  sim.Tick(10);
  sim.Tap(key::Escape);
  EXPECT_EQ(net.Calls.back(), "disconnect");
  EXPECT_EQ(sim->Menu.Page, TMenuPage::JoinGame);
  // Up to five addresses are kept, newest first, each once.
  for (const char* a : {"1.1.1.1", "2.2.2.2:9", "1.1.1.1", "3.3.3.3", "4.4.4.4", "5.5.5.5"}) {
    sim->Menu.AddressBox = a;
    sim.Tick(10);
    sim.Tap(key::Enter);
    sim.Tick(10);
    sim.Tap(key::Escape);
  }
  std::vector<std::string> recent;
  for (int i = 1; i <= sim->Menu.RecentCount; ++i) recent.push_back(sim->Menu.Recent[i].Str());
  EXPECT_EQ(recent, (std::vector<std::string>{"5.5.5.5:24680", "4.4.4.4:24680", "3.3.3.3:24680", "1.1.1.1:24680",
                                              "2.2.2.2:9"}));
}

// The limits' rows step through the values offered, none first; a value the console set between
// two of them steps to its neighbour; the ends hold.
TEST(Menu, TheLimitRowsStepThroughTheirValuesFromNone) {
  TSim sim(MenuWorld());
  TMenu& m = sim->Menu;
  // The page opens on "Start Game", the eighth row, so four steps up reach "Frag limit", the
  // fourth.
  Key(sim, key::Space);  // "New Game"
  Key(sim, key::Up);     // "Bots"
  Key(sim, key::Up);     // "Soldiers"
  Key(sim, key::Up);     // "Time limit"
  Key(sim, key::Up);     // "Frag limit"
  ASSERT_EQ(m.Items[m.Selected].View(), "Frag limit: none");
  Key(sim, key::Left);
  EXPECT_EQ(m.Items[m.Selected].View(), "Frag limit: none") << "none is the lowest";
  std::vector<std::string> seen;
  // More presses than there are values, so the last ones are spent at the upper end.
  for (int i = 0; i < 20; ++i) {
    Key(sim, key::Right);
    seen.push_back(m.Items[m.Selected].Str());
  }
  EXPECT_EQ(seen[0], "Frag limit: 1");
  EXPECT_EQ(seen[5], "Frag limit: 10");
  EXPECT_EQ(seen.back(), "Frag limit: 100") << "100 is the highest";
  // The command writes the same Limits that the row shows. 7 is not offered and lies between 5 and
  // 10, so Right gives 10; set to 7 again, Left gives 5.
  ExecuteCommand(*sim, sim.Env, "FRAGLIMIT 7");
  Key(sim, key::Right);
  EXPECT_EQ(sim->Limits.FragLimit, 10);
  ExecuteCommand(*sim, sim.Env, "FRAGLIMIT 7");
  Key(sim, key::Left);
  EXPECT_EQ(sim->Limits.FragLimit, 5);
  Key(sim, key::Down);  // "Time limit"
  Key(sim, key::Right);
  Key(sim, key::Right);
  EXPECT_EQ(m.Items[m.Selected].View(), "Time limit: 2 min");
  for (int i = 0; i < 20; ++i) Key(sim, key::Right);
  EXPECT_EQ(sim->Limits.TimeLimit, 60);
}


struct TFakeScreen final : TScreenControl {
  bool Full = true, Smooth = true, Sync = true;
  // -1 is shown as "the display's rate" and 0 as "off"; a number above 0 is a count of frames a
  // second.
  int Cap = -1;
  bool FullScreen() const override { return Full; }
  void SetFullScreen(bool on) override { Full = on; }
  bool SmoothMotion() const override { return Smooth; }
  void SetSmoothMotion(bool on) override { Smooth = on; }
  int FrameCap() const override { return Cap; }
  void SetFrameCap(int cap) override { Cap = cap; }
  bool VSync() const override { return Sync; }
  void SetVSync(bool on) override { Sync = on; }
};

TEST(Menu, TheScreenPageSetsTheDisplayAtOnceAndSavesWhatTheOptionsHold) {
  test::TTempData data;
  std::ofstream(data.Dir / "Options.txt", std::ios::binary) << "[Options]\nYourNick=Ann\nVSync=1\n";
  TSim sim(MenuWorld(), data.Paths());
  TFakeScreen screen;
  sim.Env.Screen = &screen;
  OpenMenuPage(*sim, sim.Env, TMenuPage::Screen);
  EXPECT_EQ(Items(*sim), (std::vector<std::string>{"Full screen: On", "Smooth motion: On",
                                                   "Frame cap: the display's rate", "Vertical sync: On"}));
  // On a row that is on or off, Space flips the value; the rows below show Right and Left doing
  // the same.
  Key(sim, key::Space);  // full screen off, as Alt+Enter
  EXPECT_FALSE(screen.Full);
  Key(sim, key::Down);
  Key(sim, key::Right);
  EXPECT_FALSE(screen.Smooth);
  Key(sim, key::Down);
  std::vector<std::string> caps;
  // From -1 the presses give 30, 60, 120, 144 and then 0, which is the end of the row: the sixth
  // press leaves it there.
  for (int i = 0; i < 6; ++i) {
    Key(sim, key::Right);
    caps.push_back(sim->Menu.Items[3].Str());
  }
  EXPECT_EQ(caps, (std::vector<std::string>{"Frame cap: 30 a second", "Frame cap: 60 a second",
                                            "Frame cap: 120 a second", "Frame cap: 144 a second", "Frame cap: off",
                                            "Frame cap: off"}));
  EXPECT_EQ(screen.Cap, 0);
  Key(sim, key::Down);
  Key(sim, key::Left);
  EXPECT_FALSE(screen.Sync);
  // VSync is changed in its place and the two new settings are added after it. Full screen was
  // switched off too but is not written to the file.
  EXPECT_EQ(ReadText(data.Dir / "Options.txt"), "[Options]\nYourNick=Ann\nVSync=0\nSmoothMotion=0\nFrameCap=0\n");
  // Without a display there is nothing to set.
  sim.Env.Screen = nullptr;
  // The rows are built anew in each tick, so one tick after the display is gone the page is empty.
  sim.Tick();
  EXPECT_EQ(sim->Menu.ItemCount, 0);
}

}  // namespace
}  // namespace vorlax
