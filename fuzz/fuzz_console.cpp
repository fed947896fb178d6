// The console over arbitrary bytes, inside a scratch Data/ folder that is emptied after every
// input (SAVEMAP writes a whole map file). Each input line is either a command for ExecuteCommand
// or, after a leading 0x01 byte, key codes toggled one per console step (TypedKey typing the line,
// Enter running it). Nothing may be written outside Data/Maps.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/sim/Console.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"

using namespace vorlax;

namespace {

void PrepareData(const fuzz::TScratch& scratch) {
  scratch.Empty();
  std::filesystem::create_directories(scratch.Root / "Data" / "Maps");
  TMap map;
  map.RespawnPoints[1] = {true, 10, 10};
  SaveMapFile((scratch.Root / "Data" / "Maps" / "arena.map").string(), map);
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
      for (char c : line.substr(1)) {
        const int code = static_cast<uint8_t>(c);
        if (W.Keys.InRange(code)) W.Keys[code] = !W.Keys[code];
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
  TTickEnv env;
  env.Paths.DataDir = (scratch.Root / "Data").string();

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
