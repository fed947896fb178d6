// Read-only archive of named entries ("VTDb"), opened by file name and a signature that must
// match the one stored in the file. Our format, little-endian:
//   u32 signature ("VTDB" = 1111774294), u32 entry count, then per entry:
//   u16 key length, key bytes, u32 data size, data bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

inline constexpr uint32_t ArchiveSignature = 1111774294u;  // "VTDB" read little-endian

class Archive {
 public:
  // Opens and indexes the file; returns a result code (ResultOk on success). The file is read
  // whole: a truncated or damaged archive is refused with ResultBadFormat.
  int Open(const std::string& fileName, uint32_t signature);
  void Close();
  bool IsOpen() const { return Opened; }

  // The entry's bytes, or nullptr when the key is absent. Keys compare exactly.
  const std::vector<uint8_t>* Find(std::string_view key) const;
  std::vector<std::string> Keys() const;

  // Writes an archive (used by our data tools and tests). Returns false on an I/O error.
  struct TEntry {
    std::string Key;
    std::vector<uint8_t> Data;
  };
  static bool Write(const std::string& fileName, uint32_t signature, const std::vector<TEntry>& entries);

 private:
  bool Opened = false;
  std::vector<TEntry> Entries;
};

}  // namespace vorlax
