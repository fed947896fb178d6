// The console over arbitrary bytes, inside a scratch Data/ folder that is emptied after every
// input (SAVEMAP writes a whole map file). Each input line is either a command for ExecuteCommand
// or, after a leading 0x01 byte, text typed into the open console, up to 64 bytes per console step
// (byte 8 a Backspace, byte 13 an Enter running the line). Nothing may be written outside Data/Maps.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/sim/Console.h"
#include "game/world/Errors.h"
#include "game/world/GameFiles.h"
#include "game/world/MapFile.h"

using namespace vorlax;

namespace {

// Data/Maps holding only arena.map as first written. The file is written without the game's
// flush to disk (which would slow every input down) and only when an input changed it.
void PrepareData(const fuzz::TScratch& scratch) {
  static const std::vector<uint8_t> arena = [] {
    TMap map;
    map.RespawnPoints[1] = {true, 10, 10};
    return EncodeMap(map);
  }();
  const std::filesystem::path maps = scratch.Root / "Data" / "Maps";
  const std::filesystem::path file = maps / "arena.map";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(scratch.Root, ec))
    if (e.path().filename() != "Data") std::filesystem::remove_all(e.path(), ec);
  for (const auto& e : std::filesystem::directory_iterator(scratch.Root / "Data", ec))
    if (e.path().filename() != "Maps") std::filesystem::remove_all(e.path(), ec);
  for (const auto& e : std::filesystem::directory_iterator(maps, ec))
    if (e.path() != file) std::filesystem::remove_all(e.path(), ec);
  std::filesystem::create_directories(maps);
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (now != arena) fuzz::WriteFile(file.string(), arena.data(), arena.size());
}

// Only Data/ in the scratch folder and only Data/Maps in Data/.
bool StayedInside(const fuzz::TScratch& scratch) {
  for (const auto& e : std::filesystem::directory_iterator(scratch.Root))
    if (e.path().filename() != "Data") return false;
  for (const auto& e : std::filesystem::directory_iterator(scratch.Root / "Data"))
    if (e.path().filename() != "Maps" || !e.is_directory()) return false;
  return true;
}

void Run(TWorld& W, TTickEnv& env, std::string_view line) {
  try {
    if (!line.empty() && line[0] == '\x01') {
      W.Console.Open = true;
      for (std::string_view typed = line.substr(1); !typed.empty();) {
        W.Typed = typed.substr(0, decltype(W.Typed)::Capacity);
        typed.remove_prefix(W.Typed.size());
        ConsoleStep(W, env);
      }
    } else {
      ExecuteCommand(W, env, line);
    }
  } catch (const TGameError&) {
    // A file error or a bad number: the game logs it and goes on.
  } catch (const TQuitRequest&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::TScratch scratch("console");
  PrepareData(scratch);
  auto W = std::make_unique<TWorld>();
  W->Menu.Active = false;
  static TDiskFiles files(TGamePaths{(scratch.Root / "Data").string()});
  TTickEnv env;
  env.Files = &files;

  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    Run(*W, env, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!StayedInside(scratch)) __builtin_trap();
  return 0;
}
