// Replays of games played together: three machines play a match in-process through the rollback
// session over a network that delays, drops and reorders, the host recording, with a restart in
// the middle when a third player takes a seat. The replay verifies; a changed action is found in
// its second of play; a cut or damaged replay is refused; the writer allocates nothing per tick.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game/net/MatchCodec.h"
#include "game/net/NetMatch.h"
#include "game/replay/NetReplay.h"
#include "game/world/StateDigest.h"
#include "net/Loopback.h"
#include "net/PlayerActions.h"
#include "replay/ReplaySupport.h"
#include "sim/SimSupport.h"
#include "support/CountingNew.h"

namespace vorlax {
namespace {

using test::ReadAll;
using test::Records;
using test::TLinkSettings;
using test::TLoopbackNet;
using test::WriteAll;

// What the player of soldier n does, each his own way.
TActionSet PlayerActions(int n, int32_t t) { return test::PlayerActions(t, 5 + n, static_cast<uint64_t>(n)); }

std::unique_ptr<TWorld> Copied(const TMatch& match) {
  std::vector<uint8_t> bytes;
  EncodeMatch(match, bytes);
  auto W = std::make_unique<TWorld>();
  std::string why;
  EXPECT_TRUE(DecodeMatch(bytes.data(), bytes.size(), *W, why)) << why;
  return W;
}

// Machines in one session: the first is the host (soldier 1), machine p plays soldier p + 1.
struct TSession {
  TLoopbackNet Net;
  std::vector<TWorld*> Worlds;
  std::vector<TTickEnv> Env;
  std::vector<std::unique_ptr<TNetMatchRules>> Rules;
  std::vector<std::unique_ptr<TMatchSession>> Sessions;

  TSession(std::vector<TWorld*> worlds, TLinkSettings link, TNetReplayWriter* replay)
      : Net(static_cast<int>(worlds.size()), link, 5), Worlds(std::move(worlds)), Env(Worlds.size()) {
    const int peers = static_cast<int>(Worlds.size());
    std::array<bool, SessionSlots + 1> slots{};
    int slotOf[SessionSlots];
    for (int p = 0; p < peers; ++p) slotOf[p] = p + 1, slots[static_cast<std::size_t>(p + 1)] = true;
    for (int p = 0; p < peers; ++p) {
      Rules.push_back(
          std::make_unique<TNetMatchRules>(*Worlds[static_cast<std::size_t>(p)], Env[p], nullptr));
      if (p == 0) Rules[0]->RecordTo(replay);
      TSessionLink links[SessionSlots];
      const int count = StarLinks(p, slotOf, peers, links);
      Sessions.push_back(
          std::make_unique<TMatchSession>(*Rules.back(), Net.Port(p), slots, p + 1, links, count));
    }
  }
  int32_t Now(std::size_t p) const { return Sessions[p]->NextTick(); }
  void Advance(std::size_t p) {
    Sessions[p]->Advance(*Worlds[p], PlayerActions(static_cast<int>(p) + 1, Now(p)));
  }
  int32_t LeastConfirmed() const {
    int32_t least = INT32_MAX;
    for (const auto& s : Sessions) least = std::min(least, s->ConfirmedTicks());
    return least;
  }
  // Plays until every machine has confirmed `ticks` ticks, then brings all to the same tick with
  // every tick confirmed (the match then stands the same on every machine).
  void Play(int32_t ticks) {
    for (int f = 0; f < 4 * ticks && LeastConfirmed() < ticks; ++f) {
      for (std::size_t p = 0; p < Sessions.size(); ++p) Advance(p);
      Net.Pass();
    }
    int32_t target = 0;
    for (std::size_t p = 0; p < Sessions.size(); ++p) target = std::max(target, Now(p));
    for (int f = 0; f < 2000 && LeastConfirmed() < target; ++f) {
      for (std::size_t p = 0; p < Sessions.size(); ++p) {
        if (Now(p) < target)
          Advance(p);
        else
          Sessions[p]->Pump(*Worlds[p]);
      }
      Net.Pass();
    }
    ASSERT_EQ(LeastConfirmed(), target);
  }
};

// Three soldiers on the arena; the host and one joiner play soldiers 1 and 2, soldier 3 is a bot
// until a second joiner takes his seat and the session restarts. The host records.
class NetReplayTest : public test::ReplayTest {
 protected:
  // Records the whole game into `file`; the confirmed ticks in all.
  uint64_t RecordGame(const std::string& file) {
    TTickEnv env;
    auto host = test::ArenaMatch(3, env);
    host->HeldByPlayer[2] = true;
    auto first = Copied(*host);
    TNetReplayWriter replay;
    std::string error;
    EXPECT_TRUE(replay.Open(File(file), error)) << error;
    const TLinkSettings link{2, 1, 3, 2};

    replay.State(*host, SeatMask(*host));
    {
      TSession one({host.get(), first.get()}, link, &replay);
      one.Play(400);
    }
    EXPECT_EQ(MatchDigest(*host), MatchDigest(*first)) << "both machines hold the same match";
    const uint64_t before = replay.Ticks();
    EXPECT_GE(before, 400u);
    EXPECT_NE(before % NetDigestInterval, 0u) << "the restart falls between two digests";

    // The second joiner takes soldier 3: every machine seats him, he gets the host's match.
    host->HeldByPlayer[3] = first->HeldByPlayer[3] = true;
    auto second = Copied(*host);
    replay.State(*host, SeatMask(*host));
    {
      TSession two({host.get(), first.get(), second.get()}, link, &replay);
      two.Play(500);
    }
    EXPECT_EQ(MatchDigest(*host), MatchDigest(*second));
    EXPECT_EQ(MatchDigest(*host), MatchDigest(*first));
    EXPECT_TRUE(replay.Finish());
    return replay.Ticks();
  }
};

TEST_F(NetReplayTest, AGamePlayedTogetherWithASeatChangeVerifies) {
  const uint64_t ticks = RecordGame("net.vrp");
  const test::TRunResult verified = Verify("net.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
  EXPECT_NE(verified.Err.find("replay: all digests match (" + std::to_string(ticks) + " ticks)"),
            std::string::npos)
      << verified.Err;
  const std::vector<uint8_t> bytes = ReadAll(File("net.vrp"));
  int states = 0;
  for (const test::TRecordAt& r : Records(bytes)) states += r.Kind == TRecordKind::NetState;
  EXPECT_EQ(states, 2);
  std::printf("net replay: %zu bytes for %llu ticks\n", bytes.size(), static_cast<unsigned long long>(ticks));

  // Played before a script it is refused: it is verified or watched.
  const test::TRunResult played = Play("net.vrp", "");
  EXPECT_EQ(played.Status, 2);
  EXPECT_NE(played.Err.find("it plays with --verify or --watch"), std::string::npos) << played.Err;
}

// An action changed in the file makes the simulation differ from the recorded digests: the
// verifier names the second of play (35 ticks) that holds the changed tick.
TEST_F(NetReplayTest, AChangedActionIsFoundInItsSecondOfPlay) {
  RecordGame("net.vrp");
  const std::vector<uint8_t> good = ReadAll(File("net.vrp"));
  uint64_t before = 0;  // ticks in the runs before this one
  int run = 0, tried = 0;
  for (const test::TRecordAt& r : Records(good)) {
    if (r.Kind != TRecordKind::NetTicks) continue;
    TByteReader in(good.data() + r.Payload, r.Length);
    in.Zigzag();
    in.U8();
    const uint64_t count = in.Varint(), repeat = in.Varint();
    const std::size_t change = r.Payload + r.Length - in.Left();
    if (++run < 4 || repeat >= count) {
      before += count;
      continue;
    }
    // The first soldier whose actions change: his self-kill turned round.
    std::vector<uint8_t> bad = good;
    bad[change + 1] ^= 1u << static_cast<unsigned>(TAction::SelfKill);
    WriteAll(File("bad.vrp"), bad);
    const test::TRunResult verified = Verify("bad.vrp");
    const uint64_t tick = before + repeat + 1;
    before += count;
    ++tried;
    if (verified.Status == 0) continue;  // that soldier was dead or out of the match then
    EXPECT_EQ(verified.Status, 4) << verified.Err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(verified.Err, m, std::regex("differs between tick (\\d+) and tick (\\d+)")))
        << verified.Err;
    const uint64_t from = std::stoull(m[1]), to = std::stoull(m[2]);
    EXPECT_LE(from, tick);
    EXPECT_GE(to, tick);
    EXPECT_EQ(to - from + 1, NetDigestInterval) << verified.Err;
    return;
  }
  FAIL() << "no changed action made a difference in " << tried << " tries";
}

TEST_F(NetReplayTest, AReplayCutShortIsRefused) {
  RecordGame("net.vrp");
  const std::vector<uint8_t> good = ReadAll(File("net.vrp"));
  const std::vector<test::TRecordAt> records = Records(good);
  const std::size_t lastRecord = records.back().Payload - 2;  // the end record's kind and length
  const struct {
    const char* Name;
    std::size_t Size;
  } cuts[] = {{"inside a record", good.size() / 2}, {"before the end record", lastRecord}};
  for (const auto& c : cuts) {
    WriteAll(File("cut.vrp"),
             std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.Size)));
    const test::TRunResult verified = Verify("cut.vrp");
    EXPECT_EQ(verified.Status, 2) << c.Name;
    EXPECT_NE(verified.Err.find("is cut short after tick"), std::string::npos)
        << c.Name << ": " << verified.Err;
  }
}

// ---- damaged replays, built record by record ----

std::vector<uint8_t> NetRecord(TRecordKind kind, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out;
  TByteWriter w(out);
  w.U8(static_cast<uint8_t>(kind));
  w.Varint(payload.size());
  w.Bytes(payload.data(), payload.size());
  return out;
}

std::vector<uint8_t> NetFile(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> out;
  WriteHeader(out, TReplayHeader{});
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<uint8_t> StatePayload(int64_t tick, uint8_t mask, const std::vector<uint8_t>& match) {
  std::vector<uint8_t> out;
  TByteWriter w(out);
  w.Zigzag(tick);
  w.U8(mask);
  w.Bytes(match.data(), match.size());
  return out;
}

std::vector<uint8_t> Payload(std::initializer_list<uint64_t> varints) {
  std::vector<uint8_t> out;
  TByteWriter w(out);
  for (const uint64_t v : varints) w.Varint(v);
  return out;
}

std::vector<uint8_t> DigestPayload(uint64_t ticks) {
  std::vector<uint8_t> out = Payload({ticks});
  TByteWriter(out).U64(0);
  return out;
}

TEST_F(NetReplayTest, ADamagedReplayIsRefused) {
  auto match = std::make_unique<TMatch>();
  std::vector<uint8_t> bytes;
  EncodeMatch(*match, bytes);
  std::vector<uint8_t> badMatch = bytes;
  badMatch.back() ^= 1;  // the last literal byte: the match tick

  const auto state = NetRecord(TRecordKind::NetState, StatePayload(0, 1, bytes));
  // Run: first tick 1, mask 1 (soldier 1), 3 ticks; then the entries.
  auto run = [](std::initializer_list<uint64_t> entries, uint64_t count = 3, uint8_t mask = 1) {
    std::vector<uint8_t> p = Payload({2 /* zigzag 1 */});
    p.push_back(mask);
    const std::vector<uint8_t> rest = Payload({count});
    p.insert(p.end(), rest.begin(), rest.end());
    const std::vector<uint8_t> e = Payload(entries);
    p.insert(p.end(), e.begin(), e.end());
    return NetRecord(TRecordKind::NetTicks, p);
  };
  auto endPayload = DigestPayload(3);
  {
    TByteWriter w(endPayload);
    WriteSummary(w, TReplaySummary{"arena", 2, 1});
  }
  const auto end = NetRecord(TRecordKind::End, endPayload);

  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Why;
  } cases[] = {
      {"a damaged match", NetFile({NetRecord(TRecordKind::NetState, StatePayload(0, 1, badMatch)), end}),
       "a net state's match is damaged"},
      {"a state's tick that is not its match's",
       NetFile({NetRecord(TRecordKind::NetState, StatePayload(7, 1, bytes))}),
       "a net state's match tick 7 is not its match's 0"},
      {"a change for a soldier outside the run", NetFile({state, run({0, 2, 5, 2}), end}),
       "outside the run's players"},
      {"a change of nobody", NetFile({state, run({0, 0, 2}), end}), "changes nobody's actions"},
      {"unknown actions", NetFile({state, run({0, 1, 1u << 14, 2}), end}), "unknown actions 16384"},
      {"a run of no tick", NetFile({state, run({}, 0), end}), "holds no tick"},
      {"a run too long", NetFile({state, run({1u << 17}, 1u << 17), end}),
       "a run of ticks of 131072 is out of range"},
      {"more repeats than ticks", NetFile({state, run({4}), end}),
       "a run of repeated ticks of 4 is out of range"},
      {"a run cut inside", NetFile({state, run({0, 1}), end}), "ends inside one of its fields"},
      {"bytes left over", NetFile({state, run({3, 9}), end}), "bytes left over"},
      {"a digest at the wrong tick",
       NetFile({state, run({3}), NetRecord(TRecordKind::Digest, DigestPayload(2)), end}),
       "a digest for tick 2 stands after tick 3"},
      {"a record of a game played alone", NetFile({state, NetRecord(TRecordKind::Exec, {0}), end}),
       "a record of a game played alone stands in the replay of a game played together"},
      {"records after the end", NetFile({state, run({3}), end, run({3})}), "records follow the end record"},
  };
  for (const auto& c : cases) {
    WriteAll(File("bad.vrp"), c.Bytes);
    const test::TRunResult verified = Verify("bad.vrp");
    EXPECT_EQ(verified.Status, 2) << c.Name;
    EXPECT_NE(verified.Err.find("bad replay"), std::string::npos) << c.Name << ": " << verified.Err;
    EXPECT_NE(verified.Err.find(c.Why), std::string::npos) << c.Name << ": " << verified.Err;
  }
  // The same records, whole, make a replay that plays: three ticks, the last digest compared.
  WriteAll(File("good.vrp"), NetFile({state, run({3}), end}));
  EXPECT_EQ(Verify("good.vrp").Status, 4) << "the end record's digest of 0 is not the match's";
}

TEST_F(NetReplayTest, RecordingATickAllocatesNothing) {
  TTickEnv env;
  auto W = test::ArenaMatch(3, env);
  W->HeldByPlayer[2] = W->HeldByPlayer[3] = true;
  TNetReplayWriter replay;
  std::string error;
  ASSERT_TRUE(replay.Open(File("net.vrp"), error)) << error;
  replay.State(*W, SeatMask(*W));
  std::array<TActionSet, SessionSlots + 1> actions{};
  auto tick = [&](int32_t t) {
    for (int n = 1; n <= 3; ++n) actions[static_cast<std::size_t>(n)] = PlayerActions(n, t);
    replay.Tick(t, actions, SeatMask(*W));
    replay.Confirmed(*W);
  };
  for (int32_t t = 0; t < 200; ++t) tick(t);
  test::AllocationCount = 0;
  test::CountingAllocations = true;
  for (int32_t t = 200; t < 2200; ++t) tick(t);
  test::CountingAllocations = false;
  EXPECT_EQ(test::AllocationCount, 0);
  EXPECT_TRUE(replay.Finish());
  EXPECT_EQ(Verify("net.vrp").Status, 4) << "the match never moved, so the digests differ from the ticks";
}

}  // namespace
}  // namespace vorlax
