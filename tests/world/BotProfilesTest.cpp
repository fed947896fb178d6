/*
 * Checks how the files Bot1.txt to Bot7.txt become names, chat lines and skill levels in a world,
 * and how a soldier's spoken line is picked. Profile k fills BotChat[k] but belongs to soldier k +
 * 1, since soldier 1 has no profile. The loading tests put files into a temporary folder, call
 * LoadBotProfiles on a new world and read the result. The talking tests mostly fill the chat lines
 * themselves and go through Says, which turns the events of one BotSay call into text. The pick
 * draws from the world's Rng, so a test that expects a certain line seeds it just before.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/BotProfiles.h"
#include "world/WorldTestSupport.h"

namespace vorlax {
namespace {

// The lines soldier `soldier` says at `event`, as the message log would show them.
std::vector<std::string> Says(TMatch& M, int soldier, std::string_view event) {
  // A new event list for each call, so the result holds only what this call said.
  auto told = std::make_unique<TTickEvents>();
  BotSay(M, *told, soldier, event);
  std::vector<std::string> lines;
  for (int i = 0; i < told->Count; ++i) lines.push_back(BotLineText(M, told->List[static_cast<std::size_t>(i)]));
  return lines;
}

TEST(BotProfiles, MissingFolderGivesTheDefaults) {
  test::TempData data;  // has no Bots folder
  auto W = test::NewWorld();
  // Soldier 1 must still have this name after loading, as the profiles start at soldier 2.
  W->Soldiers[1].Name = "Player";
  LoadBotProfiles(*W, data.Files);
  EXPECT_EQ(W->Soldiers[1].Name.View(), "Player");
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(W->Soldiers[k + 1].Name.View(), "Unknown soldier");
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(W->BotChat[k].Dead[n].View(), "Nemam co rict...");
      EXPECT_EQ(W->BotChat[k].Kill[n].View(), "Nemam co rict...");
      EXPECT_EQ(W->BotChat[k].Respawn[n].View(), "Nemam co rict...");
    }
  }
  W->Rng.Seed(3);
  // All five lines hold the same default text, so the expected line does not depend on which one
  // the roll picks.
  EXPECT_EQ(Says(*W, 2, "dead"), std::vector<std::string>{"Unknown soldier : Nemam co rict..."});
}

TEST(BotProfiles, FileGoesToItsSoldierAndLongTextsAreCut) {
  test::TempData data;
  std::filesystem::create_directories(data.Paths.BotsDir());
  const std::string longName(40, 'N');
  const std::string longLine(150, 'L');
  // Only some keys are given: Dead2 must then keep its default beside a Dead1 from the file. The
  // 40-letter name is cut to 32 and the 150-letter line to 128.
  test::WriteText(data.Paths.BotsDir() + "/Bot3.txt", "[Bot]\nName=" + longName +
                                                          "\n[BotChat]\nDead1=" + longLine +
                                                          "\nKill5=Got you\nRespawn2=Here again\n");
  auto W = test::NewWorld();
  LoadBotProfiles(*W, data.Files);
  EXPECT_EQ(W->Soldiers[4].Name.View(), std::string(32, 'N'));
  EXPECT_EQ(W->BotChat[3].Dead[1].View(), std::string(128, 'L'));
  EXPECT_EQ(W->BotChat[3].Kill[5].View(), "Got you");
  EXPECT_EQ(W->BotChat[3].Respawn[2].View(), "Here again");
  EXPECT_EQ(W->BotChat[3].Dead[2].View(), "Nemam co rict...");
  // Soldier 3 belongs to Bot2.txt, which does not exist here; a profile stored one place off would
  // show up in this check.
  EXPECT_EQ(W->Soldiers[3].Name.View(), "Unknown soldier");
}

// Profiles follow the options file's rules: the first of equal keys and of equal sections counts,
// names in any case; a file that is no text (here a NUL byte) gives the defaults.
TEST(BotProfiles, FirstOfEqualKeysAndSectionsCounts) {
  test::TempData data;
  std::filesystem::create_directories(data.Paths.BotsDir());
  // Also covers a UTF-8 byte order mark, CRLF line ends and blanks around the value. Kill1 stands
  // only in the second [BotChat], so its default below shows that equal sections are not merged.
  test::WriteText(data.Paths.BotsDir() + "/Bot1.txt",
                  "\xEF\xBB\xBF[bot]\r\nname = Tux \r\nName=Later\r\n[BotChat]\r\nDead1=First\r\n"
                  "DEAD1=Second\r\n[Bot]\r\nName=Other\r\n[BotChat]\r\nKill1=Ignored\r\n");
  // The length of 16 is needed to carry the NUL into the file: 6 bytes for the section line, 8 for
  // the name line, the NUL and the line end. Without it the text would stop at the NUL and read as
  // a valid name.
  test::WriteText(data.Paths.BotsDir() + "/Bot2.txt", std::string("[Bot]\nName=Nul\0\n", 16));
  auto W = test::NewWorld();
  LoadBotProfiles(*W, data.Files);
  EXPECT_EQ(W->Soldiers[2].Name.View(), "Tux");
  EXPECT_EQ(W->BotChat[1].Dead[1].View(), "First");
  EXPECT_EQ(W->BotChat[1].Kill[1].View(), "Nemam co rict...");
  EXPECT_EQ(W->Soldiers[3].Name.View(), "Unknown soldier");
}

// The shipped profiles: seven different names and fifteen own lines each.
TEST(BotProfiles, ShippedProfilesAreComplete) {
  test::TempData data;
  const std::filesystem::path shipped = std::filesystem::path(VORLAX_SOURCE_DIR) / "assets" / "bots";
  std::filesystem::create_directories(data.Paths.BotsDir());
  for (int k = 1; k <= 7; ++k) {
    const std::string name = "Bot" + std::to_string(k) + ".txt";
    std::filesystem::copy_file(shipped / name, data.Paths.BotsDir() + "/" + name);
  }
  auto W = test::NewWorld();
  LoadBotProfiles(*W, data.Files);
  for (int k = 1; k <= 7; ++k) {
    const std::string name = W->Soldiers[k + 1].Name.Str();
    EXPECT_NE(name, "Unknown soldier") << k;
    // Starting at k + 1 compares each pair of names once.
    for (int j = k + 1; j <= 7; ++j) EXPECT_NE(name, W->Soldiers[j + 1].Name.Str());
    for (int n = 1; n <= 5; ++n)
      for (const TLine* line : {&W->BotChat[k].Dead[n], &W->BotChat[k].Kill[n], &W->BotChat[k].Respawn[n]})
        EXPECT_NE(line->View(), "Nemam co rict...") << "bot " << k << " line " << n;
  }
}

// Finds, for every roll 0..399, a seed whose first Random(400) gives it.
std::array<uint64_t, 400> SeedsForRolls() {
  std::array<uint64_t, 400> seeds{};
  std::array<bool, 400> found{};
  int missing = 400;
  // Tries seeds in rising order and keeps the first for each roll. It ends only when all 400 rolls
  // have turned up, so it relies on Next(400) being able to give each of them.
  for (uint64_t s = 1; missing > 0; ++s) {
    TRandom r(s);
    const int roll = r.Next(400);
    if (!found[roll]) {
      found[roll] = true;
      seeds[roll] = s;
      --missing;
    }
  }
  return seeds;
}

TEST(BotSay, RollPicksTheLineAndTheWeightsAre51_99_101_99_50) {
  auto W = test::NewWorld();
  for (int n = 1; n <= 5; ++n) {
    W->BotChat[4].Dead[n] = "dead" + std::to_string(n);
    W->BotChat[4].Kill[n] = "kill" + std::to_string(n);
    W->BotChat[4].Respawn[n] = "respawn" + std::to_string(n);
  }
  W->Soldiers[5].Name = "Vex";
  const auto seeds = SeedsForRolls();
  auto lineFor = [&](int roll, const char* event) {
    W->Rng.Seed(seeds[roll]);
    const std::vector<std::string> lines = Says(*W, 5, event);
    return lines.size() == 1 ? lines[0] : std::string("<none>");
  };
  // The event names are given in mixed case on purpose: case must not matter.
  EXPECT_EQ(lineFor(50, "DEAD"), "Vex : dead1");
  EXPECT_EQ(lineFor(150, "Kill"), "Vex : kill3");
  EXPECT_EQ(lineFor(250, "respawn"), "Vex : respawn3");
  EXPECT_EQ(lineFor(350, "DEAD"), "Vex : dead5");
  EXPECT_EQ(lineFor(0, "KILL"), "Vex : kill1");
  EXPECT_EQ(lineFor(399, "RESPAWN"), "Vex : respawn5");

  // Place 0 stays unused, so a line's number is its index.
  std::array<int, 6> counts{};
  for (int roll = 0; roll < 400; ++roll) {
    const std::string line = lineFor(roll, "DEAD");
    // Must stop the test on a mismatch: "Vex : dead" has 10 characters, so line[10] below is the
    // line's digit only if this holds. For "Vex : dead3" it gives '3' - '0' = 3.
    ASSERT_EQ(line.substr(0, 10), "Vex : dead");
    ++counts[static_cast<std::size_t>(line[10] - '0')];
  }
  // The five counts add up to 400. Taken in order they are rolls 0 to 50, 51 to 149, 150 to 250,
  // 251 to 349 and 350 to 399, which agrees with the single rolls checked above.
  EXPECT_EQ(counts[1], 51);
  EXPECT_EQ(counts[2], 99);
  EXPECT_EQ(counts[3], 101);
  EXPECT_EQ(counts[4], 99);
  EXPECT_EQ(counts[5], 50);
}

TEST(BotSay, UnknownEventsAndThePlayerSayNothing) {
  auto W = test::NewWorld();
  EXPECT_TRUE(Says(*W, 3, "WAVE").empty());
  EXPECT_TRUE(Says(*W, 1, "DEAD").empty());
  // The last profile, 7, belongs to soldier 8, so number 9 has no chat lines and must be turned
  // away.
  EXPECT_TRUE(Says(*W, 9, "DEAD").empty());
}

// Whoever a person plays keeps quiet, whichever seat; soldier 1 has no bot file, so he keeps
// quiet with no one playing him too. Keeping quiet draws no roll.
TEST(BotSay, OnlyASoldierNoPersonPlaysTalks) {
  struct Case {
    const char* Name;
    int Soldier;
    bool Held;
    bool Talks;
  };
  for (const Case c : {Case{"a bot", 4, false, true},
                       {"soldier 4 held by a player", 4, true, false},
                       {"soldier 1 held by the player", 1, true, false},
                       {"soldier 1 with no one playing him", 1, false, false},
                       {"soldier 0", 0, false, false},
                       {"soldier 9", 9, false, false}}) {
    auto W = test::NewWorld();
    // Fills the kill lines of each chat, so that silence below cannot come from an empty line.
    for (TBotChat& chat : W->BotChat)
      for (TLine& line : chat.Kill) line = "got you";
    // Soldier numbers 0 and 9 are tried as well; the check keeps this write inside the array.
    if (W->HeldByPlayer.InRange(c.Soldier)) W->HeldByPlayer[c.Soldier] = c.Held;
    // Copies the generator to see later whether BotSay drew from it. If the next numbers of both
    // copies agree, nothing was drawn, which must be so exactly when the soldier keeps quiet.
    const TRandom before = W->Rng;
    EXPECT_EQ(Says(*W, c.Soldier, "KILL").size(), c.Talks ? 1u : 0u) << c.Name;
    TRandom after = W->Rng, untouched = before;
    EXPECT_EQ(after.NextU64() == untouched.NextU64(), !c.Talks) << c.Name;
  }
}

// A bot's level comes from Skill= in its [Bot] section: 1 to 5, 1 when the key is missing; any
// other value gives 1 and a line naming the file.
TEST(BotProfiles, SkillIsALevelFromOneToFive) {
  // An empty value counts as a missing key and gives 1 without a complaint, while 2.5 is refused
  // and not rounded.
  const struct {
    const char* Line;  // the [Bot] section's Skill line, or "" for none
    int Level;
    bool Complains;
  } cases[] = {{"", 1, false},          {"Skill=1\n", 1, false}, {"Skill=5\n", 5, false},
               {"skill = 3 \n", 3, false}, {"Skill=0\n", 1, true},  {"Skill=6\n", 1, true},
               {"Skill=2.5\n", 1, true},   {"Skill=\n", 1, false},  {"Skill=-3\n", 1, true},
               {"Skill=four\n", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    test::TempData data;
    std::filesystem::create_directories(data.Paths.BotsDir());
    test::WriteText(data.Paths.BotsDir() + "/Bot4.txt", std::string("[Bot]\nName=Four\n") + c.Line);
    auto W = test::NewWorld();
    // Differs from the default 1, so a level of 1 afterwards must have been written by the load.
    W->ProfileSkill[5] = 4;  // whatever was there before
    LoadBotProfiles(*W, data.Files);
    EXPECT_EQ(W->ProfileSkill[5], c.Level);
    EXPECT_EQ(W->ProfileSkill[2], 1) << "a missing file gives level 1";
    EXPECT_EQ(W->ProfileSkill[1], 1) << "soldier 1 has no profile";
    // Exactly one log line, starting with the file's name: the six missing profiles must not add
    // lines of their own.
    const bool complained = W->Console.Log.size() == 1 && W->Console.Log[0].find("Bot4.txt: Skill=") == 0;
    EXPECT_EQ(complained, c.Complains);
    // Needed besides the comparison above, which would also be false for two lines or for a line
    // with another text.
    if (!c.Complains) EXPECT_TRUE(W->Console.Log.empty());
  }
}

}  // namespace
}  // namespace vorlax
