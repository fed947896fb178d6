// A plain UDP socket of a test's own on 127.0.0.1, on a port the system chooses and the socket
// holds for as long as it lives: for datagrams that are not ENet's, and as a port where
// datagrams are taken in and never answered (a port merely found free and let go may be taken
// by another program before the test uses it).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vorlax::test {

class TRawSocket {
 public:
  TRawSocket() {
    Fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at = Loopback(0);
    if (Fd < 0 || bind(Fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
      throw std::runtime_error("cannot open a UDP socket");
  }
  ~TRawSocket() { close(Fd); }
  TRawSocket(const TRawSocket&) = delete;
  TRawSocket& operator=(const TRawSocket&) = delete;

  int Port() const {
    sockaddr_in at{};
    socklen_t size = sizeof at;
    getsockname(Fd, reinterpret_cast<sockaddr*>(&at), &size);
    return ntohs(at.sin_port);
  }
  void SendTo(int port, const std::vector<uint8_t>& bytes) const {
    const sockaddr_in to = Loopback(port);
    const auto sent =
        sendto(Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ASSERT_EQ(sent, static_cast<ssize_t>(bytes.size()));
  }
  // The next datagram that comes within `waitMs` (0: one already here), with its sender's port.
  std::optional<std::vector<uint8_t>> Take(int waitMs, int* fromPort = nullptr) const {
    pollfd wanted{Fd, POLLIN, 0};
    if (poll(&wanted, 1, waitMs) != 1) return std::nullopt;
    std::vector<uint8_t> bytes(65536);
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const auto got = recvfrom(Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    if (fromPort) *fromPort = ntohs(from.sin_port);
    return bytes;
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return at;
  }
  int Fd = -1;
};

// A relay between one joiner and its host that holds every datagram `delayMs` in each direction:
// the joiner connects to the front's port, the host hears the back's. Moves datagrams when
// pumped (by the rig). While Cut, every datagram is lost (an outage of the line).
class TDelayRelay {
 public:
  TDelayRelay(int hostPort, int delayMs) : HostPort(hostPort), Delay(delayMs) {}
  int Port() const { return Front.Port(); }
  bool Cut = false;
  void Pump() {
    int from = 0;
    while (auto bytes = Front.Take(0, &from)) {
      JoinerPort = from;
      if (!Cut) Held.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(Delay), true, std::move(*bytes)});
    }
    while (auto bytes = Back.Take(0))
      if (!Cut) Held.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(Delay), false, std::move(*bytes)});
    while (!Held.empty() && Held.front().Due <= std::chrono::steady_clock::now()) {
      const THeld& h = Held.front();
      if (h.ToHost) {
        Back.SendTo(HostPort, h.Bytes);
      } else if (JoinerPort) {
        Front.SendTo(JoinerPort, h.Bytes);
      }
      Held.pop_front();
    }
  }

 private:
  struct THeld {
    std::chrono::steady_clock::time_point Due;
    bool ToHost;
    std::vector<uint8_t> Bytes;
  };
  TRawSocket Front, Back;
  int HostPort, Delay, JoinerPort = 0;
  std::deque<THeld> Held;  // in the order they came, so due in that order
};

}  // namespace vorlax::test
