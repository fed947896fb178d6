// A match with a frag limit among eight soldiers, headless: it ends when a soldier reaches the
// limit, shows its results and starts the next map of the list 350 ticks later; the recording of
// it verifies.
#include <sstream>

#include "replay/ReplaySupport.h"

namespace vorlax {
namespace {

using test::ReplayTest;
using test::TScript;

constexpr int Every = 300, Dumps = 20;

std::vector<nlohmann::json> DumpsOf(const std::string& out) {
  std::istringstream in(out);
  std::vector<nlohmann::json> dumps;
  while (in >> std::ws && in.peek() == '{') {
    nlohmann::json d;
    in >> d;
    dumps.push_back(std::move(d));
  }
  return dumps;
}

std::string LastMap(const nlohmann::json& dump) {
  std::string map;
  for (const auto& line : dump["Console"]["Log"])
    if (line.get<std::string>().starts_with("Map: ")) map = line.get<std::string>().substr(5);
  return map;
}

TEST_F(ReplayTest, AFragLimitEndsTheMatchShowsItsResultsAndTheNextMapFollows) {
  TScript s;
  // Level-1 bots: the course of the match the dumps were timed by.
  s.StartFromMenu().Exec("FRAGLIMIT 3").Exec("BOTSKILL 1").Exec("MAP arena.map 8");
  for (int i = 0; i < Dumps; ++i) s.Tick(Every).Line("dump");
  const test::TRunResult rec = Record(s.Str(), "limits.vrp");
  ASSERT_EQ(rec.Status, 0) << rec.Err;
  const std::vector<nlohmann::json> dumps = DumpsOf(rec.Out);
  ASSERT_EQ(dumps.size(), static_cast<std::size_t>(Dumps));

  // The first dump taken while results show (they last 350 ticks, so one of every 300 lands there).
  std::size_t at = 0;
  while (at < dumps.size() && !dumps[at]["Results"]["Ended"].get<bool>()) ++at;
  ASSERT_LT(at + 1, dumps.size()) << "no match ended in " << Dumps * Every << " ticks";
  const nlohmann::json& ended = dumps[at];
  EXPECT_EQ(ended["Match"]["FragLimit"], 3);
  EXPECT_EQ(ended["Match"]["Mode"], "DM");
  const nlohmann::json& rows = ended["Results"]["Rows"];
  ASSERT_EQ(rows.size(), 8u) << "every soldier of the match";
  EXPECT_EQ(rows[0]["Frags"], 3) << "the winner holds the limit";
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(rows[i]["Frags"].get<int>(), 3) << "one winner in this match";
    const bool order = rows[i - 1]["Frags"] > rows[i]["Frags"] ||
                       (rows[i - 1]["Frags"] == rows[i]["Frags"] &&
                        (rows[i - 1]["Deaths"] < rows[i]["Deaths"] ||
                         (rows[i - 1]["Deaths"] == rows[i]["Deaths"] && rows[i - 1]["Soldier"] < rows[i]["Soldier"])));
    EXPECT_TRUE(order) << "row " << i << " after row " << i - 1;
  }
  const int winner = rows[0]["Soldier"];
  EXPECT_EQ(ended["Soldiers"][winner - 1]["Frags"], 3);
  EXPECT_EQ(LastMap(ended), "arena.map");
  // The results began at the end of the tick the limit was reached, 350 - ResultsTime ticks ago.
  const int left = ended["Results"]["ResultsTime"];
  ASSERT_GT(left, 0);
  ASSERT_LT(left, Every) << "the next dump falls after the next map started";

  // 350 ticks after the end, the next map of the sorted list starts, its match Every - left ticks old.
  const nlohmann::json& next = dumps[at + 1];
  EXPECT_FALSE(next["Results"]["Ended"].get<bool>());
  EXPECT_EQ(LastMap(next), "caverns.map");
  EXPECT_EQ(next["Match"]["Tick"], Every - left);
  EXPECT_EQ(next["Match"]["FragLimit"], 3) << "the same settings";
  int active = 0, frags = 0;
  for (const auto& soldier : next["Soldiers"]) active += soldier["Active"].get<bool>() ? 1 : 0;
  EXPECT_EQ(active, 8) << "the same soldiers";
  for (const auto& row : next["Results"]["Rows"]) frags += row["Frags"].get<int>() >= 3;
  EXPECT_EQ(frags, 0);

  const test::TRunResult verified = Verify("limits.vrp");
  EXPECT_EQ(verified.Status, 0) << verified.Err;
}

}  // namespace
}  // namespace vorlax
