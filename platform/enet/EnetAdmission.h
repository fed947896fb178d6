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
TConnectRead ReadConnect(const uint8_t* data, std::size_t size, uint32_t& cookie, uint32_t& connectId);

// The cookies of one host: a secret drawn when the host opens, and the time in spans.
class TCookieJar {
 public:
  TCookieJar();
  // The cookie for `address` in the current span.
  uint32_t For(const ENetAddress& address, std::chrono::steady_clock::time_point now) const;
  // Whether `cookie` is `address`'s in this span or the one before.
  bool Good(const ENetAddress& address, uint32_t cookie, std::chrono::steady_clock::time_point now) const;

 private:
  uint32_t Make(const ENetAddress& address, int64_t span) const;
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
