/*
 * Turns the net game's messages into bytes and back. Each message starts with a byte for its kind,
 * followed by that kind's fields in a fixed order, numbers low byte first. The vector writers
 * start with Begin, which empties the buffer, then append; WriteInputsHeader fills a caller's
 * array instead, so a payload can be placed behind it. ReadNetMessage walks the same layout
 * through a bounds-checked reader and refuses what does not fit. A change to a field's order or
 * width must be made on both sides.
 */
#include "game/net/NetProtocol.h"

#include <algorithm>

#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

// A cursor over bytes it does not own. At never passes N, so N - At cannot wrap below zero, and
// every length is checked before a byte is read.
class TReader {
 public:
  TReader(const uint8_t* p, std::size_t n) : P(p), N(n) {}
  bool U8(uint8_t& v) {
    if (N - At < 1) return false;
    v = P[At++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (N - At < 2) return false;
    v = static_cast<uint16_t>(P[At] | P[At + 1] << 8);
    At += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (N - At < 4) return false;
    v = 0;
    // Starts at the highest byte: 04 03 02 01 gives 0x01020304.
    for (int i = 3; i >= 0; --i) v = v << 8 | P[At + static_cast<std::size_t>(i)];
    At += 4;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool U64(uint64_t& v) {
    uint32_t lo = 0, hi = 0;
    if (!U32(lo) || !U32(hi)) return false;
    v = uint64_t{hi} << 32 | lo;
    return true;
  }
  // The text is assigned and the cursor moved before its bytes are checked, so after a false the
  // string must not be used.
  bool Text(std::string& s, std::size_t capacity) {
    uint8_t n = 0;
    if (!U8(n) || N - At < n) return false;
    s.assign(reinterpret_cast<const char*>(P + At), n);
    At += n;
    return NetTextFits(s, capacity);
  }
  // Hands out a pointer into the caller's buffer, not a copy: it holds only as long as that buffer
  // does.
  void Rest(const uint8_t*& p, std::size_t& n) {
    p = P + At, n = N - At;
    At = N;
  }
  bool AtEnd() const { return At == N; }

 private:
  const uint8_t* P;
  std::size_t N;
  std::size_t At = 0;
};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}
// The length goes into one byte, so a capacity must not exceed 255.
void PutText(std::vector<uint8_t>& out, std::string_view text, std::size_t capacity) {
  const std::string safe = NetSafeText(text, capacity);
  out.push_back(static_cast<uint8_t>(safe.size()));
  out.insert(out.end(), safe.begin(), safe.end());
}
void Begin(std::vector<uint8_t>& out, TNetKind kind) {
  out.clear();
  out.push_back(static_cast<uint8_t>(kind));
}

}  // namespace

// Control bytes and 127 are refused; from 0x80 up a byte must have a character in code page 1250.
bool NetTextByte(uint8_t b) { return b >= 32 && b != 127 && (b < 0x80 || Cp1250ToCodePoint(b) != 0); }

bool NetTextFits(std::string_view text, std::size_t capacity) {
  if (text.size() > capacity) return false;
  for (const char c : text)
    if (!NetTextByte(static_cast<uint8_t>(c))) return false;
  return true;
}

// Dropped bytes do not count towards the capacity: with 3, "a\nbcd" becomes "abc".
std::string NetSafeText(std::string_view text, std::size_t capacity) {
  std::string out;
  out.reserve(std::min(text.size(), capacity));
  for (const char c : text) {
    if (out.size() == capacity) break;
    if (NetTextByte(static_cast<uint8_t>(c))) out.push_back(c);
  }
  return out;
}

// After a false, m may be partly filled and is not to be used.
bool ReadNetMessage(const uint8_t* data, std::size_t size, TNetMessage& m) {
  TReader r(data, size);
  uint8_t kind = 0;
  if (!r.U8(kind) || kind < 1 || kind > static_cast<uint8_t>(LastNetKind)) return false;
  // Fields the kind does not carry are left at their defaults, not at those of the last message.
  m = TNetMessage{};
  m.Kind = static_cast<TNetKind>(kind);
  switch (m.Kind) {
    case TNetKind::Hello:
      if (!r.U16(m.Protocol)) return false;
      // Another protocol's hello is read as far as its version, to be refused with the reason.
      if (m.Protocol != NetProtocolVersion) return true;
      if (!r.Text(m.Version, NetNameCapacity) || !r.Text(m.Text, NetNameCapacity) || !r.U64(m.Token)) return false;
      break;
    case TNetKind::Refuse:
    case TNetKind::Notice:
      if (!r.Text(m.Text, NetTextCapacity)) return false;
      break;
    case TNetKind::Restart:
      if (!r.U32(m.Epoch) || !r.U8(m.Soldier) || !r.U8(m.Mask) || !r.U8(m.Flags)) return false;
      // Unknown flag bits refuse the message. Soldier 0 passes here, but TakeRestart turns it
      // down.
      if (m.Soldier > 8 || (m.Flags & ~(RestartNewMatch | RestartResync)) != 0) return false;
      r.Rest(m.Payload, m.PayloadSize);
      return m.PayloadSize > 0;
    case TNetKind::Chat:
      if (!r.U8(m.Soldier) || m.Soldier > 8 || !r.Text(m.Text, NetTextCapacity) || m.Text.empty()) return false;
      break;
    case TNetKind::Digest:
      if (!r.U32(m.Epoch) || !r.I32(m.Tick) || !r.U64(m.Digest) || m.Tick < 0) return false;
      break;
    case TNetKind::Inputs:
      // Unlike a restart, an empty payload is accepted here.
      if (!r.U32(m.Epoch) || !r.I32(m.Tick) || m.Tick < 0) return false;
      r.Rest(m.Payload, m.PayloadSize);
      return true;
    case TNetKind::RoundTrips:
      for (uint16_t& ms : m.RoundTrips)
        if (!r.U16(ms)) return false;
      if (!r.U8(m.Trouble)) return false;
      break;
    case TNetKind::Seat:
      // Zero means having no seat token (see LostHost), so it cannot be given out as one.
      if (!r.U64(m.Token) || m.Token == 0) return false;
      break;
    case TNetKind::Leave:
    case TNetKind::KeepAlive:
      break;
  }
  // Bytes left over after the last field refuse the message.
  return r.AtEnd();
}

void WriteHello(std::vector<uint8_t>& out, std::string_view version, std::string_view nick, uint64_t token) {
  Begin(out, TNetKind::Hello);
  // The version goes first, so a reader of another protocol can still tell whom it is refusing.
  Put16(out, NetProtocolVersion);
  PutText(out, version, NetNameCapacity);
  PutText(out, nick, NetNameCapacity);
  Put64(out, token);
}

void WriteRefuse(std::vector<uint8_t>& out, std::string_view reason) {
  Begin(out, TNetKind::Refuse);
  PutText(out, reason, NetTextCapacity);
}

// `match` must not be `out` itself, which Begin empties, and must hold something, or the reader
// refuses the message.
void WriteRestart(std::vector<uint8_t>& out, uint32_t epoch, uint8_t soldier, uint8_t mask, uint8_t flags,
                  const std::vector<uint8_t>& match) {
  Begin(out, TNetKind::Restart);
  Put32(out, epoch);
  out.push_back(soldier);
  out.push_back(mask);
  out.push_back(flags);
  out.insert(out.end(), match.begin(), match.end());
}

void WriteChat(std::vector<uint8_t>& out, uint8_t soldier, std::string_view text) {
  Begin(out, TNetKind::Chat);
  out.push_back(soldier);
  PutText(out, text, NetTextCapacity);
}

void WriteDigest(std::vector<uint8_t>& out, uint32_t epoch, int32_t tick, uint64_t digest) {
  Begin(out, TNetKind::Digest);
  Put32(out, epoch);
  Put32(out, static_cast<uint32_t>(tick));
  Put64(out, digest);
}

void WriteNotice(std::vector<uint8_t>& out, std::string_view text) {
  Begin(out, TNetKind::Notice);
  PutText(out, text, NetTextCapacity);
}

void WriteRoundTrips(std::vector<uint8_t>& out, const std::array<uint16_t, 8>& ms, uint8_t trouble) {
  Begin(out, TNetKind::RoundTrips);
  for (const uint16_t v : ms) Put16(out, v);
  out.push_back(trouble);
}

void WriteSeat(std::vector<uint8_t>& out, uint64_t token) {
  Begin(out, TNetKind::Seat);
  Put64(out, token);
}

void WriteBare(std::vector<uint8_t>& out, TNetKind kind) { Begin(out, kind); }

// Fills exactly 9 bytes: kind at 0, epoch at 1 to 4, tick at 5 to 8. A negative tick is written as
// it is, but the reader refuses it.
void WriteInputsHeader(uint8_t* out, uint32_t epoch, int32_t tick) {
  out[0] = static_cast<uint8_t>(TNetKind::Inputs);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(epoch >> (8 * i));
  for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(static_cast<uint32_t>(tick) >> (8 * i));
}

}  // namespace vorlax
