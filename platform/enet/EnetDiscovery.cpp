// Finding games on the local network: a query broadcast to the game port, answered by every host
// listening there with the text its game has set (the host's side is in EnetNetwork.cpp).
#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Network.h"
#include "platform/enet/EnetInternal.h"

namespace vorlax {

namespace {

// Closes the discovery socket however the search ends.
class TSocketHolder {
 public:
  explicit TSocketHolder(ENetSocket socket) : Socket(socket) {}
  ~TSocketHolder() {
    if (Socket != ENET_SOCKET_NULL) enet_socket_destroy(Socket);
  }
  TSocketHolder(const TSocketHolder&) = delete;
  TSocketHolder& operator=(const TSocketHolder&) = delete;
  ENetSocket Socket;
};

// A host sets no empty answer ("" answers none), so an answer holds at least one byte of text.
bool IsAnswer(const uint8_t* data, std::size_t size) {
  return size > DiscoveryAnswerMagic.size() && size <= DiscoveryAnswerMagic.size() + MaxDiscoveryAnswer &&
         std::memcmp(data, DiscoveryAnswerMagic.data(), DiscoveryAnswerMagic.size()) == 0;
}

}  // namespace

bool IsDiscoveryQuery(const uint8_t* data, std::size_t size) {
  return data && size == DiscoveryQuerySize &&
         std::memcmp(data, DiscoveryQueryMagic.data(), DiscoveryQueryMagic.size()) == 0;
}

std::string DiscoveryAnswerDatagram(std::string_view text) {
  std::string datagram(DiscoveryAnswerMagic);
  datagram.append(text.substr(0, MaxDiscoveryAnswer));
  return datagram;
}

namespace {

class TEnetGameSearch final : public GameSearch {
 public:
  bool Open(std::string& error) {
    if (!Library.Ok(error)) return false;
    Socket.Socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (Socket.Socket == ENET_SOCKET_NULL) {
      error = "cannot open a UDP socket";
      return false;
    }
    enet_socket_set_option(Socket.Socket, ENET_SOCKOPT_BROADCAST, 1);
    enet_socket_set_option(Socket.Socket, ENET_SOCKOPT_NONBLOCK, 1);
    // The system notes when each answer came, so its round trip does not depend on when the game
    // gets round to reading it.
    const int on = 1;
    Stamped = setsockopt(Socket.Socket, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on) == 0;
    return true;
  }

  bool Ask(const std::string& broadcastAddress, int port, std::string& error) override {
    if (!PortInRange(port, 1, error)) return false;
    // A numeric address only: a name would be looked up, which may take long and is never a
    // broadcast address.
    ENetAddress to{};
    if (broadcastAddress.find('\0') != std::string::npos ||
        enet_address_set_host_ip(&to, broadcastAddress.c_str()) != 0) {
      error = "\"" + broadcastAddress + "\" is not an IPv4 address";
      return false;
    }
    to.port = static_cast<enet_uint16>(port);
    std::array<uint8_t, DiscoveryQuerySize> query{};
    std::memcpy(query.data(), DiscoveryQueryMagic.data(), DiscoveryQueryMagic.size());
    ENetBuffer out{};
    out.data = query.data();
    out.dataLength = query.size();
    errno = 0;
    if (enet_socket_send(Socket.Socket, &to, &out, 1) != static_cast<int>(query.size())) {
      error = "cannot send the discovery query to " + FormatAddress(to) + SystemErrorText();
      return false;
    }
    Heard.clear();
    AskedAt = TClock::now();
    gettimeofday(&AskedAtWall, nullptr);
    return true;
  }

  // Everything that has come; a failed read (a datagram longer than the buffer, which is thrown
  // away) ends it.
  void Collect(std::vector<TDiscoveredGame>& found) override {
    for (;;) {
      sockaddr_in sender{};
      iovec part{In.data(), In.size()};
      alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(timeval))> control{};
      msghdr message{};
      message.msg_name = &sender;
      message.msg_namelen = sizeof sender;
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      message.msg_control = control.data();
      message.msg_controllen = control.size();
      const ssize_t got = recvmsg(Socket.Socket, &message, MSG_DONTWAIT);
      if (got <= 0 || (message.msg_flags & MSG_TRUNC)) {
        if (got > 0) continue;  // longer than any answer: thrown away
        return;
      }
      const int size = static_cast<int>(got);
      ENetAddress from{};
      from.host = sender.sin_addr.s_addr;
      from.port = ntohs(sender.sin_port);
      if (!IsAnswer(In.data(), static_cast<std::size_t>(size))) continue;
      const bool known = std::any_of(Heard.begin(), Heard.end(), [&](const ENetAddress& a) {
        return a.host == from.host && a.port == from.port;
      });
      if (known) continue;
      Heard.push_back(from);
      const auto* text = reinterpret_cast<const char*>(In.data() + DiscoveryAnswerMagic.size());
      auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - AskedAt).count();
      for (cmsghdr* c = CMSG_FIRSTHDR(&message); Stamped && c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMP) continue;
        timeval came{};
        std::memcpy(&came, CMSG_DATA(c), sizeof came);
        const int64_t us = (int64_t{came.tv_sec} - AskedAtWall.tv_sec) * 1000000 + (came.tv_usec - AskedAtWall.tv_usec);
        if (us >= 0) rtt = us / 1000;
      }
      found.push_back({FormatAddress(from),
                       std::string(text, static_cast<std::size_t>(size) - DiscoveryAnswerMagic.size()),
                       static_cast<int>(std::min<int64_t>(rtt, 99999))});
    }
  }

  // Waits up to `ms` milliseconds for something to read.
  void Wait(int64_t ms) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    enet_socket_wait(Socket.Socket, &condition, static_cast<enet_uint32>(ms));
  }

 private:
  using TClock = std::chrono::steady_clock;
  const TEnetLibraryUse Library;
  TSocketHolder Socket{ENET_SOCKET_NULL};
  // One byte more than the longest answer, so a longer datagram shows as longer.
  std::array<uint8_t, DiscoveryAnswerMagic.size() + MaxDiscoveryAnswer + 1> In{};
  std::vector<ENetAddress> Heard;
  TClock::time_point AskedAt = TClock::now();
  timeval AskedAtWall{};
  bool Stamped = false;
};

}  // namespace

std::unique_ptr<GameSearch> OpenGameSearch(std::string& error) {
  auto search = std::make_unique<TEnetGameSearch>();
  if (!search->Open(error)) return nullptr;
  return search;
}

bool DiscoverGames(const std::string& broadcastAddress, int port, int waitMs,
                   std::vector<TDiscoveredGame>& found, std::string& error) {
  found.clear();
  if (!PortInRange(port, 1, error)) return false;
  TEnetGameSearch search;
  if (!search.Open(error) || !search.Ask(broadcastAddress, port, error)) return false;
  using TClock = std::chrono::steady_clock;
  const auto deadline = TClock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    search.Collect(found);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) break;
    search.Wait(left);
  }
  return true;
}

std::vector<std::string> LocalIpv4Addresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  freeifaddrs(list);
  return out;
}

}  // namespace vorlax
