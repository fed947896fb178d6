// The deathmatch's answers to the rules through the mode table: every soldier for himself, a frag
// per kill and one less for killing oneself, the seat a joiner takes.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/sim/ModeRules.h"

namespace vorlax {
namespace {

TEST(Deathmatch, EverySoldierIsOnASideOfHisOwn) {
  auto M = std::make_unique<TMatch>();
  EXPECT_EQ(M->Mode, TMode::Deathmatch) << "a fresh match is a deathmatch";
  EXPECT_STREQ(ModeName(*M), "DM");
  for (int a = 1; a <= SoldierCount; ++a)
    for (int b = 1; b <= SoldierCount; ++b) EXPECT_EQ(SameSide(*M, a, b), a == b) << a << " and " << b;
  // A number no kind has (the field is not yet read from outside) answers as the deathmatch.
  M->Mode = static_cast<TMode>(ModeCount + 3);
  EXPECT_STREQ(ModeName(*M), "DM");
  EXPECT_FALSE(SameSide(*M, 1, 2));
}

TEST(Deathmatch, AKillBooksAFragForTheKillerAndOneLessForKillingOneself) {
  const struct {
    int Killer, Victim;
    int32_t Before, After;  // the killer's frags (soldier 1's when the killer is none)
  } cases[] = {
      {2, 5, 3, 4},              // a kill
      {4, 4, 0, -1},             // by his own hand
      {0, 3, 6, 6},              // no soldier's: nobody scores (soldier 1 shown unchanged)
      {9, 3, 6, 6},              // a number outside the match, as a broken slot could hold
      {6, 1, INT32_MAX, INT32_MAX},  // the count stays at its end
      {7, 7, INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Killer << " kills " << c.Victim);
    auto M = std::make_unique<TMatch>();
    const int shown = M->Soldiers.InRange(c.Killer) ? c.Killer : 1;
    M->Soldiers[shown].Frags = c.Before;
    BookKill(*M, c.Killer, c.Victim);
    EXPECT_EQ(M->Soldiers[shown].Frags, c.After);
    EXPECT_EQ(M->Soldiers[c.Victim].Frags, c.Victim == shown ? c.After : 0) << "the victim scores nothing";
    EXPECT_EQ(M->Soldiers[c.Victim].Deaths, 0) << "deaths are the death rules' to book";
  }
}

TEST(Deathmatch, TheFragLimitIsReachedBySomeSoldierTakingPart) {
  auto M = std::make_unique<TMatch>();
  M->FragLimit = 5;
  M->Soldiers[2].Active = true;
  M->Soldiers[2].Frags = 4;
  M->Soldiers[3].Frags = 9;  // not taking part
  EXPECT_FALSE(FragLimitReached(*M));
  M->Soldiers[2].Frags = 5;
  EXPECT_TRUE(FragLimitReached(*M));
}

// Soldiers 1..8 as text: 'P' a player holds him, 'B' a bot plays him, '.' not in the match, '*'
// in the match and promised to a joiner still to be restarted in, '-' out and promised.
struct TSeatCase {
  const char* Seats;
  bool Dedicated;
  int Seat;
};

TEST(Deathmatch, AJoinerTakesTheNextBotThenTheNextSoldierOutOfTheMatch) {
  const TSeatCase cases[] = {
      {"PBBBBBBB", false, 2},  // the first bot
      {"PPB*BBBB", false, 3},
      {"P*PB....", false, 4},  // a bot before a soldier out of the match
      {"PPP.....", false, 4},  // then the first one out
      {"PP.B....", false, 4},  // a bot beyond a soldier out of the match still comes first
      {"PP-.....", false, 4},
      {".PPPPPPP", true, 0},   // a dedicated host's soldier 1 stays out
      {".PPPPPP.", true, 8},
      {".PPPPPPP", false, 1},  // a host that plays holds soldier 1; one out of the match is free
      {"PPPPPPPP", false, 0},  // full
      {"P*******", false, 0},
      {"BBBBBBBB", true, 2},   // soldier 1 a bot: never a joiner's
  };
  for (const TSeatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Seats << (c.Dedicated ? " dedicated" : ""));
    auto M = std::make_unique<TMatch>();
    uint8_t promised = 0;
    for (int n = 1; n <= SoldierCount; ++n) {
      const char k = c.Seats[n - 1];
      M->Soldiers[n].Active = k == 'P' || k == 'B' || k == '*';
      M->HeldByPlayer[n] = k == 'P';
      if (k == '*' || k == '-') promised = static_cast<uint8_t>(promised | 1u << (n - 1));
    }
    EXPECT_EQ(JoinerSeat(*M, promised, c.Dedicated), c.Seat);
  }
}

}  // namespace
}  // namespace vorlax
