// INI files on SimpleIni. Texts stay bytes (Windows-1250 in our data): no conversion is made.
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include "platform/IniFile.h"

#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace vorlax {

struct IniFile::TImpl {
  CSimpleIniA Ini{/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false};
  TImpl() { Ini.SetSpaces(false); }  // "key=value", as the game's files are written
  // The file exists but could not be read: saving over it would throw its content away.
  bool ReadFailed = false;
};

namespace {

enum class TReadResult { Ok, Missing, Failed };

// Reads a whole regular file into `out`.
TReadResult ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TReadResult::Missing : TReadResult::Failed;
  if (!S_ISREG(st.st_mode)) return TReadResult::Failed;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return TReadResult::Failed;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    out.clear();
    return TReadResult::Failed;
  }
  return TReadResult::Ok;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

IniFile::IniFile(std::string path) : Path(std::move(path)), Impl(std::make_unique<TImpl>()) {
  std::string data;
  const TReadResult r = ReadWholeFile(Path, data);
  if (r == TReadResult::Failed) Impl->ReadFailed = true;
  if (r != TReadResult::Ok) return;
  if (Impl->Ini.LoadData(data.data(), data.size()) < 0) {
    // A file SimpleIni cannot take reads as empty, and is not overwritten by Save.
    Impl->Ini.Reset();
    Impl->ReadFailed = true;
  }
}

IniFile::~IniFile() = default;

bool IniFile::LoadFailed() const { return Impl->ReadFailed; }

std::vector<std::pair<std::string, std::string>> IniFile::Keys(const std::string& section) const {
  CSimpleIniA::TNamesDepend keys;
  Impl->Ini.GetAllKeys(section.c_str(), keys);
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::pair<std::string, std::string>> out;
  for (const CSimpleIniA::Entry& k : keys) {
    const char* value = Impl->Ini.GetValue(section.c_str(), k.pItem, "");
    out.emplace_back(k.pItem, value ? value : "");
  }
  return out;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const char* v = Impl->Ini.GetValue(section.c_str(), key.c_str(), nullptr);
  return v ? std::string(v) : def;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // SetValue with forceReplace keeps one value per key (the last written).
  Impl->Ini.SetValue(section.c_str(), key.c_str(), value.c_str(), nullptr, true);
}

bool IniFile::Save() const {
  if (Impl->ReadFailed) {
    errno = 0;  // nothing failed to write: the file was never read
    return false;
  }
  std::string text;
  if (Impl->Ini.Save(text, /*addSignature=*/false) < 0) return false;

  // Write a temporary file beside the target, then rename it over the target: an interrupted or
  // failed save leaves the old file as it was.
  std::string tmp = Path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(Path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), Path.c_str()) == 0;
  if (!ok) {
    const int why = errno;  // the caller may want to say why the save failed
    ::unlink(tmp.c_str());
    errno = why;
  }
  return ok;
}

}  // namespace vorlax
