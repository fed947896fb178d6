// A game played together, as one machine takes part in it: hosting (soldier 1, the others join
// through this machine: a star) or joined to a host. Every machine runs the whole match under a
// rollback session (game/net/Rollback.h) and exchanges only each player's actions per tick.
//
// Whenever the set of players changes (someone joins, leaves or drops), the host starts a new
// map, or a machine is found out of step, the host starts the session again from its match as it
// stands: it sends that match whole to every joiner with a new epoch, and every machine goes on
// from it. Messages of an earlier epoch are ignored. Nothing that arrives from the network
// reaches the file system or the console as a command, and a peer can only ever steer the one
// soldier the host gave it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/net/NetMatch.h"
#include "game/sim/NetControl.h"
#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"
#include "platform/Network.h"

namespace vorlax {

class TDigestLog;
class TNetReplayWriter;
struct TNetMessage;

class TNetGame final : public TNetControl {
 public:
  TNetGame(TWorld& W, TTickEnv& env);
  ~TNetGame() override;
  TNetGame(const TNetGame&) = delete;
  TNetGame& operator=(const TNetGame&) = delete;

  // Set by the owner before a game starts.
  std::function<double()> Clock;       // seconds of a steady clock (never read inside a tick)
  TDigestLog* Digests = nullptr;       // where confirmed ticks write their digest lines
  TNetReplayWriter* Replay = nullptr;  // where confirmed ticks are recorded
  // Called as a game starts to be hosted or joined, before anything of it is recorded: the owner
  // may end a recording of the game played alone and set Replay for this one.
  std::function<void()> BeforeSession;
  std::string DiscoveryAddress = "255.255.255.255";
  double ConnectTimeout = 10;          // seconds a joiner waits for the host to let it in
  bool Dedicated = false;              // a host that leaves soldier 1 out of the match
  std::string DedicatedNick = "(dedicated)";  // what the games list shows for a dedicated host
  std::string Version;                 // the game's version, compared at joining
  // Empty while network play may start; otherwise why not (a replay recorded or played alone).
  std::string Unavailable;
  std::ostream* Err = nullptr;         // failures and the end-of-game figures line

  // The console's side.
  bool InNetGame() const override { return Role != TRole::Off; }
  bool Joined() const override { return Role == TRole::Connecting || Role == TRole::Joined; }
  void Host(int port) override;
  void Connect(std::string_view address) override;
  void Disconnect() override;
  void ListServers(int port) override;
  void Say(std::string_view text) override;
  void LookForGames(int port) override;
  std::span<const TFoundGame> FoundGames() const override { return Found; }
  std::vector<std::string> OwnAddresses() const override;
  // Ends the game on this machine as the program ends: the peers are told, nothing is logged.
  void EndGame() {
    if (Role != TRole::Off) End();
  }

  // Hosting and joining on an endpoint made elsewhere (the ones above make a UDP one): for tests
  // and the fuzz target, which stand in for the network.
  void HostOn(std::unique_ptr<NetworkEndpoint> endpoint);
  void JoinOn(std::unique_ptr<NetworkEndpoint> endpoint, const std::string& address);

  // One process tick of this machine while InNetGame(): input, the console, the menu, the match
  // through the session (it may roll back and simulate again), the camera and the music. Throws
  // what the console throws (the rest of the tick is skipped then).
  void ProcessTick();
  // Takes what has arrived, waiting up to `waitMs` milliseconds for the first of it.
  void Pump(int waitMs);

  // While a long piece of work holds this machine up (a state dump or a frame drawn by the
  // headless runner), a thread of its own serves the network so that no link times out; what
  // arrives meanwhile is kept for the next Pump. Nothing else may use the game until the hold
  // ends.
  void HoldLink(bool on);

  // Whether the last ProcessTick ran a tick of the match.
  bool Advanced() const { return LastAdvanced; }
  // Players in the game, the host included (a dedicated host is not a player).
  int Players() const;
  bool Playing() const { return Role == TRole::Host || Role == TRole::Joined; }
  // Why the last game ended when it ended against this machine's will (a joiner refused, never
  // answered, or left by its host); empty otherwise.
  const std::string& Failure() const { return FailureText; }
  // The port a hosted game listens on (0 when not hosting).
  int Port() const;
  // Messages refused so far in this game (malformed, out of turn, another soldier's input).
  long BadMessagesSeen() const;
  // Chat lines a host let go unheard since it started hosting: said faster than two a second
  // after a burst of five.
  long ChatLinesDropped() const { return ChatDropped; }
  // Times the session started again in this game (seats, a new map, a machine out of step).
  long RestartsSoFar() const { return Restarts; }
  // A player whose actions stop coming while his link stays up holds every machine back; after
  // this many seconds without a new tick of his the host lets him go.
  double SilenceLimit = 8;
  // The links' own watch, kept by the game (the network library's time-outs come only later):
  // a link heard nothing of for TroubleAfter seconds is marked as having a connection problem
  // (in the score table and on screen), and one heard nothing of for LinkTimeout seconds is lost.
  // The host keeps a lost player's seat for SeatKeptFor seconds (a bot plays his soldier
  // meanwhile); a joiner that lost its link comes back into it with the token of its seat, trying
  // for as long. A joiner whose host sends no actions for LinkTimeout seconds gives up.
  double TroubleAfter = 1;
  double LinkTimeout = 8;
  double SeatKeptFor = 30;
  // How a joiner reaches its host again after losing its link: set by Connect (a new UDP endpoint
  // to the same address); a game joined with JoinOn sets it after JoinOn, or cannot come back.
  std::function<std::unique_ptr<NetworkEndpoint>(std::string& error)> Redial;
  // Whether a joiner is trying to come back into its seat after losing its link.
  bool ComingBack() const { return ComeBackUntil > 0; }

 private:
  enum class TRole { Off, Host, Connecting, Joined };
  struct TPeer {
    bool Used = false;
    bool Playing = false;  // its Hello was taken: it holds a soldier
    int Soldier = 0;
    std::string Nick;
    std::string Address;     // "A.B.C.D:PORT"
    double Since = 0;
    int32_t Known = 0;       // ticks of his actions that came to the host, and when that last grew
    double KnownAt = 0;
    double RateAt = 0;       // the span his pace is measured over: since when, his ticks that had
    int32_t RateReceived = 0;  // come and the host's own then
    int32_t RateTicks = 0;
    double HeardAt = 0;      // when the last message of his came (0: not yet watched)
    bool Trouble = false;    // nothing heard of him for TroubleAfter seconds
    bool TroubleInSpan = false;  // he had a connection problem in the span his pace is measured over
    bool Returning = false;  // he came back into his seat: his frags stay his
    bool InEpoch = false;    // his actions of this session have come: he has taken its match
    uint64_t Token = 0;      // the token of his seat
    std::array<double, 3> OutOfStepAt{-1e9, -1e9, -1e9};  // the last times he was out of step
    int OutOfStepNext = 0;
    double ChatLines = 5;    // chat lines he may still say at once, and when that was reckoned
    double ChatAt = 0;
    double WindowStart = 0;  // flood watch: messages and bytes in the current second
    int WindowMessages = 0;
    long WindowBytes = 0;
  };
  // The session's transport: this machine's links in the session's numbering, over the endpoint.
  class TLinks;
  class TRules;
  struct TDigestNote {
    uint32_t Epoch = 0;
    int32_t Tick = -1;
    uint64_t Digest = 0;
    int Peer = -1;  // -1: the host's own
  };

  void Handle(const TNetEvent& e);
  void HostHeard(int peer, const TNetMessage& m);
  void JoinerHeard(const TNetMessage& m);
  void TakeHello(int peer, const TNetMessage& m);
  void TakeRestart(const TNetMessage& m);
  // A seated player is gone: `how` ends the line everyone is told. `keepSeat`: his link was lost,
  // and his seat waits SeatKeptFor seconds for him to come back.
  void PeerLeft(int peer, const std::string& how, bool keepSeat = false);
  void DropPlayer(int peer, const std::string& why);
  // The links' watch (see LinkTimeout), and the keep-alives that let the other side hear a link.
  void WatchLinks();
  void SendKeepAlives();
  // A joiner: its link to the host is lost; it comes back into its seat while it may, else gives up.
  void LostHost(const std::string& why);
  uint64_t NewToken();
  std::string UniqueNick(const std::string& wanted, int peer) const;
  int UnseatedFrom(const std::string& address) const;
  void SeatsChanged();
  bool Flooding(int peer, int size);
  // The host: the seats as the peers hold them, a new epoch, the match to everyone, a new session.
  // `resyncPeer`: the one joiner told he was out of step and takes the host's match.
  void RestartAsHost(uint8_t flags, int resyncPeer = -1);
  void BringBack();
  void StartSession(uint8_t mask, int local);
  void Confirmed(const TMatch& after, int32_t tick);
  void CompareDigests();
  bool SlowDown();
  int CatchUp() const;
  void LetSilentPlayersGo();
  void SendRoundTrips();
  void RefuseLocalOnly(TActionSet actions);
  void Fail(const std::string& reason);
  // Ends the game on this machine: peers told, figures written, the match left as it is for a
  // host (bots take every seat) or the machine's own world back for a joiner, in the menu.
  void End();
  void Log(const std::string& line);
  // A player's chat line, into the log as chat and onto standard error.
  void LogChat(std::string_view nick, std::string_view text);
  void SendAllPlaying(const std::vector<uint8_t>& message, int except = -1);
  uint8_t PlayerMask() const;
  void UpdateDiscoveryAnswer();
  std::string CurrentMapName() const;
  void AddSessionFigures();
  void WriteFigures();

  // The Join page's search: the games heard, and when each answered last and the question went.
  std::unique_ptr<GameSearch> Search;
  std::vector<TFoundGame> Found;
  std::vector<double> FoundAt;
  std::vector<TDiscoveredGame> Heard;
  double AskedAt = -1e9;

  TWorld& W;
  TTickEnv& Env;
  TRole Role = TRole::Off;
  std::unique_ptr<NetworkEndpoint> Endpoint;
  std::unique_ptr<TLinks> Links;
  std::unique_ptr<TRules> Rules;
  std::unique_ptr<TMatchSession> Session;
  const TLinks* SessionOwner = nullptr;  // the links the session was made over
  std::unique_ptr<TMatch> Scratch;     // a match read from the host, checked before it is used
  std::unique_ptr<TMatch> OwnMatch;    // a joiner's own world from before it joined
  std::array<TPeer, MaxNetPeers> Peers{};
  std::array<TName, SoldierCount + 1> BotNames{};  // the host's bots' names, for seats given back
  // The host: the seats of players whose link was lost, kept for them (a Token of 0: none), and
  // the seats whose player did not come back, to be given their bot's name again.
  struct TKeptSeat {
    std::string Nick;
    uint64_t Token = 0;
    double Until = 0;
  };
  std::array<TKeptSeat, SoldierCount + 1> KeptSeats{};
  std::array<bool, SoldierCount + 1> NameBack{};
  // A joiner: the token of its seat, when the host was last heard at all, the host's connection
  // problem mask as last told, and until when it tries to come back into its seat (0: not).
  uint64_t SeatToken = 0;
  double HostHeardAt = 0;
  uint8_t HostTrouble = 0;
  double ComeBackUntil = 0;
  double KeepAliveAt = -1e9;  // when the keep-alives last went
  std::vector<uint8_t> Buffer;         // one received message
  std::vector<uint8_t> Out;            // one message being written
  std::vector<uint8_t> MatchBytes;     // the match being sent
  uint32_t Epoch = 0;
  uint8_t Mask = 0;                    // soldiers played by people in this epoch
  uint32_t SeenMatches = 0;
  int32_t HeardUpTo = 0;
  std::string HostAddress;
  double ConnectAt = 0;
  int32_t HostTick = -1;               // a joiner: the host's session tick as last heard, and when
  double HostTickAt = 0;
  double RoundTripsAt = -1;            // when the host last sent the round trips
  int SlowCount = 0;
  bool LastAdvanced = false;
  bool ResyncWanted = false;
  int OutOfStepPeer = -1;
  TActionSet PreviousActions;
  std::array<TDigestNote, 64> DigestNotes{};
  int DigestNext = 0;
  std::string FailureText;
  // Figures of this game, for the end-of-game line.
  double StartedAt = 0;
  long TicksRun = 0;
  long Resyncs = 0;
  long BadMessages = 0;
  long Restarts = 0;
  long ChatDropped = 0;
  bool SeatRestartDue = false;  // a seat change waits for RestartSpacing since the last restart
  double LastRestartAt = -1e9;
  double OwnChatLines = 5, OwnChatAt = 0;  // this machine's own player's chat budget
  double FrameSeconds = 0, FrameMax = 0;
  long Frames = 0;
  TSessionStats SessionTotals;
  // The network served on another thread while the machine is held up.
  struct THeldEvent {
    TNetEvent Event;
    std::vector<uint8_t> Bytes;
  };
  std::vector<THeldEvent> Held;
  std::thread Keeper;
  std::atomic<bool> KeeperStop{false};
};

// Holds the link of a game played together for the length of a scope (see TNetGame::HoldLink).
class TLinkHold {
 public:
  explicit TLinkHold(TNetGame& net) : Net(net) { Net.HoldLink(true); }
  ~TLinkHold() { Net.HoldLink(false); }
  TLinkHold(const TLinkHold&) = delete;
  TLinkHold& operator=(const TLinkHold&) = delete;

 private:
  TNetGame& Net;
};

}  // namespace vorlax
