#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/TextEncoding.h"

namespace vorlax {
namespace {

// The Czech letters the console types, with their UTF-8 forms.
TEST(TextEncodingTest, CzechLetters) {
  struct TCase {
    uint8_t Byte;
    char32_t CodePoint;
    const char* Utf8;
  };
  const TCase cases[] = {
      {0xEC, U'ě', "ě"}, {0x9A, U'š', "š"}, {0xE8, U'č', "č"}, {0xF8, U'ř', "ř"},
      {0x9E, U'ž', "ž"}, {0xFD, U'ý', "ý"}, {0xE1, U'á', "á"}, {0xED, U'í', "í"},
      {0xE9, U'é', "é"}, {0xFA, U'ú', "ú"}, {0xF9, U'ů', "ů"}, {0xC8, U'Č', "Č"},
      {0x8A, U'Š', "Š"}, {0xD8, U'Ř', "Ř"}, {0x8E, U'Ž', "Ž"}, {0x80, U'€', "€"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.Byte));
    EXPECT_EQ(Cp1250ToCodePoint(c.Byte), c.CodePoint);
    const std::string byte(1, static_cast<char>(c.Byte));
    EXPECT_EQ(Cp1250ToUtf8(byte), c.Utf8);
    EXPECT_EQ(Utf8ToCp1250(c.Utf8), byte);
  }
  EXPECT_EQ(Cp1250ToUtf8("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2"), "Příliš žluťoučký kůň");
  EXPECT_EQ(Utf8ToCp1250("Příliš žluťoučký kůň"), "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2");
}

// Every byte against the C library's own code page table, where it has one.
TEST(TextEncodingTest, WholeTableAgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1250 converter on this system";
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char outBuf[8] = {};
    char* inPtr = in;
    char* outPtr = outBuf;
    size_t inLeft = 1, outLeft = sizeof outBuf;
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::string mine = Cp1250ToUtf8(std::string(1, static_cast<char>(b)));
    if (r == static_cast<size_t>(-1)) {
      ++undefined;
      EXPECT_EQ(Cp1250ToCodePoint(static_cast<uint8_t>(b)), 0u) << "byte " << b;
      EXPECT_EQ(mine, "\xEF\xBF\xBD") << "an undefined byte shows as U+FFFD";
      EXPECT_EQ(Utf8ToCp1250(mine), "?");
    } else {
      EXPECT_EQ(mine, std::string(outBuf, outPtr)) << "byte " << b;
      EXPECT_EQ(Utf8ToCp1250(mine), std::string(1, static_cast<char>(b))) << "byte " << b;
    }
  }
  iconv_close(cd);
  EXPECT_EQ(undefined, 5);
}

TEST(TextEncodingTest, Utf8OutsideTheCodePageOrMalformedBecomesQuestionMarks) {
  struct TCase {
    std::string In, Out;
  };
  const TCase cases[] = {
      {"a\xC3\xB1z", "a?z"},         // ñ has no byte in the code page
      {"\xF0\x9F\x98\x80!", "?!"},   // emoji: one mark for the whole sequence
      {"\xC0\x80x", "??x"},          // overlong NUL: both bytes invalid
      {"\xED\xA0\x80", "???"},       // a surrogate is no character
      {"\xE2\x82", "?"},             // truncated euro sign at the end
      {"\xE2\x82z", "?z"},           // truncated inside the text
      {"\x80\xBF", "??"},            // lone continuation bytes
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Utf8ToCp1250(c.In), c.Out) << testing::PrintToString(c.In);
}

// Typed text keeps only what the code page has: no question marks, no control characters.
TEST(TextEncodingTest, TypedTextLeavesOutWhatTheCodePageLacks) {
  EXPECT_EQ(TypedUtf8ToCp1250("a\xE2\x82\xAC\xE4\xB8\xAD\xC4\x8D\x01\x7F\xC2\x81\xFF?z"), "a\x80\xE8?z");
  EXPECT_EQ(TypedUtf8ToCp1250("\xF0\x9F\x98\x80"), "") << "an emoji";
  for (int b = 0; b < 256; ++b) {
    const bool control = b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
    EXPECT_EQ(IsControlByte(static_cast<uint8_t>(b)), control) << b;
  }
}

}  // namespace
}  // namespace vorlax
