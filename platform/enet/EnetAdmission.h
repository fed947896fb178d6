// Admission to a host on ENet, before ENet sees a datagram (see platform/Network.h): the keyed
// cookie a joiner must show, the reading of ENet's request to connect, and the host's memory of
// who was let in lately. Everything here is done in the host's intercept callback, with no change
// to ENet itself: ENet 1.3 gives a place on the first request to connect it reads.
#pragma once

#include <enet/enet.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vorlax {

// What a datagram that reached a host is, as far as admission goes.
enum class TConnectRead {
  ForAPeer,  // it names a place ENet gave out: ENet checks it against that place
  Connect,   // a lone request to connect (its cookie and ENet's connect number read)
  Refused,   // names no place and is no request ENet should take: nobody's
};
// ENet's header of every datagram ends with the 4 bytes of its tag (ENet's checksum field).
TConnectRead ReadConnect(const uint8_t* data, std::size_t size, uint32_t& cookie, uint32_t& connectId);
// Where the tag field lies in a datagram that begins with ENet's header of `size` bytes or more;
// 0 when it is too short to have one.
std::size_t TagOffset(const uint8_t* data, std::size_t size);

using TLinkKey = std::array<uint8_t, 16>;
// The tag of a datagram held in `buffers`, its tag field holding what ENet puts there (the
// link's connect number, or 0 before a link has one), keyed by `key`.
uint32_t DatagramTag(const ENetBuffer* buffers, std::size_t count, const TLinkKey& key);

// The cookies of one host: a secret drawn when the host opens, and the time in spans.
class TCookieJar {
 public:
  TCookieJar();
  // The cookie for `address` in the current span.
  uint32_t For(const ENetAddress& address, std::chrono::steady_clock::time_point now) const;
  // Whether `cookie` is `address`'s in this span or the one before.
  bool Good(const ENetAddress& address, uint32_t cookie, std::chrono::steady_clock::time_point now) const;
  // The key of the link from `address`.
  TLinkKey LinkKey(const ENetAddress& address) const;

 private:
  uint32_t Make(const ENetAddress& address, int64_t span) const;
  void Hash(uint8_t what, const ENetAddress& address, int64_t span, uint8_t* out, std::size_t size) const;
  std::array<uint8_t, 32> Secret{};
};

// The last new links a host let in, by address: at most NetJoinsPerAddressPerMinute from one
// address within a minute.
class TJoinLedger {
 public:
  // Whether one more from `host` (an IPv4 address) may come in now; if so it is written down.
  bool Admit(enet_uint32 host, std::chrono::steady_clock::time_point now);

 private:
  struct TEntry {
    enet_uint32 Host = 0;
    std::chrono::steady_clock::time_point At{};
    bool Used = false;
  };
  std::array<TEntry, 256> Entries{};
  std::size_t Next = 0;
};

}  // namespace vorlax
