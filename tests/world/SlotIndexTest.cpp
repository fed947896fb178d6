// The slot index of a pool: the lowest free slot and the walk over the used ones.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/SlotIndex.h"

namespace vorlax {
namespace {

std::vector<long> UsedSlots(const TSlotIndex<200>& index, long from) {
  std::vector<long> used;
  for (long i = index.NextUsed(from); i != 0; i = index.NextUsed(i + 1)) used.push_back(i);
  return used;
}

TEST(SlotIndex, NextUsedWalksTheUsedSlotsAcrossWords) {
  TSlotIndex<200> index;
  EXPECT_EQ(index.NextUsed(1), 0);
  for (long i : {1, 63, 64, 65, 128, 129, 199, 200}) index.Mark(i, true);
  EXPECT_EQ(UsedSlots(index, 1), (std::vector<long>{1, 63, 64, 65, 128, 129, 199, 200}));
  EXPECT_EQ(UsedSlots(index, 65), (std::vector<long>{65, 128, 129, 199, 200}));
  EXPECT_EQ(UsedSlots(index, -5), UsedSlots(index, 1));
  EXPECT_EQ(index.NextUsed(201), 0);
  index.Mark(200, false);
  EXPECT_EQ(index.NextUsed(200), 0);
  EXPECT_EQ(index.FirstFree(), 2);
  EXPECT_EQ(index.UsedCount(), 7);
}

}  // namespace
}  // namespace vorlax
