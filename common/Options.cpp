#include "common/Options.h"

#include <charconv>
#include <cstdint>

#include "platform/IniFile.h"

namespace vorlax {

TOptionsText ReadOptions(const std::string& path, bool* unreadable) {
  const IniFile ini(path);
  if (unreadable) *unreadable = ini.LoadFailed();
  TOptionsText t;
  t.YourNick = ini.ReadString(OptionsSection, "YourNick", "YourNick");
  t.RefreshRate = ini.ReadString(OptionsSection, "RefreshRate", "RefreshRate");
  t.VSync = ini.ReadString(OptionsSection, "VSync", "VSync");
  t.BitDepth = ini.ReadString(OptionsSection, "BitDepth", "BitDepth");
  t.SmoothMotion = ini.ReadString(OptionsSection, "SmoothMotion", "SmoothMotion");
  t.ExclusiveMode = ini.ReadString(OptionsSection, "ExclusiveMode", "ExclusiveMode");
  return t;
}

bool WriteOptions(const std::string& path, const TOptionsText& options) {
  IniFile ini(path);
  ini.WriteString(OptionsSection, "YourNick", options.YourNick);
  ini.WriteString(OptionsSection, "RefreshRate", options.RefreshRate);
  ini.WriteString(OptionsSection, "VSync", options.VSync);
  ini.WriteString(OptionsSection, "BitDepth", options.BitDepth);
  return ini.Save();
}

namespace {

// A refresh rate the display can be given: a whole decimal number, else 0 (the display's
// default). A negative rate is no rate either and also gives 0.
int RefreshRateOf(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;  // from_chars takes '-' but not '+'
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, 10);
  if (ec != std::errc() || end != last) return 0;
  return value < 0 ? 0 : value;
}

}  // namespace

TGameOptions InterpretOptions(const TOptionsText& text) {
  TGameOptions o;
  o.Nick = text.YourNick.substr(0, NickCapacity);
  o.RefreshRate = RefreshRateOf(text.RefreshRate);
  o.VSync = text.VSync != "0";
  o.BitDepth = text.BitDepth == "16" ? 16 : 32;
  o.SmoothMotion = text.SmoothMotion != "0";
  o.ExclusiveMode = text.ExclusiveMode == "1";
  return o;
}

}  // namespace vorlax
