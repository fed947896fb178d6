// Runs the full-load tick of the tick benchmark a fixed number of times, for counting the
// instructions one tick takes under callgrind (bench/tick_instructions.sh). Only MeasuredTick is
// counted there: refilling the pools between ticks is left out, as the benchmark leaves it out.
#include <cstdio>
#include <cstdlib>

#include "sim/FullLoad.h"

namespace {

// One tick of the full load: what BM_ProcessTickFullLoad times.
[[gnu::noinline]] void MeasuredTick(vorlax::test::TFullLoad& load) { load.Run(); }

}  // namespace

int main(int argc, char** argv) {
  const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
  if (ticks <= 0) {
    std::fprintf(stderr, "usage: full_load_ticks [TICKS]\n");
    return 2;
  }
  vorlax::test::TFullLoad load;
  for (long t = 0; t < ticks; ++t) {
    MeasuredTick(load);
    load.Stage();
  }
  std::printf("%ld\n", ticks);
  return 0;
}
