#include "platform/TextEncoding.h"

#include <array>

namespace vorlax {

namespace {

// Windows-1250 (Central European) bytes 0x80..0xFF; 0 marks the five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98). Bytes 0x00..0x7F are ASCII.
// clang-format off
constexpr char32_t HighHalf[128] = {
    // 0x80
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    // 0x90
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

constexpr char32_t Replacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The byte for a code point, or `missing` when the code page has none.
char CodePointToCp1250(char32_t cp, char missing) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (int i = 0; i < 128; ++i) {
    if (HighHalf[i] != 0 && HighHalf[i] == cp) return static_cast<char>(0x80 + i);
  }
  return missing;
}

// Decodes strictly (no overlong forms, no surrogates, nothing above U+10FFFF). An invalid
// sequence counts as one unknown character covering its longest valid-looking start, as Unicode
// recommends. Every character goes through `put` as its byte, or as '\0' when the code page has
// none or the sequence is invalid.
template <typename Put>
void DecodeUtf8(std::string_view text, Put put) {
  const size_t n = text.size();
  size_t i = 0;
  auto byteAt = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  while (i < n) {
    const uint8_t b0 = byteAt(i);
    if (b0 < 0x80) {
      put(static_cast<char>(b0), true);
      ++i;
      continue;
    }
    int need;                      // continuation bytes after the lead byte
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      put('\0', false);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      const uint8_t c = j < n ? byteAt(j) : 0;
      const uint8_t l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
      if (j >= n || c < l || c > h) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    const char byte = ok ? CodePointToCp1250(cp, '\0') : '\0';
    put(byte, byte != '\0');
    i = j;
  }
}

}  // namespace

char32_t Cp1250ToCodePoint(uint8_t byte) { return byte < 0x80 ? char32_t(byte) : HighHalf[byte - 0x80]; }

// Undefined bytes become U+FFFD, so the text stays valid UTF-8.
std::string Cp1250ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const uint8_t b = static_cast<uint8_t>(ch);
    const char32_t cp = Cp1250ToCodePoint(b);
    AppendUtf8(out, (cp == 0 && b != 0) ? Replacement : cp);
  }
  return out;
}

std::string Utf8ToCp1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  DecodeUtf8(text, [&](char byte, bool known) { out += known ? byte : '?'; });
  return out;
}

std::string TypedUtf8ToCp1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  DecodeUtf8(text, [&](char byte, bool known) {
    if (known && !IsControlByte(static_cast<uint8_t>(byte))) out += byte;
  });
  return out;
}

bool IsControlByte(uint8_t b) {
  return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

}  // namespace vorlax
