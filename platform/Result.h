// Result codes of the platform's set-up operations (0 = success) and their descriptive texts,
// which start-up failure messages append to "VTDb error: ", "PowerDraw error: " and so on.
#pragma once

#include <string>

namespace vorlax {

enum TResultCode : int {
  ResultOk = 0,
  ResultFileNotFound = 1,     // a file to open does not exist
  ResultFileUnreadable = 2,   // it exists but cannot be read whole
  ResultBadSignature = 3,     // an archive whose signature is not the expected one
  ResultBadFormat = 4,        // data of the wrong shape (a damaged archive, a font entry that is no font)
  ResultKeyNotFound = 5,      // an archive holds no entry under the key asked for
  ResultVideoInitFailed = 6,  // the video system could not start
  ResultDeviceFailed = 7,     // the window or renderer could not be created
  ResultNotInitialized = 8,   // an operation that needs an earlier initialisation
  ResultInputFailed = 9,      // the keyboard or mouse could not be opened
  ResultTextureFailed = 10,   // a texture could not be created on the device
  ResultSoundFailed = 11,     // the sound device could not be opened
};

// The descriptive text of a result code; unknown codes get a generic text with the number.
std::string ResultText(int code);

}  // namespace vorlax
