// The parts of a net game's machine that its files share (game/net/NetGame.cpp: starting,
// ending, the network's events and the tick; NetRoster.cpp: the host's roster of players and
// seats; NetJoiner.cpp: a joiner's side; NetWatch.cpp: the watch of digests, pace and links;
// NetSession.cpp: the session's links; NetFigures.cpp: the end-of-game figures): the limits of
// the game's rules, the session's transport over the endpoint, and the rules under the session.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "game/net/NetGame.h"
#include "game/net/NetProtocol.h"

namespace vorlax {

namespace netgame {

inline constexpr double HelloTimeout = 5;     // seconds a host waits for a new peer to say who it is
// Links of one address that have not said who they are yet: a further one is let go at once.
inline constexpr int UnseatedPerAddress = 2;
// More in one second from one peer, and it is dropped: a player sends one message of actions a
// tick (35 a second, of at most 140 bytes for his one soldier), a digest a second and a little
// chat; these are about five and twenty-five times that.
inline constexpr int FloodMessages = 200;
inline constexpr long FloodBytes = 64L << 10;
// Seat changes within this many seconds of the last restart make one restart, at its end.
inline constexpr double RestartSpacing = 1;
// A player whose actions come for less than this share of the ticks the host runs over PaceSpan
// seconds is let go.
inline constexpr double MinimumPace = 0.8;
inline constexpr double PaceSpan = 5;
// Events taken from the network in one Pump: the rest wait for the next frame.
inline constexpr int PumpBudget = 256;
inline constexpr int TickRate = 35;
inline constexpr double ChatLinesPerSecond = 2;  // a player's chat: this many lines a second...
inline constexpr double ChatBurst = 5;           // ...after a burst of up to this many
inline constexpr double KeepAliveEvery = 0.5;    // seconds between a machine's keep-alives
inline constexpr int CatchUpBehind = 4;          // a joiner further behind its host than this many ticks...
inline constexpr int CatchUpTicks = 2;           // ...runs up to this many more in a frame

// Whether one more chat line may go now, taking it from the budget if so: the budget fills at
// ChatLinesPerSecond up to ChatBurst lines.
inline bool TakeChatLine(double& lines, double& at, double now) {
  lines = std::min(ChatBurst, lines + std::max(now - at, 0.0) * ChatLinesPerSecond);
  at = now;
  if (lines < 1) return false;
  lines -= 1;
  return true;
}

}  // namespace netgame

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

}  // namespace vorlax
