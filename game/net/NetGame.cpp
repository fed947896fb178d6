#include "game/net/NetGame.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <random>
#include <utility>

#include "game/ai/NavBuild.h"
#include "game/net/GameAnswer.h"
#include "game/net/MatchCodec.h"
#include "game/net/NetGameParts.h"
#include "game/net/NetProtocol.h"
#include "game/world/DigestLog.h"
#include "game/replay/NetReplay.h"
#include "game/world/StateDigest.h"
#include "game/sim/Camera.h"
#include "game/sim/Console.h"
#include "game/sim/Control.h"
#include "game/sim/MatchEnd.h"
#include "game/sim/Menu.h"
#include "game/sim/MenuPages.h"
#include "game/sim/ModeRules.h"
#include "game/sim/NetCommands.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "platform/TextEncoding.h"

namespace vorlax {

using namespace netgame;

namespace {

// The actions that steer a soldier; the console, editor, menu and bullet-time actions stay on
// their machine.
constexpr uint16_t SoldierActions = (1u << static_cast<unsigned>(TAction::SelfKill)) * 2 - 1;

bool Pressed(TActionSet now, TActionSet before, TAction a) { return now.Held(a) && !before.Held(a); }

// "ADDRESS[:PORT]" into its parts; false when the port is not 1..65535.
bool SplitAddress(std::string_view text, std::string& address, int& port) {
  port = DefaultNetPort;
  const std::size_t colon = text.rfind(':');
  address = std::string(text.substr(0, colon));
  if (colon == std::string_view::npos) return !address.empty();
  const std::string_view digits = text.substr(colon + 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  return !address.empty() && ec == std::errc() && end == digits.data() + digits.size() && port >= 1 &&
         port <= 65535;
}

}  // namespace

TNetGame::TNetGame(TWorld& W, TTickEnv& env) : W(W), Env(env) {}

TNetGame::~TNetGame() {
  HoldLink(false);
  if (Role != TRole::Off) End();
}

int TNetGame::Port() const { return Role == TRole::Host && Endpoint ? Endpoint->LocalPort() : 0; }

void TNetGame::LogChat(std::string_view nick, std::string_view text) {
  AddChatLine(W, nick, text);
  if (Err) *Err << Cp1250ToUtf8(LogLineText(W.Console.Log.back())) << '\n';
}

void TNetGame::Log(const std::string& line) {
  AddMessage(W, line);
  // The game's texts are Windows-1250; a terminal reads UTF-8.
  if (Err) *Err << Cp1250ToUtf8(line) << '\n';
}

void TNetGame::Host(int port) {
  if (!Unavailable.empty()) return Log(Unavailable);
  if (Role != TRole::Off) return Log("Already in a net game: DISCONNECT first");
  if (BeforeSession) BeforeSession();
  std::string error;
  // Places for every seat a joiner may take, and a few for links still saying who they are.
  const int seats = Dedicated ? SoldierCount : SoldierCount - 1;
  std::unique_ptr<NetworkEndpoint> endpoint = ListenUdp(port, seats + NetSparePlaces, error);
  if (!endpoint) {
    FailureText = "Cannot host a game on port " + std::to_string(port) + ": " + error;
    return Log(FailureText);
  }
  HostOn(std::move(endpoint));
}

void TNetGame::HostOn(std::unique_ptr<NetworkEndpoint> endpoint) {
  Endpoint = std::move(endpoint);
  FailureText.clear();
  Role = TRole::Host;
  W.InNetGame = true;
  Buffer.resize(MaxNetMessage);
  Links = std::make_unique<TLinks>(*Endpoint);
  Peers = {};
  for (int n = 1; n <= SoldierCount; ++n) BotNames[n] = W.Soldiers[n].Name;
  // Nothing that would change the shared match for one player only stays on.
  W.Cheats = TCheats{};
  W.BulletTime.Active = false;
  W.Editor.Active = false;
  W.LocalSoldier = 1;
  for (int n = 1; n <= SoldierCount; ++n) W.HeldByPlayer[n] = n == 1 && !Dedicated;
  if (Dedicated) W.Soldiers[1].Active = false;
  SeenMatches = W.MatchesStarted;
  HeardUpTo = W.MatchTick;
  Epoch = 0;
  SeatRestartDue = false;
  LastRestartAt = -1e9;
  KeptSeats = {};
  NameBack = {};
  StartedAt = Clock ? Clock() : 0;
  TicksRun = Resyncs = BadMessages = Restarts = Frames = 0;
  FrameSeconds = FrameMax = 0;
  SessionTotals = {};
  Log("Hosting a game on port " + std::to_string(Endpoint->LocalPort()));
  // A hosted game starts in play, the menu closed.
  CloseMenu(W);
  RestartAsHost(0);
}

void TNetGame::Connect(std::string_view address) {
  if (!Unavailable.empty()) return Log(Unavailable);
  if (Role != TRole::Off) return Log("Already in a net game: DISCONNECT first");
  if (BeforeSession) BeforeSession();
  std::string host;
  int port = 0;
  if (!SplitAddress(address, host, port)) return Log("Usage: CONNECT ADDRESS[:PORT] with PORT from 1 to 65535");
  std::string error;
  std::unique_ptr<NetworkEndpoint> endpoint = ConnectUdp(host, port, error);
  if (!endpoint) {
    FailureText = "Cannot reach " + host + ":" + std::to_string(port) + ": " + error;
    return Log(FailureText);
  }
  JoinOn(std::move(endpoint), host + ":" + std::to_string(port));
  Redial = [host, port](std::string& why) { return ConnectUdp(host, port, why); };
}

void TNetGame::JoinOn(std::unique_ptr<NetworkEndpoint> endpoint, const std::string& address) {
  Endpoint = std::move(endpoint);
  HostAddress = address;
  FailureText.clear();
  Role = TRole::Connecting;
  W.InNetGame = true;
  Buffer.resize(MaxNetMessage);
  Links = std::make_unique<TLinks>(*Endpoint);
  if (!Scratch) Scratch = std::make_unique<TMatch>();
  OwnMatch = std::make_unique<TMatch>(static_cast<const TMatch&>(W));
  ConnectAt = Clock ? Clock() : 0;
  StartedAt = ConnectAt;
  TicksRun = Resyncs = BadMessages = Restarts = Frames = 0;
  FrameSeconds = FrameMax = 0;
  SessionTotals = {};
  HostTick = -1;
  SeatToken = 0;
  HostTrouble = 0;
  ComeBackUntil = 0;
  W.Cheats = TCheats{};
  W.BulletTime.Active = false;
  W.Editor.Active = false;
  Log("Connecting to " + HostAddress + "...");
}

void TNetGame::Disconnect() {
  if (Role == TRole::Off) return Log("Not in a net game");
  Log(Role == TRole::Host ? "The game is closed" : "Left the game");
  End();
}

void TNetGame::Fail(const std::string& reason) {
  FailureText = reason;
  Log(reason);
  End();
}

void TNetGame::End() {
  const TRole was = Role;
  for (int32_t& ms : W.RoundTrip) ms = -1;
  W.LinkTrouble = 0;
  ComeBackUntil = 0;
  SeatToken = 0;
  AddSessionFigures();
  WriteFigures();
  if (Endpoint) {
    // Everyone is told (a leave of the game's own, which carries the link's tag, then the end of
    // the link), and the farewells get a moment to leave.
    WriteBare(Out, TNetKind::Leave);
    for (int p = 0; p < MaxNetPeers; ++p)
      if (was == TRole::Host ? Peers[static_cast<std::size_t>(p)].Used : p == 0) {
        Endpoint->Send(p, NetReliable, Out.data(), static_cast<int>(Out.size()));
        Endpoint->Disconnect(p);
      }
    Endpoint->Flush();
    const double until = (Clock ? Clock() : 0) + 0.2;
    std::vector<uint8_t> scrap(256);
    while (Clock && Clock() < until)
      if (Endpoint->Service(20, scrap.data(), static_cast<int>(scrap.size())).Kind == TNetEvent::TKind::None) break;
  }
  Session.reset();
  SessionOwner = nullptr;
  Rules.reset();
  Links.reset();
  Endpoint.reset();
  Role = TRole::Off;
  W.InNetGame = false;
  Peers = {};
  if (was == TRole::Host) {
    // The match goes on alone: the bots take back every seat.
    for (int n = 2; n <= SoldierCount; ++n)
      if (W.HeldByPlayer[n]) W.Soldiers[n].Name = BotNames[n];
    for (int n = 1; n <= SoldierCount; ++n) W.HeldByPlayer[n] = n == 1;
    W.LocalSoldier = 1;
  } else if (OwnMatch) {
    // A joiner goes back to the menu of its own game.
    static_cast<TMatch&>(W) = *OwnMatch;
    OwnMatch.reset();
    W.LocalSoldier = 1;
    W.Menu.Active = true;
    W.Menu.Paused = false;
    ResetMenuToMain(W);
    ResetSoldiers(W, 1);
  }
}

void TNetGame::UpdateDiscoveryAnswer() {
  if (Role != TRole::Host || !Endpoint) return;
  const std::string nick = Dedicated ? DedicatedNick : std::string(W.Soldiers[1].Name.View());
  Endpoint->SetDiscoveryAnswer(EncodeGameAnswer({nick, CurrentMapName(), Players(), ModeName(W)}));
}

// The map the match was started on, from the world's own field: never from the log, where
// anybody's chat or nickname may write a line that looks like a map's.
std::string TNetGame::CurrentMapName() const { return std::string(W.MapName.View()); }

void TNetGame::HoldLink(bool on) {
  if (on) {
    if (!Endpoint || Keeper.joinable()) return;
    KeeperStop = false;
    // The links it keeps alive meanwhile (the game's links' watch would find them silent).
    std::vector<int> links;
    for (int i = 0; i < MaxNetPeers; ++i)
      if (Role == TRole::Host ? Peers[static_cast<std::size_t>(i)].Used : i == 0) links.push_back(i);
    Keeper = std::thread([this, links] {
      std::vector<uint8_t> bytes(MaxNetMessage), keepAlive;
      WriteBare(keepAlive, TNetKind::KeepAlive);
      auto sentAt = std::chrono::steady_clock::now() - std::chrono::seconds(1);
      while (!KeeperStop) {
        if (std::chrono::steady_clock::now() - sentAt >= std::chrono::duration<double>(KeepAliveEvery)) {
          sentAt = std::chrono::steady_clock::now();
          for (const int i : links) Endpoint->Send(i, NetUnreliable, keepAlive.data(), static_cast<int>(keepAlive.size()));
        }
        const TNetEvent e = Endpoint->Service(10, bytes.data(), static_cast<int>(bytes.size()));
        if (e.Kind == TNetEvent::TKind::None) continue;
        THeldEvent held{e, {}};
        if (e.Kind == TNetEvent::TKind::Received && !e.CutShort) held.Bytes.assign(bytes.data(), bytes.data() + e.Size);
        Held.push_back(std::move(held));
      }
    });
  } else if (Keeper.joinable()) {
    KeeperStop = true;
    Keeper.join();
  }
}

void TNetGame::Pump(int waitMs) {
  // First what arrived while the machine was held up, in order.
  for (std::size_t i = 0; i < Held.size() && Endpoint; ++i) {
    THeldEvent& h = Held[i];
    std::copy(h.Bytes.begin(), h.Bytes.end(), Buffer.begin());
    Handle(h.Event);
  }
  Held.clear();
  int wait = std::max(waitMs, 0);
  for (int taken = 0; Endpoint && taken < PumpBudget; ++taken) {
    const TNetEvent e = Endpoint->Service(wait, Buffer.data(), static_cast<int>(Buffer.size()));
    wait = 0;
    if (e.Kind == TNetEvent::TKind::None) break;
    Handle(e);
  }
  if (!Endpoint) return;
  if (SeatRestartDue && Role == TRole::Host && (Clock ? Clock() : 0) - LastRestartAt >= RestartSpacing)
    RestartAsHost(0);
  if (ResyncWanted && Role == TRole::Host) BringBack();
  const double now = Clock ? Clock() : 0;
  if (Role == TRole::Connecting && now - ConnectAt > ConnectTimeout) {
    if (ComingBack()) return LostHost("no answer");
    return Fail("No answer from " + HostAddress + " in " + std::to_string(static_cast<int>(ConnectTimeout)) + " s");
  }
  WatchLinks();
  if (!Endpoint) return;
  SendKeepAlives();
  if (Role == TRole::Host)
    for (int p = 0; p < MaxNetPeers; ++p) {
      TPeer& peer = Peers[static_cast<std::size_t>(p)];
      if (peer.Used && !peer.Playing && now - peer.Since > HelloTimeout) {
        Endpoint->Drop(p);
        peer = TPeer{};
      }
    }
}

void TNetGame::Handle(const TNetEvent& e) {
  using K = TNetEvent::TKind;
  if (e.Peer < 0 || e.Peer >= MaxNetPeers) return;
  TPeer& peer = Peers[static_cast<std::size_t>(e.Peer)];
  const double now = Clock ? Clock() : 0;
  if (Role == TRole::Host) {
    if (e.Kind == K::Connected) {
      peer = TPeer{};
      if (UnseatedFrom(Endpoint->PeerAddress(e.Peer)) >= UnseatedPerAddress) return Endpoint->Drop(e.Peer);
      peer.Used = true;
      peer.Address = Endpoint->PeerAddress(e.Peer);
      peer.Since = peer.WindowStart = peer.ChatAt = now;
    } else if (e.Kind == K::Disconnected) {
      // A player who left says so first (Leave); a link that ends without it was lost.
      if (peer.Used && peer.Playing) PeerLeft(e.Peer, " lost his link", true);
      peer = TPeer{};
    } else if (e.Kind == K::Received && peer.Used) {
      if (Flooding(e.Peer, e.Size)) return;
      TNetMessage m;
      if (e.CutShort || !ReadNetMessage(Buffer.data(), static_cast<std::size_t>(e.Size), m)) {
        ++BadMessages;
        return;
      }
      peer.HeardAt = now;
      HostHeard(e.Peer, m);
    }
    return;
  }
  // A joiner hears only its host, peer 0.
  if (e.Kind == K::Connected) {
    HostHeardAt = now;
    // Coming back, the nickname is the seat's: the host knows it by the token.
    WriteHello(Out, Version, W.Soldiers[ComingBack() ? W.LocalSoldier : 1].Name.View(), SeatToken);
    Endpoint->Send(e.Peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
    Endpoint->Flush();
  } else if (e.Kind == K::Disconnected) {
    // A host that leaves says so first (Leave); a link that ends without it was lost.
    if (Role == TRole::Joined || ComingBack()) return LostHost("the link ended");
    Fail("The host at " + HostAddress + " did not let us in");
  } else if (e.Kind == K::Received) {
    TNetMessage m;
    if (e.CutShort || !ReadNetMessage(Buffer.data(), static_cast<std::size_t>(e.Size), m)) {
      ++BadMessages;
      return;
    }
    HostHeardAt = now;
    JoinerHeard(m);
  }
}

void TNetGame::RefuseLocalOnly(TActionSet actions) {
  if (Pressed(actions, PreviousActions, TAction::Editor) && !W.Console.Open && !W.Menu.Active)
    AddMessage(W, "The map editor is off in a net game");
  if ((Pressed(actions, PreviousActions, TAction::BulletTimeOn) ||
       Pressed(actions, PreviousActions, TAction::BulletTimeToggle)) &&
      !W.Console.Open)
    AddMessage(W, "Bullet time is off in a net game");
  PreviousActions = actions;
}

void TNetGame::ProcessTick() {
  const double began = Clock ? Clock() : 0;
  LastAdvanced = false;
  Pump(0);
  if (Role == TRole::Off) return;
  InputStep(W, Env);
  const bool skip = ResultsSkipPressed(W);
  // What this machine's player asks of his soldier, taken as the game played alone takes it:
  // before the console and the menu act on this tick's keys.
  TActionSet mine;
  if (PlayerMayAct(W)) mine.Bits = static_cast<uint16_t>(W.Actions.Bits & SoldierActions);
  RefuseLocalOnly(W.Actions);
  W.BulletTime.Active = false;
  TickRateStep(W, Env);
  ConsoleStep(W, Env);
  if (Role == TRole::Off) return;  // DISCONNECT typed
  MenuStep(W, Env);
  // The host alone moves everyone on from the results: when they have shown their time, or at
  // his press of fire. A joiner's world stands still until the host's next map arrives.
  if (Role == TRole::Host && W.Ended && (NextMapDue(W) || skip)) StartNextMap(W, Env);
  if (Role == TRole::Host && W.MatchesStarted != SeenMatches) {
    // The host starts a new match for everyone, and plays it: the menu closes.
    SeenMatches = W.MatchesStarted;
    CloseMenu(W);
    RestartAsHost(RestartNewMatch);
  }
  if (Playing() && Session) {
    const bool wait = SlowDown();
    Links->SenderTick = Session->NextTick();
    if (wait) {
      Session->Pump(W);
    } else {
      // A joiner behind its host runs up to CatchUpTicks more in the frame until it is level.
      for (int k = 0, runs = 1 + CatchUp(); k < runs && Session; ++k) {
        Links->SenderTick = Session->NextTick();
        if (!Session->Advance(W, mine)) break;
        LastAdvanced = true;
        ++TicksRun;
        HeardUpTo = std::max(HeardUpTo, W.MatchTick);
        Rules->HeardUpTo = HeardUpTo;
      }
    }
    if (ResyncWanted && Role == TRole::Host) BringBack();
    if (Role == TRole::Host) LetSilentPlayersGo();
    if (Role == TRole::Host) SendRoundTrips();
    Endpoint->Flush();
  }
  CameraStep(W);
  if (Env.Music) Env.Music();
  if (Clock && Playing()) {
    const double spent = Clock() - began;
    FrameSeconds += spent;
    FrameMax = std::max(FrameMax, spent);
    ++Frames;
  }
}

void TNetGame::Say(std::string_view text) {
  if (!Playing()) return Log("SAY speaks to the players of a net game");
  const std::string safe = NetSafeText(text, NetTextCapacity);
  if (safe.empty()) return;
  if (!TakeChatLine(OwnChatLines, OwnChatAt, Clock ? Clock() : 0))
    return Log("Too many lines: wait a moment before saying more");
  LogChat(W.Soldiers[W.LocalSoldier].Name.View(), safe);
  WriteChat(Out, static_cast<uint8_t>(Role == TRole::Host ? W.LocalSoldier : 0), safe);
  if (Role == TRole::Host)
    SendAllPlaying(Out);
  else
    Endpoint->Send(0, NetReliable, Out.data(), static_cast<int>(Out.size()));
}

void TNetGame::ListServers(int port) {
  std::vector<TDiscoveredGame> found;
  std::string error;
  if (!DiscoverGames(DiscoveryAddress, port ? port : DefaultNetPort, 400, found, error))
    return Log("Cannot look for games: " + error);
  if (found.empty()) return Log("No games found on the local network");
  int listed = 0;
  for (const TDiscoveredGame& g : found) {
    const std::optional<TGameAnswer> answer = DecodeGameAnswer(g.Answer);
    if (!answer) continue;  // not a game of this version
    Log(NetSafeText(ServersLine(g.Address, *answer), NetTextCapacity));
    ++listed;
  }
  if (listed == 0) Log("No games found on the local network");
}

void TNetGame::LookForGames(int port) {
  if (!Unavailable.empty() || !Clock) return;
  constexpr double AskEvery = 2, ForgetAfter = 4.5;
  const double now = Clock();
  if (!Search) {
    std::string error;
    Search = OpenGameSearch(error);
    if (!Search) return;
  }
  Heard.clear();
  Search->Collect(Heard);
  for (const TDiscoveredGame& g : Heard) {
    const std::optional<TGameAnswer> answer = DecodeGameAnswer(g.Answer);
    if (!answer) continue;
    TFoundGame game{g.Address, answer->Nick, answer->Map, answer->Mode, answer->Players, g.RoundTripMs};
    std::size_t i = 0;
    while (i < Found.size() && Found[i].Address != g.Address) ++i;
    if (i == Found.size()) {
      Found.push_back(std::move(game));
      FoundAt.push_back(now);
    } else {
      Found[i] = std::move(game);
      FoundAt[i] = now;
    }
  }
  for (std::size_t i = Found.size(); i-- > 0;)
    if (now - FoundAt[i] > ForgetAfter) {
      Found.erase(Found.begin() + static_cast<std::ptrdiff_t>(i));
      FoundAt.erase(FoundAt.begin() + static_cast<std::ptrdiff_t>(i));
    }
  if (now - AskedAt >= AskEvery) {
    std::string error;
    if (Search->Ask(DiscoveryAddress, port ? port : DefaultNetPort, error)) AskedAt = now;
  }
}

std::vector<std::string> TNetGame::OwnAddresses() const { return LocalIpv4Addresses(); }

}  // namespace vorlax
