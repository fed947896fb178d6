// The messages of a game played together. Every message starts with its kind; numbers are
// little-endian; a text is a length byte and that many Windows-1250 bytes, none of them a control
// character (0x00-0x1F, 0x7F) nor one of the five bytes the code page leaves unassigned (0x81,
// 0x83, 0x88, 0x90, 0x98); its letters in 0x80-0x9F, such as š and ž, may travel.
// Reading checks a message whole (kind, size, every range) before anything of it is used.
//
//   Hello    joiner -> host  protocol version (u16), game version, nickname, seat token (u64; 0:
//                            a new player; else the token of a seat he lost his link to)
//   Refuse   host -> joiner  the reason, shown to the joiner
//   Restart  host -> joiner  epoch (u32), the joiner's soldier, the mask of soldiers played by
//                            people, flags, then the whole shared match (game/net/MatchCodec.h)
//   Chat     both ways       soldier (u8; 0 from a joiner: the host knows who sent it), text
//   Digest   joiner -> host  epoch, match tick (i32), digest of the shared match (u64)
//   Notice   host -> joiner  a line for the message log (who joined, who left)
//   Inputs   both ways       epoch, the sender's session tick (i32), then a rollback session's
//                            input message; sent unreliably every tick
//   RoundTrips host -> joiner  each soldier's player's round trip to the host in milliseconds
//                            (8 x u16, 65535: none), then the soldiers whose player the host has
//                            not heard for a second (u8 mask: a connection problem), once a
//                            second and whenever that mask changes, for the score table
//   Seat     host -> joiner  the token of the joiner's seat (u64, never 0): with it a joiner that
//                            lost its link takes his own seat back within a short time
//   Leave    both ways       nothing more: the sender leaves the game (an end of the link without
//                            it is a lost link)
//   KeepAlive both ways      nothing more: sent unreliably every half second, so that a link is
//                            heard while nothing else goes over it
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

inline constexpr uint16_t NetProtocolVersion = 4;
inline constexpr std::size_t NetNameCapacity = 32;
inline constexpr std::size_t NetTextCapacity = 128;
// The part of an Inputs message before the session's own bytes.
inline constexpr int InputsHeaderSize = 9;

enum class TNetKind : uint8_t {
  Hello = 1, Refuse = 2, Restart = 3, Chat = 4, Digest = 5, Notice = 6, Inputs = 7, RoundTrips = 8,
  Seat = 9, Leave = 10, KeepAlive = 11
};
// The last kind, so that a reader's bound follows the list.
inline constexpr TNetKind LastNetKind = TNetKind::KeepAlive;
// A round trip the host does not know (a bot's soldier, a seat nobody holds).
inline constexpr uint16_t NoRoundTrip = 65535;

// Restart flags.
inline constexpr uint8_t RestartNewMatch = 1;  // a new map: the match starts again from its tick 0
inline constexpr uint8_t RestartResync = 2;    // the joiner was out of step and takes the host's match

// A message as read: the fields its kind has; texts are copies, the payload (a Restart's match,
// an Inputs message's session bytes) points into the bytes read.
struct TNetMessage {
  TNetKind Kind = TNetKind::Hello;
  uint16_t Protocol = 0;
  std::string Version, Text;  // Hello: the game version and the nickname (in Text)
  uint32_t Epoch = 0;
  uint8_t Soldier = 0, Mask = 0, Flags = 0;
  int32_t Tick = 0;
  uint64_t Digest = 0;
  const uint8_t* Payload = nullptr;
  std::size_t PayloadSize = 0;
  std::array<uint16_t, 8> RoundTrips{};  // RoundTrips: soldiers 1..8
  uint8_t Trouble = 0;                    // RoundTrips: the connection-problem mask
  uint64_t Token = 0;                     // Hello (0: none), Seat
};

// Reads one message; false (and `m` not to be used) when it is not a whole, valid message.
bool ReadNetMessage(const uint8_t* data, std::size_t size, TNetMessage& m);

// Whether one byte may be part of a text that travels (see above).
bool NetTextByte(uint8_t b);
// Whether a text may travel: at most `capacity` bytes, each one NetTextByte.
bool NetTextFits(std::string_view text, std::size_t capacity);
// The text with every byte that may not travel left out, cut to `capacity` bytes.
std::string NetSafeText(std::string_view text, std::size_t capacity);

// Each writer replaces what `out` held.
void WriteHello(std::vector<uint8_t>& out, std::string_view version, std::string_view nick, uint64_t token = 0);
void WriteRefuse(std::vector<uint8_t>& out, std::string_view reason);
void WriteRestart(std::vector<uint8_t>& out, uint32_t epoch, uint8_t soldier, uint8_t mask, uint8_t flags,
                  const std::vector<uint8_t>& match);
void WriteChat(std::vector<uint8_t>& out, uint8_t soldier, std::string_view text);
void WriteDigest(std::vector<uint8_t>& out, uint32_t epoch, int32_t tick, uint64_t digest);
void WriteNotice(std::vector<uint8_t>& out, std::string_view text);
void WriteRoundTrips(std::vector<uint8_t>& out, const std::array<uint16_t, 8>& ms, uint8_t trouble = 0);
void WriteSeat(std::vector<uint8_t>& out, uint64_t token);
// A message of its kind alone (Leave, KeepAlive).
void WriteBare(std::vector<uint8_t>& out, TNetKind kind);
// The header of an Inputs message into `out` (InputsHeaderSize bytes).
void WriteInputsHeader(uint8_t* out, uint32_t epoch, int32_t tick);

}  // namespace vorlax
