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

// The four box texts when the dialog opens: each key's value, or the key's own name when the
// file, the section or the key is missing. `unreadable` tells whether the file exists but could
// not be read; the boxes then hold the key names.
TOptionsText LoadBoxTexts(const std::string& path, bool& unreadable);

enum class TSaveResult {
  Saved,
  NotRead,     // the file could not be read when the dialog opened: it is never saved over
  NotWritten,  // the file (or its temporary) could not be written: the old file is left whole
};

// Writes the four box texts to the file in the order YourNick, RefreshRate, VSync, BitDepth,
// keeping every other section, key and value.
TSaveResult SaveBoxTexts(const std::string& path, const TOptionsText& boxes, bool unreadable);

}  // namespace vorlax
