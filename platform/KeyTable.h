// The text a key press types when the keyboard's layout gives none: the headless runner's keys,
// the numeric keypad without Num Lock, Shift with the top row for the Czech letters, and the two
// edit keys. Keys by DirectInput scan code; texts are Windows-1250 bytes.
#pragma once

#include <array>
#include <string_view>

namespace vorlax {

// What Backspace and Enter type: control bytes, never characters, so a line editor tells them
// from text in the one typed stream and keeps their order with the characters around them.
inline constexpr char TypedBackspace = '\b';
inline constexpr char TypedEnter = '\r';

// The text of a press of key `code` with the keys in `held` held (held[code] is the key itself):
// a..z (A..Z with a Shift; nothing while both Ctrls, or key 204 with Left Alt, are held), the full
// stop and the semicolon (a colon with Shift), the keypad's digits and signs, with a Shift the top
// row 2..0, the left bracket and Left Ctrl as the Czech letters, Space, Backspace and Enter (the
// main one and the keypad's). Empty for every other key.
std::string_view KeyTableText(int code, const std::array<bool, 256>& held);
// Whether a press of `code` types its text at once, whatever the layout says: the edit keys, for
// which no layout gives text.
bool TypesAtOnce(int code);

}  // namespace vorlax
