// The UDP network endpoint on real sockets of 127.0.0.1, every port chosen by the system: joiners
// connect and are numbered, reliable messages come whole and in order up to the longest allowed,
// unreliable ones come, a short buffer is told of, links that end politely or die are reported,
// a full host turns a joiner away, discovery finds the hosts that answer, and datagrams that are
// not ours change nothing. Every wait ends as soon as the awaited event comes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/RawSocket.h"
#include "platform/Network.h"

namespace vorlax {
namespace {

using namespace std::string_literals;
using TKind = TNetEvent::TKind;
using TClock = std::chrono::steady_clock;
using TBytes = std::vector<uint8_t>;
using test::TDelayRelay;
using test::TRawSocket;

constexpr int AnyPeer = -2;
// Time-outs of waits for what should come at once; far above what a loaded machine needs.
constexpr int Soon = 10000;

long long MsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

// `size` bytes that differ from message to message (by `seed`) and along the message.
TBytes Pattern(int size, int seed) {
  TBytes bytes(static_cast<std::size_t>(size));
  uint32_t x = 0x9E3779B9u * static_cast<uint32_t>(seed + 1);
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

TBytes Bytes(std::string_view text) { return TBytes(text.begin(), text.end()); }

// An event as the test looks at it, with the message's bytes.
struct THeard {
  TNetEvent Event;
  TBytes Data;
  uint64_t Order = 0;  // the how-manieth event the rig heard, over all its endpoints
};

// One endpoint and the events it has reported that the test has not taken yet.
struct TNode {
  std::unique_ptr<NetworkEndpoint> End;
  std::deque<THeard> Heard;
  bool Paused = false;  // not serviced: a program that has stopped calling Service
  int Capacity = MaxNetMessage;
};

// Endpoints serviced in turn by the test's thread, so that all of them move on while the test
// waits for one event.
class TNetRig {
 public:
  TNode& Listen(int maxPeers = 8) {
    std::string error;
    auto end = ListenUdp(0, maxPeers, error);
    if (!end) throw std::runtime_error("cannot listen: " + error);
    return Add(std::move(end));
  }
  TNode& Join(int port, const std::string& address = "127.0.0.1") {
    std::string error;
    auto end = ConnectUdp(address, port, error);
    if (!end) throw std::runtime_error("cannot connect: " + error);
    return Add(std::move(end));
  }
  TNode& Join(const TNode& host) { return Join(host.End->LocalPort()); }

  // Services every running endpoint once: each may wait a millisecond for something to come.
  // `Also` runs first each time (a relay between two of them).
  void Pump() {
    if (Also) Also();
    for (TNode& node : Nodes) {
      if (!node.End || node.Paused) continue;
      for (int wait = 1;; wait = 0) {
        const TNetEvent event = node.End->Service(wait, Buffer.data(), node.Capacity);
        if (event.Kind == TKind::None) break;
        THeard heard{event, {}, ++HeardSoFar};
        if (event.Kind == TKind::Received && !event.CutShort) {
          heard.Data.assign(Buffer.begin(), Buffer.begin() + event.Size);
        }
        node.Heard.push_back(std::move(heard));
      }
    }
  }

  // Pumps until `done` holds; false when `timeoutMs` passes first.
  bool Until(const std::function<bool()>& done, int timeoutMs = Soon) {
    const auto start = TClock::now();
    while (!done()) {
      if (MsSince(start) > timeoutMs) return false;
      Pump();
    }
    return true;
  }

  // The first event of `kind` (from `peer`) that `node` reports within `timeoutMs`, taken out of
  // what it has heard; events of other kinds stay for later.
  std::optional<THeard> Await(TNode& node, TKind kind, int peer = AnyPeer, int timeoutMs = Soon) {
    std::optional<THeard> got;
    Until(
        [&] {
          const auto it = std::find_if(node.Heard.begin(), node.Heard.end(), [&](const THeard& h) {
            return h.Event.Kind == kind && (peer == AnyPeer || h.Event.Peer == peer);
          });
          if (it == node.Heard.end()) return false;
          got = std::move(*it);
          node.Heard.erase(it);
          return true;
        },
        timeoutMs);
    return got;
  }

  // Waits for a joiner and its host to hear of each other; the host's number for the joiner.
  int Link(TNode& host, TNode& joiner) {
    const auto mine = Await(joiner, TKind::Connected);
    if (!mine) throw std::runtime_error("the joiner never heard Connected");
    EXPECT_EQ(mine->Event.Peer, 0) << "a joiner's one peer is its host";
    const std::string joinerAddress = "127.0.0.1:" + std::to_string(joiner.End->LocalPort());
    const auto theirs = Await(host, TKind::Connected);
    if (!theirs) throw std::runtime_error("the host never heard Connected");
    EXPECT_EQ(host.End->PeerAddress(theirs->Event.Peer), joinerAddress);
    return theirs->Event.Peer;
  }

  std::function<void()> Also;

 private:
  uint64_t HeardSoFar = 0;
  TNode& Add(std::unique_ptr<NetworkEndpoint> end) {
    Nodes.emplace_back();
    Nodes.back().End = std::move(end);
    return Nodes.back();
  }

  std::deque<TNode> Nodes;  // a deque: the references handed out stay valid
  TBytes Buffer = TBytes(MaxNetMessage);
};

// The discovery query exactly as DiscoverGames sends it, caught by a socket of the test's own.
TBytes CaptureDiscoveryQuery() {
  TRawSocket catcher;
  auto search = std::async(std::launch::async, [port = catcher.Port()] {
    std::vector<TDiscoveredGame> found;
    std::string error;
    return DiscoverGames("127.0.0.1", port, 100, found, error);
  });
  auto query = catcher.Take(Soon);
  EXPECT_TRUE(search.get());
  if (!query) throw std::runtime_error("DiscoverGames sent no query");
  return *query;
}

// Runs DiscoverGames on another thread while the rig keeps its endpoints serviced (a host answers
// only while it is serviced), and returns what it found.
std::vector<TDiscoveredGame> Discover(TNetRig& rig, const std::string& address, int port, int waitMs) {
  auto search = std::async(std::launch::async, [=] {
    std::vector<TDiscoveredGame> found;
    std::string error;
    EXPECT_TRUE(DiscoverGames(address, port, waitMs, found, error)) << error;
    return found;
  });
  rig.Until([&] { return search.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            waitMs + Soon);
  return search.get();
}

// Discovery as the tests rely on it: asked again until some host answers (each query waits only
// `waitMs`, and a busy machine may answer later), for up to a minute.
std::vector<TDiscoveredGame> DiscoverSome(TNetRig& rig, const std::string& address, int port, int waitMs) {
  const auto start = TClock::now();
  std::vector<TDiscoveredGame> found;
  do {
    found = Discover(rig, address, port, waitMs);
  } while (found.empty() && MsSince(start) < 60000);
  return found;
}

TEST(EnetNetwork, AJoinerAndItsHostHearEachOtherConnect) {
  for (const std::string address : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(address);
    TNetRig rig;
    TNode& host = rig.Listen();
    TNode& joiner = rig.Join(host.End->LocalPort(), address);
    EXPECT_GT(host.End->LocalPort(), 0);
    EXPECT_GT(joiner.End->LocalPort(), 0);
    EXPECT_NE(joiner.End->LocalPort(), host.End->LocalPort());
    const int peer = rig.Link(host, joiner);
    EXPECT_GE(peer, 0);
    EXPECT_LT(peer, 8);
    EXPECT_EQ(joiner.End->PeerAddress(0), "127.0.0.1:" + std::to_string(host.End->LocalPort()));
    // Numbers nobody holds name no peer.
    EXPECT_EQ(host.End->PeerAddress(peer == 0 ? 1 : 0), "");
    EXPECT_EQ(host.End->RoundTripMs(-1), -1);
    EXPECT_EQ(joiner.End->PeerAddress(1), "");
  }
}

// The round trip each end reports is the link's: through a relay that holds every datagram 150 ms
// each way, it comes to at least 300 ms on both ends once messages have gone to and fro. A slow
// machine only makes it longer. (A longer hold would outlast ENet's own time-out of a link.)
TEST(EnetNetwork, TheRoundTripIsMeasuredOnTheLink) {
  constexpr int OneWayMs = 150, AtLeastMs = 2 * OneWayMs;
  TNetRig rig;
  TNode& host = rig.Listen();
  TDelayRelay relay(host.End->LocalPort(), OneWayMs);
  rig.Also = [&] { relay.Pump(); };
  TNode& joiner = rig.Join(relay.Port());
  // The host hears the relay's address, not the joiner's.
  ASSERT_TRUE(rig.Await(joiner, TKind::Connected));
  const auto linked = rig.Await(host, TKind::Connected);
  ASSERT_TRUE(linked);
  const int peer = linked->Event.Peer;
  const TBytes ping = Bytes("ping");
  auto sent = TClock::now() - std::chrono::seconds(1);
  const bool measured = rig.Until(
      [&] {
        if (MsSince(sent) >= 100) {
          host.End->Send(peer, NetReliable, ping.data(), static_cast<int>(ping.size()));
          joiner.End->Send(0, NetReliable, ping.data(), static_cast<int>(ping.size()));
          sent = TClock::now();
        }
        return host.End->RoundTripMs(peer) >= AtLeastMs && joiner.End->RoundTripMs(0) >= AtLeastMs;
      },
      60000);
  EXPECT_TRUE(measured) << "round trips " << host.End->RoundTripMs(peer) << " and " << joiner.End->RoundTripMs(0)
                        << " ms through a link of " << 2 * OneWayMs << " ms";
  rig.Also = nullptr;
}

TEST(EnetNetwork, ReliableMessagesArriveWholeAndInOrderBothWays) {
  // Around one datagram, many fragments, and the longest a message may be.
  const std::vector<int> sizes = {1, 100, 1300, 1500, 5000, 600 * 1024, 3, MaxNetMessage, 2};
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  const int peer = rig.Link(host, joiner);
  struct TWay {
    const char* Name;
    TNode& Sender;
    int ToPeer;
    TNode& Receiver;
    int FromPeer;
  };
  const TWay ways[] = {{"joiner to host", joiner, 0, host, peer}, {"host to joiner", host, peer, joiner, 0}};
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const TBytes message = Pattern(sizes[i], static_cast<int>(i));
      EXPECT_TRUE(way.Sender.End->Send(way.ToPeer, NetReliable, message.data(), sizes[i])) << sizes[i];
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const auto got = rig.Await(way.Receiver, TKind::Received, way.FromPeer, 30000);
      ASSERT_TRUE(got) << "message " << i << " never came";
      EXPECT_EQ(got->Event.Channel, NetReliable);
      EXPECT_FALSE(got->Event.CutShort);
      EXPECT_EQ(got->Event.Size, sizes[i]) << "message " << i << " out of order";
      EXPECT_TRUE(got->Data == Pattern(sizes[i], static_cast<int>(i))) << "message " << i << " changed";
    }
  }
}

TEST(EnetNetwork, SendRefusesWhatCannotBeSentAndSendsNothingOfIt) {
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  rig.Link(host, joiner);
  const TBytes big = Pattern(MaxNetMessage + 1, 7);
  struct TCase {
    const char* Name;
    int Peer, Channel;
    const uint8_t* Data;
    int Size;
  };
  const TCase cases[] = {
      {"longer than MaxNetMessage", 0, NetReliable, big.data(), MaxNetMessage + 1},
      {"longer than MaxNetMessage, unreliable", 0, NetUnreliable, big.data(), MaxNetMessage + 1},
      {"empty", 0, NetReliable, big.data(), 0},
      {"negative length", 0, NetReliable, big.data(), -5},
      {"no bytes", 0, NetReliable, nullptr, 10},
      {"no such channel", 0, 2, big.data(), 10},
      {"negative channel", 0, -1, big.data(), 10},
      {"no such peer", 1, NetReliable, big.data(), 10},
      {"negative peer", -1, NetReliable, big.data(), 10},
      {"past every peer", MaxNetPeers, NetReliable, big.data(), 10},
  };
  for (const TCase& c : cases) EXPECT_FALSE(joiner.End->Send(c.Peer, c.Channel, c.Data, c.Size)) << c.Name;
  const TBytes marker = Bytes("after the refusals");
  ASSERT_TRUE(joiner.End->Send(0, NetReliable, marker.data(), static_cast<int>(marker.size())));
  const auto got = rig.Await(host, TKind::Received);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Data == marker) << "the first message to come is the one sent after the refusals";
}

TEST(EnetNetwork, UnreliableMessagesArriveOnTheirChannel) {
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  const int peer = rig.Link(host, joiner);
  // Short ones as the inputs of ticks, and one of many datagrams: each is sent again and again
  // until ten have come, as a lossy link would need. What comes must be one of the messages sent
  // (copies sent before the last round may still come in a later one), whole.
  std::vector<TBytes> sent;
  for (const int size : {12, 40, 5000}) {
    SCOPED_TRACE(size);
    std::set<std::size_t> heard;
    const bool came = rig.Until([&] {
      sent.push_back(Pattern(size, static_cast<int>(sent.size())));
      EXPECT_TRUE(joiner.End->Send(0, NetUnreliable, sent.back().data(), size));
      for (; !host.Heard.empty(); host.Heard.pop_front()) {
        const THeard& h = host.Heard.front();
        EXPECT_EQ(h.Event.Kind, TKind::Received);
        EXPECT_EQ(h.Event.Peer, peer);
        EXPECT_EQ(h.Event.Channel, NetUnreliable);
        const auto which = std::find(sent.begin(), sent.end(), h.Data);
        EXPECT_NE(which, sent.end()) << "a message that was never sent";
        if (h.Data.size() == static_cast<std::size_t>(size))
          heard.insert(static_cast<std::size_t>(which - sent.begin()));
      }
      return heard.size() >= 10;
    });
    EXPECT_TRUE(came) << "heard " << heard.size();
  }
  const TBytes back = Pattern(30, 99);
  ASSERT_TRUE(rig.Until([&] {
    host.End->Send(peer, NetUnreliable, back.data(), 30);
    return rig.Await(joiner, TKind::Received, 0, 0).has_value();
  }));
}

TEST(EnetNetwork, AMessageLongerThanTheBufferIsToldOfAndNotKept) {
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  const int peer = rig.Link(host, joiner);
  host.Paused = true;  // the test services the host itself, into a buffer of its own
  struct TCase {
    int Size, Capacity;
    bool Cut;
  };
  const TCase cases[] = {
      {11, 10, true}, {10, 10, false}, {5000, 4999, true}, {1, 0, true}, {4000, 4096, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Size << " bytes into " << c.Capacity);
    const TBytes message = Pattern(c.Size, c.Capacity);
    ASSERT_TRUE(joiner.End->Send(0, NetReliable, message.data(), c.Size));
    TBytes buffer(static_cast<std::size_t>(c.Capacity) + 64, 0xEE);
    TNetEvent event;
    ASSERT_TRUE(rig.Until([&] {
      event = host.End->Service(1, buffer.data(), c.Capacity);
      return event.Kind != TKind::None;
    }));
    EXPECT_EQ(event.Kind, TKind::Received);
    EXPECT_EQ(event.Peer, peer);
    EXPECT_EQ(event.Size, c.Size);
    EXPECT_EQ(event.CutShort, c.Cut);
    const auto end = buffer.begin() + (c.Cut ? 0 : c.Size);
    if (!c.Cut) {
      EXPECT_TRUE(std::equal(message.begin(), message.end(), buffer.begin()));
    }
    EXPECT_TRUE(std::all_of(end, buffer.end(), [](uint8_t b) { return b == 0xEE; }))
        << "nothing is written past the message, nor anything of a message cut short";
  }
  // No buffer at all: every message is too long for it.
  const TBytes one = Bytes("x");
  ASSERT_TRUE(joiner.End->Send(0, NetReliable, one.data(), 1));
  TNetEvent event;
  ASSERT_TRUE(rig.Until([&] { return (event = host.End->Service(1, nullptr, 100)).Kind != TKind::None; }));
  EXPECT_TRUE(event.CutShort);
}

TEST(EnetNetwork, APoliteDisconnectIsHeardOnBothSidesAfterWhatWasSent) {
  for (const bool hostEnds : {false, true}) {
    SCOPED_TRACE(hostEnds ? "the host sends the joiner away" : "the joiner leaves");
    TNetRig rig;
    TNode& host = rig.Listen();
    TNode& joiner = rig.Join(host);
    const int peer = rig.Link(host, joiner);
    TNode& leaver = hostEnds ? host : joiner;
    TNode& other = hostEnds ? joiner : host;
    const int leaverPeer = hostEnds ? peer : 0;
    const int otherPeer = hostEnds ? 0 : peer;
    // A farewell sent just before ending the link still comes, and before the end.
    const TBytes farewell = Pattern(20000, 3);
    ASSERT_TRUE(
        leaver.End->Send(leaverPeer, NetReliable, farewell.data(), static_cast<int>(farewell.size())));
    leaver.End->Disconnect(leaverPeer);
    EXPECT_FALSE(leaver.End->Send(leaverPeer, NetReliable, farewell.data(), 10))
        << "nothing more after goodbye";
    const auto end = rig.Await(other, TKind::Disconnected, otherPeer);
    ASSERT_TRUE(end);
    ASSERT_FALSE(other.Heard.empty());
    EXPECT_EQ(other.Heard.front().Event.Kind, TKind::Received);
    EXPECT_TRUE(other.Heard.front().Data == farewell);
    // A goodbye, not a time-out: the leaver's own end comes when the other side has acknowledged
    // the goodbye, so after the other side heard it (an end by a link's time-out reports the
    // leaver's side without waiting for the other; no clock is needed to tell them apart).
    const auto own = rig.Await(leaver, TKind::Disconnected, leaverPeer);
    ASSERT_TRUE(own);
    EXPECT_GT(own->Order, end->Order) << "the leaver's link ended before the other side heard its goodbye";
    EXPECT_EQ(leaver.End->PeerAddress(leaverPeer), "") << "the number is free";
  }
}

// The time it takes is a figure (recorded as a property of the test); what the test holds to is
// that the report comes, for that peer, after the vanishing and as the last word of the link,
// within four times the endpoint's link time-out at the least.
TEST(EnetNetwork, APeerThatVanishesIsReportedGone) {
  struct TCase {
    const char* Name;
    const char* Figure;  // the name the measured time is recorded under
    bool HostVanishes;
    bool Destroyed;  // else it only stops calling Service
    int QuietMs;     // how long the link has carried nothing but ENet's pings by then
  };
  const TCase cases[] = {
      {"the joiner's endpoint is destroyed", "JoinerDestroyedMs", false, true, 0},
      {"the joiner stops calling Service", "JoinerStoppedMs", false, false, 0},
      {"the host's endpoint is destroyed", "HostDestroyedMs", true, true, 0},
      {"the host stops calling Service", "HostStoppedMs", true, false, 0},
      {"the joiner's endpoint is destroyed on a quiet link", "QuietJoinerDestroyedMs", false, true, 800},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNetRig rig;
    TNode& host = rig.Listen();
    TNode& joiner = rig.Join(host);
    const int peer = rig.Link(host, joiner);
    // A while of ordinary traffic first, so the link has measured its round trip.
    for (int i = 0; i < 20; ++i) {
      const TBytes tick = Pattern(16, i);
      joiner.End->Send(0, NetUnreliable, tick.data(), 16);
      host.End->Send(peer, NetReliable, tick.data(), 16);
      ASSERT_TRUE(rig.Await(joiner, TKind::Received, 0));
    }
    if (c.QuietMs > 0) {
      rig.Until([] { return false; }, c.QuietMs);
    }
    TNode& gone = c.HostVanishes ? host : joiner;
    TNode& left = c.HostVanishes ? joiner : host;
    rig.Pump();
    const auto early = std::find_if(left.Heard.begin(), left.Heard.end(),
                                    [](const THeard& h) { return h.Event.Kind == TKind::Disconnected; });
    ASSERT_EQ(early, left.Heard.end()) << "reported gone before it vanished";
    const auto start = TClock::now();
    if (c.Destroyed) {
      gone.End.reset();
    } else {
      gone.Paused = true;
    }
    const int lost = c.HostVanishes ? 0 : peer;
    const auto report = [&] {
      return std::find_if(left.Heard.begin(), left.Heard.end(), [&](const THeard& h) {
        return h.Event.Kind == TKind::Disconnected && h.Event.Peer == lost;
      });
    };
    ASSERT_TRUE(rig.Until([&] { return report() != left.Heard.end(); }, std::max(4 * EndpointLinkTimeoutMs, Soon)))
        << "never reported";
    const long long ms = MsSince(start);
    std::printf("[  figure  ] %s: reported Disconnected after %lld ms\n", c.Name, ms);
    RecordProperty(c.Figure, static_cast<int>(ms));
    // A time-out, not a goodbye: a while passes first (a slow machine only makes it longer).
    EXPECT_GT(ms, EndpointLinkTimeoutMs / 3) << "the link ended by its time-out, not by a goodbye";
    // The report is the link's last word.
    rig.Until([] { return false; }, 200);
    for (auto it = report() + 1; it != left.Heard.end(); ++it)
      EXPECT_FALSE(it->Event.Peer == lost && it->Event.Kind != TKind::Connected) << "heard of the peer after it was gone";
  }
}

TEST(EnetNetwork, DropEndsALinkAtOnceAndWithoutAWord) {
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  const int peer = rig.Link(host, joiner);
  const auto start = TClock::now();
  host.End->Drop(peer);
  EXPECT_EQ(host.End->PeerAddress(peer), "") << "the number is free at once";
  const TBytes message = Bytes("still there?");
  EXPECT_FALSE(host.End->Send(peer, NetReliable, message.data(), static_cast<int>(message.size())));
  // The joiner is not told: it finds out when its link times out (the game's own watch of its
  // links comes sooner).
  ASSERT_TRUE(rig.Await(joiner, TKind::Disconnected, 0, 4 * EndpointLinkTimeoutMs));
  EXPECT_GT(MsSince(start), 500);
  EXPECT_TRUE(host.Heard.empty()) << "a drop reports nothing on the host";
}

TEST(EnetNetwork, EightJoinersGetTheirOwnNumbersAndANinthIsTurnedAway) {
  TNetRig rig;
  TNode& host = rig.Listen(8);
  std::vector<TNode*> joiners;
  std::vector<int> numbers;
  for (int i = 0; i < 8; ++i) {
    joiners.push_back(&rig.Join(host));
    numbers.push_back(rig.Link(host, *joiners.back()));
  }
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Each joiner's message comes from the number its host gave it.
  for (int i = 0; i < 8; ++i) {
    const TBytes hello = Pattern(64, i);
    ASSERT_TRUE(joiners[static_cast<std::size_t>(i)]->End->Send(0, NetReliable, hello.data(), 64));
  }
  for (int i = 0; i < 8; ++i) {
    const auto got = rig.Await(host, TKind::Received, numbers[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->Data == Pattern(64, i)) << "joiner " << i;
  }
  // The full host stays silent to a ninth: its attempt ends as an unanswered one does.
  TNode& ninth = rig.Join(host);
  const auto start = TClock::now();
  const auto refused = rig.Await(ninth, TKind::Disconnected, 0, 20000);
  ASSERT_TRUE(refused);
  std::printf("[  figure  ] the ninth joiner heard Disconnected after %lld ms\n", MsSince(start));
  EXPECT_TRUE(ninth.Heard.empty()) << "it never heard Connected";
  EXPECT_FALSE(rig.Await(host, TKind::Connected, AnyPeer, 0)) << "the host never let it in";
  // When one leaves, the next joiner gets the number that was freed.
  joiners[3]->End->Disconnect(0);
  ASSERT_TRUE(rig.Await(host, TKind::Disconnected, numbers[3]));
  TNode& tenth = rig.Join(host);
  EXPECT_EQ(rig.Link(host, tenth), numbers[3]);
}

// The network gives up on a host that never answers only after the game's own ten seconds, so
// that the game's rule is the one the player hears ("No answer from ADDRESS:PORT in 10 s"). The
// time it takes is a figure; the test holds to the report coming, within four times the
// endpoint's give-up time at the least.
TEST(EnetNetwork, AJoinerWhoseHostNeverAnswersHearsDisconnectedOnlyAfterTheGamesTenSeconds) {
  TRawSocket silent;  // a port where datagrams are taken in and never answered
  TNetRig rig;
  TNode& joiner = rig.Join(silent.Port());
  const auto start = TClock::now();
  ASSERT_TRUE(rig.Await(joiner, TKind::Disconnected, 0, std::max(4 * EndpointConnectGiveUpMs, Soon)));
  const long long ms = MsSince(start);
  std::printf("[  figure  ] an unanswered joiner heard Disconnected after %lld ms\n", ms);
  EXPECT_GT(ms, 10000) << "the game's own limit comes first";
  EXPECT_TRUE(silent.Take(0).has_value()) << "the request went out";
  EXPECT_TRUE(joiner.Heard.empty());
}

TEST(EnetNetwork, AJoinerThatGivesUpWhileConnectingHearsDisconnected) {
  TRawSocket silent;
  TNetRig rig;
  TNode& joiner = rig.Join(silent.Port());
  joiner.End->Disconnect(0);
  ASSERT_TRUE(rig.Await(joiner, TKind::Disconnected, 0, 1000));
  EXPECT_EQ(joiner.End->PeerAddress(0), "");
}

TEST(EnetNetwork, DiscoveryFindsTheHostsThatAnswerWithTheirText) {
  // Windows-1250 letters and a zero byte: the text is bytes, carried as they are.
  const std::string bytes = "Bo\x9e\xed m\xe1pa\0 with a zero byte"s;
  const std::string longText(700, 'L');
  struct TCase {
    const char* Name;
    std::string Address;  // where the query goes
    std::string Answer;
    bool Found;
    std::string Text;  // what the finder reads
  };
  const TCase cases[] = {
      {"broadcast on the loopback network", "127.255.255.255", "Vorlax on TOWER, 3 of 8", true,
       "Vorlax on TOWER, 3 of 8"},
      {"straight to the host", "127.0.0.1", "direct", true, "direct"},
      {"any bytes, a zero among them", "127.255.255.255", bytes, true, bytes},
      {"a long text is cut", "127.255.255.255", longText, true, std::string(512, 'L')},
      {"an empty answer answers none", "127.255.255.255", "", false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNetRig rig;
    TNode& host = rig.Listen();
    host.End->SetDiscoveryAnswer(c.Answer);
    const auto found = c.Found ? DiscoverSome(rig, c.Address, host.End->LocalPort(), 1000)
                               : Discover(rig, c.Address, host.End->LocalPort(), 1000);
    if (!c.Found) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << "each host once";
    EXPECT_EQ(found[0].Address, "127.0.0.1:" + std::to_string(host.End->LocalPort()));
    EXPECT_EQ(found[0].Answer, c.Text);
  }
}

TEST(EnetNetwork, DiscoveryAnswersChangeWithTheGameAndAJoinerNeverAnswers) {
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  rig.Link(host, joiner);
  joiner.End->SetDiscoveryAnswer("a joiner is no game");
  EXPECT_TRUE(Discover(rig, "127.255.255.255", joiner.End->LocalPort(), 500).empty());
  host.End->SetDiscoveryAnswer("first");
  auto found = DiscoverSome(rig, "127.255.255.255", host.End->LocalPort(), 500);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Answer, "first");
  host.End->SetDiscoveryAnswer("second");
  found = DiscoverSome(rig, "127.255.255.255", host.End->LocalPort(), 500);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Answer, "second");
  host.End->SetDiscoveryAnswer("");
  EXPECT_TRUE(Discover(rig, "127.255.255.255", host.End->LocalPort(), 500).empty());
  // The queries did not touch the link.
  const TBytes message = Bytes("still linked");
  ASSERT_TRUE(joiner.End->Send(0, NetReliable, message.data(), static_cast<int>(message.size())));
  const auto got = rig.Await(host, TKind::Received);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Data == message);
}

TEST(EnetNetwork, DiscoveryTakesOnlyAnswersThatAreOurs) {
  // A stand-in host on a socket of the test's own answers the query with datagrams of all kinds;
  // only the well-formed answer is a game, and it counts once.
  TRawSocket fake;
  const int port = fake.Port();
  auto search = std::async(std::launch::async, [port] {
    std::vector<TDiscoveredGame> found;
    std::string error;
    EXPECT_TRUE(DiscoverGames("127.0.0.1", port, 3000, found, error)) << error;
    return found;
  });
  int asker = 0;
  ASSERT_TRUE(fake.Take(Soon, &asker));
  // A real host's answer to the same query gives the form of a good one.
  TNetRig rig;
  TNode& host = rig.Listen();
  host.End->SetDiscoveryAnswer("the real text");
  const TBytes query = CaptureDiscoveryQuery();
  TRawSocket prober;
  prober.SendTo(host.End->LocalPort(), query);
  std::optional<TBytes> answer;
  ASSERT_TRUE(rig.Until([&] { return (answer = prober.Take(0)).has_value(); }));
  const std::size_t magic = answer->size() - std::string("the real text").size();
  const TBytes magicAlone(answer->begin(), answer->begin() + static_cast<long>(magic));
  TBytes good = magicAlone;
  good.insert(good.end(), {'o', 'k'});
  TBytes tooLong = magicAlone;
  tooLong.resize(magic + 513, 'x');
  TBytes wrongMagic = good;
  wrongMagic[0] ^= 0x20;
  const TBytes strays[] = {Bytes("hello"), TBytes{}, magicAlone, wrongMagic, tooLong, query, good, good};
  for (const TBytes& s : strays) fake.SendTo(asker, s);
  const auto found = search.get();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Answer, "ok");
  EXPECT_EQ(found[0].Address, "127.0.0.1:" + std::to_string(port));
}

TEST(EnetNetwork, DiscoveryRefusesWhatItCannotAsk) {
  struct TCase {
    std::string Address;
    int Port;
  };
  const TCase cases[] = {{"not an address", 4000}, {"", 4000},           {"300.1.2.3", 4000},
                         {"127.0.0.1", 0},         {"127.0.0.1", 65536}, {"127.0.0.1", -1},
                         {"127.0.0.1\0x"s, 4000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Address << "\" port " << c.Port);
    std::vector<TDiscoveredGame> found = {{"1.2.3.4:5", "stale"}};
    std::string error;
    EXPECT_FALSE(DiscoverGames(c.Address, c.Port, 100, found, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(found.empty());
  }
}

TEST(EnetNetwork, ListenAndConnectRefuseWhatTheyCannotOpen) {
  std::string error;
  for (const auto& [port, peers] :
       std::vector<std::pair<int, int>>{{-1, 8}, {65536, 8}, {0, 0}, {0, MaxNetPeers + 1}}) {
    error.clear();
    EXPECT_EQ(ListenUdp(port, peers, error), nullptr) << port << " " << peers;
    EXPECT_FALSE(error.empty());
  }
  auto first = ListenUdp(0, MaxNetPeers, error);
  ASSERT_NE(first, nullptr) << error;
  error.clear();
  EXPECT_EQ(ListenUdp(first->LocalPort(), 8, error), nullptr) << "a port in use";
  EXPECT_NE(error.find(std::to_string(first->LocalPort())), std::string::npos) << error;
  for (const auto& [address, port] : std::vector<std::pair<std::string, int>>{{"127.0.0.1", 0},
                                                                              {"127.0.0.1", 65536},
                                                                              {"", 4000},
                                                                              {"no.such.host.invalid", 4000},
                                                                              {"127.0.0.1\0evil"s, 4000}}) {
    error.clear();
    EXPECT_EQ(ConnectUdp(address, port, error), nullptr) << address << " " << port;
    EXPECT_FALSE(error.empty());
  }
}

TEST(EnetNetwork, DatagramsThatAreNotOursChangeNothing) {
  const TBytes query = CaptureDiscoveryQuery();
  TBytes cutQuery(query.begin(), query.end() - 1);
  TBytes longQuery = query;
  longQuery.push_back(0);
  TBytes wrongQuery = query;
  wrongQuery[1] ^= 0x01;
  const TBytes strays[] = {TBytes{},         TBytes{0x00}, Pattern(3, 1), Pattern(100, 2), Pattern(1400, 3),
                           Pattern(5000, 4), cutQuery,     longQuery,     wrongQuery,      query};
  for (const bool toHost : {true, false}) {
    SCOPED_TRACE(toHost ? "to the host" : "to a joiner");
    TNetRig rig;
    TNode& host = rig.Listen();
    host.End->SetDiscoveryAnswer("a game");
    TNode& joiner = rig.Join(host);
    const int peer = rig.Link(host, joiner);
    TNode& target = toHost ? host : joiner;
    TRawSocket stray;
    for (const TBytes& s : strays) stray.SendTo(target.End->LocalPort(), s);
    // A round trip after the strays, on each channel: by its end the target has read them all.
    // A reliable message is sent once; an unreliable one again and again until a copy comes.
    const auto carries = [&](TNode& from, int to, TNode& receiver, int channel, const TBytes& message) {
      bool first = true;
      return rig.Until([&] {
        if (first || channel == NetUnreliable)
          from.End->Send(to, channel, message.data(), static_cast<int>(message.size()));
        first = false;
        return std::any_of(receiver.Heard.begin(), receiver.Heard.end(), [&](const THeard& h) {
          return h.Event.Kind == TKind::Received && h.Event.Channel == channel && h.Data == message;
        });
      });
    };
    for (const int channel : {NetReliable, NetUnreliable}) {
      SCOPED_TRACE(channel);
      EXPECT_TRUE(carries(joiner, 0, host, channel, Pattern(50, channel)));
      EXPECT_TRUE(carries(host, peer, joiner, channel, Pattern(60, channel)));
    }
    // Only the host answers, and only the one true query.
    const auto reply = stray.Take(0);
    EXPECT_EQ(reply.has_value(), toHost);
    if (reply) {
      EXPECT_EQ(std::string(reply->end() - 6, reply->end()), "a game");
      EXPECT_LE(reply->size(), query.size()) << "an answer is never longer than its query";
    }
    EXPECT_FALSE(stray.Take(0).has_value());
    // Nothing was reported of them, and the link holds.
    EXPECT_FALSE(rig.Await(host, TKind::Disconnected, AnyPeer, 0));
    EXPECT_FALSE(rig.Await(joiner, TKind::Disconnected, AnyPeer, 0));
    EXPECT_EQ(host.End->PeerAddress(peer), "127.0.0.1:" + std::to_string(joiner.End->LocalPort()));
  }
}

TEST(EnetNetwork, CountersCountWholeDatagramsWithTheirHeaders) {
  TNetRig rig;
  TNode& host = rig.Listen();
  TNode& joiner = rig.Join(host);
  const int peer = rig.Link(host, joiner);
  const TNetCounters sentBefore = joiner.End->Counters(), heardBefore = host.End->Counters();
  EXPECT_GT(sentBefore.DatagramsSent, 0u) << "the connecting itself";
  EXPECT_GT(heardBefore.DatagramsReceived, 0u);
  const int size = 100000;
  const TBytes message = Pattern(size, 5);
  ASSERT_TRUE(joiner.End->Send(0, NetReliable, message.data(), size));
  ASSERT_TRUE(rig.Await(host, TKind::Received, peer));
  const TNetCounters sent = joiner.End->Counters(), heard = host.End->Counters();
  const uint64_t datagrams = sent.DatagramsSent - sentBefore.DatagramsSent;
  const uint64_t bytes = sent.BytesSent - sentBefore.BytesSent;
  EXPECT_GE(datagrams, static_cast<uint64_t>(size / 1400)) << "a long message goes as many datagrams";
  // Each datagram carries ENet's header and each fragment its command: more than the message.
  EXPECT_GE(bytes, static_cast<uint64_t>(size) + 4 * datagrams);
  EXPECT_GE(heard.BytesReceived - heardBefore.BytesReceived, static_cast<uint64_t>(size));
  EXPECT_GE(heard.DatagramsReceived - heardBefore.DatagramsReceived, static_cast<uint64_t>(size / 1400));
  EXPECT_GT(heard.DatagramsSent, heardBefore.DatagramsSent) << "the acknowledgements";
}

// ENet's request to connect as ENet 1.3 writes it, from a sender of the test's own: the header of
// a datagram for no place yet (0xFFF, with the sent-time flag) and the one command, CONNECT
// (acknowledge flag set) with two channels, connect number `id` and 32 bits of user data; with
// `tagField`, the 4 bytes of ENet's checksum field after the header (zeros).
TBytes EnetConnectRequest(uint32_t id, uint32_t data, bool tagField) {
  TBytes b = {0x8F, 0xFF, 0x12, 0x34, 0x82, 0xFF, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF};
  if (tagField) b.insert(b.begin() + 4, 4, 0);  // the checksum field a host with tags reads
  auto put32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(1400);        // MTU
  put32(32768);       // window
  put32(2);           // channels
  put32(0), put32(0);  // bandwidths
  put32(5000), put32(2), put32(2);  // throttle
  put32(id);
  put32(data);
  return b;
}

// Requests to connect from a sender that cannot show a cookie for its address (one that forges
// its address never hears the answer) take no place and get no answer: a joiner who knocks
// first is let in as if they had never come. A knock's answer is never longer than the knock.
TEST(EnetNetwork, ARequestToConnectWithoutItsCookieTakesNoPlace) {
  TNetRig rig;
  TNode& host = rig.Listen(8);
  TRawSocket forger;
  for (const bool tagField : {false, true}) {
    for (uint32_t i = 0; i < 16; ++i) forger.SendTo(host.End->LocalPort(), EnetConnectRequest(0x5000 + i, 0, tagField));
    for (uint32_t i = 0; i < 16; ++i)
      forger.SendTo(host.End->LocalPort(), EnetConnectRequest(0x6000 + i, 0xC0FFEE00 + i, tagField));
  }
  rig.Until([] { return false; }, 200);
  EXPECT_FALSE(forger.Take(0).has_value()) << "nothing is sent to an address nobody showed it holds";
  EXPECT_GE(host.End->Counters().DatagramsRefused, 64u);
  std::vector<TNode*> joiners;
  for (int i = 0; i < 8; ++i) {
    joiners.push_back(&rig.Join(host));
    rig.Link(host, *joiners.back());
  }
  // A knock of our own: the answer is a cookie, shorter than the knock.
  TBytes knock(48, 0);
  const std::string magic = "VORLAX-KNOCK---\1";
  std::copy(magic.begin(), magic.end(), knock.begin());
  forger.SendTo(host.End->LocalPort(), knock);
  std::optional<TBytes> answer;
  rig.Until([&] { return (answer = forger.Take(0)).has_value(); });
  ASSERT_TRUE(answer);
  EXPECT_LT(answer->size(), knock.size());
}

// One address lets in at most NetJoinsPerAddressPerMinute new links a minute, however quickly
// they come and go.
TEST(EnetNetwork, AnAddressJoinsOnlySoOftenAMinute) {
  TNetRig rig;
  TNode& host = rig.Listen(8);
  for (int i = 0; i < NetJoinsPerAddressPerMinute; ++i) {
    TNode& j = rig.Join(host);
    const int peer = rig.Link(host, j);
    j.End->Disconnect(0);
    ASSERT_TRUE(rig.Await(host, TKind::Disconnected, peer));
    j.End.reset();
  }
  TNode& late = rig.Join(host);
  ASSERT_TRUE(rig.Await(late, TKind::Disconnected, 0, 20000));
  EXPECT_FALSE(rig.Await(host, TKind::Connected, AnyPeer, 0)) << "the host never let it in";
}

// Somebody who knows a player's address and port, and nothing else, cannot end his link: the
// joiner reaches its host through a relay of the test's own, whose socket is the player's address
// as the host sees it, and from that very socket come ENet's disconnect commands for every place
// and session (64 datagrams of 10 bytes) and the same with a tag field of zeros. None of them is
// taken; each is counted, and the link carries on.
TEST(EnetNetwork, ForgedDatagramsFromAPlayersAddressAreRefused) {
  TNetRig rig;
  TNode& host = rig.Listen(8);
  TRawSocket relay;
  TNode& joiner = rig.Join(relay.Port());
  int joinerPort = 0;
  const int hostPort = host.End->LocalPort();
  auto serveRelay = [&] {
    int from = 0;
    for (std::optional<TBytes> d; (d = relay.Take(0, &from));) {
      if (from == hostPort) {
        if (joinerPort) relay.SendTo(joinerPort, *d);
      } else {
        joinerPort = from;
        relay.SendTo(hostPort, *d);
      }
    }
  };
  std::optional<THeard> linked;
  ASSERT_TRUE(rig.Until([&] {
    serveRelay();
    return (linked = [&]() -> std::optional<THeard> {
              for (auto it = host.Heard.begin(); it != host.Heard.end(); ++it)
                if (it->Event.Kind == TKind::Connected) return *it;
              return std::nullopt;
            }()).has_value() &&
           std::any_of(joiner.Heard.begin(), joiner.Heard.end(), [](const THeard& h) { return h.Event.Kind == TKind::Connected; });
  }));
  const int peer = linked->Event.Peer;
  const uint64_t refusedBefore = host.End->Counters().DatagramsRefused;
  for (int place = 0; place < 16; ++place)
    for (int session = 0; session < 4; ++session) {
      const uint16_t field = static_cast<uint16_t>(place | session << 12);
      const TBytes bare = {static_cast<uint8_t>(field >> 8), static_cast<uint8_t>(field), 0x04, 0xFF, 0, 0, 0, 0, 0, 0};
      TBytes zeroTag = bare;
      zeroTag.insert(zeroTag.begin() + 2, 4, 0);
      relay.SendTo(hostPort, bare);
      relay.SendTo(hostPort, zeroTag);
    }
  // Messages both ways after the forgeries: the link holds.
  const TBytes ping = Pattern(40, 9), pong = Pattern(50, 10);
  ASSERT_TRUE(joiner.End->Send(0, NetReliable, ping.data(), static_cast<int>(ping.size())));
  ASSERT_TRUE(host.End->Send(peer, NetReliable, pong.data(), static_cast<int>(pong.size())));
  ASSERT_TRUE(rig.Until([&] {
    serveRelay();
    const auto got = [&](TNode& n, const TBytes& b) {
      return std::any_of(n.Heard.begin(), n.Heard.end(), [&](const THeard& h) { return h.Event.Kind == TKind::Received && h.Data == b; });
    };
    return got(host, ping) && got(joiner, pong);
  }));
  EXPECT_FALSE(std::any_of(host.Heard.begin(), host.Heard.end(), [](const THeard& h) { return h.Event.Kind == TKind::Disconnected; }));
  EXPECT_NE(host.End->PeerAddress(peer), "") << "the link is still there";
  EXPECT_GE(host.End->Counters().DatagramsRefused - refusedBefore, 8u) << "those for his place, every session";
}

}  // namespace
}  // namespace vorlax
