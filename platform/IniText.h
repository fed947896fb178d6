// INI files (the options file, bot profiles) read and edited as the lines a person wrote. One
// set of rules serves every reader and writer:
// - A line is a section line "[Name]" (blanks round the name ignored, the rest of the line after
//   "]" too), a key line "Key=Value", or anything else (a blank line, a comment starting with ';'
//   or '#', a line without '=', a line with nothing before '='), which is kept but means nothing.
// - Lines end with LF, CR LF or a lone CR; a UTF-8 byte-order mark at the start is skipped.
// - Section and key names compare without regard to ASCII case; keys before the first section
//   belong to the section "" (empty name).
// - Of two sections of equal names the first counts (the second is never read or written); of
//   two equal keys in it, the first.
// - A value is the text after the first '=' with blanks and tabs trimmed at both ends; nothing
//   else is interpreted (quotes, ';' and '#' inside a value are part of it). Texts stay bytes.
// - Bytes that are not text the game reads: a NUL byte anywhere, or a UTF-16 or UTF-32
//   byte-order mark at the start.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlax {

// An INI file's bytes, read and edited in place: an edit changes only the bytes it must.
class TIniText {
 public:
  TIniText() = default;  // an empty file

  // Nullopt when the bytes are not text the game reads (see above).
  static std::optional<TIniText> Parse(std::string bytes);

  // The value of the key, or nullopt when the section or the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // The section's keys (spelled as in the file) and values in file order, the first of equal keys
  // only. Empty when the section is missing.
  std::vector<std::pair<std::string, std::string>> Keys(std::string_view section) const;
  // Gives the key this value. A present key keeps its line: only the value part is rewritten (the
  // key's spelling, the blanks round '=', anything after the value and the line ending stay). A
  // missing key gets the line "Key=Value" right after the section's last key line (after its
  // section line when it has no key), ended as the file's first ended line is (LF in a file with
  // none); a last line without a line ending gets one first. A missing section is added at the
  // end of the file with the key. A value is one line: line breaks and NUL bytes in it are left
  // out. Section and key names are the caller's own ("Options", "YourNick"): no line break, ']'
  // or '='.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& Bytes() const { return Text; }

 private:
  explicit TIniText(std::string bytes) : Text(std::move(bytes)) {}
  std::string Text;
};

// Reads a whole INI file. A missing file reads as empty; a file that cannot be read, is not a
// regular file or is not text the game reads also reads as empty, and sets *unreadable (when
// given; false otherwise).
TIniText LoadIniFile(const std::string& path, bool* unreadable = nullptr);

struct TIniEdit {
  std::string Section, Key, Value;
};

enum class TIniSave {
  Saved,
  NotRead,     // the file exists but is not readable text: it was not saved over
  NotWritten,  // writing failed (errno tells why): the old file is intact, no temporary is left
};

// Edits the file at `path` in place: re-reads it (a missing file counts as empty and is created),
// applies the edits in order with TIniText::Set and replaces the real file (a symbolic link is
// followed and stays a link) through a temporary file beside it: written, synced, renamed over
// the file, then the folder synced, so after a power loss either the old or the new file is
// there whole. The file keeps its mode, and its owner and group where the system allows. A file
// the edits leave as it was is not written again.
TIniSave EditIniFile(const std::string& path, const std::vector<TIniEdit>& edits);
// The same with edits made by `edit` on the text just read (which may look at it first).
TIniSave EditIniFile(const std::string& path, const std::function<void(TIniText&)>& edit);

}  // namespace vorlax
