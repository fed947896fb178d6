// INI files (the options file, bot profiles) on SimpleIni: case-insensitive sections and keys,
// values trimmed, other content kept on save.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorlax {

class IniFile {
 public:
  explicit IniFile(std::string path);  // a missing or unreadable file reads as empty
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // A section's keys and values in file order (the first of equal keys only); empty when absent.
  std::vector<std::pair<std::string, std::string>> Keys(const std::string& section) const;
  // True when the file exists but could not be read (or parsed): it then reads as empty, and Save
  // refuses to replace it. A missing file is no failure.
  bool LoadFailed() const;
  // Writes the file through a temporary file and a rename; false on failure (nothing lost), with
  // errno telling why the write failed (0 when the file was not saved because it could not be
  // read).
  bool Save() const;

 private:
  struct TImpl;
  std::string Path;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace vorlax
