// An in-process network for the session tests: every datagram sent waits a delay (plus jitter),
// may be lost or duplicated, and datagrams overtake each other when their waits differ. Time is
// the test's own frame count; the random choices come from a seeded generator, so a run repeats
// exactly. Everything is allocated when the network is made.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/net/Transport.h"
#include "game/world/Random.h"

namespace vorlax::test {

struct TLinkSettings {
  int Delay = 0;      // frames a datagram takes at least (0: readable in the same frame)
  int Jitter = 0;     // up to this many frames more, drawn per datagram
  int DropPct = 0;    // chance in percent that a datagram is lost
  int DuplicatePct = 0;  // chance in percent that it arrives twice (the copy with its own wait)
};

class TLoopbackNet {
 public:
  static constexpr int Capacity = 1024;
  static constexpr int MaxSize = 1200;

  TLoopbackNet(int peers, TLinkSettings settings, uint64_t seed)
      : Settings(settings), Rng(seed), Slots(std::make_unique<TDatagram[]>(Capacity)) {
    Ports.reserve(static_cast<std::size_t>(peers));
    for (int p = 0; p < peers; ++p) Ports.emplace_back(*this, p);
  }

  // Peer `p`'s end. Its link k reaches peer Links[k]; a star (peer 0 the host) by default.
  class TPort : public TTransport {
   public:
    TPort(TLoopbackNet& net, int self) : Net(net), Self(self) {
      Links.fill(-1);
      if (self == 0) {
        for (int k = 0; k < 8; ++k) Links[k] = k + 1;
      } else {
        Links[0] = 0;
      }
    }
    void Send(int to, const uint8_t* data, int size) override { Net.Post(Self, Links[to], data, size); }
    int Receive(int& from, uint8_t* buffer, int capacity) override {
      int sender = -1;
      const int size = Net.Take(Self, sender, buffer, capacity);
      if (size < 0) return -1;
      from = -1;
      for (int k = 0; k < 8 && from < 0; ++k)
        if (Links[k] == sender) from = k;
      return size;
    }
    std::array<int, 8> Links{};

   private:
    TLoopbackNet& Net;
    int Self;
  };

  TPort& Port(int p) { return Ports[static_cast<std::size_t>(p)]; }
  // The frame clock: datagrams due by now can be read.
  void Pass() { ++Now; }
  // Puts a datagram straight into peer `to`'s queue as if `from` had sent it (for bad messages).
  void Inject(int from, int to, const uint8_t* data, int size) { Queue(from, to, data, size, Now); }
  TLinkSettings Settings;
  std::vector<bool> Muted;  // peers whose every datagram is lost (one way only)
  long Sent = 0, Lost = 0, Delivered = 0;

 private:
  struct TDatagram {
    bool Used = false;
    int From = 0, To = 0, Size = 0;
    long Due = 0, Order = 0;
    std::array<uint8_t, MaxSize> Bytes{};
  };

  void Post(int from, int to, const uint8_t* data, int size) {
    ++Sent;
    if (from >= 0 && from < static_cast<int>(Muted.size()) && Muted[static_cast<std::size_t>(from)]) {
      ++Lost;
      return;
    }
    if (Rng.Next(100) < Settings.DropPct) {
      ++Lost;
      return;
    }
    const int copies = Rng.Next(100) < Settings.DuplicatePct ? 2 : 1;
    for (int c = 0; c < copies; ++c) Queue(from, to, data, size, Now + Settings.Delay + Rng.Next(Settings.Jitter + 1));
  }

  void Queue(int from, int to, const uint8_t* data, int size, long due) {
    for (int i = 0; i < Capacity; ++i) {
      TDatagram& d = Slots[i];
      if (d.Used) continue;
      d.Used = true;
      d.From = from, d.To = to, d.Due = due, d.Order = Order++;
      d.Size = std::min(size, MaxSize);
      if (d.Size > 0) std::memcpy(d.Bytes.data(), data, static_cast<std::size_t>(d.Size));  // an empty message may come with no buffer
      return;
    }
    ++Lost;  // a full network loses the datagram
  }

  // The due datagram for `to` that is due first (ties: sent first).
  int Take(int to, int& from, uint8_t* buffer, int capacity) {
    TDatagram* best = nullptr;
    for (int i = 0; i < Capacity; ++i) {
      TDatagram& d = Slots[i];
      if (d.Used && d.To == to && d.Due <= Now &&
          (!best || d.Due < best->Due || (d.Due == best->Due && d.Order < best->Order)))
        best = &d;
    }
    if (!best) return -1;
    best->Used = false;
    ++Delivered;
    from = best->From;
    const int size = std::min(best->Size, capacity);
    std::memcpy(buffer, best->Bytes.data(), static_cast<std::size_t>(size));
    return size;
  }

  TRandom Rng;
  std::unique_ptr<TDatagram[]> Slots;
  std::vector<TPort> Ports;
  long Now = 0, Order = 0;
};

}  // namespace vorlax::test
