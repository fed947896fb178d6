// The player's sound levels in section "Sound" of the options file: EffectsVolume and MusicVolume,
// each 0 to 100 per cent. Effects at 100 play at the game's fixed effect level; the music's
// default leaves the shots room on top of it: in a minute of an eight-soldier firefight on the
// arena no sample of the mix reached full scale at 30 (2 did at 40, 14 at 50, 27 at 100).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vorlax {

inline constexpr const char* SoundSection = "Sound";
inline constexpr const char* EffectsVolumeKey = "EffectsVolume";
inline constexpr const char* MusicVolumeKey = "MusicVolume";
inline constexpr int DefaultEffectsVolume = 100;
inline constexpr int DefaultMusicVolume = 30;

struct TSoundLevels {
  int Effects = DefaultEffectsVolume;
  int Music = DefaultMusicVolume;
  bool operator==(const TSoundLevels&) const = default;
};

// A level as written: one to three decimal digits, 0 to 100 (the reader has trimmed the spaces).
std::optional<int> ParseVolume(std::string_view text);

// The levels from the two keys' texts (nothing: the key is absent). A value that is not a level
// gives one line on `report` and that key's default.
TSoundLevels InterpretSoundLevels(const std::optional<std::string>& effects,
                                  const std::optional<std::string>& music, std::ostream& report);

// Reads the two keys from the options file at `path`; a missing file or key gives the defaults.
TSoundLevels ReadSoundLevels(const std::string& path, std::ostream& report);

}  // namespace vorlax
