// Packets as they arrive at a game played together, over arbitrary bytes: the input is a stream
// of network events for either a host (one joiner said a valid hello first) or a joiner (its
// host sent a valid match first), and between every few events the machine runs a tick. Whatever
// arrives, nothing crashes, no soldier but the sender's own is steered by it, and the match stays
// one the rules could reach: its slot indexes and wall bits agree with what they mirror.
//
// Input: byte 0 chooses the role (even: host, odd: joiner); then events, each a control byte
// (low two bits: 0 a reliable message, 1 an unreliable one, 2 the peer connects, 3 it
// disconnects; next two bits: the peer 0..3), for messages a two-byte little-endian length and
// the bytes.
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/net/MatchCodec.h"
#include "game/net/NetGame.h"
#include "game/net/NetProtocol.h"
#include "game/world/Pools.h"
#include "platform/FrameTimer.h"
#include "platform/Input.h"

using namespace vorlax;

namespace {

// A network that hands out the fuzzer's events and swallows what the game sends.
class TFuzzEndpoint final : public NetworkEndpoint {
 public:
  struct TQueued {
    TNetEvent Event;
    std::vector<uint8_t> Bytes;
  };
  std::deque<TQueued> Events;

  TNetEvent Service(int, uint8_t* buffer, int capacity) override {
    if (Events.empty()) return {};
    TQueued q = std::move(Events.front());
    Events.pop_front();
    if (q.Event.Kind == TNetEvent::TKind::Received) {
      q.Event.Size = static_cast<int>(q.Bytes.size());
      if (q.Event.Size > capacity)
        q.Event.CutShort = true;
      else if (!q.Bytes.empty())
        std::memcpy(buffer, q.Bytes.data(), q.Bytes.size());
    }
    return q.Event;
  }
  bool Send(int, int, const uint8_t*, int size) override { return size > 0 && size <= MaxNetMessage; }
  void Flush() override {}
  void Disconnect(int) override {}
  void Drop(int) override {}
  std::string PeerAddress(int) const override { return "127.0.0.1:24680"; }
  int RoundTripMs(int) const override { return 30; }
  int LocalPort() const override { return 24680; }
  TNetCounters Counters() const override { return {}; }
  void SetDiscoveryAnswer(std::string_view) override {}

  void Push(TNetEvent::TKind kind, int peer, int channel, std::vector<uint8_t> bytes = {}) {
    TNetEvent e;
    e.Kind = kind;
    e.Peer = peer;
    e.Channel = channel;
    Events.push_back({e, std::move(bytes)});
  }
};

double FakeClock() {
  static double t = 0;
  return t += 0.001;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const TMap map = [] {
    TMap m;
    for (int x = 1; x <= MapWidth; ++x) SetWall(m, x, 60, true);
    for (int i = 1; i <= 8; ++i) m.RespawnPoints[i] = {true, 10 + 10 * i, 55};
    return m;
  }();
  auto W = fuzz::EightSoldierMatch(map, 7);
  InputDevice input;
  FrameTimer timer;
  TTickEnv env;
  env.Input = &input;
  env.Timer = &timer;
  TNetGame net(*W, env);
  env.Net = &net;
  net.Clock = FakeClock;
  net.Version = "1.0.0";
  auto endpoint = std::make_unique<TFuzzEndpoint>();
  TFuzzEndpoint& wire = *endpoint;
  const bool host = data[0] % 2 == 0;
  std::vector<uint8_t> message;
  if (host) {
    net.HostOn(std::move(endpoint));
    wire.Push(TNetEvent::TKind::Connected, 1, 0);
    WriteHello(message, "1.0.0", "Fuzzy");
    wire.Push(TNetEvent::TKind::Received, 1, NetReliable, message);
  } else {
    net.JoinOn(std::move(endpoint), "127.0.0.1:24680");
    // The host's match is the same for every input: encoded once.
    static const std::vector<uint8_t> restart = [&] {
      std::vector<uint8_t> match, bytes;
      W->HeldByPlayer[2] = true;
      EncodeMatch(*W, match);
      W->HeldByPlayer[2] = false;
      WriteRestart(bytes, 1, 2, 0x03, 0, match);
      return bytes;
    }();
    wire.Push(TNetEvent::TKind::Connected, 0, 0);
    wire.Push(TNetEvent::TKind::Received, 0, NetReliable, restart);
  }
  net.ProcessTick();

  std::size_t at = 1;
  int events = 0;
  while (at < size && net.InNetGame()) {
    const uint8_t control = data[at++];
    const int peer = host ? (control >> 2 & 3) : 0;
    const int what = control & 3;
    if (what == 2) {
      wire.Push(TNetEvent::TKind::Connected, peer, 0);
    } else if (what == 3) {
      wire.Push(TNetEvent::TKind::Disconnected, peer, 0);
    } else {
      if (size - at < 2) break;
      std::size_t n = data[at] | data[at + 1] << 8;
      at += 2;
      n = std::min(n, size - at);
      wire.Push(TNetEvent::TKind::Received, peer, what, std::vector<uint8_t>(data + at, data + at + n));
      at += n;
    }
    if (++events % 3 == 0) net.ProcessTick();
  }
  for (int i = 0; i < 4 && net.InNetGame(); ++i) net.ProcessTick();
  if (!SlotIndexesAgree(*W) || !WallsAgree(W->Map) || !PickUpsIndexed(W->Map)) __builtin_trap();
  return 0;
}
