#include "platform/KeyTable.h"

namespace vorlax {

namespace {

// DirectInput scan codes (the game's names are in game/sim/Keys.h, which the platform does not see).
constexpr int LeftCtrl = 29, LeftShift = 42, RightShift = 54, LeftAlt = 56, RightCtrl = 157, AltGrPartner = 204;
constexpr int Backspace = 14, Enter = 28, KeypadEnter = 156;

struct TCased {
  int Code;
  std::string_view Lower, Upper;
};

// Letters by key (A is 30, B 48, ...), then the marks an address needs ("connect 10.0.0.7:24680"):
// the full stop, and the semicolon key, whose Shift gives a colon on US keyboards.
constexpr TCased CasedKeys[] = {
    {30, "a", "A"}, {48, "b", "B"}, {46, "c", "C"}, {32, "d", "D"}, {18, "e", "E"}, {33, "f", "F"},
    {34, "g", "G"}, {35, "h", "H"}, {23, "i", "I"}, {36, "j", "J"}, {37, "k", "K"}, {38, "l", "L"},
    {50, "m", "M"}, {49, "n", "N"}, {24, "o", "O"}, {25, "p", "P"}, {16, "q", "Q"}, {19, "r", "R"},
    {31, "s", "S"}, {20, "t", "T"}, {22, "u", "U"}, {47, "v", "V"}, {17, "w", "W"}, {45, "x", "X"},
    {21, "y", "Y"}, {44, "z", "Z"}, {52, ".", ":"}, {39, ";", ":"},
};

struct TPlain {
  int Code;
  std::string_view Text;
};

// The numeric keypad: digits 0..9, divide, multiply, minus, plus, the decimal point.
constexpr TPlain Keypad[] = {
    {82, "0"}, {79, "1"}, {80, "2"}, {81, "3"}, {75, "4"}, {76, "5"},  {77, "6"},  {71, "7"},
    {72, "8"}, {73, "9"}, {181, "/"}, {55, "*"}, {74, "-"}, {78, "+"}, {83, "."},
};

// With a Shift: the top row 2..0, the left bracket and Left Ctrl type e-caron, s-caron, c-caron,
// r-caron, z-caron, y-acute, a-acute, i-acute, e-acute, u-acute, u-ring.
constexpr TPlain CzechLetters[] = {
    {3, "\xEC"}, {4, "\x9A"}, {5, "\xE8"}, {6, "\xF8"},  {7, "\x9E"},         {8, "\xFD"},
    {9, "\xE1"}, {10, "\xED"}, {11, "\xE9"}, {26, "\xFA"}, {LeftCtrl, "\xF9"},
};

constexpr TPlain Specials[] = {
    {57, " "},
    {Backspace, "\b"},
    {Enter, "\r"},
    {KeypadEnter, "\r"},
};

}  // namespace

std::string_view KeyTableText(int code, const std::array<bool, 256>& held) {
  auto down = [&](int k) { return k >= 0 && k < 256 && held[static_cast<std::size_t>(k)]; };
  const bool shift = down(LeftShift) || down(RightShift);
  for (const TPlain& k : Specials)
    if (k.Code == code) return k.Text;
  if (shift) {
    for (const TPlain& k : CzechLetters)
      if (k.Code == code) return k.Text;
  }
  for (const TPlain& k : Keypad)
    if (k.Code == code) return k.Text;
  if ((down(RightCtrl) && down(LeftCtrl)) || (down(AltGrPartner) && down(LeftAlt))) return {};
  for (const TCased& k : CasedKeys)
    if (k.Code == code) return shift ? k.Upper : k.Lower;
  return {};
}

bool TypesAtOnce(int code) { return code == Backspace || code == Enter || code == KeypadEnter; }

}  // namespace vorlax
