// Shared pieces of the fuzz targets: a scratch folder of their own, the built Data/ folder, and
// a world in an eight-soldier match.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/world/Match.h"
#include "game/world/Pools.h"
#include "game/world/TypesUnit.h"
#include "game/world/Weapons.h"

namespace vorlax::fuzz {

// A fresh folder under the system's temporary folder, removed when the process ends.
class TScratch {
 public:
  explicit TScratch(const std::string& name) {
    Root =
        std::filesystem::temp_directory_path() / ("vorlax-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root);
  }
  ~TScratch() {
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  std::string Path(const std::string& name) const { return (Root / name).string(); }
  std::filesystem::path Root;
};

inline void WriteFile(const std::string& path, const uint8_t* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The built Data/ folder: $VORLAX_DATA, else "Data" in the working directory.
inline std::string BuiltDataDir() {
  const char* dir = std::getenv("VORLAX_DATA");
  return dir && *dir ? dir : "Data";
}

// A world in a running match of eight soldiers on the given map, the player alive.
inline std::unique_ptr<TWorld> EightSoldierMatch(const TMap& map, uint64_t seed) {
  auto W = std::make_unique<TWorld>();
  W->Rng.Seed(seed);
  W->Map = map;
  IndexPickUps(W->Map);
  InitWeapons(*W);
  ClearProjectiles(*W);
  ResetSoldiers(*W, 8);
  W->Menu.Active = false;
  return W;
}

}  // namespace vorlax::fuzz
