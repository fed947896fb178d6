// The two effect steps of a tick over a full pool of 3000 effects on an arena: smoke, blood,
// cases and gibs flying, falling, bouncing and bursting, with new gore spawned as old effects end.
#include <benchmark/benchmark.h>

#include "game/sim/Effects.h"
#include "game/world/Pools.h"
#include "sim/SimSupport.h"

namespace {

using namespace vorlax;

void BM_EffectSteps(benchmark::State& state) {
  auto W = test::RunningWorld(300, 1380);
  test::BuildArena(W->Map);
  ResetSoldiers(*W, 8);
  int64_t tick = 0;
  // Keeps the pool full: every soldier dies again and again wherever he stands.
  auto refill = [&] {
    for (int n = 1; n <= SoldierCount && FreeEffect(*W) != 0; ++n) {
      TSoldier& s = W->Soldiers[n];
      s.X = static_cast<int32_t>(80 + 240 * n + tick % 50);
      s.Y = static_cast<int32_t>(1380 - 160 * (n % 4));
      SpawnDeathGore(*W, s);
      SpawnExplosion(*W, s.X, s.Y);
      SpawnMuzzleFlash(*W, s, n);
      SpawnGunSmoke(*W, s, s.Weapons[1]);
      SpawnCase(*W, s, s.Weapons[1]);
    }
  };
  while (FreeEffect(*W) != 0) refill();
  for (auto _ : state) {
    refill();
    AnimateEffects(*W);
    MoveEffects(*W);
    ++tick;
  }
  benchmark::DoNotOptimize(W->Effects[1].X);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EffectSteps);

}  // namespace

BENCHMARK_MAIN();
