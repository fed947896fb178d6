// The network endpoint on ENet: one ENet host per endpoint, two channels to every peer.
//
// Channel 0 (NetReliable) sends ENet's reliable packets: every message arrives once, whole and in
// order. Channel 1 (NetUnreliable) sends unsequenced packets: each is sent once, a lost one is
// never sent again and holds nothing up, and one that arrives late is still handed over (ENet
// drops copies, and one that is more than its window of about a thousand messages late). ENet's
// plain unreliable packets would instead drop every message that comes after a newer one. While
// the round trip grows, ENet's throttle holds back some of these messages to ease the link. A
// message longer than one datagram (about 1.4 KB) goes as unreliable fragments, and ENet drops
// such a message when a newer one of them has already been handed over; the inputs of ticks fit
// in one datagram.
//
// A peer's number is its place in the ENet host's peer array. The host's socket also answers
// discovery queries (EnetDiscovery.cpp): ENet shows us every datagram before it parses it.
#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Network.h"
#include "platform/enet/EnetAdmission.h"
#include "platform/enet/EnetInternal.h"

namespace vorlax {

namespace {

std::mutex LibraryMutex;
int LibraryUsers = 0;
bool LibraryStarted = false;

// A link that stops answering: ENet pings a quiet peer every PingIntervalMs (which also measures
// the round trip) and gives up on one whose reliable data (a ping at the least) has gone
// unacknowledged for EndpointLinkTimeoutMs, however often it was resent. That is only a last
// resort, long enough for a round trip of seconds and a lost resend or two: the game keeps the
// watch of its links itself and ends a silent one sooner. ENet looks at the time-out only when a
// resend falls due, and its resends back off, so a vanished peer is reported later still: 20.7 s
// after it vanished, measured on loopback.
constexpr enet_uint32 PingIntervalMs = 250;
constexpr enet_uint32 LinkTimeoutMinimumMs = EndpointLinkTimeoutMs;
constexpr enet_uint32 LinkTimeoutMaximumMs = EndpointLinkTimeoutMs;
// A joiner first knocks for its cookie, again after 0.25, 0.5 and then every second, and gives
// up ConnectGiveUpMs after the first knock if no cookie came (its host is not there).
constexpr int KnockAgainMs[] = {250, 250, 500, 1000};
// A joiner's request to connect: ENet resends it 0.5, 1.5, 3.5 and 7.5 s after the first and
// gives up once ConnectGiveUpMs have passed, at the next resend time in ENet 1.3.17, so a host
// that never answers (none on that port, or one whose places are all taken, which stays silent)
// would be reported Disconnected about 15.5 s after ConnectUdp (12 s with an ENet that checks at
// every service). The game's own 10 s limit comes first: it is what tells the player "No answer
// from ADDRESS:PORT in 10 s".
constexpr enet_uint32 ConnectGiveUpMs = EndpointConnectGiveUpMs;
// What one peer may hold unread in this endpoint's memory: whole messages not yet taken by
// Service and the parts of one being put together. Beyond it ENet leaves the peer's data
// unacknowledged, so the peer sends it again later instead of filling our memory.
constexpr std::size_t MaxWaitingData = 2 * std::size_t{MaxNetMessage};
constexpr std::size_t ChannelCount = 2;

void KeepLinkAlive(ENetPeer* peer) {
  enet_peer_ping_interval(peer, PingIntervalMs);
  enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, LinkTimeoutMinimumMs, LinkTimeoutMaximumMs);
}

class TEnetEndpoint;
// The endpoint whose host is being serviced on this thread: ENet's intercept callback gets only
// the host, and the answer to discovery lives in the endpoint.
thread_local TEnetEndpoint* Serving = nullptr;

class TServingScope {
 public:
  explicit TServingScope(TEnetEndpoint* endpoint) : Outer(Serving) { Serving = endpoint; }
  ~TServingScope() { Serving = Outer; }
  TServingScope(const TServingScope&) = delete;
  TServingScope& operator=(const TServingScope&) = delete;

 private:
  TEnetEndpoint* Outer;
};

class TEnetEndpoint final : public NetworkEndpoint {
 public:
  TEnetEndpoint(std::unique_ptr<TEnetLibraryUse> library, ENetHost* host, bool isHost)
      : Library(std::move(library)), Host(host), IsHost(isHost) {
    Host->maximumPacketSize = MaxNetMessage;
    Host->maximumWaitingData = MaxWaitingData;
    if (IsHost) Host->duplicatePeers = NetPlacesPerAddress;
    Host->intercept = &TEnetEndpoint::Intercept;
    Host->checksum = &TEnetEndpoint::Tag;
    ENetAddress bound{};
    if (enet_socket_get_address(Host->socket, &bound) == 0) Port = bound.port;
  }
  // Ends every link without a word, as a machine that is switched off: the peers hear of it
  // when their links time out. Disconnect first for a polite end.
  ~TEnetEndpoint() override { enet_host_destroy(Host); }
  TEnetEndpoint(const TEnetEndpoint&) = delete;
  TEnetEndpoint& operator=(const TEnetEndpoint&) = delete;

  // A joiner's endpoint starts by knocking at `target` for its cookie.
  void StartKnocking(const ENetAddress& target) {
    Target = target;
    Knocking = true;
    KnockStarted = NextKnock = TClock::now();
    Knocks = 0;
    KnockStep();
  }

  TNetEvent Service(int timeoutMs, uint8_t* buffer, int capacity) override {
    TNetEvent out;
    if (!Gone.empty()) {
      out.Kind = TNetEvent::TKind::Disconnected;
      out.Peer = Gone.front();
      Gone.pop_front();
      return out;
    }
    if (!buffer) capacity = 0;
    const auto deadline = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    TServingScope serving(this);
    ENetEvent event{};
    int got = 0;
    for (;;) {
      if (Knocking && !KnockStep()) {
        out.Kind = TNetEvent::TKind::Disconnected;  // no cookie came: nobody answers there
        out.Peer = 0;
        return out;
      }
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
      if (Knocking)
        left = std::min<long long>(left, std::chrono::ceil<std::chrono::milliseconds>(NextKnock - TClock::now()).count());
      got = enet_host_service(Host, &event, static_cast<enet_uint32>(std::max<long long>(left, 0)));
      CollectTotals();
      if (CookieHeard) ConnectWithCookie();
      // A failed receive (a datagram too long for ENet's buffer, which it then throws away)
      // ends ENet's wait early; the rest of ours is still waited, as it is between knocks.
      if (got > 0 || TClock::now() >= deadline) break;
    }
    if (!Gone.empty() && got <= 0) {
      out.Kind = TNetEvent::TKind::Disconnected;
      out.Peer = Gone.front();
      Gone.pop_front();
      return out;
    }
    if (got <= 0) return out;
    out.Peer = static_cast<int>(event.peer - Host->peers);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        KeepLinkAlive(event.peer);
        out.Kind = TNetEvent::TKind::Connected;
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        out.Kind = TNetEvent::TKind::Disconnected;
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        out.Kind = TNetEvent::TKind::Received;
        out.Channel = event.channelID;
        // ENet refuses anything longer than MaxNetMessage, so the length fits.
        out.Size = static_cast<int>(event.packet->dataLength);
        if (out.Size <= capacity) {
          if (out.Size > 0) std::memcpy(buffer, event.packet->data, event.packet->dataLength);
        } else {
          out.CutShort = true;
        }
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        out.Peer = -1;
        break;
    }
    return out;
  }

  bool Send(int peer, int channel, const uint8_t* data, int size) override {
    ENetPeer* to = Find(peer);
    if (!to || to->state != ENET_PEER_STATE_CONNECTED || !data || size <= 0 || size > MaxNetMessage)
      return false;
    enet_uint32 flags = 0;
    if (channel == NetReliable) {
      flags = ENET_PACKET_FLAG_RELIABLE;
    } else if (channel == NetUnreliable) {
      // Without the fragment flag ENet would send a long message reliably.
      flags = ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    } else {
      return false;
    }
    ENetPacket* packet = enet_packet_create(data, static_cast<std::size_t>(size), flags);
    if (!packet) return false;
    if (enet_peer_send(to, static_cast<enet_uint8>(channel), packet) != 0) {
      enet_packet_destroy(packet);
      return false;
    }
    return true;
  }

  void Flush() override {
    TServingScope serving(this);
    enet_host_flush(Host);
    CollectTotals();
  }

  // Waits for what is queued to the peer to be delivered, then says goodbye; the Disconnected
  // event comes when the peer has acknowledged it (or its link has timed out). A link still being
  // set up ends at once, and its Disconnected event comes with the next Service.
  void Disconnect(int peer) override {
    TServingScope serving(this);
    if (Knocking && peer == 0) {
      Knocking = false;
      Gone.push_back(0);
      return;
    }
    ENetPeer* to = Find(peer);
    if (!to) return;
    enet_peer_disconnect_later(to, 0);
    if (to->state == ENET_PEER_STATE_DISCONNECTED) Gone.push_back(peer);
    CollectTotals();
  }

  // No event follows: the number is free at once.
  void Drop(int peer) override {
    if (ENetPeer* to = Find(peer)) enet_peer_reset(to);
  }

  std::string PeerAddress(int peer) const override {
    const ENetPeer* to = Find(peer);
    return to ? FormatAddress(to->address) : std::string();
  }

  int RoundTripMs(int peer) const override {
    const ENetPeer* to = Find(peer);
    return to ? static_cast<int>(to->roundTripTime) : -1;
  }

  int LocalPort() const override { return Port; }

  // ENet's totals count whole datagrams as they leave and enter the socket, so its own headers
  // are in them (the UDP and IP headers are not); every datagram that came in counts, ours or
  // not, and so does every discovery answer sent.
  TNetCounters Counters() const override {
    TNetCounters now = Totals;
    now.DatagramsSent += Host->totalSentPackets;
    now.DatagramsReceived += Host->totalReceivedPackets;
    now.BytesSent += Host->totalSentData;
    now.BytesReceived += Host->totalReceivedData;
    now.DatagramsRefused = static_cast<uint64_t>(Refused);
    return now;
  }

  void SetDiscoveryAnswer(std::string_view answer) override {
    if (!IsHost) return;
    Answer = answer.empty() ? std::string() : DiscoveryAnswerDatagram(answer);
  }

 private:
  // The peer with number `peer` while it is connecting, connected or leaving; null otherwise.
  ENetPeer* Find(int peer) const {
    if (peer < 0 || static_cast<std::size_t>(peer) >= Host->peerCount) return nullptr;
    ENetPeer* found = &Host->peers[peer];
    return found->state == ENET_PEER_STATE_DISCONNECTED ? nullptr : found;
  }

  // ENet counts in 32 bits, which a long game at a high rate can pass: its totals are moved into
  // ours after every call that sends or receives.
  void CollectTotals() {
    Totals.DatagramsSent += std::exchange(Host->totalSentPackets, 0);
    Totals.DatagramsReceived += std::exchange(Host->totalReceivedPackets, 0);
    Totals.BytesSent += std::exchange(Host->totalSentData, 0);
    Totals.BytesReceived += std::exchange(Host->totalReceivedData, 0);
  }

  // Sees every datagram that reaches the socket before ENet does. A host answers a discovery
  // query (when the game has set an answer) and a knock, and lets through to ENet only what
  // names a place ENet gave out, or a request to connect with a good cookie for its sender's
  // address within the limits per address; a joiner takes its cookie. Nothing taken here
  // reaches ENet.
  static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    TEnetEndpoint* self = Serving;
    if (!self || self->Host != host) return 0;
    const uint8_t* data = host->receivedData;
    const std::size_t size = host->receivedDataLength;
    if (!self->IsHost) {
      if (size != CookieAnswerSize || std::memcmp(data, CookieMagic.data(), CookieMagic.size()) != 0)
        return self->Forged(host, data, size) ? 1 : 0;
      if (self->Knocking && host->receivedAddress.host == self->Target.host &&
          host->receivedAddress.port == self->Target.port) {
        const uint8_t* c = data + CookieMagic.size();
        self->Cookie = uint32_t{c[0]} << 24 | uint32_t{c[1]} << 16 | uint32_t{c[2]} << 8 | uint32_t{c[3]};
        std::memcpy(self->JoinerKey.data(), c + 4, LinkKeySize);
        self->CookieHeard = true;
      }
      return 1;
    }
    if (IsDiscoveryQuery(data, size)) {
      if (!self->Answer.empty()) self->Reply(self->Answer.data(), self->Answer.size());
      return 1;
    }
    const auto now = TClock::now();
    if (size == KnockSize && std::memcmp(data, KnockMagic.data(), KnockMagic.size()) == 0) {
      const uint32_t cookie = self->Jar.For(host->receivedAddress, now);
      uint8_t answer[CookieAnswerSize];
      std::memcpy(answer, CookieMagic.data(), CookieMagic.size());
      for (int i = 0; i < 4; ++i) answer[CookieMagic.size() + static_cast<std::size_t>(i)] = static_cast<uint8_t>(cookie >> (24 - 8 * i));
      const TLinkKey key = self->Jar.LinkKey(host->receivedAddress);
      std::memcpy(answer + CookieMagic.size() + 4, key.data(), key.size());
      self->Reply(answer, sizeof answer);
      return 1;
    }
    uint32_t cookie = 0, connectId = 0;
    switch (ReadConnect(data, size, cookie, connectId)) {
      case TConnectRead::ForAPeer:
        return self->Forged(host, data, size) ? 1 : 0;
      case TConnectRead::Refused:
        ++self->Refused;
        return 1;
      case TConnectRead::Connect:
        break;
    }
    if (!self->Jar.Good(host->receivedAddress, cookie, now)) {
      ++self->Refused;
      return 1;
    }
    int halfOpen = 0;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      const ENetPeer& p = host->peers[i];
      if (p.state == ENET_PEER_STATE_DISCONNECTED || p.address.host != host->receivedAddress.host) continue;
      // ENet's own resend of a request it holds already: ENet knows it.
      if (p.address.port == host->receivedAddress.port && p.connectID == connectId) return 0;
      halfOpen += p.state != ENET_PEER_STATE_CONNECTED && p.state != ENET_PEER_STATE_DISCONNECT_LATER &&
                  p.state != ENET_PEER_STATE_DISCONNECTING && p.state != ENET_PEER_STATE_ZOMBIE;
    }
    if (halfOpen >= HalfOpenPerAddress || !self->Ledger.Admit(host->receivedAddress.host, now)) {
      ++self->Refused;
      return 1;
    }
    return 0;
  }

  // The key for the tag field's value: 0 (no link yet) is the public key, for a request to
  // connect (its cookie stands for it); a joiner has one link; a host finds the link by its
  // connect number and keys it by the link's address, as its cookie answer did.
  TLinkKey KeyFor(const uint8_t* field) const {
    uint32_t id = 0;
    std::memcpy(&id, field, 4);
    if (id == 0) return TLinkKey{};
    if (!IsHost) return JoinerKey;
    for (std::size_t i = 0; i < Host->peerCount; ++i) {
      const ENetPeer& p = Host->peers[i];
      if (p.state != ENET_PEER_STATE_DISCONNECTED && p.connectID == id) return Jar.LinkKey(p.address);
    }
    return TLinkKey{};
  }

  // ENet's checksum of every datagram it sends and reads: the keyed tag of the link (see
  // platform/Network.h). ENet puts the link's connect number in the tag field first.
  static enet_uint32 ENET_CALLBACK Tag(const ENetBuffer* buffers, std::size_t count) {
    TEnetEndpoint* self = Serving;
    if (!self || count == 0) return 0;
    const auto* head = static_cast<const uint8_t*>(buffers[0].data);
    const std::size_t at = TagOffset(head, buffers[0].dataLength);
    if (at == 0) return 0;
    return DatagramTag(buffers, count, self->KeyFor(head + at));
  }

  // Whether a datagram that names a place carries a tag that is not that link's: it is counted
  // and kept from ENet (which would drop it too, without a word).
  bool Forged(ENetHost* host, const uint8_t* data, std::size_t size) {
    const std::size_t at = TagOffset(data, size);
    if (at == 0) return false;  // ENet drops it as too short
    const unsigned place = (data[0] << 8 | data[1]) & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (place >= host->peerCount) return false;
    const ENetPeer& peer = host->peers[place];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED || peer.state == ENET_PEER_STATE_ZOMBIE) return false;
    uint8_t* field = host->receivedData + at;
    uint32_t claimed = 0;
    std::memcpy(&claimed, field, 4);
    std::memcpy(field, &peer.connectID, 4);
    ENetBuffer whole{};
    whole.data = host->receivedData;
    whole.dataLength = size;
    const uint32_t expected = DatagramTag(&whole, 1, KeyFor(field));
    std::memcpy(field, &claimed, 4);
    if (expected == claimed) return false;
    ++Refused;
    return true;
  }

  // A datagram straight to the sender of the one being read (a full send buffer loses it, as the
  // network may: the asker asks again).
  void Reply(const void* data, std::size_t size) {
    ENetBuffer reply{};
    reply.data = const_cast<void*>(data);
    reply.dataLength = size;
    if (enet_socket_send(Host->socket, &Host->receivedAddress, &reply, 1) > 0) {
      ++Totals.DatagramsSent;
      Totals.BytesSent += size;
    }
  }

  // A joiner's knock when one is due; false once it has knocked for ConnectGiveUpMs in vain.
  bool KnockStep() {
    const auto now = TClock::now();
    if (now - KnockStarted > std::chrono::milliseconds(ConnectGiveUpMs)) {
      Knocking = false;
      return false;
    }
    if (now < NextKnock) return true;
    uint8_t knock[KnockSize] = {};
    std::memcpy(knock, KnockMagic.data(), KnockMagic.size());
    ENetBuffer b{};
    b.data = knock;
    b.dataLength = sizeof knock;
    if (enet_socket_send(Host->socket, &Target, &b, 1) > 0) {
      ++Totals.DatagramsSent;
      Totals.BytesSent += sizeof knock;
    }
    const std::size_t step = std::min<std::size_t>(static_cast<std::size_t>(Knocks), std::size(KnockAgainMs) - 1);
    NextKnock = now + std::chrono::milliseconds(KnockAgainMs[step]);
    ++Knocks;
    return true;
  }

  void ConnectWithCookie() {
    CookieHeard = false;
    if (!Knocking) return;
    Knocking = false;
    ENetPeer* peer = enet_host_connect(Host, &Target, ChannelCount, Cookie);
    if (!peer) {
      Gone.push_back(0);
      return;
    }
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, ConnectGiveUpMs, ConnectGiveUpMs);
    enet_host_flush(Host);
  }

  using TClock = std::chrono::steady_clock;
  // Links of one address not yet set up that a host holds at once.
  static constexpr int HalfOpenPerAddress = 2;

  std::unique_ptr<TEnetLibraryUse> Library;
  ENetHost* Host;
  bool IsHost;
  int Port = 0;
  TNetCounters Totals;
  std::string Answer;    // the whole answer datagram; empty: queries are not answered
  std::deque<int> Gone;  // peers whose link ended at once, to be reported by Service
  // A host's admission.
  TCookieJar Jar;
  TJoinLedger Ledger;
  long Refused = 0;
  TLinkKey JoinerKey{};
  // A joiner's knocking for its cookie at its host.
  ENetAddress Target{};
  bool Knocking = false, CookieHeard = false;
  uint32_t Cookie = 0;
  TClock::time_point KnockStarted{}, NextKnock{};
  int Knocks = 0;
};

}  // namespace

TEnetLibraryUse::TEnetLibraryUse() {
  const std::lock_guard<std::mutex> lock(LibraryMutex);
  if (LibraryUsers == 0) LibraryStarted = enet_initialize() == 0;
  if (!LibraryStarted) return;
  ++LibraryUsers;
  Started = true;
}

bool TEnetLibraryUse::Ok(std::string& error) const {
  if (!Started) error = "the network library could not be started";
  return Started;
}

TEnetLibraryUse::~TEnetLibraryUse() {
  if (!Started) return;
  const std::lock_guard<std::mutex> lock(LibraryMutex);
  if (--LibraryUsers == 0) {
    enet_deinitialize();
    LibraryStarted = false;
  }
}

std::string FormatAddress(const ENetAddress& address) {
  char ip[64] = {};
  if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) std::strcpy(ip, "?");
  return std::string(ip) + ":" + std::to_string(address.port);
}

bool PortInRange(int port, int lowest, std::string& error) {
  if (port >= lowest && port <= 65535) return true;
  error = "UDP port " + std::to_string(port) + " is out of range (" + std::to_string(lowest) + " to 65535)";
  return false;
}

std::string SystemErrorText() {
  const int code = errno;
  return code != 0 ? ": " + std::error_code(code, std::generic_category()).message() : std::string();
}

std::unique_ptr<NetworkEndpoint> ListenUdp(int port, int maxPeers, std::string& error) {
  if (!PortInRange(port, 0, error)) return nullptr;
  if (maxPeers < 1 || maxPeers > MaxNetPeers) {
    error = "a game holds 1 to " + std::to_string(MaxNetPeers) + " joiners, not " + std::to_string(maxPeers);
    return nullptr;
  }
  auto library = std::make_unique<TEnetLibraryUse>();
  if (!library->Ok(error)) return nullptr;
  const ENetAddress address{ENET_HOST_ANY, static_cast<enet_uint16>(port)};
  errno = 0;
  ENetHost* host = enet_host_create(&address, static_cast<std::size_t>(maxPeers), ChannelCount, 0, 0);
  if (!host) {
    error = "cannot open UDP port " + std::to_string(port) + SystemErrorText();
    return nullptr;
  }
  return std::make_unique<TEnetEndpoint>(std::move(library), host, true);
}

std::unique_ptr<NetworkEndpoint> ConnectUdp(const std::string& address, int port, std::string& error) {
  if (!PortInRange(port, 1, error)) return nullptr;
  if (address.empty() || address.find('\0') != std::string::npos) {
    error = "no address of a host was given";
    return nullptr;
  }
  auto library = std::make_unique<TEnetLibraryUse>();
  if (!library->Ok(error)) return nullptr;
  ENetAddress to{};
  if (enet_address_set_host(&to, address.c_str()) != 0) {
    error = "cannot find the IPv4 address of \"" + address + "\"";
    return nullptr;
  }
  to.port = static_cast<enet_uint16>(port);
  // Bound at once, so the endpoint knows its port before the first datagram goes out.
  const ENetAddress any{ENET_HOST_ANY, 0};
  errno = 0;
  ENetHost* host = enet_host_create(&any, 1, ChannelCount, 0, 0);
  if (!host) {
    error = "cannot open a UDP socket" + SystemErrorText();
    return nullptr;
  }
  // ENet numbers a link from a seed made of the clock's second and the host's address in memory;
  // two joiners started in the same second from the same program image (the sanitizer build's
  // heap is laid out alike every run) would both ask with one number, and the host keys a link's
  // tag by that number, so one of them could never link. A random seed keeps them apart.
  host->randomSeed = std::random_device{}();
  auto endpoint = std::make_unique<TEnetEndpoint>(std::move(library), host, false);
  endpoint->StartKnocking(to);
  return endpoint;
}

}  // namespace vorlax
