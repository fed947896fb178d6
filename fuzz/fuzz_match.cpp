// A map file, then up to 200 ticks of an eight-soldier match, then one frame on the recording
// display. The input gives the seed, the player's keys tick by tick and the map: a whole map file
// when it holds one, otherwise byte patches (offset, value) over a small walled arena, so that
// short inputs reach every field of the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/present/Assets.h"
#include "game/present/Frame.h"
#include "game/sim/Keys.h"
#include "game/sim/Tick.h"
#include "game/sim/TickEnv.h"
#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "platform/Archive.h"
#include "platform/BitmapFont.h"
#include "platform/ImageList.h"
#include "platform/Input.h"
#include "platform/headless/RecordingDisplay.h"

using namespace vorlax;

namespace {

// The player's keys, one bit each in a tick's key byte.
constexpr int TickKeys[8] = {key::Left,  key::Right,  key::LeftAlt, key::Space,
                             key::Comma, key::Period, key::S,       key::NumMinus};

std::vector<uint8_t> ArenaFile() {
  TMap map;
  for (int x = 1; x <= MapWidth; ++x) { SetWall(map, x, 1, true); SetWall(map, x, MapHeight, true); }
  for (int y = 1; y <= MapHeight; ++y) { SetWall(map, 1, y, true); SetWall(map, MapWidth, y, true); }
  for (int x = 10; x < 60; ++x) SetWall(map, x, 40, true);
  for (int i = 1; i <= 8; ++i) map.RespawnPoints[i] = {true, 4 + i * 12, 30 + (i % 2) * 40};
  map.Tiles[20][39].WeaponSpawn = true;
  map.Tiles[20][39].WeaponNo = 4;
  map.Tiles[30][39].PowerUpSpawn = true;
  map.Tiles[30][39].PowerUpNo = 1;
  return EncodeMap(map);
}

struct TAssets {
  ImageList Images;
  BitmapFont Font1, Font2;
  TAssets() {
    TGamePaths paths;
    paths.DataDir = fuzz::BuiltDataDir();
    std::string failed;
    LoadImages(Images, paths, failed);
    Archive fonts;
    if (fonts.Open(paths.FontsArchive(), ArchiveSignature) == 0) LoadFonts(fonts, Font1, Font2);
  }
};

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::vector<uint8_t> arena = ArenaFile();
  static TAssets assets;
  FuzzedDataProvider in(data, size);
  const uint64_t seed = in.ConsumeIntegral<uint64_t>();
  const std::vector<uint8_t> keys = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<int>(0, 200));

  std::vector<uint8_t> file =
      in.remaining_bytes() >= MapFileSize ? in.ConsumeBytes<uint8_t>(MapFileSize) : arena;
  while (in.remaining_bytes() >= 5) {
    const uint32_t at = in.ConsumeIntegral<uint32_t>() % MapFileSize;
    file[at] = in.ConsumeIntegral<uint8_t>();
  }
  TMap map;
  if (!DecodeMap(file.data(), file.size(), map)) __builtin_trap();

  auto W = fuzz::EightSoldierMatch(map, seed);
  InputDevice input;
  TTickEnv env;
  env.Input = &input;
  try {
    for (uint8_t k : keys) {
      for (int bit = 0; bit < 8; ++bit) input.FeedKey(TickKeys[bit], (k >> bit) & 1);
      ProcessTick(*W, env);
    }
  } catch (const TQuitRequest&) {
  }

  // What every tick must leave behind.
  if (!SlotIndexesAgree(*W) || !PickUpsIndexed(W->Map)) __builtin_trap();
  for (const TProjectile& p : W->Projectiles)
    if (p.Active && !(Finite(p.X) && Finite(p.Y))) __builtin_trap();

  RecordingDisplay display;
  TRenderContext ctx{display, assets.Font1, assets.Font2, assets.Images, 35, 60};
  RenderFrame(*W, ctx);
  return 0;
}
