/*
 * Reads and computes what a host needs to decide whether a datagram may go on to ENet. ReadConnect
 * sorts out lone requests to connect and takes the cookie from them, TCookieJar checks that cookie
 * against the sender's address, and TJoinLedger limits how often one address gets in. Cookies and
 * link keys both come from the jar's secret by HMAC-SHA256, so they are computed again when needed
 * instead of being stored for each sender. DatagramTag uses a link key to tag the datagrams of
 * that link.
 */
#include "platform/enet/EnetAdmission.h"

#include <nettle/hmac.h>

#include <cstring>
#include <random>

#include "platform/Network.h"

namespace vorlax {

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Whole seconds divided by the span length: if a span were 30 seconds, seconds 60 to 89 would all
// give 2.
int64_t SpanOf(std::chrono::steady_clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() / NetCookieSpanSeconds;
}

}  // namespace

// ENet's datagram: a header of the peer's place (the place's number in the low 12 bits, the
// session and two flags above; 0xFFF: no place yet) and, with its flag, the time it was sent;
// then commands. A request to connect comes alone in a datagram of no place; the cookie travels
// in its 32 bits of user data, which ENet hands the host with the Connected event and otherwise
// leaves alone.
TConnectRead ReadConnect(const uint8_t* data, std::size_t size, uint32_t& cookie, uint32_t& connectId) {
  constexpr std::size_t ShortHeader = offsetof(ENetProtocolHeader, sentTime);
  if (size < ShortHeader) return TConnectRead::Refused;
  const uint16_t field = Get16(data);
  // Clears the flags and session bits: 0x8FFF, with the sent-time flag set, leaves 0xFFF, no place
  // yet.
  const unsigned place = field & ~static_cast<unsigned>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  if (place != ENET_PROTOCOL_MAXIMUM_PEER_ID) return TConnectRead::ForAPeer;
  if (field & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return TConnectRead::Refused;  // we never compress
  const std::size_t tag = TagOffset(data, size);
  if (tag == 0) return TConnectRead::Refused;
  const std::size_t at = tag + 4;
  // An exact size means nothing can follow the request: with a sent time that is 4 bytes of
  // header, 4 of tag and 48 of command, 56 in all.
  if (size != at + sizeof(ENetProtocolConnect)) return TConnectRead::Refused;
  const uint8_t* command = data + at;
  if ((command[0] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return TConnectRead::Refused;
  cookie = Get32(command + offsetof(ENetProtocolConnect, data));
  connectId = Get32(command + offsetof(ENetProtocolConnect, connectID));
  return TConnectRead::Connect;
}

TCookieJar::TCookieJar() {
  std::random_device device;
  for (std::size_t i = 0; i < Secret.size(); i += 4) {
    const uint32_t word = device();
    std::memcpy(Secret.data() + i, &word, 4);
  }
}

// The tag follows the 2-byte header, or the 4-byte one when the sent-time flag is set, so 0 is
// free to mean none.
std::size_t TagOffset(const uint8_t* data, std::size_t size) {
  constexpr std::size_t ShortHeader = offsetof(ENetProtocolHeader, sentTime);
  if (size < ShortHeader) return 0;
  const std::size_t at = Get16(data) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader) : ShortHeader;
  return size >= at + 4 ? at : 0;
}

uint32_t DatagramTag(const ENetBuffer* buffers, std::size_t count, const TLinkKey& key) {
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), key.data());
  // The buffers are hashed as one run of bytes, so a datagram sent in pieces gets the same tag as
  // when it is checked whole.
  for (std::size_t i = 0; i < count; ++i)
    hmac_sha256_update(&ctx, buffers[i].dataLength, static_cast<const uint8_t*>(buffers[i].data));
  uint8_t tag[4];
  hmac_sha256_digest(&ctx, sizeof tag, tag);
  uint32_t out = 0;
  // Copied in memory order, as the tag field is read when a datagram is checked.
  std::memcpy(&out, tag, sizeof out);
  return out;
}

void TCookieJar::Hash(uint8_t what, const ENetAddress& address, int64_t span, uint8_t* out, std::size_t size) const {
  // One byte of purpose, 4 of host, 2 of port and 8 of span, packed without gaps. Without the
  // purpose byte, the cookie of span 0 would be the first 4 bytes of the link key.
  uint8_t message[15];
  message[0] = what;
  std::memcpy(message + 1, &address.host, 4);
  std::memcpy(message + 5, &address.port, 2);
  std::memcpy(message + 7, &span, 8);
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, Secret.size(), Secret.data());
  hmac_sha256_update(&ctx, sizeof message, message);
  hmac_sha256_digest(&ctx, size, out);
}

uint32_t TCookieJar::Make(const ENetAddress& address, int64_t span) const {
  uint8_t tag[4];
  Hash('C', address, span, tag, sizeof tag);
  return Get32(tag);
}

TLinkKey TCookieJar::LinkKey(const ENetAddress& address) const {
  TLinkKey key{};
  // The span is fixed at 0 so the key stays the same for as long as the link lasts.
  Hash('K', address, 0, key.data(), key.size());
  return key;
}

uint32_t TCookieJar::For(const ENetAddress& address, std::chrono::steady_clock::time_point now) const {
  return Make(address, SpanOf(now));
}

bool TCookieJar::Good(const ENetAddress& address, uint32_t cookie, std::chrono::steady_clock::time_point now) const {
  const int64_t span = SpanOf(now);
  // Taking the span before as well keeps a cookie made just before a span ends from failing a
  // moment later.
  return cookie == Make(address, span) || cookie == Make(address, span - 1);
}

bool TJoinLedger::Admit(enet_uint32 host, std::chrono::steady_clock::time_point now) {
  int recent = 0;
  // Used keeps out empty entries, whose zero host and time could otherwise match.
  for (const TEntry& e : Entries)
    if (e.Used && e.Host == host && now - e.At < std::chrono::minutes(1)) ++recent;
  if (recent >= NetJoinsPerAddressPerMinute) return false;
  // Only joins let in are written down, so refused tries do not lengthen the wait. After 256
  // entries the oldest is overwritten.
  Entries[Next] = TEntry{host, now, true};
  Next = (Next + 1) % Entries.size();
  return true;
}

}  // namespace vorlax
