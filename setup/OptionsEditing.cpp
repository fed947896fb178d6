/*
 * Moves option values between the ini file and the dialog's boxes. OpenOptions takes a snapshot of
 * each value, as file bytes and as box text. SaveBoxTexts needs that same snapshot to tell changed
 * boxes from untouched ones.
 */
#include "setup/OptionsEditing.h"

#include <cstdint>

#include "platform/IniText.h"
#include "platform/TextEncoding.h"

namespace vorlax {

namespace {

// The UTF-8 text without C0 controls, DEL and the C1 controls U+0080..U+009F (C2 80..C2 9F).
std::string WithoutControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x20 || b == 0x7F) continue;
    // C2 85 loses both bytes, while C2 A9 falls through and stays whole.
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

// Controls go before the conversion: in Windows-1250 the bytes 80 to 9F include printable
// characters, such as the euro sign at 80.
std::string BoxTextToFile(std::string_view utf8) { return Utf8ToCp1250(WithoutControls(utf8)); }

TOpenedOptions OpenOptions(const std::string& path) {
  TOpenedOptions opened;
  opened.File = ReadOptions(path, &opened.Unreadable);
  for (const auto& [key, text] : OptionKeys()) opened.Boxes.*text = FileTextToBox(opened.File.*text);
  return opened;
}

TSaveResult SaveBoxTexts(const std::string& path, const TOpenedOptions& opened, const TOptionsText& boxes) {
  if (opened.Unreadable) return TSaveResult::NotRead;
  const TIniSave result = EditIniFile(path, [&](TIniText& ini) {
    for (const auto& [key, text] : OptionKeys()) {
      // Compared with the snapshot, not the file's present value, so another program's change to a
      // key survives when its box is untouched.
      if (boxes.*text != opened.Boxes.*text)
        ini.Set(OptionsSection, key, BoxTextToFile(boxes.*text));
      else if (!ini.Get(OptionsSection, key))
        ini.Set(OptionsSection, key, opened.File.*text);
    }
  });
  switch (result) {
    case TIniSave::Saved:
      return TSaveResult::Saved;
    case TIniSave::NotRead:
      return TSaveResult::NotRead;
    case TIniSave::NotWritten:
      break;
  }
  return TSaveResult::NotWritten;
}

}  // namespace vorlax
