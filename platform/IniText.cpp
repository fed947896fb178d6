// INI files as lines, and their in-place edit on disk.
#include "platform/IniText.h"

#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vorlax {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

enum class TLineKind { Other, Section, Key };

// One line of the file: [Begin, End) its text, [End, Next) its line ending (empty on a last line
// without one). A section line's name, or a key line's key and value, as spans of the text.
struct TLine {
  std::size_t Begin = 0, End = 0, Next = 0;
  TLineKind Kind = TLineKind::Other;
  std::size_t NameBegin = 0, NameEnd = 0;    // section name or key
  std::size_t ValueBegin = 0, ValueEnd = 0;  // key lines only
};

// Where the first line starts: after a UTF-8 byte-order mark.
std::size_t TextStart(std::string_view text) { return text.substr(0, Utf8Mark.size()) == Utf8Mark ? Utf8Mark.size() : 0; }

// Reads lines one after another from the text.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : Text(text), At(TextStart(text)) {}

  bool Next(TLine& line) {
    if (At >= Text.size()) return false;
    line = TLine{};
    line.Begin = At;
    std::size_t e = At;
    while (e < Text.size() && Text[e] != '\n' && Text[e] != '\r') ++e;
    line.End = e;
    if (e < Text.size()) e += (Text[e] == '\r' && e + 1 < Text.size() && Text[e + 1] == '\n') ? 2 : 1;
    line.Next = At = e;
    Classify(line);
    return true;
  }

 private:
  void Classify(TLine& line) const {
    std::size_t s = line.Begin;
    while (s < line.End && IsBlank(Text[s])) ++s;
    if (s == line.End || Text[s] == ';' || Text[s] == '#') return;
    if (Text[s] == '[') {
      std::size_t close = s + 1;
      while (close < line.End && Text[close] != ']') ++close;
      if (close == line.End) return;
      line.Kind = TLineKind::Section;
      Trim(s + 1, close, line.NameBegin, line.NameEnd);
      return;
    }
    std::size_t eq = s;
    while (eq < line.End && Text[eq] != '=') ++eq;
    if (eq == line.End || eq == s) return;  // no '=', or nothing before it
    line.Kind = TLineKind::Key;
    Trim(s, eq, line.NameBegin, line.NameEnd);
    Trim(eq + 1, line.End, line.ValueBegin, line.ValueEnd);
  }
  void Trim(std::size_t b, std::size_t e, std::size_t& outB, std::size_t& outE) const {
    while (b < e && IsBlank(Text[b])) ++b;
    while (e > b && IsBlank(Text[e - 1])) --e;
    outB = b, outE = e;
  }

  std::string_view Text;
  std::size_t At;
};

std::string_view Span(std::string_view text, std::size_t b, std::size_t e) { return text.substr(b, e - b); }

// Where a section lies in the text: the first section of that name. The section "" is the part
// before the first section line and always exists.
struct TSectionPlace {
  bool Found = false;
  bool HasHeader = false;
  std::size_t HeaderNext = 0;  // where the line after the section line starts
  std::vector<TLine> KeyLines;  // every key line, equal keys included, in file order
};

TSectionPlace FindSection(std::string_view text, std::string_view section) {
  TSectionPlace place;
  TLineReader reader(text);
  bool inside = section.empty();  // the keys before any section line
  place.Found = inside;
  place.HeaderNext = TextStart(text);
  TLine line;
  while (reader.Next(line)) {
    if (line.Kind == TLineKind::Section) {
      if (inside) break;  // the section ends; a later one of the same name does not count
      if (SameName(Span(text, line.NameBegin, line.NameEnd), section)) {
        inside = place.Found = place.HasHeader = true;
        place.HeaderNext = line.Next;
      }
    } else if (line.Kind == TLineKind::Key && inside) {
      place.KeyLines.push_back(line);
    }
  }
  return place;
}

const TLine* FindKey(std::string_view text, const TSectionPlace& place, std::string_view key) {
  for (const TLine& l : place.KeyLines)
    if (SameName(Span(text, l.NameBegin, l.NameEnd), key)) return &l;
  return nullptr;
}

// The line ending of the file's first line that has one; LF for a file with none.
std::string_view LineEndingOf(std::string_view text) {
  TLineReader reader(text);
  TLine line;
  while (reader.Next(line))
    if (line.Next > line.End) return text.substr(line.End, line.Next - line.End);
  return "\n";
}

}  // namespace

std::optional<TIniText> TIniText::Parse(std::string bytes) {
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  const std::string_view head(bytes.data(), bytes.size() < 2 ? bytes.size() : 2);
  if (head == "\xFF\xFE" || head == "\xFE\xFF") return std::nullopt;  // UTF-16 (or UTF-32 LE)
  return TIniText(std::move(bytes));
}

std::optional<std::string> TIniText::Get(std::string_view section, std::string_view key) const {
  const TSectionPlace place = FindSection(Text, section);
  const TLine* l = FindKey(Text, place, key);
  if (!l) return std::nullopt;
  return std::string(Span(Text, l->ValueBegin, l->ValueEnd));
}

std::vector<std::pair<std::string, std::string>> TIniText::Keys(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> keys;
  const TSectionPlace place = FindSection(Text, section);
  for (const TLine& l : place.KeyLines) {
    const std::string_view key = Span(Text, l.NameBegin, l.NameEnd);
    bool seen = false;
    for (const auto& k : keys) seen = seen || SameName(k.first, key);
    if (!seen) keys.emplace_back(std::string(key), std::string(Span(Text, l.ValueBegin, l.ValueEnd)));
  }
  return keys;
}

void TIniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string v;
  v.reserve(value.size());
  for (const char c : value)
    if (c != '\n' && c != '\r' && c != '\0') v += c;

  const TSectionPlace place = FindSection(Text, section);
  if (const TLine* l = FindKey(Text, place, key)) {
    Text.replace(l->ValueBegin, l->ValueEnd - l->ValueBegin, v);
    return;
  }
  const std::string eol(LineEndingOf(Text));
  std::string insert;
  std::size_t at = Text.size();
  if (place.Found) at = place.KeyLines.empty() ? place.HeaderNext : place.KeyLines.back().Next;
  // The line before the new one must end first (a last line without a line ending).
  const bool lineBefore = at > TextStart(Text);
  if (lineBefore && Text[at - 1] != '\n' && Text[at - 1] != '\r') insert += eol;
  if (!place.Found) {
    insert += '[';
    insert += section;
    insert += ']';
    insert += eol;
  }
  insert += key;
  insert += '=';
  insert += v;
  insert += eol;
  Text.insert(at, insert);
}

// ---- on disk ----

namespace {

enum class TFileRead { Read, Absent, Failed };

// Reads a whole regular file. A pipe or a device is not read (and opening one never blocks).
TFileRead ReadWholeFile(const std::string& path, std::string& out, struct stat* st) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? TFileRead::Absent : TFileRead::Failed;
  struct stat s {};
  bool ok = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
  char buf[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    else out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (st) *st = s;
  if (!ok) out.clear();
  return ok ? TFileRead::Read : TFileRead::Failed;
}

// The file a path names once every symbolic link on its last component is followed; the path
// itself when it is no link. Nullopt for a loop of links (or a link that cannot be read).
std::optional<std::string> RealFile(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return std::nullopt;
    if (target[0] != '/') {
      const std::size_t slash = path.rfind('/');
      target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
    path = std::move(target);
  }
  errno = ELOOP;
  return std::nullopt;
}

}  // namespace

TIniText LoadIniFile(const std::string& path, bool* unreadable) {
  std::string bytes;
  const TFileRead r = ReadWholeFile(path, bytes, nullptr);
  std::optional<TIniText> text;
  if (r == TFileRead::Read) text = TIniText::Parse(std::move(bytes));
  if (unreadable) *unreadable = r == TFileRead::Failed || (r == TFileRead::Read && !text);
  return text ? std::move(*text) : TIniText();
}

TIniSave EditIniFile(const std::string& path, const std::function<void(TIniText&)>& edit) {
  const std::optional<std::string> real = RealFile(path);
  if (!real) return TIniSave::NotRead;
  std::string bytes;
  struct stat st {};
  const TFileRead r = ReadWholeFile(*real, bytes, &st);
  if (r == TFileRead::Failed) return TIniSave::NotRead;
  std::optional<TIniText> text = TIniText::Parse(bytes);
  if (!text) return TIniSave::NotRead;
  edit(*text);
  if (r == TFileRead::Read && text->Bytes() == bytes) return TIniSave::Saved;  // nothing changed
  return ReplaceFile(*real, text->Bytes(), r == TFileRead::Read ? &st : nullptr) ? TIniSave::Saved
                                                                                : TIniSave::NotWritten;
}

TIniSave EditIniFile(const std::string& path, const std::vector<TIniEdit>& edits) {
  return EditIniFile(path, [&edits](TIniText& text) {
    for (const TIniEdit& e : edits) text.Set(e.Section, e.Key, e.Value);
  });
}

}  // namespace vorlax
