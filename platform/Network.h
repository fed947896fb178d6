// The network for games played together: a UDP endpoint that either listens for joiners (the
// host) or connects to one host (a joiner), with two channels to every peer: channel 0 delivers
// every message once and in order (joining, start data, chat, leaving), channel 1 sends each
// message once and may lose, repeat or reorder it (the inputs of every tick). IPv4 only.
//
// Peers are numbered 0..MaxPeers-1 by the endpoint and a number is reused after its peer has
// gone. Nothing here knows the game: messages are bytes. The host also answers the game's
// discovery queries on its own port with a text the game sets (see DiscoverGames).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

inline constexpr int NetReliable = 0;
inline constexpr int NetUnreliable = 1;
// No message may be longer: a longer one is refused by the sender and dropped by the receiver.
inline constexpr int MaxNetMessage = 1 << 20;
// The most peers an endpoint holds at once (a host's joiners; a joiner has one, its host).
inline constexpr int MaxNetPeers = 16;
// The endpoint's own time-outs: a peer whose link has left data unacknowledged this long is
// reported Disconnected (a peer that vanished is reported about this long after), and a joiner's
// request to connect is given up after about this long without an answer (later than the game's
// own 10 s limit for joining, which is what the player is told). The link's time-out is only a
// last resort: the game watches its links itself and takes one as lost after 8 s of silence,
// before this.
inline constexpr int EndpointLinkTimeoutMs = 12000;
inline constexpr int EndpointConnectGiveUpMs = 12000;

// Admission to a host. A joiner first asks for a cookie, a short keyed hash of its address and
// the time that the host keeps nowhere; only a request to connect that carries a cookie for its
// own address is given a place, so a sender that cannot hear from the address it claims takes
// none. A host's place table holds the joiners it has seats for and NetSparePlaces more; one
// address holds at most NetPlacesPerAddress places, and at most NetJoinsPerAddressPerMinute new
// links from one address are let in within a minute.
inline constexpr int NetSparePlaces = 4;
inline constexpr int NetPlacesPerAddress = 8;
inline constexpr int NetJoinsPerAddressPerMinute = 20;
// How long a cookie stays good: from one to two of these spans (seconds).
inline constexpr int NetCookieSpanSeconds = 8;
// With its cookie a joiner is given the key of its link: every datagram of the link, both ways,
// carries a tag of 4 bytes keyed by it, and one whose tag is not right is dropped and counted, so
// nobody who knows only a player's address and port can speak for him (his actions, his leaving).

struct TNetEvent {
  enum class TKind { None, Connected, Disconnected, Received };
  TKind Kind = TKind::None;
  int Peer = -1;
  int Channel = 0;
  int Size = 0;          // Received: the message's length (the bytes are in the caller's buffer)
  bool CutShort = false; // Received: the message was longer than the buffer and was dropped
};

// What crossed this endpoint since it was made: messages and datagrams, and the bytes of the
// datagrams including the network library's own headers (the UDP and IP headers are not in it:
// 28 bytes a datagram more on the wire).
struct TNetCounters {
  uint64_t DatagramsSent = 0, DatagramsReceived = 0;
  uint64_t BytesSent = 0, BytesReceived = 0;
  // Datagrams kept from the network library: a request to connect without its cookie or beyond
  // the limits, one that names no place, and one whose tag is not its link's (forged).
  uint64_t DatagramsRefused = 0;
};

class NetworkEndpoint {
 public:
  virtual ~NetworkEndpoint() = default;
  // Waits up to `timeoutMs` milliseconds (0: not at all) for the next event and returns it; a
  // received message is copied into `buffer` (at most `capacity` bytes; a longer one is reported
  // with CutShort and its bytes are not kept). Sends what is queued while it waits.
  virtual TNetEvent Service(int timeoutMs, uint8_t* buffer, int capacity) = 0;
  // Queues a message to `peer` on `channel`; false when the peer is unknown or the message is
  // empty or longer than MaxNetMessage (nothing is sent then).
  virtual bool Send(int peer, int channel, const uint8_t* data, int size) = 0;
  // Sends what is queued now, without waiting.
  virtual void Flush() = 0;
  // Ends the link to `peer` politely (it hears a Disconnected event soon); its number is free
  // once this endpoint reports the Disconnected event.
  virtual void Disconnect(int peer) = 0;
  // Drops `peer` at once, without telling it (a peer that floods or breaks the rules).
  virtual void Drop(int peer) = 0;
  // The peer's address as "A.B.C.D:PORT", and the round trip the link measures, in milliseconds.
  virtual std::string PeerAddress(int peer) const = 0;
  virtual int RoundTripMs(int peer) const = 0;
  // The port this endpoint's socket is bound to.
  virtual int LocalPort() const = 0;
  virtual TNetCounters Counters() const = 0;
  // The host's answer to discovery queries ("" answers none). A joiner's endpoint ignores it.
  virtual void SetDiscoveryAnswer(std::string_view answer) = 0;
};

// A host's endpoint on UDP `port` (0: any free port) of every local address, for at most
// `maxPeers` joiners; null with `error` set when the port cannot be opened. A peer heard of no
// more for about EndpointLinkTimeoutMs is reported Disconnected.
std::unique_ptr<NetworkEndpoint> ListenUdp(int port, int maxPeers, std::string& error);
// A joiner's endpoint, connecting to `address` (a dotted IPv4 address or a host name) on `port`;
// it asks for its cookie first, and the Connected event comes when the host has let it in. Null with `error` when the address
// cannot be resolved or no socket can be made.
std::unique_ptr<NetworkEndpoint> ConnectUdp(const std::string& address, int port, std::string& error);

// A game found on the local network.
struct TDiscoveredGame {
  std::string Address;  // "A.B.C.D:PORT" of the host
  std::string Answer;   // the text the host set with SetDiscoveryAnswer
  int RoundTripMs = 0;  // from the query's sending to the answer's coming
};

// A search for games that never waits: Ask broadcasts a query, Collect takes the answers that
// have come since (each host once per query), at once, whatever has or has not come.
class GameSearch {
 public:
  virtual ~GameSearch() = default;
  // False with `error` when the query cannot be sent (a bad address, no socket).
  virtual bool Ask(const std::string& broadcastAddress, int port, std::string& error) = 0;
  virtual void Collect(std::vector<TDiscoveredGame>& found) = 0;
};
// Null with `error` when no socket can be made.
std::unique_ptr<GameSearch> OpenGameSearch(std::string& error);

// This machine's IPv4 addresses that are up and not loopback, dotted, in the system's order
// (none when they cannot be listed).
std::vector<std::string> LocalIpv4Addresses();
// Broadcasts a discovery query to `broadcastAddress` on `port` and collects the answers that
// come within `waitMs` milliseconds (each host once). False with `error` when the query cannot
// be sent (no socket, a bad address).
bool DiscoverGames(const std::string& broadcastAddress, int port, int waitMs,
                   std::vector<TDiscoveredGame>& found, std::string& error);

}  // namespace vorlax
