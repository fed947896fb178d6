// The options file "Data/Options.txt": the player's nickname and three display settings, kept
// as texts in section "Options". The game reads it once at start; setup reads and writes it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vorlax {

inline constexpr const char* OptionsSection = "Options";
inline constexpr std::size_t NickCapacity = 32;

// The four values as the INI reader returns them. A missing file, section or key reads as the
// key's own name ("YourNick", "RefreshRate", "VSync", "BitDepth").
struct TOptionsText {
  std::string YourNick = "YourNick";
  std::string RefreshRate = "RefreshRate";
  std::string VSync = "VSync";
  std::string BitDepth = "BitDepth";
  // Two keys of the game's own, kept in the file like any other (setup does not show them).
  std::string SmoothMotion = "SmoothMotion";
  std::string ExclusiveMode = "ExclusiveMode";
  std::string FrameCap = "FrameCap";
};

// The four keys in the order the programs read and write them, each with its text.
struct TOptionKey {
  const char* Key;
  std::string TOptionsText::*Text;
};
inline constexpr std::array<TOptionKey, 4> OptionKeys() {
  return {{{"YourNick", &TOptionsText::YourNick},
           {"RefreshRate", &TOptionsText::RefreshRate},
           {"VSync", &TOptionsText::VSync},
           {"BitDepth", &TOptionsText::BitDepth}}};
}

// Reads the four keys in the order YourNick, RefreshRate, VSync, BitDepth, then the game's own
// SmoothMotion and ExclusiveMode. Never fails: an
// absent or unreadable file gives the missing-key values. When `unreadable` is given, it tells
// whether the file exists but could not be read (an absent file is not unreadable).
TOptionsText ReadOptions(const std::string& path, bool* unreadable = nullptr);

// Gives the four keys these texts, in the same order, editing the file in place (EditIniFile):
// every other byte of it stays; creates the file when it is absent. False when the file could not
// be written or exists but could not be read (the old one is then left untouched).
bool WriteOptions(const std::string& path, const TOptionsText& options);

// What the game makes of the texts.
struct TGameOptions {
  std::string Nick;     // cut to 32 bytes
  int RefreshRate = 0;  // 0 = the display's default rate
  bool VSync = true;
  int BitDepth = 32;  // 16 or 32
  bool SmoothMotion = true;    // frames drawn between ticks
  bool ExclusiveMode = false;  // full screen switches the display's mode
  int FrameCap = -1;           // frames a second at most; 0: no cap; -1: the display's rate
};

// Nick: the first 32 bytes. RefreshRate: a whole decimal number (optional sign, then digits,
// fitting in 32 bits) that is not negative, else 0. VSync: off only for exactly "0". BitDepth:
// 16 only for exactly "16", else 32. SmoothMotion: off only for exactly "0". ExclusiveMode: on only
// for exactly "1". FrameCap: a whole number from 0 to 1000 (0: no cap), else -1 (the display's rate).
TGameOptions InterpretOptions(const TOptionsText& text);

}  // namespace vorlax
