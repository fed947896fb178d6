// The messages of a game played together: each kind read back as written, and a table of bytes
// that are no whole, valid message, each refused.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/net/NetProtocol.h"

namespace vorlax {
namespace {

// Checks the wire format from both ends. The first test writes messages into a byte vector that it
// uses again and again, parses them through Read and compares the fields; the next two pin down
// which text bytes the writer drops and the reader refuses; the last damages good messages, or
// spells out bad ones byte by byte, and expects ReadNetMessage to return false. Read fails the
// running test when a message is refused but still returns, so the comparisons after it run on
// whatever was filled in.
TNetMessage Read(const std::vector<uint8_t>& bytes) {
  TNetMessage m;
  EXPECT_TRUE(ReadNetMessage(bytes.data(), bytes.size(), m));
  return m;
}

TEST(NetProtocol, EveryKindReadsBackAsWritten) {
  std::vector<uint8_t> b;
  WriteHello(b, "1.0.0", "Pixie");
  TNetMessage m = Read(b);
  EXPECT_EQ(m.Kind, TNetKind::Hello);
  EXPECT_EQ(m.Protocol, NetProtocolVersion);
  EXPECT_EQ(m.Version, "1.0.0");
  EXPECT_EQ(m.Text, "Pixie");
  EXPECT_EQ(m.Token, 0u) << "a new player";
  // The top bit of this token is set and its eight bytes all differ, so a sign slip, a lost half
  // or swapped bytes would show.
  WriteHello(b, "1.0.0", "Pixie", 0xFEDCBA9876543210ull);
  EXPECT_EQ(Read(b).Token, 0xFEDCBA9876543210ull) << "one coming back into his seat";

  // The vector is not cleared between messages: a writer replaces what it held, which the exact
  // sizes expected further down (18, 9 and 1) depend on.
  WriteRefuse(b, "The game is full.");
  m = Read(b);
  EXPECT_EQ(m.Kind, TNetKind::Refuse);
  EXPECT_EQ(m.Text, "The game is full.");

  const std::vector<uint8_t> match = {9, 8, 7};
  WriteRestart(b, 0xDEADBEEF, 3, 0x85, RestartNewMatch, match);
  m = Read(b);
  EXPECT_EQ(m.Kind, TNetKind::Restart);
  EXPECT_EQ(m.Epoch, 0xDEADBEEF);
  EXPECT_EQ(m.Soldier, 3);
  EXPECT_EQ(m.Mask, 0x85);
  EXPECT_EQ(m.Flags, RestartNewMatch);
  EXPECT_EQ(std::vector<uint8_t>(m.Payload, m.Payload + m.PayloadSize), match);

  WriteChat(b, 4, "gg \xE8\x9A");  // Czech letters travel as they are
  m = Read(b);
  EXPECT_EQ(m.Soldier, 4);
  EXPECT_EQ(m.Text, "gg \xE8\x9A");

  WriteRoundTrips(b, {0, 48, NoRoundTrip, 65534, 1, 2, 3, 4}, 0x82);
  EXPECT_EQ(b.size(), 18u) << "a kind, eight round trips of two bytes and the connection problems";
  m = Read(b);
  EXPECT_EQ(m.Kind, TNetKind::RoundTrips);
  // The extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(m.RoundTrips, (std::array<uint16_t, 8>{0, 48, NoRoundTrip, 65534, 1, 2, 3, 4}));
  EXPECT_EQ(m.Trouble, 0x82);
  // 18 bytes become 17 here, then 19 after the two pushes below: one too few and one too many
  // around the only size accepted.
  b.pop_back();
  EXPECT_FALSE(ReadNetMessage(b.data(), b.size(), m)) << "a round trip cut short";
  b.push_back(0), b.push_back(0);
  EXPECT_FALSE(ReadNetMessage(b.data(), b.size(), m)) << "a byte left over";

  WriteSeat(b, 0x0123456789ABCDEFull);
  EXPECT_EQ(b.size(), 9u);
  m = Read(b);
  EXPECT_EQ(m.Kind, TNetKind::Seat);
  EXPECT_EQ(m.Token, 0x0123456789ABCDEFull);
  for (const TNetKind bare : {TNetKind::Leave, TNetKind::KeepAlive}) {
    WriteBare(b, bare);
    EXPECT_EQ(b.size(), 1u) << "the kind alone";
    EXPECT_EQ(Read(b).Kind, bare);
  }

  WriteDigest(b, 7, 700, 0x0123456789ABCDEFull);
  m = Read(b);
  EXPECT_EQ(m.Kind, TNetKind::Digest);
  EXPECT_EQ(m.Epoch, 7u);
  EXPECT_EQ(m.Tick, 700);
  EXPECT_EQ(m.Digest, 0x0123456789ABCDEFull);

  // Only the header has a writer; the actions are put straight behind it. No length is stored for
  // them, so the reader takes what follows the header as the payload, two bytes here.
  uint8_t inputs[InputsHeaderSize + 2];
  WriteInputsHeader(inputs, 2, 1234);
  inputs[InputsHeaderSize] = 0xAA, inputs[InputsHeaderSize + 1] = 0xBB;
  ASSERT_TRUE(ReadNetMessage(inputs, sizeof inputs, m));
  EXPECT_EQ(m.Kind, TNetKind::Inputs);
  EXPECT_EQ(m.Epoch, 2u);
  EXPECT_EQ(m.Tick, 1234);
  // Stops the test on a wrong size, since the next check reads the payload's second byte.
  ASSERT_EQ(m.PayloadSize, 2u);
  EXPECT_EQ(m.Payload[1], 0xBB);
}

TEST(NetProtocol, TextsThatCannotTravelAreMadeSafeWhenWritten) {
  std::vector<uint8_t> b;
  // Two of the first four bytes are dropped, leaving "ab" and 300 x. Cutting before dropping would
  // end two short of the capacity, so the size check below also fixes the order.
  WriteChat(b, 1, std::string("a\nb\x01", 4) + std::string(300, 'x'));
  const TNetMessage m = Read(b);
  EXPECT_EQ(m.Text.size(), NetTextCapacity);
  EXPECT_EQ(m.Text.substr(0, 4), "abxx") << "control bytes are left out, the text cut after";
}

// Which bytes a text may carry: none of the control bytes nor the five Windows-1250 leaves
// unassigned; its letters and signs in 0x80-0x9F travel.
TEST(NetProtocol, OnlyTheCodePagesCharactersTravel) {
  // An int counter, because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const bool control = b < 0x20 || b == 0x7F;
    const bool unassigned = b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
    EXPECT_EQ(NetTextByte(static_cast<uint8_t>(b)), !control && !unassigned) << "byte " << b;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(NetSafeText("a" + one + "b", NetTextCapacity), control || unassigned ? "ab" : "a" + one + "b") << b;
    std::vector<uint8_t> chat;
    WriteChat(chat, 1, "ok");
    // Overwrites the "k" in the finished message, past the writer's own filter, so that the
    // reader's check is tested by itself. The length byte still fits.
    chat.back() = static_cast<uint8_t>(b);
    TNetMessage m;
    EXPECT_EQ(ReadNetMessage(chat.data(), chat.size(), m), !control && !unassigned) << "byte " << b;
  }
  // š and ž, Š and Ž, and the euro sign stay.
  EXPECT_EQ(NetSafeText("\x9A\x9E\x8A\x8E\x80", NetNameCapacity), "\x9A\x9E\x8A\x8E\x80");
}

TEST(NetProtocol, BytesThatAreNoValidMessageAreRefused) {
  std::vector<uint8_t> hello, digest, chat;
  // 23 bytes: kind, protocol in two, a length and "1.0.0", a length and "Pixie", then eight of
  // token. Counted from the end, size - 14 is index 9, the nick's length, and size - 9 is index
  // 14, its last letter.
  WriteHello(hello, "1.0.0", "Pixie");
  // Kind, four bytes of epoch, four of tick, low byte first, then the digest. Index 8 is thus the
  // tick's top byte, and 0x80 there makes it negative.
  WriteDigest(digest, 1, 35, 1);
  WriteChat(chat, 2, "hi");
  std::vector<uint8_t> seat, leave;
  // A token of 5 has only its lowest byte set, at index 1, so zeroing that one byte gives the
  // token 0 that a seat may not carry.
  WriteSeat(seat, 5);
  WriteBare(leave, TNetKind::Leave);
  // These helpers take the message by value and return the changed copy, so one good message can
  // serve several rows.
  auto with = [](std::vector<uint8_t> b, std::size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  auto cut = [](std::vector<uint8_t> b, std::size_t n) {
    b.resize(n);
    return b;
  };
  auto plus = [](std::vector<uint8_t> b) {
    b.push_back(0);
    return b;
  };
  const struct {
    const char* What;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown kind 0", {0}},
      {"unknown kind 12", {12}},
      {"round trips cut short", {8, 0, 0}},
      {"hello cut inside its token", cut(hello, hello.size() - 1)},
      {"hello cut inside its nick", cut(hello, hello.size() - 9)},
      {"hello with a byte after it", plus(hello)},
      {"hello nick longer than its length byte says is there", with(hello, hello.size() - 14, 200)},
      {"nick with a control character", with(hello, hello.size() - 9, '\n')},
      {"seat with no token", with(seat, 1, 0)},
      {"seat cut short", cut(seat, seat.size() - 1)},
      {"leave with a byte after it", plus(leave)},
      {"version text over 32 bytes", [] {
         std::vector<uint8_t> b = {1, static_cast<uint8_t>(NetProtocolVersion), 0, 40};
         b.insert(b.end(), 40, 'v');
         b.push_back(0);
         return b;
       }()},
      {"digest cut short", cut(digest, digest.size() - 1)},
      {"digest of a negative tick", with(digest, 8, 0x80)},
      {"chat from soldier 9", with(chat, 1, 9)},
      {"empty chat", {4, 1, 0}},
      {"restart without a match", {3, 1, 0, 0, 0, 1, 1, 0}},
      {"restart for soldier 9", {3, 1, 0, 0, 0, 9, 1, 0, 5}},
      {"restart with unknown flags", {3, 1, 0, 0, 0, 1, 1, 0x80, 5}},
      {"inputs cut inside the header", {7, 1, 0, 0, 0, 5}},
      {"inputs of a negative tick", {7, 1, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TNetMessage m;
    // The "empty" row may pass a null pointer with size 0, so the reader has to look at the size
    // before the first byte.
    EXPECT_FALSE(ReadNetMessage(c.Bytes.data(), c.Bytes.size(), m));
  }
  // A hello of another protocol is read as far as its version, so that the joiner can be told
  // why he is refused, whatever its other fields look like there.
  TNetMessage m;
  // The version claims five letters and only one follows, which would be refused under the current
  // protocol number. True from the reader therefore does not vouch for the other fields until
  // Protocol has been compared.
  const std::vector<uint8_t> older = {1, static_cast<uint8_t>(NetProtocolVersion - 1), 0, 5, 'x'};
  ASSERT_TRUE(ReadNetMessage(older.data(), older.size(), m));
  EXPECT_NE(m.Protocol, NetProtocolVersion);
}

}  // namespace
}  // namespace vorlax
