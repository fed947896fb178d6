#include "setup/OptionsEditing.h"

#include <cstdint>

#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

// Applies `convert` to each of the four texts.
template <typename F>
TOptionsText Convert(const TOptionsText& in, F convert) {
  TOptionsText out;
  out.YourNick = convert(in.YourNick);
  out.RefreshRate = convert(in.RefreshRate);
  out.VSync = convert(in.VSync);
  out.BitDepth = convert(in.BitDepth);
  return out;
}

// The UTF-8 text without C0 controls, DEL and the C1 controls U+0080..U+009F (C2 80..C2 9F).
std::string WithoutControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x20 || b == 0x7F) continue;
    if (b == 0xC2 && i + 1 < utf8.size()) {
      const auto next = static_cast<uint8_t>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++i;
        continue;
      }
    }
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

std::string FileTextToBox(std::string_view cp1250) { return Cp1250ToUtf8(cp1250); }

std::string BoxTextToFile(std::string_view utf8) { return Utf8ToCp1250(WithoutControls(utf8)); }

TOptionsText LoadBoxTexts(const std::string& path, bool& unreadable) {
  unreadable = false;
  const TOptionsText file = ReadOptions(path, &unreadable);
  return Convert(file, [](const std::string& s) { return FileTextToBox(s); });
}

TSaveResult SaveBoxTexts(const std::string& path, const TOptionsText& boxes, bool unreadable) {
  if (unreadable) return TSaveResult::NotRead;
  const TOptionsText file = Convert(boxes, [](const std::string& s) { return BoxTextToFile(s); });
  return WriteOptions(path, file) ? TSaveResult::Saved : TSaveResult::NotWritten;
}

}  // namespace vorlax
