// Errors of play: a failed file read or write, a console number that is not a number. The tick
// does not catch them; the main form's general error handler writes the text into the message
// log and to standard error, and the rest of that tick is skipped.
#pragma once

#include <stdexcept>
#include <string>

namespace vorlax {

struct TGameError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by the menu's "Exit" item and the console's QUIT and EXIT: the program ends at once,
// without finishing the tick.
struct TQuitRequest {};

}  // namespace vorlax
