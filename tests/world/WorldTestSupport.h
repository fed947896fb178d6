// Helpers for the world tests: a fresh world on the heap and a temporary data folder per test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/world/GameFiles.h"
#include "game/world/Paths.h"
#include "game/world/TypesUnit.h"

namespace vorlax::test {

inline std::unique_ptr<TWorld> NewWorld() { return std::make_unique<TWorld>(); }

// A temporary Data folder, removed when the test ends.
class TempData {
 public:
  TempData() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorlax-world-XXXXXX").string();
    Root = mkdtemp(tmpl.data());
    Paths.DataDir = Root + "/Data";
    std::filesystem::create_directories(Paths.MapsDir());
    Files.Paths = Paths;
  }
  ~TempData() {
    std::error_code ec;
    std::filesystem::permissions(Root, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(Root, ec);
  }
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;

  std::string Root;
  TGamePaths Paths;
  TDiskFiles Files;  // the folder above, as the game reaches it
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vorlax::test
