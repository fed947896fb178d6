// The record a host answers a search for games with: written and read back, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "game/net/GameAnswer.h"

namespace vorlax {
namespace {

TEST(GameAnswer, ComesBackWholeAndMakesTheServersLine) {
  const TGameAnswer a{"Ann \x9A", "arena.map", 3, DeathmatchMode};
  const std::string wire = EncodeGameAnswer(a);
  EXPECT_EQ(wire, "1\nAnn \x9A\narena.map\n3\nDM\n");
  EXPECT_EQ(DecodeGameAnswer(wire), a);
  EXPECT_EQ(ServersLine("10.0.0.1:24680", a), "10.0.0.1:24680  arena.map  3/8  Ann \x9A");
  // A nick that could not travel travels without its control bytes.
  EXPECT_EQ(DecodeGameAnswer(EncodeGameAnswer({"A\nB", "m", 1, "x"}))->Nick, "AB");
}

TEST(GameAnswer, WhatIsNoSuchRecordIsRefused) {
  for (const char* bad : {"", "arena.map  1/8  Ann", "2\nAnn\narena.map\n1\ndeathmatch\n",
                          "1\nAnn\narena.map\n1\n", "1\nAnn\narena.map\n1\ndeathmatch\nmore\n",
                          "1\nAnn\narena.map\n9\ndeathmatch\n", "1\nAnn\narena.map\n-1\ndeathmatch\n",
                          "1\nAnn\narena.map\n1x\ndeathmatch\n", "1\nA\x01nn\narena.map\n1\ndeathmatch\n",
                          "1\nAnn\narena.map\n1\ndeathmatch"})
    EXPECT_FALSE(DecodeGameAnswer(bad)) << bad;
  EXPECT_FALSE(DecodeGameAnswer("1\n" + std::string(33, 'n') + "\nm\n1\nx\n")) << "a nick past 32 bytes";
}

}  // namespace
}  // namespace vorlax
