/*
 * Makes a seed from the system clock's current tick count.
 */
#include "game/replay/ReplayStage.h"

#include <chrono>

namespace vorlax {

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace vorlax
