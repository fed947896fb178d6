// The options file as the setup dialog edits it. The file holds Windows-1250 bytes; the dialog's
// boxes hold UTF-8. Nothing here needs a window, so the rules are tested on their own.
#pragma once

#include <string>
#include <string_view>

#include "common/Options.h"

namespace vorlax {

// A value from the file as a box shows it (Windows-1250 to UTF-8).
std::string FileTextToBox(std::string_view cp1250);

// A box's text as the file stores it: control characters (line breaks and tabs of a paste, C1
// controls) are dropped, so a value stays on its line and can never add a key; a character that
// Windows-1250 cannot hold becomes '?'. Everything else is kept exactly as typed.
std::string BoxTextToFile(std::string_view utf8);

// What the dialog opened with: each key's value as the file holds it (Windows-1250 bytes, or the
// key's own name when the file, the section or the key is missing) and as its box shows it.
struct TOpenedOptions {
  TOptionsText File;
  TOptionsText Boxes;
  // The file exists but is not readable text (a NUL byte, a UTF-16 or UTF-32 byte-order mark, not
  // a regular file): the boxes show the key names and the file is never saved over.
  bool Unreadable = false;
};

TOpenedOptions OpenOptions(const std::string& path);

enum class TSaveResult {
  Saved,
  NotRead,     // the file could not be read when the dialog opened or when it closed: not saved over
  NotWritten,  // the file (or its temporary) could not be written: the old file is left whole
};

// Edits the file in place as the dialog closes: re-reads it, gives a key whose box was changed
// the box's text (BoxTextToFile), and adds a key that is missing now with the value it opened
// with (a box the player did not change is written back byte for byte). Every other byte stays,
// a section another program wrote meanwhile too. Keys are written in the order YourNick,
// RefreshRate, VSync, BitDepth.
TSaveResult SaveBoxTexts(const std::string& path, const TOpenedOptions& opened, const TOptionsText& boxes);

}  // namespace vorlax
