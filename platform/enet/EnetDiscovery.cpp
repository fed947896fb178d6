// Finding games on the local network: a query broadcast to the game port, answered by every host
// listening there with the text its game has set (the host's side is in EnetNetwork.cpp).
#include <enet/enet.h>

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

bool DiscoverGames(const std::string& broadcastAddress, int port, int waitMs,
                   std::vector<TDiscoveredGame>& found, std::string& error) {
  found.clear();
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
  const TEnetLibraryUse library;
  if (!library.Ok(error)) return false;
  TSocketHolder socket(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM));
  if (socket.Socket == ENET_SOCKET_NULL) {
    error = "cannot open a UDP socket";
    return false;
  }
  enet_socket_set_option(socket.Socket, ENET_SOCKOPT_BROADCAST, 1);
  enet_socket_set_option(socket.Socket, ENET_SOCKOPT_NONBLOCK, 1);

  std::array<uint8_t, DiscoveryQuerySize> query{};
  std::memcpy(query.data(), DiscoveryQueryMagic.data(), DiscoveryQueryMagic.size());
  ENetBuffer out{};
  out.data = query.data();
  out.dataLength = query.size();
  errno = 0;
  if (enet_socket_send(socket.Socket, &to, &out, 1) != static_cast<int>(query.size())) {
    error = "cannot send the discovery query to " + FormatAddress(to) + SystemErrorText();
    return false;
  }

  // One byte more than the longest answer, so a longer datagram shows as longer.
  std::array<uint8_t, DiscoveryAnswerMagic.size() + MaxDiscoveryAnswer + 1> in{};
  std::vector<ENetAddress> heard;
  using TClock = std::chrono::steady_clock;
  const auto deadline = TClock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) break;
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    if (enet_socket_wait(socket.Socket, &condition, static_cast<enet_uint32>(left)) != 0) break;
    if (!(condition & ENET_SOCKET_WAIT_RECEIVE)) continue;
    // Everything that has come; a failed read (a datagram longer than the buffer, which is
    // thrown away) ends this round and the wait goes on.
    for (;;) {
      ENetAddress from{};
      ENetBuffer buffer{};
      buffer.data = in.data();
      buffer.dataLength = in.size();
      const int size = enet_socket_receive(socket.Socket, &from, &buffer, 1);
      if (size <= 0) break;
      if (!IsAnswer(in.data(), static_cast<std::size_t>(size))) continue;
      const bool known = std::any_of(heard.begin(), heard.end(), [&](const ENetAddress& a) {
        return a.host == from.host && a.port == from.port;
      });
      if (known) continue;
      heard.push_back(from);
      const auto* text = reinterpret_cast<const char*>(in.data() + DiscoveryAnswerMagic.size());
      found.push_back({FormatAddress(from),
                       std::string(text, static_cast<std::size_t>(size) - DiscoveryAnswerMagic.size())});
    }
  }
  return true;
}

}  // namespace vorlax
