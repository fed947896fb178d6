/*
 * Loads the options file as plain texts, turns them into typed settings and writes some texts
 * back. A missing key travels as its own name and becomes a default only when InterpretOptions
 * fails to match it. WriteOptions covers just the keys in OptionKeys, so the three that
 * ReadOptions fetches by name are not written.
 */
#include "common/Options.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/IniText.h"

namespace vorlax {

TOptionsText ReadOptions(const std::string& path, bool* unreadable) {
  const TIniText ini = LoadIniFile(path, unreadable);
  TOptionsText t;
  for (const auto& [key, text] : OptionKeys()) t.*text = ini.Get(OptionsSection, key).value_or(key);
  t.SmoothMotion = ini.Get(OptionsSection, "SmoothMotion").value_or("SmoothMotion");
  t.ExclusiveMode = ini.Get(OptionsSection, "ExclusiveMode").value_or("ExclusiveMode");
  t.FrameCap = ini.Get(OptionsSection, "FrameCap").value_or("FrameCap");
  return t;
}

bool WriteOptions(const std::string& path, const TOptionsText& options) {
  std::vector<TIniEdit> edits;
  for (const auto& [key, text] : OptionKeys()) edits.push_back({OptionsSection, key, options.*text});
  return EditIniFile(path, edits) == TIniSave::Saved;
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
  // Trailing text is refused, so "60Hz" gives 0; empty or overflowing text shows up in ec.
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
  const int cap = RefreshRateOf(text.FrameCap);
  // RefreshRateOf also gives 0 for bad text, so only the exact text "0" means no cap: "144" gives
  // 144, "abc" and "1001" give -1.
  o.FrameCap = (cap > 0 || text.FrameCap == "0") && cap <= 1000 ? cap : -1;
  return o;
}

}  // namespace vorlax
