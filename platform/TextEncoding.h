// The game's texts are Windows-1250 bytes; these convert at the edges (JSON, file names, titles).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlax {

// The Unicode code point of a Windows-1250 byte (0 for the five bytes the code page leaves undefined).
char32_t Cp1250ToCodePoint(uint8_t byte);
std::string Cp1250ToUtf8(std::string_view text);
// Characters outside the code page become '?'; invalid UTF-8 sequences become '?'.
std::string Utf8ToCp1250(std::string_view text);
// Text typed on a keyboard: the characters the code page has, control characters and the rest
// left out (invalid UTF-8 sequences too).
std::string TypedUtf8ToCp1250(std::string_view text);

// A byte that is no character: 0x00-0x1F, 0x7F and the five bytes the code page leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98). Every other byte is one.
bool IsControlByte(uint8_t byte);

}  // namespace vorlax
