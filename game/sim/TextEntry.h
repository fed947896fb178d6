// The one text-entry routine: the console line, the chat prompt and every text box of the menu
// type through it. A tick's typed text (TWorld::Typed) holds the characters, Backspaces and Enters
// in the order they were pressed, however many came within the tick; the entry applies them to a
// line of fixed capacity.
//
//   TTextEntry entry(W.Typed);
//   while (entry.TypeUntilEnter(box))   // true: an Enter was pressed after what it typed
//     Commit(box);                      // the box as it stood at that Enter
//
// Characters are Windows-1250 bytes; a control byte that is neither Backspace nor Enter is left
// out, and characters past the line's capacity change nothing. A box that opens in a tick types
// nothing in that tick: the press that opened it (and the Enter, when Enter opened it) is in
// that tick's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/world/Containers.h"
#include "platform/KeyTable.h"
#include "platform/TextEncoding.h"

namespace vorlax {

class TTextEntry {
 public:
  explicit TTextEntry(std::string_view typed) : Rest(typed) {}

  // Types into `line` up to the next Enter: characters are appended, a Backspace erases the last
  // character. True when it stopped at an Enter (a later call goes on with what was typed after
  // it); false when the tick's text is used up.
  template <std::size_t N>
  bool TypeUntilEnter(FixedString<N>& line) {
    while (!Rest.empty()) {
      const char ch = Rest.front();
      Rest.remove_prefix(1);
      if (ch == TypedEnter) return true;
      if (ch == TypedBackspace) {
        line.PopBack();
      } else if (!IsControlByte(static_cast<uint8_t>(ch))) {
        line.Append(std::string_view(&ch, 1));
      }
    }
    return false;
  }

  // Whether anything of the tick's text is left.
  bool Done() const { return Rest.empty(); }

 private:
  std::string_view Rest;
};

}  // namespace vorlax
