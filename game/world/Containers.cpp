/*
 * Turns an index outside an Array1 into a TBoundsError naming index and bounds.
 */
#include "game/world/Containers.h"

#include <string>

namespace vorlax {

void ThrowBoundsError(long index, long lo, long hi) {
  throw TBoundsError("index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                     std::to_string(hi));
}

}  // namespace vorlax
