/*
 * Fetches two volume texts from the options file and turns them into levels. Reading and
 * interpreting are separate steps, which ReadSoundLevels chains. Bad text is reported and never
 * stops the other level from being taken.
 */
#include "common/SoundLevels.h"

#include <ostream>

#include "platform/IniText.h"

namespace vorlax {

std::optional<int> ParseVolume(std::string_view text) {
  // Three digits keep v at 999 or less, so the sum cannot overflow; "0100" is refused too.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > 100) return std::nullopt;
  return v;
}

TSoundLevels InterpretSoundLevels(const TSoundLevelsText& text, std::ostream& report) {
  TSoundLevels out;
  const auto take = [&](const std::optional<std::string>& value, const char* key, int& level) {
    if (!value) return;
    if (const std::optional<int> v = ParseVolume(*value)) {
      level = *v;
      return;
    }
    // level still holds the default set by TSoundLevels here, so the line reports the value that
    // stays in use.
    report << "Options: [" << SoundSection << "] " << key << " '" << *value
           << "' is not a level from 0 to 100; using " << level << '\n';
  };
  take(text.Effects, EffectsVolumeKey, out.Effects);
  take(text.Music, MusicVolumeKey, out.Music);
  return out;
}

TSoundLevelsText ReadSoundLevelsText(const std::string& path) {
  const TIniText ini = LoadIniFile(path);
  return {ini.Get(SoundSection, EffectsVolumeKey), ini.Get(SoundSection, MusicVolumeKey)};
}

TSoundLevels ReadSoundLevels(const std::string& path, std::ostream& report) {
  return InterpretSoundLevels(ReadSoundLevelsText(path), report);
}

}  // namespace vorlax
