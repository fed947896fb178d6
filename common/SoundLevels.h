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

// The two keys' texts as the options reader returns them (nothing: the key is absent).
struct TSoundLevelsText {
  std::optional<std::string> Effects, Music;
  bool operator==(const TSoundLevelsText&) const = default;
};

// A level as written: one to three decimal digits, 0 to 100 (the reader has trimmed the spaces).
std::optional<int> ParseVolume(std::string_view text);

// The levels from the two keys' texts. A value that is not a level gives one line on `report` and
// that key's default; an absent key gives its default.
TSoundLevels InterpretSoundLevels(const TSoundLevelsText& text, std::ostream& report);

// The two keys of the options file at `path`; a missing or unreadable file has neither.
TSoundLevelsText ReadSoundLevelsText(const std::string& path);

// Reads the two keys from the options file at `path`; a missing file or key gives the defaults.
TSoundLevels ReadSoundLevels(const std::string& path, std::ostream& report);

}  // namespace vorlax
