// The discovery address of the [Net] section: what is taken, and what gives the default with one
// line on the report.
#include <gtest/gtest.h>

#include <sstream>

#include "common/NetOptions.h"

namespace vorlax {
namespace {

TEST(NetOptions, OnlyADottedAddressIsTaken) {
  const struct {
    std::optional<std::string> Text;
    const char* Address;
    bool Reported;
  } cases[] = {
      {std::nullopt, "255.255.255.255", false},
      {"192.168.1.255", "192.168.1.255", false},
      {"127.255.255.255", "127.255.255.255", false},
      {"0.0.0.0", "0.0.0.0", false},
      {"", "255.255.255.255", true},
      {"256.1.1.1", "255.255.255.255", true},
      {"10.0.0", "255.255.255.255", true},
      {"10.0.0.1.5", "255.255.255.255", true},
      {"10.0.0.01", "255.255.255.255", true},
      {"10.0.0.-1", "255.255.255.255", true},
      {"lan.example.org", "255.255.255.255", true},
      {"10.0.0.1 ; office", "255.255.255.255", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.value_or("(absent)"));
    std::ostringstream report;
    EXPECT_EQ(InterpretDiscoveryAddress(c.Text, report), c.Address);
    EXPECT_EQ(!report.str().empty(), c.Reported) << report.str();
  }
}

}  // namespace
}  // namespace vorlax
