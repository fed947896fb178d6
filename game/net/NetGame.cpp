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
#include "game/net/MatchCodec.h"
#include "game/net/NetProtocol.h"
#include "game/replay/DigestLog.h"
#include "game/replay/NetReplay.h"
#include "game/replay/StateDigest.h"
#include "game/sim/Camera.h"
#include "game/sim/Console.h"
#include "game/sim/Control.h"
#include "game/sim/MatchEnd.h"
#include "game/sim/Menu.h"
#include "game/sim/MenuPages.h"
#include "game/sim/ModeRules.h"
#include "game/net/GameAnswer.h"
#include "game/sim/NetCommands.h"
#include "game/world/Match.h"
#include "game/world/MessageLog.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

constexpr double HelloTimeout = 5;     // seconds a host waits for a new peer to say who it is
// Links of one address that have not said who they are yet: a further one is let go at once.
constexpr int UnseatedPerAddress = 2;
// More in one second from one peer, and it is dropped: a player sends one message of actions a
// tick (35 a second, of at most 140 bytes for his one soldier), a digest a second and a little
// chat; these are about five and twenty-five times that.
constexpr int FloodMessages = 200;
constexpr long FloodBytes = 64L << 10;
// Seat changes within this many seconds of the last restart make one restart, at its end.
constexpr double RestartSpacing = 1;
// A player whose actions come for less than this share of the ticks the host runs over PaceSpan
// seconds is let go.
constexpr double MinimumPace = 0.8;
constexpr double PaceSpan = 5;
// Events taken from the network in one Pump: the rest wait for the next frame.
constexpr int PumpBudget = 256;
constexpr int TickRate = 35;
constexpr double ChatLinesPerSecond = 2;  // a player's chat: this many lines a second...
constexpr double ChatBurst = 5;           // ...after a burst of up to this many
constexpr double KeepAliveEvery = 0.5;    // seconds between a machine's keep-alives
constexpr int CatchUpBehind = 4;          // a joiner further behind its host than this many ticks...
constexpr int CatchUpTicks = 2;           // ...runs up to this many more in a frame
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

// Whether one more chat line may go now, taking it from the budget if so: the budget fills at
// ChatLinesPerSecond up to ChatBurst lines.
bool TakeChatLine(double& lines, double& at, double now) {
  lines = std::min(ChatBurst, lines + std::max(now - at, 0.0) * ChatLinesPerSecond);
  at = now;
  if (lines < 1) return false;
  lines -= 1;
  return true;
}

// Whether two nicknames would read alike in the log (letters compared without case).
bool SameNick(std::string_view a, std::string_view b) { return LowerCp1250(a) == LowerCp1250(b); }

}  // namespace

// The session's links over the endpoint: link k is network peer PeerOf[k]; each message goes out
// behind an Inputs header with this epoch and this machine's session tick. What arrives is put
// here by the game as it takes the endpoint's events, and the session takes it when it polls.
class TNetGame::TLinks final : public TTransport {
 public:
  static constexpr int QueueLength = 128;
  static constexpr int Capacity = InputsHeaderSize + TMatchSession::MessageCapacity;

  TLinks(NetworkEndpoint& endpoint) : Endpoint(endpoint), Queue(std::make_unique<TQueued[]>(QueueLength)) {}

  void Send(int to, const uint8_t* data, int size) override {
    if (to < 0 || to >= Count || size + InputsHeaderSize > Capacity) return;
    WriteInputsHeader(Outgoing.data(), Epoch, SenderTick);
    std::copy(data, data + size, Outgoing.data() + InputsHeaderSize);
    Endpoint.Send(PeerOf[to], NetUnreliable, Outgoing.data(), size + InputsHeaderSize);
  }
  int Receive(int& from, uint8_t* buffer, int capacity) override {
    if (Head == Tail) return -1;
    TQueued& q = Queue[Head];
    Head = (Head + 1) % QueueLength;
    from = q.Link;
    const int size = std::min(q.Size, capacity);
    std::copy(q.Bytes.data(), q.Bytes.data() + size, buffer);
    return size;
  }
  // A session message from network peer `peer` (a full queue loses it, as the network may).
  void Arrived(int peer, const uint8_t* data, std::size_t size) {
    const int link = LinkOf(peer);
    const int next = (Tail + 1) % QueueLength;
    if (link < 0 || next == Head || size > TMatchSession::MessageCapacity) return;
    TQueued& q = Queue[Tail];
    q.Link = link;
    q.Size = static_cast<int>(size);
    std::copy(data, data + size, q.Bytes.data());
    Tail = next;
  }
  int LinkOf(int peer) const {
    for (int k = 0; k < Count; ++k)
      if (PeerOf[k] == peer) return k;
    return -1;
  }
  void Reset(uint32_t epoch) { Epoch = epoch, SenderTick = 0, Count = 0, Head = Tail = 0; }

  std::array<int, MaxNetPeers> PeerOf{};
  int Count = 0;
  int32_t SenderTick = 0;  // this machine's session tick, told to the other side

 private:
  struct TQueued {
    int Link = 0;
    int Size = 0;
    std::array<uint8_t, TMatchSession::MessageCapacity> Bytes;
  };
  NetworkEndpoint& Endpoint;
  std::unique_ptr<TQueued[]> Queue;
  int Head = 0, Tail = 0;
  uint32_t Epoch = 0;
  std::array<uint8_t, Capacity> Outgoing{};
};

// The match's rules under the session, telling the game of every confirmed tick.
class TNetGame::TRules final : public TNetMatchRules {
 public:
  explicit TRules(TNetGame& game) : TNetMatchRules(game.W, game.Env, game.Digests), Game(game) {}
  void Confirmed(const TMatch& after, int32_t tick) override {
    TNetMatchRules::Confirmed(after, tick);
    Game.Confirmed(after, tick);
  }

 private:
  TNetGame& Game;
};

TNetGame::TNetGame(TWorld& W, TTickEnv& env) : W(W), Env(env) {}

TNetGame::~TNetGame() {
  HoldLink(false);
  if (Role != TRole::Off) End();
}

int TNetGame::Players() const {
  if (Role == TRole::Host) {
    int n = Dedicated ? 0 : 1;
    for (const TPeer& p : Peers) n += p.Used && p.Playing;
    return n;
  }
  return Role == TRole::Joined ? std::popcount(Mask) : 0;
}

long TNetGame::BadMessagesSeen() const {
  return BadMessages + SessionTotals.BadMessages + (Session ? Session->Statistics().BadMessages : 0);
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

// ---- starting and ending ----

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

// The figures of the session that is ending (or starting again) join the game's.
void TNetGame::AddSessionFigures() {
  if (!Session) return;
  const TSessionStats& s = Session->Statistics();
  SessionTotals.Rollbacks += s.Rollbacks;
  SessionTotals.DeepestRollback = std::max(SessionTotals.DeepestRollback, s.DeepestRollback);
  SessionTotals.Resimulated += s.Resimulated;
  SessionTotals.Waits += s.Waits;
  SessionTotals.BadMessages += s.BadMessages;
  SessionTotals.Decided += s.Decided;
  SessionTotals.Overruled += s.Overruled;
}

void TNetGame::WriteFigures() {
  if (!Err) return;
  const double seconds = Clock ? Clock() - StartedAt : 0;
  const long rollbacks = SessionTotals.Rollbacks;
  const TNetCounters c = Endpoint ? Endpoint->Counters() : TNetCounters{};
  char line[512];
  std::snprintf(line, sizeof line,
                "net-stats ticks=%ld seconds=%.3f rollbacks=%ld deepest=%d resimulated=%ld waits=%ld bad=%ld "
                "resyncs=%ld restarts=%ld frame-us-avg=%.1f frame-us-max=%.1f datagrams-sent=%llu "
                "datagrams-received=%llu bytes-sent=%llu bytes-received=%llu players=%d decided=%ld overruled=%ld",
                TicksRun, seconds, rollbacks, SessionTotals.DeepestRollback, SessionTotals.Resimulated,
                SessionTotals.Waits, BadMessages + SessionTotals.BadMessages, Resyncs, Restarts,
                Frames ? FrameSeconds / static_cast<double>(Frames) * 1e6 : 0.0, FrameMax * 1e6,
                static_cast<unsigned long long>(c.DatagramsSent), static_cast<unsigned long long>(c.DatagramsReceived),
                static_cast<unsigned long long>(c.BytesSent), static_cast<unsigned long long>(c.BytesReceived),
                Players(), SessionTotals.Decided, SessionTotals.Overruled);
  *Err << line << '\n';
}

// ---- the seats and the session ----

uint8_t TNetGame::PlayerMask() const {
  uint8_t mask = 0;
  for (int n = 1; n <= SoldierCount; ++n)
    if (W.HeldByPlayer[n]) mask = static_cast<uint8_t>(mask | 1u << (n - 1));
  return mask;
}

void TNetGame::RestartAsHost(uint8_t flags, int resyncPeer) {
  // What the ticks not yet confirmed wrote stands: the match goes on from where it is.
  if (Rules) Rules->FlushPending();
  AddSessionFigures();
  // The seats as the peers hold them: a player's soldier carries his nickname and takes part (a
  // soldier not in the match spawns like one at a match start); a seat given back is a bot's.
  // A seat kept for a player who lost his link is played by its bot under his name meanwhile.
  std::array<bool, SoldierCount + 1> held{}, returning{};
  held[1] = !Dedicated;
  for (TPeer& p : Peers)
    if (p.Used && p.Playing) {
      held[static_cast<std::size_t>(p.Soldier)] = true;
      returning[static_cast<std::size_t>(p.Soldier)] = std::exchange(p.Returning, false);
    }
  for (int n = 1; n <= SoldierCount; ++n) {
    TSoldier& s = W.Soldiers[n];
    const std::size_t i = static_cast<std::size_t>(n);
    if ((W.HeldByPlayer[n] || NameBack[i]) && !held[i] && KeptSeats[i].Token == 0 && n != 1) s.Name = BotNames[n];
    NameBack[i] = false;
    // A player who takes a bot's soldier starts from no frags and no deaths, not the bot's; one
    // who comes back into his own seat takes it with its frags.
    if (held[i] && !W.HeldByPlayer[n] && !returning[i]) s.Frags = s.Deaths = 0;
    if (held[static_cast<std::size_t>(n)] && !s.Active) {
      s.Active = true;
      s.Dead = true;
      s.Health = 0;
      s.RespawnTime = 45;
      s.DeathCounted = false;
    }
    W.HeldByPlayer[n] = held[static_cast<std::size_t>(n)];
  }
  if (Dedicated && !held[1]) W.Soldiers[1].Active = false;
  for (const TPeer& p : Peers)
    if (p.Used && p.Playing) W.Soldiers[p.Soldier].Name = p.Nick;

  // Joiners hear of a new match as the host's own log told of it.
  if (flags & RestartNewMatch) {
    WriteNotice(Out, "New game started... Map: " + CurrentMapName());
    SendAllPlaying(Out);
  }
  ++Epoch;
  ++Restarts;
  SeatRestartDue = false;
  LastRestartAt = Clock ? Clock() : 0;
  for (TPeer& p : Peers) p.KnownAt = 0, p.RateAt = 0, p.TroubleInSpan = false, p.InEpoch = false;  // the new session counts ticks afresh
  Mask = PlayerMask();
  if (flags & RestartNewMatch) HeardUpTo = 0;
  bool encoded = false;  // a host alone has nobody to send the match to
  for (int i = 0; i < MaxNetPeers; ++i) {
    const TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (!p.Used || !p.Playing) continue;
    if (!encoded) EncodeMatch(W, MatchBytes), encoded = true;
    const uint8_t hers = static_cast<uint8_t>(i == resyncPeer ? flags | RestartResync : flags);
    WriteRestart(Out, Epoch, static_cast<uint8_t>(p.Soldier), Mask, hers, MatchBytes);
    Endpoint->Send(i, NetReliable, Out.data(), static_cast<int>(Out.size()));
  }
  Links->Reset(Epoch);
  for (int i = 0; i < MaxNetPeers; ++i)
    if (Peers[static_cast<std::size_t>(i)].Used && Peers[static_cast<std::size_t>(i)].Playing)
      Links->PeerOf[static_cast<std::size_t>(Links->Count++)] = i;
  StartSession(Mask, Dedicated ? 0 : 1);
  if (Replay) Replay->State(W, Mask);
  UpdateDiscoveryAnswer();
  Endpoint->Flush();
}

void TNetGame::StartSession(uint8_t mask, int local) {
  std::array<bool, SessionSlots + 1> slots{};
  for (int n = 1; n <= SessionSlots; ++n) slots[static_cast<std::size_t>(n)] = (mask >> (n - 1)) & 1u;
  // The links of the star: the host sends each joiner every player's input but the joiner's own
  // and hears from it only the joiner's; a joiner sends its own and hears everyone else's.
  std::array<TSessionLink, MaxNetPeers> links{};
  for (int k = 0; k < Links->Count; ++k) {
    TSessionLink& l = links[static_cast<std::size_t>(k)];
    const int theirs = Role == TRole::Host ? Peers[static_cast<std::size_t>(Links->PeerOf[static_cast<std::size_t>(k)])].Soldier : 0;
    for (int n = 1; n <= SessionSlots; ++n) {
      if (!slots[static_cast<std::size_t>(n)]) continue;
      if (Role == TRole::Host) {
        l.Sends[static_cast<std::size_t>(n)] = n != theirs;
        l.Accepts[static_cast<std::size_t>(n)] = n == theirs;
        l.Decided = theirs;  // the host decides his ticks rather than wait for them
      } else {
        l.Sends[static_cast<std::size_t>(n)] = n == local;
        l.Accepts[static_cast<std::size_t>(n)] = n != local;
        l.Decided = local;  // and what it decides for this machine's soldier stands
      }
    }
  }
  // The rules start afresh; the session keeps its buffers (a state ring of the whole match).
  auto rules = std::make_unique<TRules>(*this);
  rules->HeardUpTo = HeardUpTo;
  if (Session && SessionOwner == Links.get())
    Session->Restart(*rules, slots, local, links.data(), Links->Count);
  else
    Session = std::make_unique<TMatchSession>(*rules, *Links, slots, local, links.data(), Links->Count);
  SessionOwner = Links.get();
  Rules = std::move(rules);
  DigestNotes = {};
  PreviousActions = W.Actions;
}

void TNetGame::Confirmed(const TMatch& after, int32_t tick) {
  if (Replay) {
    Replay->Tick(after.MatchTick, Session->UsedInputs(tick), Mask);
    Replay->Confirmed(after);
  }
  if (after.MatchTick <= 0 || after.MatchTick % TDigestLog::Every != 0) return;
  const uint64_t digest = MatchDigest(after);
  if (Role == TRole::Joined) {
    WriteDigest(Out, Epoch, after.MatchTick, digest);
    Endpoint->Send(0, NetReliable, Out.data(), static_cast<int>(Out.size()));
    return;
  }
  TDigestNote& note = DigestNotes[static_cast<std::size_t>(DigestNext)];
  DigestNext = (DigestNext + 1) % static_cast<int>(DigestNotes.size());
  note = TDigestNote{Epoch, after.MatchTick, digest, -1};
  CompareDigests();
}

// The host holds its own digests and the joiners' in one ring; any two of one epoch and tick
// that differ mean that joiner is out of step: he takes the host's match (see BringBack).
void TNetGame::CompareDigests() {
  if (ResyncWanted) return;  // one is being brought back already
  for (const TDigestNote& mine : DigestNotes) {
    if (mine.Peer != -1 || mine.Tick < 0 || mine.Epoch != Epoch) continue;
    for (TDigestNote& theirs : DigestNotes) {
      if (theirs.Peer < 0 || theirs.Epoch != mine.Epoch || theirs.Tick != mine.Tick) continue;
      const bool same = theirs.Digest == mine.Digest;
      const int peer = theirs.Peer;
      theirs.Tick = -1;
      if (same) continue;
      ++Resyncs;
      const std::string& nick = Peers[static_cast<std::size_t>(peer)].Nick;
      Log("Out of step with " + nick + " at tick " + std::to_string(mine.Tick) + ": " + nick + " takes the host's match");
      // Not here: this may run inside the session's own step.
      ResyncWanted = true;
      OutOfStepPeer = peer;
      return;
    }
  }
}

// The joiner found out of step is brought back: he alone is told so and takes the host's match
// (the session starts again for everyone, as it must, from the host's match, which the others
// hold already). Out of step OutOfStepLimit times within a minute, and he is let go: a machine
// that keeps differing (or says it does) would otherwise restart everyone's game for ever.
void TNetGame::BringBack() {
  ResyncWanted = false;
  const int peer = std::exchange(OutOfStepPeer, -1);
  if (peer < 0 || peer >= MaxNetPeers) return;
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  if (!p.Used || !p.Playing) return;
  const double now = Clock ? Clock() : 0;
  p.OutOfStepAt[static_cast<std::size_t>(p.OutOfStepNext)] = now;
  p.OutOfStepNext = (p.OutOfStepNext + 1) % static_cast<int>(p.OutOfStepAt.size());
  int recent = 0;
  for (const double at : p.OutOfStepAt) recent += now - at < 60;
  if (recent >= static_cast<int>(p.OutOfStepAt.size())) return DropPlayer(peer, "out of step three times in a minute");
  RestartAsHost(0, peer);
}

// A player let go by the rules is told why (so his machine gives up rather than come back into
// his seat), and so is everyone else.
void TNetGame::DropPlayer(int peer, const std::string& why) {
  WriteRefuse(Out, "Dropped by the host: " + why);
  Endpoint->Send(peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
  Endpoint->Disconnect(peer);
  PeerLeft(peer, " was dropped: " + why);
}

void TNetGame::UpdateDiscoveryAnswer() {
  if (Role != TRole::Host || !Endpoint) return;
  const std::string nick = Dedicated ? DedicatedNick : std::string(W.Soldiers[1].Name.View());
  Endpoint->SetDiscoveryAnswer(EncodeGameAnswer({nick, CurrentMapName(), Players(), ModeName(W)}));
}

// The map the match was started on, from the world's own field: never from the log, where
// anybody's chat or nickname may write a line that looks like a map's.
std::string TNetGame::CurrentMapName() const { return std::string(W.MapName.View()); }

// ---- the network's events ----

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

// The links' watch. The host: a player heard nothing of for TroubleAfter seconds is marked (and
// everyone told at once); heard again, he takes the host's match with the next restart, which
// brings him level with the others after his machine stood waiting; heard nothing of for
// LinkTimeout seconds, his link is lost and his seat kept for him; a seat kept too long is given
// back. A joiner: its own mark while its host is silent; the link lost after LinkTimeout seconds
// of silence; and a host that is heard but sends no actions for as long is given up.
void TNetGame::WatchLinks() {
  const double now = Clock ? Clock() : 0;
  if (Role == TRole::Host) {
    bool changed = false;
    for (int i = 0; i < MaxNetPeers && Endpoint; ++i) {
      TPeer& p = Peers[static_cast<std::size_t>(i)];
      if (!p.Used || !p.Playing) continue;
      if (p.HeardAt == 0) p.HeardAt = now;
      if (now - p.HeardAt > LinkTimeout) {
        Endpoint->Drop(i);
        PeerLeft(i, " lost his link: nothing heard for " + std::to_string(static_cast<int>(LinkTimeout)) + " s", true);
        p = TPeer{};
        changed = true;
        continue;
      }
      const bool trouble = now - p.HeardAt > TroubleAfter;
      if (trouble == p.Trouble) continue;
      changed = true;
      p.Trouble = trouble;
      if (trouble) {
        p.TroubleInSpan = true;
      } else {
        SeatsChanged();
      }
    }
    for (int n = 1; n <= SoldierCount && Endpoint; ++n) {
      TKeptSeat& kept = KeptSeats[static_cast<std::size_t>(n)];
      if (kept.Token == 0 || now < kept.Until) continue;
      const std::string line = kept.Nick + " did not come back: his seat is given back";
      kept = TKeptSeat{};
      NameBack[static_cast<std::size_t>(n)] = true;
      Log(line);
      WriteNotice(Out, line);
      SendAllPlaying(Out);
      SeatsChanged();
    }
    if (changed && Endpoint) {
      RoundTripsAt = -1e9;  // everyone hears of the mark now
      SendRoundTrips();
    }
    return;
  }
  if (Role != TRole::Joined) return;
  const uint8_t own = static_cast<uint8_t>(1u << (W.LocalSoldier - 1));
  const bool silent = now - HostHeardAt > TroubleAfter;
  W.LinkTrouble = static_cast<uint8_t>((HostTrouble & ~own) | (silent ? own : 0));
  if (now - HostHeardAt > LinkTimeout)
    return LostHost("nothing heard for " + std::to_string(static_cast<int>(LinkTimeout)) + " s");
  if (now - HostTickAt > LinkTimeout)
    return Fail("The host has sent no actions for " + std::to_string(static_cast<int>(LinkTimeout)) + " s");
}

// Every KeepAliveEvery seconds a keep-alive to every link this machine keeps: a link is heard
// even while nothing else goes over it (a joiner taking in the match, a host between a hello and
// its restart).
void TNetGame::SendKeepAlives() {
  const double now = Clock ? Clock() : 0;
  if (now - KeepAliveAt < KeepAliveEvery) return;
  KeepAliveAt = now;
  WriteBare(Out, TNetKind::KeepAlive);
  for (int i = 0; i < MaxNetPeers; ++i)
    if (Role == TRole::Host ? Peers[static_cast<std::size_t>(i)].Used : i == 0)
      Endpoint->Send(i, NetUnreliable, Out.data(), static_cast<int>(Out.size()));
}

// The link is gone without the host's word. With the token of its seat a joiner links again and
// says hello with it, for SeatKeptFor seconds from the first loss (the host keeps the seat as
// long); the world stands as it was meanwhile. Without one, or when that time is over, it gives up.
void TNetGame::LostHost(const std::string& why) {
  const double now = Clock ? Clock() : 0;
  if (SeatToken == 0 || !Redial || (ComingBack() && now > ComeBackUntil))
    return Fail("Lost the link to the host: " + why);
  const bool first = !ComingBack();
  if (first) ComeBackUntil = now + SeatKeptFor;
  AddSessionFigures();
  Held.clear();
  Session.reset();
  SessionOwner = nullptr;
  Rules.reset();
  Links.reset();
  Endpoint.reset();
  std::string error;
  Endpoint = Redial(error);
  if (!Endpoint) return Fail("Lost the link to the host: " + why + "; cannot link again: " + error);
  Links = std::make_unique<TLinks>(*Endpoint);
  Role = TRole::Connecting;
  ConnectAt = now;
  HostTick = -1;
  HostTrouble = 0;
  W.LinkTrouble = static_cast<uint8_t>(1u << (W.LocalSoldier - 1));
  if (first) Log("Lost the link to the host (" + why + "): coming back into our seat...");
}

uint64_t TNetGame::NewToken() {
  std::random_device device;
  uint64_t token = 0;
  while (token == 0) token = uint64_t{device()} << 32 | device();
  return token;
}

// Links of the address of `address` ("A.B.C.D:PORT") that have not said who they are.
int TNetGame::UnseatedFrom(const std::string& address) const {
  const std::string ip = address.substr(0, address.rfind(':'));
  int n = 0;
  for (const TPeer& p : Peers) n += p.Used && !p.Playing && p.Address.substr(0, p.Address.rfind(':')) == ip;
  return n;
}

bool TNetGame::Flooding(int peer, int size) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  const double now = Clock ? Clock() : 0;
  if (now - p.WindowStart >= 1) p.WindowStart = now, p.WindowMessages = 0, p.WindowBytes = 0;
  ++p.WindowMessages;
  p.WindowBytes += size;
  if (p.WindowMessages <= FloodMessages && p.WindowBytes <= FloodBytes) return false;
  Endpoint->Drop(peer);
  if (p.Playing) PeerLeft(peer, " was dropped: too many messages");
  p = TPeer{};
  return true;
}

void TNetGame::HostHeard(int peer, const TNetMessage& m) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  if (m.Kind == TNetKind::KeepAlive) return;
  if (m.Kind == TNetKind::Leave) {
    if (p.Playing) PeerLeft(peer, " has left the game");
    p = TPeer{};
    return Endpoint->Disconnect(peer);
  }
  if (!p.Playing) {
    if (m.Kind == TNetKind::Hello) return TakeHello(peer, m);
    ++BadMessages;
    return;
  }
  switch (m.Kind) {
    case TNetKind::Inputs:
      if (m.Epoch == Epoch) {
        Links->Arrived(peer, m.Payload, m.PayloadSize);  // the tick he claims in it is not used
        p.InEpoch = true;
      }
      return;
    case TNetKind::Chat: {
      if (!TakeChatLine(p.ChatLines, p.ChatAt, Clock ? Clock() : 0)) {
        ++ChatDropped;
        return;
      }
      // The line is the sender's, whatever soldier he names.
      LogChat(p.Nick, m.Text);
      WriteChat(Out, static_cast<uint8_t>(p.Soldier), m.Text);
      SendAllPlaying(Out, peer);
      return;
    }
    case TNetKind::Digest: {
      if (m.Epoch != Epoch) return;
      TDigestNote& note = DigestNotes[static_cast<std::size_t>(DigestNext)];
      DigestNext = (DigestNext + 1) % static_cast<int>(DigestNotes.size());
      note = TDigestNote{m.Epoch, m.Tick, m.Digest, peer};
      CompareDigests();
      return;
    }
    default:
      ++BadMessages;
  }
}

void TNetGame::TakeHello(int peer, const TNetMessage& m) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  auto refuse = [&](const std::string& why) {
    WriteRefuse(Out, why);
    Endpoint->Send(peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
    Endpoint->Disconnect(peer);
  };
  if (m.Protocol != NetProtocolVersion || m.Version != Version)
    return refuse("The host plays another version of the game (" + NetSafeText(Version, NetNameCapacity) + ")");
  int seat = 0;
  std::string nick = m.Text;
  // A player coming back with the token of his seat takes it again: a seat kept since his link
  // was lost, or one whose old link the host has not yet found lost (that link is let go).
  if (m.Token != 0) {
    for (int n = 1; n <= SoldierCount && !seat; ++n) {
      TKeptSeat& kept = KeptSeats[static_cast<std::size_t>(n)];
      if (kept.Token != m.Token) continue;
      seat = n;
      nick = kept.Nick;
      kept = TKeptSeat{};
    }
    for (int i = 0; i < MaxNetPeers && !seat; ++i) {
      TPeer& old = Peers[static_cast<std::size_t>(i)];
      if (i == peer || !old.Used || !old.Playing || old.Token != m.Token) continue;
      seat = old.Soldier;
      nick = old.Nick;
      Endpoint->Drop(i);
      for (int k = 0; k < Links->Count; ++k)
        if (Links->PeerOf[static_cast<std::size_t>(k)] == i) Links->PeerOf[static_cast<std::size_t>(k)] = -1;
      old = TPeer{};
    }
  }
  const bool back = seat != 0;
  // Else the kind of match seats him; a seat given to a joiner whose restart is still to come is
  // his already, and so is one kept for a player who lost his link.
  if (!back) {
    uint8_t promised = 0;
    for (const TPeer& q : Peers)
      if (q.Used && q.Playing && W.Soldiers.InRange(q.Soldier))
        promised = static_cast<uint8_t>(promised | 1u << (q.Soldier - 1));
    for (int n = 1; n <= SoldierCount; ++n)
      if (KeptSeats[static_cast<std::size_t>(n)].Token != 0) promised = static_cast<uint8_t>(promised | 1u << (n - 1));
    seat = JoinerSeat(W, promised, Dedicated);
  }
  if (!seat) return refuse("The game is full.");
  p.Playing = true;
  p.Soldier = seat;
  p.Nick = UniqueNick(nick.empty() ? "Player " + std::to_string(seat) : nick, peer);
  p.Returning = back;
  p.Token = back ? m.Token : NewToken();
  p.HeardAt = Clock ? Clock() : 0;
  WriteSeat(Out, p.Token);
  Endpoint->Send(peer, NetReliable, Out.data(), static_cast<int>(Out.size()));
  const std::string line = p.Nick + (back ? " is back in his seat" : " has joined the game");
  Log(line);
  WriteNotice(Out, line);
  SendAllPlaying(Out, peer);
  SeatsChanged();
}

// The seats changed: the session starts again now, or when RestartSpacing has passed since the
// last restart (so a stream of joins and leaves costs one restart a second, not one each).
void TNetGame::SeatsChanged() {
  const double now = Clock ? Clock() : 0;
  if (now - LastRestartAt >= RestartSpacing) return RestartAsHost(0);
  SeatRestartDue = true;
}

// The nickname as it may be used in this game: one that reads like another player's (the host's
// included) gets the first number that makes it unique, "NICK (2)", cut to fit.
std::string TNetGame::UniqueNick(const std::string& wanted, int peer) const {
  auto taken = [&](std::string_view nick) {
    if (!Dedicated && SameNick(nick, W.Soldiers[1].Name.View())) return true;
    for (int i = 0; i < MaxNetPeers; ++i) {
      const TPeer& p = Peers[static_cast<std::size_t>(i)];
      if (i != peer && p.Used && p.Playing && SameNick(nick, p.Nick)) return true;
    }
    return false;
  };
  if (!taken(wanted)) return wanted;
  for (int n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string nick = wanted.substr(0, NetNameCapacity - suffix.size()) + suffix;
    if (!taken(nick)) return nick;
  }
}

void TNetGame::PeerLeft(int peer, const std::string& how, bool keepSeat) {
  TPeer& p = Peers[static_cast<std::size_t>(peer)];
  std::string line = p.Nick + how;
  if (keepSeat && p.Soldier >= 1 && p.Soldier <= SoldierCount) {
    KeptSeats[static_cast<std::size_t>(p.Soldier)] = TKeptSeat{p.Nick, p.Token, (Clock ? Clock() : 0) + SeatKeptFor};
    line += ": his seat is kept for " + std::to_string(static_cast<int>(SeatKeptFor)) + " s";
  }
  p.Playing = false;
  p.Used = false;
  // Until the session starts again nothing that comes under this peer's number is his.
  for (int k = 0; k < Links->Count; ++k)
    if (Links->PeerOf[static_cast<std::size_t>(k)] == peer) Links->PeerOf[static_cast<std::size_t>(k)] = -1;
  Log(line);
  WriteNotice(Out, line);
  SendAllPlaying(Out, peer);
  SeatsChanged();
}

void TNetGame::SendAllPlaying(const std::vector<uint8_t>& message, int except) {
  for (int i = 0; i < MaxNetPeers; ++i) {
    const TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (i != except && p.Used && p.Playing) Endpoint->Send(i, NetReliable, message.data(), static_cast<int>(message.size()));
  }
}

void TNetGame::JoinerHeard(const TNetMessage& m) {
  switch (m.Kind) {
    case TNetKind::Refuse:
      return Fail(m.Text.empty() ? "The host refused us" : m.Text);
    case TNetKind::Restart:
      return TakeRestart(m);
    case TNetKind::Chat:
      if (Role == TRole::Joined && m.Soldier >= 1) LogChat(W.Soldiers[m.Soldier].Name.View(), m.Text);
      return;
    case TNetKind::Notice:
      return Log(m.Text);
    case TNetKind::RoundTrips:
      if (Role == TRole::Joined) {
        for (int n = 1; n <= SoldierCount; ++n) {
          const uint16_t ms = m.RoundTrips[static_cast<std::size_t>(n - 1)];
          W.RoundTrip[n] = ms == NoRoundTrip ? -1 : ms;
        }
        HostTrouble = m.Trouble;
      }
      return;
    case TNetKind::Seat:
      SeatToken = m.Token;
      return;
    case TNetKind::Leave:
      return Fail("The host has left the game.");
    case TNetKind::KeepAlive:
      return;
    case TNetKind::Inputs:
      if (Role == TRole::Joined && m.Epoch == Epoch) {
        Links->Arrived(0, m.Payload, m.PayloadSize);
        if (m.Tick > HostTick) HostTick = m.Tick, HostTickAt = Clock ? Clock() : 0;
      }
      return;
    default:
      ++BadMessages;
  }
}

void TNetGame::TakeRestart(const TNetMessage& m) {
  std::string why;
  if (!DecodeMatch(m.Payload, m.PayloadSize, *Scratch, why)) {
    ++BadMessages;
    return Fail("The host sent a match this game cannot read (" + why + ")");
  }
  uint8_t mask = 0;
  for (int n = 1; n <= SoldierCount; ++n)
    if (Scratch->HeldByPlayer[n]) mask = static_cast<uint8_t>(mask | 1u << (n - 1));
  if (m.Soldier < 1 || mask != m.Mask || !((mask >> (m.Soldier - 1)) & 1u)) {
    ++BadMessages;
    return Fail("The host sent a match this game cannot read (the seats do not agree)");
  }
  AddSessionFigures();
  HeardUpTo = std::max(HeardUpTo, W.MatchTick);
  if (m.Flags & RestartNewMatch) HeardUpTo = 0;
  static_cast<TMatch&>(W) = *Scratch;
  PrepareBotNavigation(W);
  const bool first = Role == TRole::Connecting;
  const bool back = first && ComingBack();
  ComeBackUntil = 0;
  Role = TRole::Joined;
  Epoch = m.Epoch;
  Mask = mask;
  ++Restarts;
  W.LocalSoldier = m.Soldier;
  HostTick = -1;
  HostTickAt = Clock ? Clock() : 0;  // the host's actions are waited for afresh
  if (m.Flags & RestartResync) {
    ++Resyncs;
    Log("Out of step at tick " + std::to_string(W.MatchTick) + ": the host's match is loaded");
  }
  Links->Reset(Epoch);
  Links->PeerOf[0] = 0;
  Links->Count = 1;
  StartSession(mask, m.Soldier);
  if (Replay) Replay->State(W, mask);
  if (back) {
    Log("Back in the game at " + HostAddress + " as soldier " + std::to_string(m.Soldier));
  } else if (first) {
    Log("Joined the game at " + HostAddress + " as soldier " + std::to_string(m.Soldier));
    CloseMenu(W);
    W.Console.Open = false;
  }
  const TSoldier& me = W.Soldiers[W.LocalSoldier];
  W.CameraX = me.X - ScreenWidth / 2;
  W.CameraY = me.Y - ScreenHeight / 2;
}

// ---- the tick ----

// A machine ahead of the others runs a little slower until it is level again (one tick in eight
// left out, one in four when it is far ahead): a joiner measures itself against its host, taking
// the host's tick as last told plus the time since and half the round trip; the host measures
// itself against its slowest joiner by the actions that actually came from him (his known ticks
// plus half the round trip), never by the tick a joiner claims. So nobody's game keeps waiting
// for the others, and a machine that started late (a joiner still taking in the match while its
// host played on) is not left behind.
bool TNetGame::SlowDown() {
  if (!Clock || !Session) return false;
  const double now = Clock();
  double slowest = 0;
  bool any = false;
  auto consider = [&](int32_t tick, double at, int rttMs) {
    if (tick < 0) return;
    const double theirs = tick + (now - at + std::max(rttMs, 0) / 2000.0) * TickRate;
    slowest = any ? std::min(slowest, theirs) : theirs;
    any = true;
  };
  if (Role == TRole::Joined) consider(HostTick, HostTickAt, Endpoint->RoundTripMs(0));
  if (Role == TRole::Host)
    for (int i = 0; i < MaxNetPeers; ++i) {
      const TPeer& p = Peers[static_cast<std::size_t>(i)];
      // A player whose link has a problem holds nobody back: his ticks are decided meanwhile.
      if (p.Used && p.Playing && !p.Trouble) consider(Session->KnownTicks(p.Soldier), now, Endpoint->RoundTripMs(i));
    }
  if (!any) return false;
  const double lead = Session->NextTick() - slowest;
  if (lead <= 2) return false;
  ++SlowCount;
  return SlowCount % (lead > 5 ? 4 : 8) == 0;
}

// How many ticks more than one a joiner runs in this frame: while it is more than CatchUpBehind
// ticks behind its host (the host's tick as last told, plus the time since and half the round
// trip: a joiner that took in the match while its host played on, or stood waiting on a bad
// line), up to CatchUpTicks more, so its actions come in time again soon instead of being decided.
int TNetGame::CatchUp() const {
  if (Role != TRole::Joined || !Clock || !Session || HostTick < 0) return 0;
  const double host = HostTick + (Clock() - HostTickAt + std::max(Endpoint->RoundTripMs(0), 0) / 2000.0) * TickRate;
  const double behind = host - Session->NextTick();
  return behind > CatchUpBehind ? std::min(CatchUpTicks, static_cast<int>(behind - CatchUpBehind)) : 0;
}

// The host watches every player's actions come in (those that came, not the ticks it decided for
// him): one that has sent none for SilenceLimit seconds, or whose actions came for less than
// MinimumPace of the ticks the host ran over a span of PaceSpan seconds, is let go, and a bot
// takes his soldier. A player late for ever, whose ticks are all decided, sends none that count.
void TNetGame::LetSilentPlayersGo() {
  const double now = Clock ? Clock() : 0;
  for (int i = 0; i < MaxNetPeers; ++i) {
    TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (!p.Used || !p.Playing) continue;
    const int32_t received = Session->ReceivedTicks(p.Soldier);
    if (p.Trouble || !p.InEpoch) {
      // A link with a problem is the links' watch's to judge (see WatchLinks), and a player still
      // taking in the match can send no actions of it yet: his silence and pace are counted
      // afresh once he is heard again, in this session. One who never starts it is let go.
      p.KnownAt = 0, p.RateAt = 0;
      if (!p.Trouble && now - LastRestartAt > LinkTimeout)
        return DropPlayer(i, "the match was not taken in " + std::to_string(static_cast<int>(LinkTimeout)) + " s");
      continue;
    }
    if (received != p.Known || p.KnownAt == 0) {
      p.Known = received;
      p.KnownAt = now;
    } else if (now - p.KnownAt > SilenceLimit) {
      return DropPlayer(i, "no actions for " + std::to_string(static_cast<int>(SilenceLimit)) + " s");  // the session starts again
    }
    if (p.RateAt == 0) {
      p.RateAt = now, p.RateReceived = received, p.RateTicks = Session->NextTick();
    } else if (now - p.RateAt >= PaceSpan) {
      const int32_t ran = Session->NextTick() - p.RateTicks, came = received - p.RateReceived;
      p.RateAt = now, p.RateReceived = received, p.RateTicks = Session->NextTick();
      // A span with a connection problem in it is not judged.
      if (!std::exchange(p.TroubleInSpan, false) && ran >= TickRate && came < MinimumPace * ran)
        return DropPlayer(i, "his actions came for " + std::to_string(100 * came / ran) + " % of the ticks");
    }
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

// Once a second the host measures each player's round trip (its own is 0) and tells everyone, for
// the score tables.
void TNetGame::SendRoundTrips() {
  const double now = Clock ? Clock() : 0;
  if (Role != TRole::Host || !Endpoint || now < RoundTripsAt + 1) return;
  RoundTripsAt = now;
  std::array<uint16_t, SoldierCount> ms;
  ms.fill(NoRoundTrip);
  if (!Dedicated) ms[0] = 0;
  uint8_t trouble = 0;
  for (int i = 0; i < MaxNetPeers; ++i) {
    const TPeer& p = Peers[static_cast<std::size_t>(i)];
    if (p.Used && p.Playing && p.Soldier >= 1 && p.Soldier <= SoldierCount) {
      ms[static_cast<std::size_t>(p.Soldier - 1)] =
          static_cast<uint16_t>(std::clamp(Endpoint->RoundTripMs(i), 0, NoRoundTrip - 1));
      if (p.Trouble) trouble = static_cast<uint8_t>(trouble | 1u << (p.Soldier - 1));
    }
  }
  W.LinkTrouble = trouble;
  for (int n = 1; n <= SoldierCount; ++n) {
    const uint16_t v = ms[static_cast<std::size_t>(n - 1)];
    W.RoundTrip[n] = v == NoRoundTrip ? -1 : v;
  }
  WriteRoundTrips(Out, ms, trouble);
  SendAllPlaying(Out);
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

// ---- chat and discovery ----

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
