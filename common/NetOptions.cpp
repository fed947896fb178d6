/*
 * Reads the discovery address from the options file, checks that it is dotted IPv4, and falls back
 * to the default with a report line when it is not.
 */
#include "common/NetOptions.h"

#include <ostream>

#include "platform/IniText.h"

namespace vorlax {

bool IsDottedAddress(std::string_view text) {
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    std::size_t j = i;
    int value = 0;
    while (j < text.size() && j - i < 3 && text[j] >= '0' && text[j] <= '9') value = value * 10 + (text[j++] - '0');
    // At most three digits are read, so value cannot exceed 999. "0" passes, while "01", "256" and
    // an empty part fail.
    if (j == i || value > 255 || (j - i > 1 && text[i] == '0')) return false;
    ++parts;
    if (parts < 4 && (j >= text.size() || text[j] != '.')) return false;
    // No dot is skipped after the fourth number, so "1.2.3.4." stops at 7 of 8 characters and is
    // refused.
    i = j + (parts < 4 ? 1 : 0);
  }
  return i == text.size();
}

std::string InterpretDiscoveryAddress(const std::optional<std::string>& text, std::ostream& report) {
  if (!text) return DefaultDiscoveryAddress;
  if (IsDottedAddress(*text)) return *text;
  report << "Options: [" << NetSection << "] " << DiscoveryAddressKey << " '" << *text
         << "' is not a dotted IPv4 address; using " << DefaultDiscoveryAddress << '\n';
  return DefaultDiscoveryAddress;
}

std::string ReadDiscoveryAddress(const std::string& path, std::ostream& report) {
  const TIniText ini = LoadIniFile(path);
  return InterpretDiscoveryAddress(ini.Get(NetSection, DiscoveryAddressKey), report);
}

}  // namespace vorlax
