// DirectInput scan codes of the keys the game reads.
#pragma once

namespace vorlax::key {

// Codes stay within 1 to 255: the menu's key tables and the rebinding code take 0 as no key, and
// bindings hold a code in a uint8_t.
inline constexpr int Escape = 1;
// The digit row starts at 1 and ends at 0, so digit d has code d + 1 (Top7 is 8) except 0, which
// has 11.
inline constexpr int Top1 = 2, Top2 = 3, Top3 = 4, Top4 = 5, Top5 = 6, Top6 = 7, Top7 = 8, Top8 = 9, Top9 = 10,
                     Top0 = 11;
inline constexpr int Backspace = 14;
inline constexpr int Tab = 15;
// Codes follow the keyboard's rows, not the alphabet, so a letter's code can't be computed from
// its character.
inline constexpr int Q = 16, W = 17, E = 18, R = 19, T = 20, Y = 21, U = 22, I = 23, O = 24, P = 25;
inline constexpr int LeftBracket = 26;
inline constexpr int Enter = 28;
inline constexpr int LeftCtrl = 29;
inline constexpr int A = 30, S = 31, D = 32, F = 33, G = 34, H = 35, J = 36, K = 37, L = 38;
inline constexpr int Semicolon = 39;
inline constexpr int Grave = 41;
inline constexpr int LeftShift = 42;
inline constexpr int Z = 44, X = 45, C = 46, V = 47, B = 48, N = 49, M = 50;
inline constexpr int Comma = 51;
inline constexpr int Period = 52;
inline constexpr int RightShift = 54;
inline constexpr int NumMultiply = 55;
inline constexpr int LeftAlt = 56;
inline constexpr int Space = 57;
inline constexpr int Num7 = 71, Num8 = 72, Num9 = 73, NumMinus = 74, Num4 = 75, Num5 = 76, Num6 = 77,
                     NumPlus = 78, Num1 = 79, Num2 = 80, Num3 = 81, Num0 = 82, NumDecimal = 83;
// Right-hand and navigation keys have their older twin's code plus 128: LeftCtrl 29 gives 157,
// Num8 72 gives Up 200.
inline constexpr int RightCtrl = 157;
inline constexpr int NumDivide = 181;
inline constexpr int Up = 200;
inline constexpr int PageUp = 201;
inline constexpr int KeypadEnter = 156;
inline constexpr int AltGrPartner = 204;  // held together with Left Alt by some keyboards' AltGr
inline constexpr int Left = 203;
inline constexpr int Right = 205;
inline constexpr int Down = 208;
inline constexpr int PageDown = 209;
inline constexpr int Delete = 211;

}  // namespace vorlax::key
