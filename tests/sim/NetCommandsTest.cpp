// The console in a game played together: the network commands reach the game with their words,
// and what would change the shared match for one player only is refused with a line in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/Console.h"
#include "game/sim/Keys.h"
#include "game/sim/NetCommands.h"
#include "game/sim/MenuPages.h"
#include "game/sim/NetControl.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "game/world/MessageLog.h"
#include "sim/SimSupport.h"

namespace vorlax {
namespace {

using test::TSim;

// Notes what the console asked for.
struct TFakeNet final : TNetControl {
  bool In = false, Joiner = false;
  std::vector<std::string> Calls;
  bool InNetGame() const override { return In; }
  bool Joined() const override { return Joiner; }
  void Host(int port) override { Calls.push_back("host " + std::to_string(port)); }
  void Connect(std::string_view a) override { Calls.push_back("connect " + std::string(a)); }
  void Disconnect() override { Calls.push_back("disconnect"); }
  void ListServers(int port) override { Calls.push_back("servers " + std::to_string(port)); }
  void Say(std::string_view t) override { Calls.push_back("say " + std::string(t)); }
};

std::string LastLine(const TWorld& W) { return W.Console.Log.empty() ? "" : W.Console.Log.back(); }

TEST(NetCommands, TheWordsReachTheGameAsTyped) {
  const struct {
    const char* Line;
    const char* Call;  // "" : refused with a usage line, nothing called
  } cases[] = {
      {"host", "host 24680"},
      {"HOST 5000", "host 5000"},
      {"host 0", ""},
      {"host 65536", ""},
      {"host 12ab", ""},
      {"connect 10.0.0.7:3000", "connect 10.0.0.7:3000"},
      {"connect", ""},
      {"disconnect", "disconnect"},
      {"servers", "servers 24680"},
      {"servers 31000", "servers 31000"},
      {"servers x", ""},
      {"say Hello there, Mr. Pixie!", "say Hello there, Mr. Pixie!"},  // as typed, not upper-cased
      {"say", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TSim sim(test::RunningWorld());
    TFakeNet net;
    net.In = std::string_view(c.Line).substr(0, 3) == "say";  // SAY speaks to a game played together
    sim.Env.Net = &net;
    ExecuteCommand(*sim, sim.Env, c.Line);
    if (*c.Call) {
      ASSERT_EQ(net.Calls.size(), 1u);
      EXPECT_EQ(net.Calls[0], c.Call);
    } else {
      EXPECT_TRUE(net.Calls.empty());
      EXPECT_NE(LastLine(*sim).find("Usage"), std::string::npos) << LastLine(*sim);
    }
  }
}

// An address with its port is typed with the console's own keys: letters, the keypad's digits,
// either full stop, and Shift with the semicolon key for the colon; Enter runs it.
TEST(NetCommands, AnAddressIsTypedIntoTheConsole) {
  const struct {
    int Key;
    bool Shift;
  } keys[] = {
      {key::C, false},    {key::O, false},          {key::N, false},    {key::N, false},
      {key::E, false},    {key::C, false},          {key::T, false},    {key::Space, false},
      {key::Num1, false}, {key::Num2, false},       {key::Num7, false}, {key::Period, false},
      {key::Num0, false}, {key::NumDecimal, false}, {key::Num0, false}, {key::Period, false},
      {key::Num1, false}, {key::Semicolon, true},   {key::Num2, false}, {key::Num4, false},
      {key::Num6, false}, {key::Num8, false},       {key::Num0, false},
  };
  TSim sim(test::RunningWorld());
  TFakeNet net;
  sim.Env.Net = &net;
  sim->Console.Open = true;
  for (const auto& k : keys) {
    if (k.Shift) sim.Press(key::LeftShift);
    sim.Tap(k.Key);
    if (k.Shift) sim.Release(key::LeftShift);
    sim.Tick(3);
  }
  EXPECT_EQ(sim->Console.Line.Str(), "connect 127.0.0.1:24680");
  sim.Tap(key::Enter);
  ASSERT_EQ(net.Calls.size(), 1u);
  EXPECT_EQ(net.Calls[0], "connect 127.0.0.1:24680");
}

// Alone, with or without network play, SAY puts the line into one's own log as a game played
// together would.
TEST(NetCommands, SayAloneGoesIntoOnesOwnLog) {
  auto last = [](const TWorld& W) { return std::string(LogLineText(LastLine(W))); };
  TSim sim(test::RunningWorld());
  sim->Soldiers[1].Name = "Kaja";
  ExecuteCommand(*sim, sim.Env, "SAY hello, world? 123");
  EXPECT_EQ(last(*sim), "Kaja : hello, world? 123");
  EXPECT_TRUE(IsChatLine(LastLine(*sim))) << "marked as chat";
  TFakeNet net;
  sim.Env.Net = &net;
  ExecuteCommand(*sim, sim.Env, "say  two spaces");
  EXPECT_EQ(last(*sim), "Kaja :  two spaces");
  EXPECT_TRUE(net.Calls.empty());
}

TEST(NetCommands, WithoutNetworkPlayTheCommandsSaySo) {
  TSim sim(test::RunningWorld());
  ExecuteCommand(*sim, sim.Env, "host");
  EXPECT_EQ(LastLine(*sim), "Network play is not available");
}

TEST(NetCommands, WhatWouldChangeTheMatchForOnePlayerIsRefused) {
  const struct {
    const char* Line;
    bool Joiner;
    const char* Refusal;  // "" : the command runs
  } cases[] = {
      {"god", false, "Cheats are off in a net game"},
      {"ammo", true, "Cheats are off in a net game"},
      {"setpos 1 500 500", false, "SETPOS is off in a net game"},
      {"map arena.map 4", true, "Only the host chooses the map in a net game"},
      {"savemap mine", true, "Only the host saves maps in a net game"},
      {"map nosuchmap 4", false, ""},  // the host may: nothing happens for a missing map
      {"fraglimit 5", true, "Only the host sets the limits in a net game"},
      {"timelimit 10", true, "Only the host sets the limits in a net game"},
      {"fraglimit 5", false, "Frag limit for the next match: 5 frags"},  // the host may
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TSim sim(test::RunningWorld());
    TFakeNet net;
    net.In = true;
    net.Joiner = c.Joiner;
    sim.Env.Net = &net;
    const int x = sim->Soldiers[1].X;
    const std::size_t lines = sim->Console.Log.size();
    ExecuteCommand(*sim, sim.Env, c.Line);
    if (*c.Refusal) {
      EXPECT_EQ(LastLine(*sim), c.Refusal);
      const bool hostsLimit = !c.Joiner && std::string_view(c.Line).starts_with("fraglimit");
      EXPECT_EQ(sim->Limits.FragLimit, hostsLimit ? 5 : 0);
      EXPECT_EQ(sim->Limits.TimeLimit, 0);
    } else {
      EXPECT_EQ(sim->Console.Log.size(), lines);
    }
    EXPECT_FALSE(sim->Cheats.GodMode);
    EXPECT_FALSE(sim->Cheats.AmmoMode);
    EXPECT_EQ(sim->Soldiers[1].X, x);
  }
}

TEST(NetCommands, TheMenusSecondItemLeavesAGamePlayedTogether) {
  TSim sim(test::RunningWorld());
  TFakeNet net;
  net.In = true;
  sim.Env.Net = &net;
  sim->Menu.Active = true;
  BuildMenuItems(*sim, sim.Env);
  sim->Menu.Selected = test::MenuItemNumber(*sim, "Leave Game");
  sim.Tap(key::Space);
  ASSERT_EQ(net.Calls.size(), 1u);
  EXPECT_EQ(net.Calls[0], "disconnect");
  // Alone, the same item ends the program.
  net.In = false;
  sim.Tick(12);
  sim->Menu.Selected = test::MenuItemNumber(*sim, "Exit");
  sim.Press(key::Space);
  EXPECT_THROW(sim.Tick(), TQuitRequest);
}

// Alone, the match waits behind the menu; together, it goes on for everyone.
TEST(NetCommands, TheMenuDoesNotStopAGamePlayedTogether) {
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together);
    TTickEnv quiet;
    TSim sim(test::ArenaMatch(4, quiet));
    TFakeNet net;
    net.In = together;
    sim.Env.Net = &net;
    ASSERT_TRUE(sim->Soldiers[3].Active);
    const int32_t tick = sim->MatchTick;
    sim.Tap(key::Escape);
    sim.Tick(10);
    EXPECT_TRUE(sim->Menu.Active);
    EXPECT_TRUE(sim->Soldiers[3].Active);
    EXPECT_EQ(sim->Menu.Paused, !together);
    // (Together, the net game's own tick runs the match: not this one's.)
    if (!together) EXPECT_EQ(sim->MatchTick, tick) << "the match waits";
  }
}

}  // namespace
}  // namespace vorlax
