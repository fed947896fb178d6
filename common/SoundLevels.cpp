/*
 * Turns the texts of the two volume keys into levels, starting from the defaults and replacing a
 * level only when its text parses.
 */
#include "common/SoundLevels.h"

#include <ostream>

#include "platform/IniText.h"

namespace vorlax {

std::optional<int> ParseVolume(std::string_view text) {
  // Three digits keep the sum at 999 or less, so it cannot overflow; "0100" is refused by its
  // length alone.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > 100) return std::nullopt;
  return v;
}

TSoundLevels InterpretSoundLevels(const std::optional<std::string>& effects,
                                  const std::optional<std::string>& music, std::ostream& report) {
  TSoundLevels out;
  const auto take = [&](const std::optional<std::string>& text, const char* key, int& level) {
    // An absent key keeps its default without a report, unlike an empty text, which ParseVolume
    // refuses and which is reported.
    if (!text) return;
    if (const std::optional<int> v = ParseVolume(*text)) {
      level = *v;
      return;
    }
    report << "Options: [" << SoundSection << "] " << key << " '" << *text
           << "' is not a level from 0 to 100; using " << level << '\n';
  };
  take(effects, EffectsVolumeKey, out.Effects);
  take(music, MusicVolumeKey, out.Music);
  return out;
}

TSoundLevels ReadSoundLevels(const std::string& path, std::ostream& report) {
  const TIniText ini = LoadIniFile(path);
  return InterpretSoundLevels(ini.Get(SoundSection, EffectsVolumeKey), ini.Get(SoundSection, MusicVolumeKey),
                              report);
}

}  // namespace vorlax
