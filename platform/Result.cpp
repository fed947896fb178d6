/*
 * Turns a result code into a fixed English text with one switch; the text names no file or device,
 * so that detail has to come from the caller.
 */
#include "platform/Result.h"

namespace vorlax {

std::string ResultText(int code) {
  switch (code) {
    case ResultOk: return "No error";
    case ResultFileNotFound: return "File not found";
    case ResultFileUnreadable: return "File cannot be read";
    case ResultBadSignature: return "Archive signature does not match";
    case ResultBadFormat: return "Data is damaged or of an unknown format";
    case ResultKeyNotFound: return "Archive entry not found";
    case ResultVideoInitFailed: return "Video system could not be started";
    case ResultDeviceFailed: return "Display device could not be created";
    case ResultNotInitialized: return "Device is not initialised";
    case ResultInputFailed: return "Input device could not be opened";
    case ResultTextureFailed: return "Texture could not be created";
    case ResultSoundFailed: return "Sound device could not be opened";
    // `code` is a plain int, so an enumerator without a case here still compiles and ends up in
    // this branch: 12 gives "Unknown error (code 12)".
    default: return "Unknown error (code " + std::to_string(code) + ")";
  }
}

}  // namespace vorlax
