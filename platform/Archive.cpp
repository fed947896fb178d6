#include "platform/Archive.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "platform/Result.h"

namespace vorlax {

namespace {

// Reads a little-endian number from the buffer, never past its end.
class TReader {
 public:
  TReader(const std::vector<uint8_t>& data) : Data(data) {}
  size_t Left() const { return Data.size() - Pos; }
  bool U16(uint32_t& v) { return Number(2, v); }
  bool U32(uint32_t& v) { return Number(4, v); }
  bool Bytes(size_t n, const uint8_t*& p) {
    if (n > Left()) return false;
    p = Data.data() + Pos;
    Pos += n;
    return true;
  }

 private:
  bool Number(int size, uint32_t& v) {
    if (Left() < static_cast<size_t>(size)) return false;
    v = 0;
    for (int i = 0; i < size; ++i) v |= uint32_t(Data[Pos + i]) << (8 * i);
    Pos += size;
    return true;
  }
  const std::vector<uint8_t>& Data;
  size_t Pos = 0;
};

void PutNumber(std::vector<uint8_t>& out, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads a whole regular file; a result code tells why it could not be read.
int ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& out) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ResultFileNotFound : ResultFileUnreadable;
  if (!S_ISREG(st.st_mode)) return ResultFileUnreadable;
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return errno == ENOENT ? ResultFileNotFound : ResultFileUnreadable;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  return bad ? ResultFileUnreadable : ResultOk;
}

constexpr size_t SmallestEntry = 2 + 4;  // key length and data size of an entry with no bytes

}  // namespace

int Archive::Open(const std::string& fileName, uint32_t signature) {
  Close();
  std::vector<uint8_t> data;
  if (const int rc = ReadWholeFile(fileName, data); rc != ResultOk) return rc;

  TReader in(data);
  uint32_t fileSignature = 0, count = 0;
  if (!in.U32(fileSignature)) return ResultBadFormat;
  if (fileSignature != signature) return ResultBadSignature;
  if (!in.U32(count)) return ResultBadFormat;
  // Every entry takes at least a few bytes, so a count the rest of the file cannot hold is damage.
  if (count > in.Left() / SmallestEntry) return ResultBadFormat;

  std::vector<TEntry> entries;
  entries.reserve(count);
  std::set<std::string, std::less<>> seen;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t keyLength = 0, size = 0;
    const uint8_t* key = nullptr;
    const uint8_t* bytes = nullptr;
    if (!in.U16(keyLength) || !in.Bytes(keyLength, key) || !in.U32(size) || !in.Bytes(size, bytes))
      return ResultBadFormat;
    TEntry e;
    e.Key.assign(reinterpret_cast<const char*>(key), keyLength);
    if (!seen.insert(e.Key).second) return ResultBadFormat;  // one entry per key
    e.Data.assign(bytes, bytes + size);
    entries.push_back(std::move(e));
  }
  if (in.Left() != 0) return ResultBadFormat;  // bytes after the last entry: not our archive

  Entries = std::move(entries);
  Opened = true;
  return ResultOk;
}

void Archive::Close() {
  Entries.clear();
  Opened = false;
}

const std::vector<uint8_t>* Archive::Find(std::string_view key) const {
  for (const TEntry& e : Entries) {
    if (e.Key == key) return &e.Data;
  }
  return nullptr;
}

std::vector<std::string> Archive::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(Entries.size());
  for (const TEntry& e : Entries) keys.push_back(e.Key);
  return keys;
}

bool Archive::Write(const std::string& fileName, uint32_t signature, const std::vector<TEntry>& entries) {
  if (entries.size() > UINT32_MAX) return false;
  std::vector<uint8_t> out;
  PutNumber(out, signature, 4);
  PutNumber(out, static_cast<uint32_t>(entries.size()), 4);
  std::set<std::string_view> seen;
  for (const TEntry& e : entries) {
    if (e.Key.size() > UINT16_MAX || e.Data.size() > UINT32_MAX || !seen.insert(e.Key).second) return false;
    PutNumber(out, static_cast<uint32_t>(e.Key.size()), 2);
    out.insert(out.end(), e.Key.begin(), e.Key.end());
    PutNumber(out, static_cast<uint32_t>(e.Data.size()), 4);
    out.insert(out.end(), e.Data.begin(), e.Data.end());
  }

  // Written beside the target and renamed over it, so a failed write leaves no half archive.
  const std::string tmp = fileName + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), fileName.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace vorlax
