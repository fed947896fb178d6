// The player's network settings in section "Net" of the options file: DiscoveryAddress, where
// SERVERS broadcasts its question for games on the local network (default 255.255.255.255).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vorlax {

inline constexpr const char* NetSection = "Net";
inline constexpr const char* DiscoveryAddressKey = "DiscoveryAddress";
inline constexpr const char* DefaultDiscoveryAddress = "255.255.255.255";

// Whether the text is a dotted IPv4 address: four numbers 0..255 without leading zeros.
bool IsDottedAddress(std::string_view text);

// The address from the key's text (nothing: the key is absent); anything but a dotted address
// gives one line on `report` and the default.
std::string InterpretDiscoveryAddress(const std::optional<std::string>& text, std::ostream& report);

// Reads the key from the options file at `path`; a missing file or key gives the default.
std::string ReadDiscoveryAddress(const std::string& path, std::ostream& report);

}  // namespace vorlax
