// The slot index of a pool: the lowest free slot and the walk over the used ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// What a step does at slot i of a walk: frees it, and marks the slots in Marks used.
struct TVisit {
  bool Frees = false;
  std::vector<long> Marks;
};

// The slots a walk visits while each visit does what `visits` says for its slot: walked from slot
// to slot with NextUsed (the walk that looks at the index after every visit), or with
// ForEachUsedTelling (told only when a visit marked slots).
std::vector<long> Walked(TSlotIndex<200> index, const std::map<long, TVisit>& visits, bool telling) {
  std::vector<long> seen;
  auto visit = [&](long i) {
    seen.push_back(i);
    const auto it = visits.find(i);
    if (it == visits.end()) return false;
    if (it->second.Frees) index.Mark(i, false);
    for (const long m : it->second.Marks) index.Mark(m, true);
    return !it->second.Marks.empty();
  };
  if (telling)
    index.ForEachUsedTelling(visit);
  else
    for (long i = index.NextUsed(1); i != 0; i = index.NextUsed(i + 1)) visit(i);
  return seen;
}

TEST(SlotIndex, AWalkToldOfItsMarksVisitsWhatAWalkLookingEveryTimeVisits) {
  // Slots 1..64 (the first word) all used, a few in the second and third words.
  TSlotIndex<200> index;
  for (long i = 1; i <= 64; ++i) index.Mark(i, true);
  for (const long i : {66, 70, 128, 130, 190}) index.Mark(i, true);
  // Visits that free themselves and mark slots below them, above them in their own word, in a
  // later word and in the last, partly used one.
  const std::map<long, TVisit> visits = {
      {3, {.Frees = true, .Marks = {}}},
      {10, {.Frees = true, .Marks = {3, 65}}},  // the full first word: 3 again, and the next word
      {64, {.Frees = true, .Marks = {10, 129}}},
      {66, {.Frees = true, .Marks = {67, 68, 66}}},  // above it in its own word, and itself again
      {68, {.Frees = false, .Marks = {69, 2}}},
      {128, {.Frees = true, .Marks = {131, 200}}},
      {131, {.Frees = true, .Marks = {}}},
  };
  const std::vector<long> want = Walked(index, visits, false);
  EXPECT_EQ(Walked(index, visits, true), want);
  // The walk above did reach the slots marked farther on.
  for (const long i : {65L, 67L, 69L, 129L, 131L, 200L})
    EXPECT_NE(std::find(want.begin(), want.end(), i), want.end()) << i;
  EXPECT_EQ(std::count(want.begin(), want.end(), 3L), 1)
      << "a slot marked again behind the walk is not visited again";
}

}  // namespace
}  // namespace vorlax
