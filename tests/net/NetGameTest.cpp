// Games played together, machine by machine in one process over real UDP on loopback: joining
// takes a bot's soldier under the joiner's nickname, every machine plays the same match, chat
// reaches everyone, leaving gives the seat back, a ninth player and another version are refused,
// and packets that break the rules change nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/net/GameAnswer.h"
#include "game/net/MatchCodec.h"
#include "game/net/NetGame.h"
#include "game/net/NetProtocol.h"
#include "game/world/DigestLog.h"
#include "game/sim/Console.h"
#include "game/world/GameFiles.h"
#include "net/RawSocket.h"
#include "game/sim/Keys.h"
#include "game/sim/NetCommands.h"
#include "platform/FrameTimer.h"
#include "platform/Input.h"
#include "sim/SimSupport.h"
#include "support/TempDir.h"

namespace vorlax {
namespace {

// What of a map never changes in play: its walls with their pictures and its respawn points.
std::string MapLayout(const TWorld& W) {
  std::string out;
  for (int x = 1; x <= MapWidth; ++x)
    for (int y = 1; y <= MapHeight; ++y)
      if (W.Map.Tiles[x][y].Wall) out += std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(W.Map.Tiles[x][y].Image) + " ";
  for (const TRespawnPoint& r : W.Map.RespawnPoints)
    if (r.Used) out += "r" + std::to_string(r.X) + "," + std::to_string(r.Y) + " ";
  return out;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One machine: its own world, devices and net game.
struct TMachine {
  std::unique_ptr<TWorld> W;
  InputDevice Input;
  FrameTimer Timer;
  test::TSoundTrace Sound;
  TDiskFiles Files{TGamePaths(VORLAX_BINARY_DIR "/Data")};  // read only: the shipped maps
  TTickEnv Env;
  TDigestLog Digests;
  std::unique_ptr<TNetGame> Net;

  TMachine(std::unique_ptr<TWorld> world, const std::string& nick) : W(std::move(world)) {
    Env.Input = &Input;
    Env.Timer = &Timer;
    Env.Sound = &Sound;
    Env.Files = &Files;
    W->Soldiers[1].Name = nick;
    W->Console.Log.reserve(4096);
    Net = std::make_unique<TNetGame>(*W, Env);
    Env.Net = Net.get();
    Net->Clock = [this] { return Now() + Skew; };
    Net->Version = "1.0.0";
  }
  // Seconds this machine's clock is ahead of the steady clock: a test moves it on to let a
  // machine's watch see seconds pass at once.
  double Skew = 0;
  bool Logged(const std::string& text) const {
    for (const std::string& line : W->Console.Log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The log's lines, for a failure's message.
  std::string LogText() const {
    std::string out;
    for (const std::string& line : W->Console.Log) out += "\n  " + line;
    return out;
  }
};

std::unique_ptr<TMachine> Host(int soldiers) {
  TTickEnv quiet;
  auto m = std::make_unique<TMachine>(test::ArenaMatch(soldiers, quiet), "Hosta");
  // A random port below the system's own range; another test's host may hold it: then another.
  std::mt19937 pick(std::random_device{}());
  for (int tries = 0; tries < 50 && !m->Net->Playing(); ++tries) {
    const int port = std::uniform_int_distribution<int>(10000, 32767)(pick);
    m->Net->Host(port);
    if (!m->Net->Playing() && m->Net->Failure().rfind("Cannot host a game on port " + std::to_string(port), 0) != 0) break;
  }
  EXPECT_TRUE(m->Net->Playing()) << m->Net->Failure();
  return m;
}

std::unique_ptr<TMachine> Joiner(const TMachine& host, const std::string& nick) {
  auto m = std::make_unique<TMachine>(test::RunningWorld(), nick);
  m->Net->Connect("127.0.0.1:" + std::to_string(host.Net->Port()));
  return m;
}

// Runs every machine's ticks at the game's tick rate, the network served in between, until
// `done` holds (false after `seconds`).
// `also` runs with every tick (a raw peer of the test's own being served).
bool RunUntil(const std::vector<TMachine*>& machines, const std::function<bool()>& done, double seconds = 60,
              const std::function<void()>& also = {}) {
  const double until = Now() + seconds;
  double due = Now();
  while (Now() < until) {
    for (TMachine* m : machines)
      if (m->Net->InNetGame()) m->Net->ProcessTick();
    if (also) also();
    if (done()) return true;
    due += 1.0 / 35;
    while (Now() < due)
      for (TMachine* m : machines)
        if (m->Net->InNetGame()) m->Net->Pump(1);
  }
  return done();
}

bool RunTicks(const std::vector<TMachine*>& machines, int ticks, const std::function<void()>& also = {}) {
  const int32_t start = machines[0]->W->MatchTick;
  return RunUntil(machines, [&] { return machines[0]->W->MatchTick >= start + ticks; }, 60, also);
}

TEST(NetGame, AJoinerTakesABotsSoldierAndEveryMachinePlaysTheSameMatch) {
  test::TempDir dir;
  auto host = Host(4);
  host->W->Soldiers[2].Frags = 3;  // the bot's score stays the bot's
  auto joiner = Joiner(*host, "Joina");
  std::string error;
  ASSERT_TRUE(host->Digests.Open((dir.Path / "host.log").string(), error));
  ASSERT_TRUE(joiner->Digests.Open((dir.Path / "joiner.log").string(), error));
  host->Net->Digests = &host->Digests;
  joiner->Net->Digests = &joiner->Digests;
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->Net->Playing(); })) << joiner->Net->Failure();

  EXPECT_EQ(joiner->W->LocalSoldier, 2);
  EXPECT_TRUE(host->Logged("Joina has joined the game"));
  for (TMachine* m : {host.get(), joiner.get()}) {
    EXPECT_EQ(m->W->Soldiers[2].Name.Str(), "Joina");
    EXPECT_EQ(m->W->Soldiers[2].Frags, 0);
    EXPECT_TRUE(m->W->HeldByPlayer[1] && m->W->HeldByPlayer[2] && !m->W->HeldByPlayer[3]);
    EXPECT_EQ(m->Net->Players(), 2);
  }

  // Both play: the joiner's player walks right; the match is the same on both machines.
  joiner->Input.FeedKey(key::Right, true);
  ASSERT_TRUE(RunTicks({host.get(), joiner.get()}, 180));
  joiner->Input.FeedKey(key::Right, false);
  ASSERT_TRUE(RunTicks({host.get(), joiner.get()}, 40));
  auto lines = [](const std::filesystem::path& p) {
    std::map<std::string, std::string> out;
    std::ifstream f(p);
    for (std::string tick, digest; f >> tick >> digest;) out[tick] = digest;
    return out;
  };
  const auto a = lines(dir.Path / "host.log"), b = lines(dir.Path / "joiner.log");
  int shared = 0;
  for (const auto& [tick, digest] : b)
    if (a.count(tick)) {
      ++shared;
      EXPECT_EQ(a.at(tick), digest) << "tick " << tick;
    }
  EXPECT_GE(shared, 3);
}

// The host measures every player's round trip and tells everyone once a second: each score table
// has them, a bot's soldier none.
TEST(NetGame, EveryoneHearsThePlayersRoundTripsOnceASecond) {
  auto host = Host(4);
  auto joiner = Joiner(*host, "Jo");
  std::vector<TMachine*> both{host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing() && joiner->W->RoundTrip[2] >= 0; }, 60));
  for (TMachine* m : both) {
    SCOPED_TRACE(m->W->Soldiers[m->W->LocalSoldier].Name.Str());
    EXPECT_EQ(m->W->RoundTrip[1], 0) << "the host's own";
    EXPECT_GE(m->W->RoundTrip[2], 0);
    EXPECT_LT(m->W->RoundTrip[2], 60000);
    EXPECT_EQ(m->W->RoundTrip[3], -1) << "a bot's soldier";
  }
  joiner->Net->Disconnect();
  for (const int32_t ms : joiner->W->RoundTrip) EXPECT_EQ(ms, -1) << "out of the game, none";
}

TEST(NetGame, ChatReachesEveryoneUnderTheSendersName) {
  auto host = Host(3);
  auto one = Joiner(*host, "Uno");
  auto two = Joiner(*host, "Dos");
  const std::vector<TMachine*> all = {host.get(), one.get(), two.get()};
  ASSERT_TRUE(RunUntil(all, [&] { return one->Net->Playing() && two->Net->Playing() && host->Net->Players() == 3; }));
  one->Net->Say("hello from uno");
  host->Net->Say("welcome");
  ASSERT_TRUE(RunUntil(all, [&] {
    return two->Logged("Uno : hello from uno") && two->Logged("Hosta : welcome") && host->Logged("Uno : hello from uno") &&
           one->Logged("Hosta : welcome");
  }));
}

TEST(NetGame, LeavingGivesTheSoldierBackToItsBot) {
  auto host = Host(4);
  const std::string bot = host->W->Soldiers[2].Name.Str();
  auto joiner = Joiner(*host, "Brief");
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->Net->Playing(); }));
  ASSERT_EQ(host->W->Soldiers[2].Name.Str(), "Brief");
  // A last word just before leaving. The joiner says goodbye once the host has acknowledged what
  // it sent, and the host runs on meanwhile as a machine of its own does (in this one thread, while
  // the joiner waits for its farewells to leave, it reads its clock): else the goodbye waits for a
  // host that never answers, and the host, hearing nothing, tells of a player who went silent.
  joiner->Net->Say("bye all");
  joiner->Net->Clock = [&] {
    host->Net->Pump(0);
    return Now();
  };
  joiner->Net->Disconnect();
  EXPECT_FALSE(joiner->Net->InNetGame());
  EXPECT_TRUE(joiner->W->Menu.Active);  // back in its own menu
  EXPECT_EQ(joiner->W->Soldiers[1].Name.Str(), "Brief");
  // The seat is given back with the next restart: at once, or a second after the last one.
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return host->Logged("Brief has left the game") && !host->W->HeldByPlayer[2]; }))
      << "seat 2 held: " << host->W->HeldByPlayer[2] << ", players: " << host->Net->Players() << ", the host's log:"
      << host->LogText();
  EXPECT_EQ(host->W->Soldiers[2].Name.Str(), bot);
  EXPECT_EQ(host->Net->Players(), 1);
  EXPECT_TRUE(host->Logged("bye all")) << host->LogText();
}

TEST(NetGame, ANinthPlayerIsRefused) {
  auto host = Host(2);
  std::vector<std::unique_ptr<TMachine>> joiners;
  std::vector<TMachine*> all = {host.get()};
  for (int i = 0; i < 7; ++i) {
    joiners.push_back(Joiner(*host, "J" + std::to_string(i + 2)));
    all.push_back(joiners.back().get());
  }
  // Seats taken within a second make one restart, so the soldiers of the last joiners come into
  // the match a moment after they are counted: wait for both.
  const auto seatedAndInTheMatch = [&] {
    for (int n = 3; n <= 8; ++n)
      if (!host->W->Soldiers[n].Active) return false;
    return host->Net->Players() == 8;
  };
  ASSERT_TRUE(RunUntil(all, seatedAndInTheMatch, 60)) << host->Net->Players() << " players";
  // Soldiers not in the match of two are taken in order.
  for (int n = 3; n <= 8; ++n) EXPECT_TRUE(host->W->Soldiers[n].Active) << n;
  auto ninth = Joiner(*host, "Late");
  all.push_back(ninth.get());
  ASSERT_TRUE(RunUntil(all, [&] { return !ninth->Net->InNetGame(); }));
  EXPECT_EQ(ninth->Net->Failure(), "The game is full.");
  EXPECT_EQ(host->Net->Players(), 8);
}

TEST(NetGame, AnotherVersionIsRefused) {
  auto host = Host(2);
  auto joiner = Joiner(*host, "Old");
  joiner->Net->Version = "0.9.0";
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return !joiner->Net->InNetGame(); }));
  EXPECT_NE(joiner->Net->Failure().find("another version"), std::string::npos) << joiner->Net->Failure();
  EXPECT_EQ(host->Net->Players(), 1);
}

TEST(NetGame, AJoinerWithNoAnswerGivesUp) {
  const test::TRawSocket silent;  // holds its port and never answers
  TMachine joiner(test::RunningWorld(), "Alone");
  joiner.Net->ConnectTimeout = 1;
  joiner.Net->Connect("127.0.0.1:" + std::to_string(silent.Port()));
  ASSERT_TRUE(RunUntil({&joiner}, [&] { return !joiner.Net->InNetGame(); }, 60));
  EXPECT_TRUE(silent.Take(0)) << "the joiner knocked";
  EXPECT_FALSE(joiner.Net->Failure().empty());
  EXPECT_TRUE(joiner.W->Menu.Active);
}

TEST(NetGame, WhenTheHostLeavesTheJoinersAreTold) {
  auto host = Host(2);
  auto joiner = Joiner(*host, "Left");
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->Net->Playing(); }));
  host->Net->Disconnect();
  ASSERT_TRUE(RunUntil({joiner.get()}, [&] { return !joiner->Net->InNetGame(); }));
  EXPECT_EQ(joiner->Net->Failure(), "The host has left the game.");
  EXPECT_TRUE(joiner->W->Menu.Active);
}

// Messages a peer may send that break the rules: each is counted and changes nothing, and a
// peer that floods is dropped.
TEST(NetGame, PacketsThatBreakTheRulesChangeNothing) {
  auto host = Host(3);
  auto joiner = Joiner(*host, "Fair");
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->Net->Playing(); }));

  // A raw peer of our own beside the fair joiner: it says hello, takes soldier 3 and sends his
  // actions (standing still) every tick, as a game would.
  std::string error;
  auto rogue = ConnectUdp("127.0.0.1", host->Net->Port(), error);
  ASSERT_TRUE(rogue) << error;
  std::vector<uint8_t> buffer(MaxNetMessage);
  uint32_t rogueEpoch = 0;
  int32_t rogueTick = 0;
  auto inputsFor = [&](int soldier, int32_t first, int count) {
    std::vector<uint8_t> m(InputsHeaderSize + 6 + 6 + 2 * static_cast<std::size_t>(count));
    WriteInputsHeader(m.data(), rogueEpoch, first + count);
    uint8_t* s = m.data() + InputsHeaderSize;
    s[0] = 1, s[5] = 1;  // an input message with one run
    s[6] = static_cast<uint8_t>(soldier);
    for (int i = 0; i < 4; ++i) s[7 + i] = static_cast<uint8_t>(first >> (8 * i));
    s[11] = static_cast<uint8_t>(count);
    return m;
  };
  bool rogueGreeted = false;
  auto serviceRogue = [&] {
    for (TNetEvent e; (e = rogue->Service(0, buffer.data(), static_cast<int>(buffer.size()))).Kind != TNetEvent::TKind::None;) {
      TNetMessage m;
      if (e.Kind == TNetEvent::TKind::Connected) {
        std::vector<uint8_t> hello;
        WriteHello(hello, "1.0.0", "Rogue");
        rogue->Send(0, NetReliable, hello.data(), static_cast<int>(hello.size()));
        rogueGreeted = true;
      } else if (e.Kind == TNetEvent::TKind::Received && ReadNetMessage(buffer.data(), static_cast<std::size_t>(e.Size), m) &&
                 m.Kind == TNetKind::Restart) {
        rogueEpoch = m.Epoch;
        rogueTick = 0;
      }
    }
    if (rogueEpoch == 0) return;
    ++rogueTick;
    const int32_t first = std::max(0, rogueTick - 30);
    const std::vector<uint8_t> mine = inputsFor(3, first, rogueTick - first);
    rogue->Send(0, NetUnreliable, mine.data(), static_cast<int>(mine.size()));
  };
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return host->Net->Players() == 3 && rogueEpoch != 0; }, 60,
                       serviceRogue));
  ASSERT_TRUE(rogueGreeted);
  std::vector<uint8_t> hello;
  WriteHello(hello, "1.0.0", "Rogue");
  const int rogueSoldier = 3;
  ASSERT_EQ(host->W->Soldiers[rogueSoldier].Name.Str(), "Rogue");

  const struct {
    const char* What;
    std::vector<uint8_t> Bytes;
    int Channel;
  } cases[] = {
      {"short", {7, 1}, NetUnreliable},
      {"unknown kind", {99, 1, 2, 3}, NetReliable},
      {"a second hello", hello, NetReliable},
      {"wrong version", [] { std::vector<uint8_t> b; WriteHello(b, "2.0.0", "X"); return b; }(), NetReliable},
      {"a restart, which only the host sends", [] { std::vector<uint8_t> b; WriteRestart(b, 1, 1, 1, 0, {1, 2}); return b; }(), NetReliable},
      {"another soldier's input", inputsFor(2, 0, 10), NetUnreliable},
      {"a long message of nothing", std::vector<uint8_t>(48 << 10, 3), NetReliable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<uint8_t> bytes = c.Bytes;
    if (bytes.size() > InputsHeaderSize && bytes[0] == 7) WriteInputsHeader(bytes.data(), rogueEpoch, rogueTick);
    const long bad = host->Net->BadMessagesSeen();
    rogue->Send(0, c.Channel, bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return host->Net->BadMessagesSeen() > bad; }, 60,
                         serviceRogue));
    ASSERT_TRUE(RunTicks({host.get(), joiner.get()}, 5, serviceRogue));
    EXPECT_EQ(host->Net->BadMessagesSeen(), bad + 1);
    EXPECT_EQ(host->Net->Players(), 3);
    EXPECT_EQ(host->W->Soldiers[2].Name.Str(), "Fair");
    EXPECT_TRUE(joiner->Net->Playing()) << joiner->Net->Failure();
  }
  // A message longer than the network takes never leaves.
  const std::vector<uint8_t> huge(2 * MaxNetMessage, 1);
  EXPECT_FALSE(rogue->Send(0, NetReliable, huge.data(), static_cast<int>(huge.size())));

  // A flood: the rogue is dropped and its soldier is a bot's again on both machines.
  const std::vector<uint8_t> flood = inputsFor(3, 0, 1);
  for (int i = 0; i < 1000; ++i) rogue->Send(0, NetUnreliable, flood.data(), static_cast<int>(flood.size()));
  rogue->Flush();
  ASSERT_TRUE(RunUntil(
      {host.get(), joiner.get()},
      [&] { return host->Logged("Rogue was dropped") && !joiner->W->HeldByPlayer[rogueSoldier]; }, 60, serviceRogue));
  EXPECT_EQ(host->Net->Players(), 2);
  EXPECT_TRUE(joiner->Net->Playing());
}

}  // namespace
}  // namespace vorlax

namespace vorlax {
namespace {

TEST(NetGame, AMachineOutOfStepTakesTheHostsMatch) {
  auto host = Host(4);
  auto joiner = Joiner(*host, "Drift");
  const std::vector<TMachine*> both = {host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing(); }));
  ASSERT_TRUE(RunTicks(both, 10));
  // A fault of the joiner's own: a bot's frags change on its machine alone.
  joiner->W->Soldiers[4].Frags += 5;
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Logged("Out of step at tick"); }, 60));
  EXPECT_TRUE(host->Logged("Out of step with Drift at tick"));
  ASSERT_TRUE(RunTicks(both, 5));
  EXPECT_EQ(joiner->W->Soldiers[4].Frags, host->W->Soldiers[4].Frags);
  EXPECT_TRUE(joiner->Net->Playing());
}

TEST(NetGame, TheHostsNewMatchIsEveryonesWithTheSeatsKept) {
  auto host = Host(4);
  auto joiner = Joiner(*host, "Stays");
  const std::vector<TMachine*> both = {host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing(); }));
  ASSERT_TRUE(RunTicks(both, 40));
  const std::string before = MapLayout(*joiner->W);
  ExecuteCommand(*host->W, host->Env, "map arena.map 2");
  ASSERT_TRUE(RunTicks(both, 3));
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->W->MatchTick > 0 && joiner->W->MatchTick < 30; }));
  for (TMachine* m : both) {
    EXPECT_TRUE(m->Logged("Map: arena.map"));
    EXPECT_EQ(m->W->Soldiers[2].Name.Str(), "Stays");
    EXPECT_TRUE(m->W->HeldByPlayer[2]);
    EXPECT_FALSE(m->W->Soldiers[3].Active);
  }
  EXPECT_EQ(MapLayout(*joiner->W), MapLayout(*host->W));
  EXPECT_NE(MapLayout(*joiner->W), before) << "the joiner plays the host's new map";
  // A joiner may not choose the map.
  ExecuteCommand(*joiner->W, joiner->Env, "map arena.map 8");
  EXPECT_TRUE(joiner->Logged("Only the host chooses the map in a net game"));
  EXPECT_FALSE(joiner->W->Soldiers[3].Active);
}

TEST(NetGame, WhatWouldChangeTheMatchForOnePlayerIsOff) {
  auto host = Host(2);
  host->W->Menu.Active = false;
  const std::vector<TMachine*> one = {host.get()};
  // The editor's key, and bullet time's (with energy to spend).
  host->W->BulletTime.Energy = 500;
  for (const int key : {key::E, key::NumMinus}) {
    host->Input.FeedKey(key, true);
    ASSERT_TRUE(RunTicks(one, 3));
    host->Input.FeedKey(key, false);
    ASSERT_TRUE(RunTicks(one, 3));
  }
  EXPECT_TRUE(host->Logged("The map editor is off in a net game"));
  EXPECT_TRUE(host->Logged("Bullet time is off in a net game"));
  EXPECT_FALSE(host->W->Editor.Active);
  EXPECT_FALSE(host->W->BulletTime.Active);
  ASSERT_TRUE(RunTicks(one, 30));  // the tick rate never slows: it climbs to the normal rate
  EXPECT_EQ(host->Timer.Fps(), 35);
  // Escape opens the menu; the match goes on behind it.
  const int32_t tick = host->W->MatchTick;
  host->Input.FeedKey(key::Escape, true);
  ASSERT_TRUE(RunTicks(one, 20));
  host->Input.FeedKey(key::Escape, false);
  EXPECT_TRUE(host->W->Menu.Active);
  EXPECT_GE(host->W->MatchTick, tick + 20);
  EXPECT_TRUE(host->W->Soldiers[2].Active);
}

}  // namespace
}  // namespace vorlax

namespace vorlax {
namespace {

// A peer of the test's own over a raw endpoint: it says hello under a nickname, follows the
// host's restarts and sends its soldier's actions (standing still) every tick as a game would;
// beyond that it sends whatever the test makes it send.
struct TRawPeer {
  std::unique_ptr<NetworkEndpoint> Link;
  std::string Nick;
  std::vector<uint8_t> Buffer = std::vector<uint8_t>(MaxNetMessage);
  uint32_t Epoch = 0;
  int Soldier = 0;
  int32_t Tick = 0;
  bool Refused = false, Gone = false;
  std::string RefusedWith;
  std::vector<std::string> Notices;
  int32_t MatchTick0 = 0;  // the match's tick when the session last started
  int Pace = 10;           // ticks of actions it makes in every ten calls of Serve
  int Calls = 0;
  std::unique_ptr<TMatch> Scratch = std::make_unique<TMatch>();

  TRawPeer(const TMachine& host, std::string nick) : Nick(std::move(nick)) {
    std::string error;
    Link = ConnectUdp("127.0.0.1", host.Net->Port(), error);
    EXPECT_TRUE(Link) << error;
  }
  void Send(const std::vector<uint8_t>& bytes, int channel = NetReliable) {
    Link->Send(0, channel, bytes.data(), static_cast<int>(bytes.size()));
  }
  // One tick of the peer: what arrived, then its actions.
  void Serve() {
    for (TNetEvent e; (e = Link->Service(0, Buffer.data(), static_cast<int>(Buffer.size()))).Kind != TNetEvent::TKind::None;) {
      TNetMessage m;
      if (e.Kind == TNetEvent::TKind::Connected) {
        std::vector<uint8_t> hello;
        WriteHello(hello, "1.0.0", Nick);
        Send(hello);
      } else if (e.Kind == TNetEvent::TKind::Disconnected) {
        Gone = true;
      } else if (e.Kind == TNetEvent::TKind::Received && ReadNetMessage(Buffer.data(), static_cast<std::size_t>(e.Size), m)) {
        if (m.Kind == TNetKind::Restart) {
          Epoch = m.Epoch, Soldier = m.Soldier, Tick = 0;
          std::string why;
          if (DecodeMatch(m.Payload, m.PayloadSize, *Scratch, why)) MatchTick0 = Scratch->MatchTick;
        }
        if (m.Kind == TNetKind::Refuse) Refused = true, RefusedWith = m.Text;
        if (m.Kind == TNetKind::Notice) Notices.push_back(m.Text);
      }
    }
    if (Epoch == 0) return;
    if (Calls++ % 10 >= Pace) return;
    ++Tick;
    const int32_t first = std::max(0, Tick - 30);
    const int count = Tick - first;
    std::vector<uint8_t> m(InputsHeaderSize + 6 + 6 + 2 * static_cast<std::size_t>(count));
    WriteInputsHeader(m.data(), Epoch, Tick);
    uint8_t* b = m.data() + InputsHeaderSize;
    b[0] = 1, b[5] = 1;  // an input message with one run
    b[6] = static_cast<uint8_t>(Soldier);
    for (int i = 0; i < 4; ++i) b[7 + i] = static_cast<uint8_t>(static_cast<uint32_t>(first) >> (8 * i));
    b[11] = static_cast<uint8_t>(count);
    Send(m, NetUnreliable);
  }
};

int CountLogged(const TMachine& m, const std::string& text) {
  int n = 0;
  for (const std::string& line : m.W->Console.Log) n += line.find(text) != std::string::npos;
  return n;
}

// Chat keeps to two lines a second after a burst of five, whoever sends it: a joiner's own
// machine says so, and the host lets a stranger's faster lines go unheard. Bytes no text may
// hold are left out, the code page's letters stay, and standard error reads UTF-8.
TEST(NetGame, ChatIsLimitedAndCarriesNoControlBytes) {
  std::ostringstream hostErr;  // outlives the host, which writes its figures there as it ends
  auto host = Host(4);
  host->Net->Err = &hostErr;
  auto joiner = Joiner(*host, "Talker");
  TRawPeer flood(*host, "Flood");
  const std::vector<TMachine*> both = {host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing() && flood.Epoch != 0 && host->Net->Players() == 3; }, 60,
                       [&] { flood.Serve(); }));

  // Forty lines at once from the raw peer: five are heard now, then two a second.
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> chat;
    WriteChat(chat, 0, "spam " + std::to_string(i));
    flood.Send(chat);
  }
  const double start = Now();
  ASSERT_TRUE(RunUntil(both, [&] { return host->Net->ChatLinesDropped() >= 30; }, 60, [&] { flood.Serve(); }));
  const double seconds = Now() - start;
  const int heard = CountLogged(*host, "Flood : spam");
  EXPECT_GE(heard, 5);
  EXPECT_LE(heard, 5 + static_cast<int>(2 * seconds) + 2);
  EXPECT_EQ(heard + host->Net->ChatLinesDropped(), 40);
  ASSERT_TRUE(RunUntil(both, [&] { return CountLogged(*joiner, "Flood : spam") == heard; }, 60, [&] { flood.Serve(); }));

  // The joiner's own player: the sixth line at once is refused on his machine.
  for (int i = 0; i < 6; ++i) joiner->Net->Say("line " + std::to_string(i));
  EXPECT_TRUE(joiner->Logged("Too many lines: wait a moment before saying more"));
  EXPECT_FALSE(joiner->Logged("Talker : line 5"));

  // Control bytes and the code page's unassigned ones go; its letters stay. The raw peer's
  // own bytes are refused whole: a text that cannot travel is no message.
  const double quiet = Now() + 1;  // both budgets have a line again
  ASSERT_TRUE(RunUntil(both, [&] { return Now() > quiet; }, 60, [&] { flood.Serve(); }));
  joiner->Net->Say("\x9A\x9E" "\x01" "a" "\x81" "b" "\x83" "c" "\x88" "d" "\x90" "e" "\x98" "f" "\x7F" "g" "\x1B" "!");
  ASSERT_TRUE(RunUntil(both, [&] { return host->Logged("Talker : \x9A\x9E" "abcdefg!"); }, 60, [&] { flood.Serve(); }))
      << hostErr.str();
  EXPECT_NE(hostErr.str().find("Talker : \xC5\xA1\xC5\xBE" "abcdefg!"), std::string::npos)
      << "standard error takes UTF-8";
  const long bad = host->Net->BadMessagesSeen();
  std::vector<uint8_t> raw;
  WriteChat(raw, 0, "ok");
  raw.back() = 0x81;
  flood.Send(raw);
  ASSERT_TRUE(RunUntil(both, [&] { return host->Net->BadMessagesSeen() > bad; }, 60, [&] { flood.Serve(); }));
}

// A joiner whose nickname is another player's (the host's too, whatever its case) plays under it
// with a number; a nickname that reads like a map's line in the log does not rename the map the
// host's game is listed with.
TEST(NetGame, NicknamesAreUniqueAndTheMapNameIsNoLogLine) {
  auto host = Host(5);
  auto same = Joiner(*host, "hOSTA");
  const std::vector<TMachine*> two = {host.get(), same.get()};
  ASSERT_TRUE(RunUntil(two, [&] { return same->Net->Playing(); }));
  TRawPeer again(*host, "Hosta");
  TRawPeer fake(*host, "Map: FAKE-MAP 8/8 FREE");
  ASSERT_TRUE(RunUntil(two, [&] { return host->Net->Players() == 4 && again.Soldier != 0 && fake.Soldier != 0; }, 60,
                       [&] { again.Serve(), fake.Serve(); }));
  EXPECT_EQ(host->W->Soldiers[1].Name.Str(), "Hosta");
  EXPECT_EQ(host->W->Soldiers[same->W->LocalSoldier].Name.Str(), "hOSTA (2)");
  EXPECT_EQ(host->W->Soldiers[again.Soldier].Name.Str(), "Hosta (3)");
  EXPECT_TRUE(host->Logged("Hosta (3) has joined the game"));
  ASSERT_TRUE(RunUntil(two, [&] { return same->W->Soldiers[again.Soldier].Name.Str() == "Hosta (3)"; }, 60,
                       [&] { again.Serve(), fake.Serve(); }));
  // The fake's line stands newest in the log, and its chat too.
  std::vector<uint8_t> chat;
  WriteChat(chat, 0, "x");
  fake.Send(chat);
  ASSERT_TRUE(RunUntil(two, [&] { return host->Logged("Map: FAKE-MAP 8/8 FREE : x"); }, 60,
                       [&] { again.Serve(), fake.Serve(); }));
  // The host answers while it runs; the question waits on a thread of its own, and is asked
  // again until the host is found (one question waits a second, and a busy machine may answer
  // later).
  std::vector<TDiscoveredGame> found;
  std::string error;
  bool answered = true;
  for (const double until = Now() + 60; answered && found.empty() && Now() < until;) {
    std::atomic<bool> asked{false};
    std::thread ask([&, port = host->Net->Port()] {
      answered = DiscoverGames("127.0.0.1", port, 1000, found, error);
      asked = true;
    });
    RunUntil(two, [&] { return asked.load(); }, 60, [&] { again.Serve(), fake.Serve(); });
    ask.join();
  }
  ASSERT_TRUE(answered) << error;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Answer.find("FAKE"), std::string::npos) << found[0].Answer;
  const std::optional<TGameAnswer> answer = DecodeGameAnswer(found[0].Answer);
  ASSERT_TRUE(answer) << found[0].Answer;
  EXPECT_EQ(answer->Map, host->W->MapName.Str());
  EXPECT_EQ(answer->Nick, "Hosta");
  EXPECT_EQ(answer->Mode, DeathmatchMode);
}

// Four links that join and leave as fast as they can while a player plays: joins and leaves
// within a second of the last restart make one restart, an address joins only so often a
// minute, and the player's match goes on.
TEST(NetGame, JoinAndLeaveChurnCostsOneRestartASecondAtMost) {
  auto host = Host(4);
  auto joiner = Joiner(*host, "Steady");
  const std::vector<TMachine*> both = {host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing(); }));
  std::vector<std::unique_ptr<TRawPeer>> churn;
  for (int i = 0; i < 4; ++i) churn.push_back(std::make_unique<TRawPeer>(*host, "Churn" + std::to_string(i)));
  long joins = 0;
  auto serve = [&] {
    for (auto& c : churn) {
      c->Serve();
      if (c->Epoch != 0 || c->Gone || c->Refused) {  // in, or turned away: leave and come again
        joins += c->Epoch != 0;
        c->Link->Disconnect(0);
        c->Link->Flush();
        c = std::make_unique<TRawPeer>(*host, c->Nick);
      }
    }
  };
  const long restartsBefore = host->Net->RestartsSoFar();
  const int32_t tick = joiner->W->MatchTick;
  const double start = Now();
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->W->MatchTick >= tick + 140; }, 60, serve)) << "the match went on";
  const double seconds = Now() - start;
  const long restarts = host->Net->RestartsSoFar() - restartsBefore;
  std::printf("[  figure  ] churn for %.1f s: %ld joins taken, %ld restarts\n", seconds, joins, restarts);
  EXPECT_LE(restarts, static_cast<long>(seconds / 1.0) + 2);
  EXPECT_LE(joins, NetJoinsPerAddressPerMinute);
  EXPECT_TRUE(joiner->Net->Playing()) << joiner->Net->Failure();
  EXPECT_EQ(joiner->W->LocalSoldier, 2);
}

// A joiner that reports a wrong digest every 35 ticks: he alone is told he is out of step (the
// honest joiner never is), and the third time within a minute he is dropped with the reason.
TEST(NetGame, AJoinerOutOfStepThreeTimesAMinuteIsDropped) {
  auto host = Host(4);
  auto joiner = Joiner(*host, "Honest");
  const std::vector<TMachine*> both = {host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing(); }));
  TRawPeer liar(*host, "Liar");
  int32_t lastLie = 0;
  auto serve = [&] {
    liar.Serve();
    if (liar.Epoch == 0 || liar.Refused) return;
    const int32_t tick = (liar.MatchTick0 + liar.Tick - 20) / TDigestLog::Every * TDigestLog::Every;
    if (tick <= liar.MatchTick0 || tick <= lastLie) return;
    lastLie = tick;
    std::vector<uint8_t> digest;
    WriteDigest(digest, liar.Epoch, tick, 0x1234567890ull);
    liar.Send(digest);
  };
  ASSERT_TRUE(RunUntil(both, [&] { return liar.Epoch != 0 && host->Net->Players() == 3; }, 60, serve));
  const long restartsBefore = host->Net->RestartsSoFar();
  ASSERT_TRUE(RunUntil(both, [&] { return host->Logged("Liar was dropped: out of step three times in a minute"); }, 60,
                       serve));
  EXPECT_EQ(CountLogged(*host, "Out of step with Liar at tick"), 3);
  ASSERT_TRUE(RunUntil(both, [&] { return liar.Refused; }, 60, serve));
  EXPECT_EQ(liar.RefusedWith, "Dropped by the host: out of step three times in a minute");
  // Two restarts to bring him back, one to give his seat back.
  EXPECT_EQ(host->Net->RestartsSoFar() - restartsBefore, 3);
  EXPECT_FALSE(joiner->Logged("Out of step")) << "the honest joiner was never told he was out of step";
  ASSERT_TRUE(RunTicks(both, 35));
  EXPECT_TRUE(joiner->Net->Playing()) << joiner->Net->Failure();
  EXPECT_EQ(host->Net->Players(), 2);
}

// A joiner whose clock runs at 0.7 holds nobody back: the host decides his late ticks and plays
// on at the full pace, and after five seconds of it lets him go with the reason, which everyone
// sees.
TEST(NetGame, AJoinerUnderFourFifthsOfThePaceIsDropped) {
  auto host = Host(4);
  auto joiner = Joiner(*host, "Brisk");
  const std::vector<TMachine*> both = {host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing(); }));
  TRawPeer slow(*host, "Slow");
  slow.Pace = 7;
  ASSERT_TRUE(RunUntil(both, [&] { return slow.Epoch != 0 && host->Net->Players() == 3; }, 20, [&] { slow.Serve(); }));
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Logged("Slow was dropped: his actions came for"); }, 60,
                       [&] { slow.Serve(); }))
      << "the host's log:" << host->LogText() << "\nthe joiner's log:" << joiner->LogText();
  EXPECT_TRUE(host->Logged("Slow was dropped: his actions came for"));
  EXPECT_TRUE(joiner->Net->Playing()) << joiner->Net->Failure();
  EXPECT_FALSE(joiner->Logged("Brisk was dropped"));
}

// The line to a joiner goes dead (every datagram lost, both ways). In order: the host marks him
// after a second (score table and screen, on every machine that hears of it), finds his link lost
// after eight seconds and keeps his seat (a bot plays it under his name, a newcomer takes another
// seat), and the joiner, finding its host silent as long, links again with its seat's token and
// takes its own soldier back with his frags. Each machine's clock is moved on instead of waiting
// the eight seconds out.
TEST(NetGame, AJoinerWhoseLineGoesDeadComesBackIntoHisSeat) {
  auto host = Host(4);
  test::TDelayRelay relay(host->Net->Port(), 0);
  auto joiner = std::make_unique<TMachine>(test::RunningWorld(), "Roamer");
  joiner->Net->Connect("127.0.0.1:" + std::to_string(relay.Port()));
  const auto pump = [&] { relay.Pump(); };
  std::vector<TMachine*> both{host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing() && host->Net->Players() == 2; }, 60, pump))
      << joiner->Net->Failure();
  ASSERT_EQ(joiner->W->LocalSoldier, 2);
  ASSERT_TRUE(RunTicks(both, 35, pump));
  const uint8_t bit = 1u << 1;
  EXPECT_EQ(host->W->LinkTrouble, 0);

  relay.Cut = true;
  ASSERT_TRUE(RunUntil(both, [&] { return (host->W->LinkTrouble & bit) && (joiner->W->LinkTrouble & bit); }, 60, pump));
  EXPECT_FALSE(host->Logged("Roamer lost his link")) << "marked first, not yet lost";
  EXPECT_TRUE(host->Net->Playing() && joiner->Net->InNetGame());

  host->Skew += host->Net->LinkTimeout;
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return host->Logged("Roamer lost his link") && !host->W->HeldByPlayer[2]; }, 60));
  EXPECT_TRUE(host->Logged("Roamer lost his link: nothing heard for 8 s: his seat is kept for 30 s"));
  EXPECT_EQ(host->W->Soldiers[2].Name.Str(), "Roamer") << "his bot plays under his name";
  EXPECT_EQ(host->Net->Players(), 1);
  host->W->Soldiers[2].Frags = 7;  // his score while he was away (the host plays alone)

  auto newcomer = Joiner(*host, "Newcomer");
  ASSERT_TRUE(RunUntil({host.get(), newcomer.get()}, [&] { return newcomer->Net->Playing(); }, 60));
  EXPECT_EQ(newcomer->W->LocalSoldier, 3) << "the kept seat is nobody else's";

  relay.Cut = false;
  joiner->Skew += joiner->Net->LinkTimeout;
  std::vector<TMachine*> all{host.get(), joiner.get(), newcomer.get()};
  ASSERT_TRUE(RunUntil(all, [&] { return joiner->Net->ComingBack(); }, 60, pump)) << joiner->Net->Failure();
  ASSERT_TRUE(RunUntil(all, [&] { return joiner->Net->Playing() && host->W->HeldByPlayer[2]; }, 60, pump))
      << joiner->Net->Failure();
  // Found by its own watch (or, on a machine slow enough, by the network's last-resort time-out).
  EXPECT_TRUE(joiner->Logged("Lost the link to the host (nothing heard for 8 s): coming back into our seat...") ||
              joiner->Logged("Lost the link to the host (the link ended): coming back into our seat..."));
  EXPECT_TRUE(joiner->Logged("Back in the game at 127.0.0.1:" + std::to_string(relay.Port()) + " as soldier 2"));
  EXPECT_TRUE(host->Logged("Roamer is back in his seat"));
  EXPECT_EQ(joiner->W->LocalSoldier, 2);
  for (TMachine* m : all) {
    EXPECT_EQ(m->W->Soldiers[2].Name.Str(), "Roamer");
    EXPECT_EQ(m->W->Soldiers[2].Frags, 7) << "he takes his seat back with his frags";
  }
  ASSERT_TRUE(RunTicks(all, 70, pump));
  EXPECT_TRUE(joiner->Net->Playing() && newcomer->Net->Playing());
  EXPECT_EQ(host->Net->Players(), 3);
  EXPECT_EQ(host->W->LinkTrouble, 0);
}

// An outage of three seconds on the line (every datagram lost both ways) ends nobody's game: the
// joiner is marked meanwhile and the others play on at the full pace (his ticks decided); heard
// again, the mark goes and he takes the host's match, level with everyone, and plays on, his own
// actions counted again (nobody is dropped for the pace he could not keep).
TEST(NetGame, AnOutageOfThreeSecondsIsSurvived) {
  auto host = Host(4);
  test::TDelayRelay relay(host->Net->Port(), 0);
  auto joiner = std::make_unique<TMachine>(test::RunningWorld(), "Steady");
  joiner->Net->Connect("127.0.0.1:" + std::to_string(relay.Port()));
  const auto pump = [&] { relay.Pump(); };
  const std::vector<TMachine*> both{host.get(), joiner.get()};
  ASSERT_TRUE(RunUntil(both, [&] { return joiner->Net->Playing(); }, 60, pump)) << joiner->Net->Failure();
  ASSERT_TRUE(RunTicks(both, 70, pump));
  const long restarts = host->Net->RestartsSoFar();
  relay.Cut = true;
  const double cutAt = Now();
  ASSERT_TRUE(RunUntil(both, [&] { return (host->W->LinkTrouble & 2) != 0; }, 60, pump));
  ASSERT_TRUE(RunUntil(both, [&] { return Now() > cutAt + 3; }, 60, pump));
  const int32_t hostTick = host->W->MatchTick;
  relay.Cut = false;
  ASSERT_TRUE(RunUntil(both, [&] {
    return host->W->LinkTrouble == 0 && joiner->W->LinkTrouble == 0 && host->Net->RestartsSoFar() > restarts;
  }, 60, pump));
  EXPECT_GT(hostTick, 70) << "the host played on meanwhile";
  // Ten seconds more: two spans of the pace rule, judged on what he sends now.
  ASSERT_TRUE(RunTicks(both, 350, pump));
  EXPECT_TRUE(joiner->Net->Playing()) << joiner->Net->Failure();
  EXPECT_EQ(host->Net->Players(), 2);
  EXPECT_FALSE(host->Logged("Steady was dropped"));
  EXPECT_FALSE(host->Logged("Steady lost his link"));
  EXPECT_LE(std::abs(joiner->W->MatchTick - host->W->MatchTick), 20) << "level with the host again";
}

// A seat kept for a player who does not come back is given back after thirty seconds: his bot
// plays under its own name again, and his token no longer takes it (he joins as a new player).
// A player who leaves says so: his seat is given back at once and nothing is kept.
TEST(NetGame, ALeaverGivesHisSeatBackAtOnceALostPlayerAfterThirtySeconds) {
  auto host = Host(4);
  std::vector<std::string> bots(SoldierCount + 1);
  for (int n = 1; n <= SoldierCount; ++n) bots[static_cast<std::size_t>(n)] = host->W->Soldiers[n].Name.Str();
  const std::string bot = bots[2];
  auto leaver = Joiner(*host, "Leaver");
  ASSERT_TRUE(RunUntil({host.get(), leaver.get()}, [&] { return leaver->Net->Playing(); }, 60));
  leaver->Net->Disconnect();
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return host->Logged("Leaver has left the game") && !host->W->HeldByPlayer[2]; }, 60));
  EXPECT_FALSE(host->Logged("Leaver lost his link"));
  EXPECT_EQ(host->W->Soldiers[2].Name.Str(), bot) << "no seat kept for a leaver";

  // A raw peer that ends its link without a word: his link is lost, his seat kept.
  TRawPeer lost(*host, "Lost");
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return lost.Epoch != 0 && host->Net->Players() == 2; }, 60, [&] { lost.Serve(); }));
  const int seat = lost.Soldier;
  lost.Link->Disconnect(0);
  lost.Link->Flush();
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return host->Logged("Lost lost his link: his seat is kept for 30 s"); }, 60,
                       [&] { lost.Serve(); }));
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return !host->W->HeldByPlayer[seat]; }, 60));
  EXPECT_EQ(host->W->Soldiers[seat].Name.Str(), "Lost");
  host->Skew += host->Net->SeatKeptFor;
  ASSERT_TRUE(RunUntil({host.get()}, [&] {
    return host->Logged("Lost did not come back: his seat is given back") && host->W->Soldiers[seat].Name.Str() != "Lost";
  }, 60));
  EXPECT_EQ(host->W->Soldiers[seat].Name.Str(), bots[static_cast<std::size_t>(seat)]) << "his bot's own name again";
  auto late = Joiner(*host, "Late");
  ASSERT_TRUE(RunUntil({host.get(), late.get()}, [&] { return late->Net->Playing(); }, 60));
  EXPECT_TRUE(host->Logged("Late has joined the game"));
}

// A host that keeps the link up (its keep-alives come) but sends no actions holds its joiner
// for ever no more: the joiner gives up with the reason and tries no way back (the link is fine).
TEST(NetGame, AJoinerGivesUpOnAHostThatSendsNoActions) {
  auto host = Host(2);
  auto joiner = Joiner(*host, "Patient");
  joiner->Net->LinkTimeout = 4;  // a shorter watch (still 8 keep-alives long), waited out on the real clock
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->Net->Playing(); }, 60));
  // The host only serves its network from now on: no tick runs, so no actions go.
  const double until = Now() + 60;
  while (joiner->Net->InNetGame() && Now() < until) {
    host->Net->Pump(1);
    joiner->Net->ProcessTick();
    joiner->Net->Pump(10);
  }
  EXPECT_EQ(joiner->Net->Failure(), "The host has sent no actions for 4 s");
  EXPECT_FALSE(joiner->Logged("Lost the link")) << "the link itself was heard all along";
  EXPECT_TRUE(joiner->W->Menu.Active);
}

// A round trip of a second and a half: the knock, the cookie, the link, the hello and the match
// all get through and the joiner is let in; the game's own watch ends nothing meanwhile.
TEST(NetGame, AJoinerAtARoundTripOfASecondAndAHalfIsLetIn) {
  auto host = Host(4);
  test::TDelayRelay relay(host->Net->Port(), 750);
  auto joiner = std::make_unique<TMachine>(test::RunningWorld(), "Faraway");
  joiner->Net->Connect("127.0.0.1:" + std::to_string(relay.Port()));
  const auto pump = [&] { relay.Pump(); };
  const double start = Now();
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->Net->Playing(); }, 60, pump))
      << joiner->Net->Failure();
  std::printf("[  figure  ] joined at a round trip of 1.5 s in %.1f s\n", Now() - start);
  EXPECT_GE(Now() - start, 3 * 1.5) << "a knock, a link and a hello each cross the line";
  ASSERT_TRUE(RunUntil({host.get(), joiner.get()}, [&] { return joiner->W->RoundTrip[2] >= 1000; }, 60, pump));
  EXPECT_EQ(host->W->Soldiers[2].Name.Str(), "Faraway");
  EXPECT_FALSE(host->Logged("lost his link"));
}

}  // namespace
}  // namespace vorlax
