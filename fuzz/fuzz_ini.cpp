// The INI reader over the options file and a bot profile: the same bytes are read as
// Data/Options.txt (then interpreted as the game does) and as Data/Bots/Bot1.txt.
#include <filesystem>

#include "common/Options.h"
#include "fuzz/FuzzSupport.h"
#include "game/world/BotProfiles.h"
#include "game/world/GameFiles.h"

using namespace vorlax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::TScratch scratch("ini");
  static const bool made = std::filesystem::create_directories(scratch.Root / "Data" / "Bots");
  (void)made;
  TGamePaths paths;
  paths.DataDir = (scratch.Root / "Data").string();
  fuzz::WriteFile(paths.Options(), data, size);
  fuzz::WriteFile(paths.BotsDir() + "/Bot1.txt", data, size);

  const TGameOptions options = InterpretOptions(ReadOptions(paths.Options()));
  if (options.Nick.size() > NickCapacity || options.RefreshRate < 0) __builtin_trap();
  if (options.BitDepth != 16 && options.BitDepth != 32) __builtin_trap();

  auto W = std::make_unique<TWorld>();
  TDiskFiles files(paths);
  LoadBotProfiles(*W, files);
  TTickEvents told;
  BotSay(*W, told, 2, "KILL");
  return 0;
}
