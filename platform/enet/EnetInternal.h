// What the ENet backend's files share among themselves (never seen outside platform/enet): the
// library's start and end, and the form of the discovery datagrams.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlax {

// ENet is started by the first user in the process and ended by the last one: every endpoint
// and every discovery holds one of these while it lives.
class TEnetLibraryUse {
 public:
  TEnetLibraryUse();
  ~TEnetLibraryUse();
  TEnetLibraryUse(const TEnetLibraryUse&) = delete;
  TEnetLibraryUse& operator=(const TEnetLibraryUse&) = delete;
  // False with `error` set when ENet could not be started (nothing of it may be used then).
  bool Ok(std::string& error) const;

 private:
  bool Started = false;
};

// Discovery runs on the host's own game port, beside ENet's traffic. A query is the query magic
// padded with zeros to the longest answer, so an answer is never longer than the query that asked
// for it: a forged sender address cannot make a host send more than it was sent. An answer is the
// answer magic and the host's text.
inline constexpr std::string_view DiscoveryQueryMagic{"VORLAX-DISCOVER\1", 16};
inline constexpr std::string_view DiscoveryAnswerMagic{"VORLAX-GAMEHERE\1", 16};
inline constexpr std::size_t MaxDiscoveryAnswer = 512;
inline constexpr std::size_t DiscoveryQuerySize = DiscoveryQueryMagic.size() + MaxDiscoveryAnswer;

// Admission (see platform/Network.h): a knock asks for a cookie and is padded so that the answer
// (the cookie magic and four bytes of cookie) is never longer than the knock.
inline constexpr std::string_view KnockMagic{"VORLAX-KNOCK---\1", 16};
inline constexpr std::string_view CookieMagic{"VORLAX-COOKIE--\1", 16};
inline constexpr std::size_t LinkKeySize = 16;
inline constexpr std::size_t KnockSize = 48;
inline constexpr std::size_t CookieAnswerSize = CookieMagic.size() + 4 + LinkKeySize;

// Whether a datagram is a discovery query.
bool IsDiscoveryQuery(const uint8_t* data, std::size_t size);
// The answer datagram for `text` (cut to MaxDiscoveryAnswer bytes).
std::string DiscoveryAnswerDatagram(std::string_view text);

// "A.B.C.D:PORT" of an ENet address.
std::string FormatAddress(const ENetAddress& address);
// Whether `port` is one of lowest..65535; `error` says why not.
bool PortInRange(int port, int lowest, std::string& error);
// ": " and the text of the system's last error, or nothing when it has none.
std::string SystemErrorText();

}  // namespace vorlax
