// What the match's byte form accepts is a match that ticks can run: a number beyond what play keeps
// its field within is refused with a reason (one row per bound: just outside refused, at the bound
// accepted), and matches with every field at an end of what is accepted, or drawn at random within
// it, run as a game played together runs them (every soldier a player's, or every one a bot's)
// with no index out of range, the same way twice. Under the sanitizer build this is where an
// overflow in a tick would show.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/net/MatchCodec.h"
#include "game/net/NetMatch.h"
#include "game/world/StateDigest.h"
#include "game/world/MatchFields.h"
#include "game/world/Pools.h"
#include "net/MatchFiller.h"
#include "net/PlayerActions.h"

namespace vorlax {
namespace {

// ---- the refusals ----

enum class TEnd { Low, High };

// One row of the bounds table: how to push a single field to one end of its range, and how the
// refusal names the record. A row relies on all other fields of a default TMatch being acceptable,
// so that the field it sets is the only possible cause of a refusal.
struct TLimitCase {
  const char* Name;
  // Compared by address in EveryBoundRefusesJustBeyondAndTakesItsEnd, so this has to point at the
  // same TRange object the field list passes to its walker; an equal copy would not count.
  const fields::TRange* Range;
  TEnd End;
  // Takes the value as int64_t whatever the field's type, so that one table can serve int32_t,
  // uint8_t and enum fields. The lambdas below capture nothing, which is what lets them convert to
  // this plain pointer.
  void (*Set)(TMatch&, int64_t);
  const char* Where;  // the record the reader names
};

// Narrows a table value to its field's type without a check. The value just outside a bound must
// still fit that type: 256 cast to uint8_t becomes 0, and the row would then encode an acceptable
// match instead of a bad one. The table meets this by having rows only for ends narrower than the
// type.
template <class T>
T As(int64_t v) {
  return static_cast<T>(v);
}

// The index a row writes and the record it names must agree: Soldiers[3] goes with "soldier 3",
// while values of the match as a whole are reported under record 1, as in "limits 1". An end that
// is no narrower than the field's type gets no row, which is why soldier Y has only its low end
// here. Fields that share a range may each have a row, as the owners of shots and grenades do. The
// first row is also used by RefusalsSayWhatIsWrongWhere, so it has to stay first.
const TLimitCase LimitCases[] = {
    {"soldier X, left", &fields::SoldierX, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[3].X = As<int32_t>(v); }, "soldier 3"},
    {"soldier X, right", &fields::SoldierX, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[3].X = As<int32_t>(v); }, "soldier 3"},
    {"soldier Y, above", &fields::SoldierY, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[8].Y = As<int32_t>(v); }, "soldier 8"},
    {"facing", &fields::Facing, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[1].Facing = As<uint8_t>(v); }, "soldier 1"},
    {"walking frame", &fields::WalkFrame, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[2].WalkFrame = As<uint8_t>(v); }, "soldier 2"},
    {"jump time, low", &fields::JumpTime, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[2].JumpTime = As<int32_t>(v); }, "soldier 2"},
    {"jump time, high", &fields::JumpTime, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[2].JumpTime = As<int32_t>(v); }, "soldier 2"},
    {"fall speed", &fields::FallSpeed, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[4].FallSpeed = As<int32_t>(v); }, "soldier 4"},
    {"current weapon", &fields::CurWeapon, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[5].CurWeapon = As<uint8_t>(v); }, "soldier 5"},
    {"health, low", &fields::Health, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[6].Health = As<int32_t>(v); }, "soldier 6"},
    {"health, high", &fields::Health, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[6].Health = As<int32_t>(v); }, "soldier 6"},
    {"respawn time, low", &fields::RespawnTime, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[7].RespawnTime = As<int32_t>(v); }, "soldier 7"},
    {"respawn time, high", &fields::RespawnTime, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[7].RespawnTime = As<int32_t>(v); }, "soldier 7"},
    {"weapon-switch delay, low", &fields::SwitchDelay, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[1].SwitchDelay = As<int32_t>(v); }, "soldier 1"},
    {"weapon-switch delay, high", &fields::SwitchDelay, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[1].SwitchDelay = As<int32_t>(v); }, "soldier 1"},
    {"health bar fade, low", &fields::BarFade, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[3].BarFade = As<int32_t>(v); }, "soldier 3"},
    {"health bar fade, high", &fields::BarFade, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[3].BarFade = As<int32_t>(v); }, "soldier 3"},
    {"hurt time, low", &fields::HurtTime, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[4].HurtTime = As<int32_t>(v); }, "soldier 4"},
    {"hurt time, high", &fields::HurtTime, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[4].HurtTime = As<int32_t>(v); }, "soldier 4"},
    {"skill, low", &fields::Skill, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[6].Skill = As<uint8_t>(v); }, "soldier 6"},
    {"skill, high", &fields::Skill, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[6].Skill = As<uint8_t>(v); }, "soldier 6"},
    {"a bot's goal, high", &fields::BotGoal, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[5].Mind.Goal = As<uint8_t>(v); }, "soldier 5"},
    {"a bot's route length, high", &fields::RouteLength, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[5].Mind.RouteLength = As<uint8_t>(v); }, "soldier 5"},
    {"a bot's target, high", &fields::BotTarget, TEnd::High,
     [](TMatch& m, int64_t v) { m.Soldiers[5].Mind.Target = As<uint8_t>(v); }, "soldier 5"},
    {"a carried weapon's range, low", &fields::ShotRange, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[2].Weapons[9].Range = As<int32_t>(v); }, "soldier 2"},
    {"a catalogue row's range, high", &fields::ShotRange, TEnd::High,
     [](TMatch& m, int64_t v) { m.WeaponCatalogue[4].Range = As<int32_t>(v); }, "catalogue row 4"},
    {"a shot's range, high", &fields::ShotRange, TEnd::High,
     [](TMatch& m, int64_t v) { m.Projectiles[17].Range = As<int32_t>(v); }, "projectile 17"},
    {"a shot's age, low", &fields::ShotAge, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Projectiles[256].Age = As<int32_t>(v); }, "projectile 256"},
    {"a shot's age, high", &fields::ShotAge, TEnd::High,
     [](TMatch& m, int64_t v) { m.Projectiles[256].Age = As<int32_t>(v); }, "projectile 256"},
    {"a shot's owner", &fields::Owner, TEnd::High,
     [](TMatch& m, int64_t v) { m.Projectiles[2].Owner = As<uint8_t>(v); }, "projectile 2"},
    {"a grenade's owner", &fields::Owner, TEnd::High,
     [](TMatch& m, int64_t v) { m.Grenades[128].Owner = As<uint8_t>(v); }, "grenade 128"},
    {"a fuse, low", &fields::Fuse, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Grenades[5].Fuse = As<int32_t>(v); }, "grenade 5"},
    {"a fuse, high", &fields::Fuse, TEnd::High,
     [](TMatch& m, int64_t v) { m.Grenades[5].Fuse = As<int32_t>(v); }, "grenade 5"},
    {"an effect's age, low", &fields::EffectAge, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Effects[3000].Age = As<int32_t>(v); }, "effect 3000"},
    {"an effect's age, high", &fields::EffectAge, TEnd::High,
     [](TMatch& m, int64_t v) { m.Effects[3000].Age = As<int32_t>(v); }, "effect 3000"},
    {"a lifetime, low", &fields::Lifetime, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Effects[1].Lifetime = As<int32_t>(v); }, "effect 1"},
    {"a lifetime, high", &fields::Lifetime, TEnd::High,
     [](TMatch& m, int64_t v) { m.Effects[1].Lifetime = As<int32_t>(v); }, "effect 1"},
    {"the match tick, low", &fields::MatchTick, TEnd::Low,
     [](TMatch& m, int64_t v) { m.MatchTick = As<int32_t>(v); }, "match tick 1"},
    {"the match tick, high", &fields::MatchTick, TEnd::High,
     [](TMatch& m, int64_t v) { m.MatchTick = As<int32_t>(v); }, "match tick 1"},
    {"deaths", &fields::Deaths, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Soldiers[8].Deaths = As<int32_t>(v); }, "soldier 8"},
    {"the frag limit, low", &fields::FragLimit, TEnd::Low,
     [](TMatch& m, int64_t v) { m.FragLimit = As<int32_t>(v); }, "limits 1"},
    {"the frag limit, high", &fields::FragLimit, TEnd::High,
     [](TMatch& m, int64_t v) { m.FragLimit = As<int32_t>(v); }, "limits 1"},
    {"the time limit, low", &fields::TimeLimit, TEnd::Low,
     [](TMatch& m, int64_t v) { m.TimeLimit = As<int32_t>(v); }, "limits 1"},
    {"the time limit, high", &fields::TimeLimit, TEnd::High,
     [](TMatch& m, int64_t v) { m.TimeLimit = As<int32_t>(v); }, "limits 1"},
    {"the ticks left, low", &fields::TicksLeft, TEnd::Low,
     [](TMatch& m, int64_t v) { m.TicksLeft = As<int32_t>(v); }, "limits 1"},
    {"the ticks left, high", &fields::TicksLeft, TEnd::High,
     [](TMatch& m, int64_t v) { m.TicksLeft = As<int32_t>(v); }, "limits 1"},
    {"the results time, low", &fields::ResultsTime, TEnd::Low,
     [](TMatch& m, int64_t v) { m.ResultsTime = As<int32_t>(v); }, "limits 1"},
    {"the results time, high", &fields::ResultsTime, TEnd::High,
     [](TMatch& m, int64_t v) { m.ResultsTime = As<int32_t>(v); }, "limits 1"},
    {"a team", &fields::Team, TEnd::High, [](TMatch& m, int64_t v) { m.Soldiers[4].Team = As<uint8_t>(v); },
     "soldier 4"},
    {"the kind of match", &fields::Mode, TEnd::High, [](TMatch& m, int64_t v) { m.Mode = As<TMode>(v); },
     "kind of match 1"},
    {"the captures", &fields::Captures, TEnd::Low, [](TMatch& m, int64_t v) { m.Captures[2] = As<int32_t>(v); },
     "kind of match 1"},
    {"a flag's state", &fields::FlagState, TEnd::High,
     [](TMatch& m, int64_t v) { m.Flags[1].State = As<uint8_t>(v); }, "flag 1"},
    {"a flag's carrier", &fields::Carrier, TEnd::High,
     [](TMatch& m, int64_t v) { m.Flags[2].Carrier = As<uint8_t>(v); }, "flag 2"},
    {"a flag's X, left", &fields::FlagX, TEnd::Low, [](TMatch& m, int64_t v) { m.Flags[1].X = As<int32_t>(v); },
     "flag 1"},
    {"a flag's X, right", &fields::FlagX, TEnd::High, [](TMatch& m, int64_t v) { m.Flags[1].X = As<int32_t>(v); },
     "flag 1"},
    {"a flag's Y, above", &fields::FlagY, TEnd::Low, [](TMatch& m, int64_t v) { m.Flags[2].Y = As<int32_t>(v); },
     "flag 2"},
    {"a flag's return time, low", &fields::FlagReturn, TEnd::Low,
     [](TMatch& m, int64_t v) { m.Flags[2].ReturnTime = As<int32_t>(v); }, "flag 2"},
    {"a flag's return time, high", &fields::FlagReturn, TEnd::High,
     [](TMatch& m, int64_t v) { m.Flags[2].ReturnTime = As<int32_t>(v); }, "flag 2"},
};

// Walks the field list noting every end of a range that is narrower than its field's type: the
// bounds the reader adds to the type's own.
class TBoundsSeen : public fields::TWalker<TBoundsSeen> {
 public:
  // A field listed without a range has only its type's limits, and no encoded value can lie beyond
  // those, so there is nothing to note.
  template <class T>
  void Int(const char*, const T&) {}
  template <class T>
  void Int(const char*, const T&, const fields::TRange& range) {
    // Strictly greater, because a range that starts at the type's own minimum has no value below
    // it to refuse. A uint8_t range starting at 0 notes no low end, while an int32_t range
    // starting at -2097152 does.
    if (range.Low > std::numeric_limits<T>::min()) Ends.insert({&range, TEnd::Low});
    if (range.High < std::numeric_limits<T>::max()) Ends.insert({&range, TEnd::High});
  }
  template <class T>
  void Real(const char*, const T&) {}
  template <class T>
  void Text(const char*, const T&) {}
  void Random(const char*, const TRandom&) {}

  // Keyed by the range's address and the end, so a range used by several fields appears once per
  // end. The ranges must outlive the walked match, since these pointers are read after it is gone.
  std::set<std::pair<const fields::TRange*, TEnd>> Ends;
};

// Encodes a default match with the one field of row `c` set to `value`. Out-of-range values go
// through here too: the encoder has to write them as they are, or the reader would have nothing to
// refuse.
std::vector<uint8_t> EncodedWith(const TLimitCase& c, int64_t value) {
  auto m = std::make_unique<TMatch>();
  c.Set(*m, value);
  std::vector<uint8_t> bytes;
  EncodeMatch(*m, bytes);
  return bytes;
}

// Works in two halves: each row is tried at its end and one step past it, and the rows taken
// together are then compared with the ends TBoundsSeen collects from the field list. The second
// half is what makes a newly added range fail here until it has rows.
TEST(MatchCodecRanges, EveryBoundRefusesJustBeyondAndTakesItsEnd) {
  TBoundsSeen seen;
  fields::Match(seen, *std::make_unique<TMatch>());
  std::set<std::pair<const fields::TRange*, TEnd>> tested;
  for (const TLimitCase& c : LimitCases) {
    tested.insert({c.Range, c.End});
    const int64_t inside = c.End == TEnd::Low ? c.Range->Low : c.Range->High;
    // For a soldier's X, with a range of -2097152..2097152, the low row tries -2097152 and
    // -2097153, and the high row 2097152 and 2097153.
    const int64_t outside = c.End == TEnd::Low ? inside - 1 : inside + 1;

    const std::vector<uint8_t> good = EncodedWith(c, inside);
    auto m = std::make_unique<TMatch>();
    std::string why;
    EXPECT_TRUE(DecodeMatch(good.data(), good.size(), *m, why)) << c.Name << ": " << why;
    // The expected match is built by the setter alone and never passes through the codec, so a
    // value changed in both encoding and decoding cannot hide. Comparing digests also shows up a
    // neighbouring field disturbed by the round trip, as far as the digest covers it.
    auto want = std::make_unique<TMatch>();
    c.Set(*want, inside);
    EXPECT_EQ(MatchDigest(*m), MatchDigest(*want)) << c.Name << ": the end itself reads back";

    const std::vector<uint8_t> bad = EncodedWith(c, outside);
    // `why` is emptied so that the text compared below can only come from this refusal. The match
    // `m` is reused as a target, and its contents after the refusal are not looked at.
    why.clear();
    EXPECT_FALSE(DecodeMatch(bad.data(), bad.size(), *m, why)) << c.Name;
    // The low row of a soldier's X expects "soldier 3: a soldier's X of -2097153 is outside
    // -2097152..2097152".
    const std::string reason = std::string(c.Where) + ": " + c.Range->What + " of " +
                               std::to_string(outside) + " is outside " + std::to_string(c.Range->Low) +
                               ".." + std::to_string(c.Range->High);
    EXPECT_EQ(why, reason) << c.Name;
  }
  // Equality works both ways: a narrowed end without a row fails, and so does a row for an end
  // that is no narrower than its type. Rows sharing a range and end collapse into one entry.
  EXPECT_EQ(tested, seen.Ends) << "every bound of the field list has its row, and every row a bound";
}

// Spells the whole message out, numbers included, where the table test builds its expectation from
// the same TRange the reader uses. A changed range or wording therefore shows here even if the
// table test still passes.
TEST(MatchCodecRanges, RefusalsSayWhatIsWrongWhere) {
  const TLimitCase& x = LimitCases[0];
  // Well beyond the bound rather than one step past it, yet still within int32_t, so the cast in
  // the setter leaves it unchanged.
  const std::vector<uint8_t> bytes = EncodedWith(x, -3000000);
  auto m = std::make_unique<TMatch>();
  std::string why;
  ASSERT_FALSE(DecodeMatch(bytes.data(), bytes.size(), *m, why));
  EXPECT_EQ(why, "soldier 3: a soldier's X of -3000000 is outside -2097152..2097152");
}

// ---- ticks of accepted matches ----

// What ticks of a game played together made of a match a joiner took from bytes.
struct TRun {
  // Left at 0 when the match is refused. The other defaults then fail the caller's checks as well:
  // 0 ticks counted is not TicksEach, and ShortcutsAgree is false.
  uint64_t Digest = 0;
  int32_t TicksCounted = 0;  // how far MatchTick went
  int InternalErrors = 0;    // log lines of an index out of range
  bool ShortcutsAgree = false;
};

// Decodes `bytes` into a fresh world as a joiner does and runs `ticks` ticks of NetMatchTick: with
// `players` every soldier is held by a player pressing drawn actions, otherwise every one is a
// bot's.
TRun RunAccepted(const std::vector<uint8_t>& bytes, bool players, int ticks) {
  TRun run;
  auto W = std::make_unique<TWorld>();
  std::string why;
  if (!DecodeMatch(bytes.data(), bytes.size(), *W, why)) {
    // ADD_FAILURE with a return stands in for ASSERT_TRUE, which GoogleTest allows only in
    // functions that return void.
    ADD_FAILURE() << "an accepted match was refused: " << why;
    return run;
  }
  // Set after decoding, so that this choice stands whatever the decoding left in the flags.
  for (bool& held : W->HeldByPlayer) held = players;
  // An accepted match may start at a tick other than 0, so progress is measured from here.
  const int32_t start = W->MatchTick;
  TTickEnv env;
  // Soldiers are numbered from 1, hence the extra element; element 0 stays empty throughout.
  std::array<TActionSet, SessionSlots + 1> actions{};
  for (int32_t t = 0; t < ticks; ++t) {
    // The arguments depend only on the tick and the slot, so a repeated run asks for the same
    // actions and its digest can be compared. The sets are filled and handed over in the bots'
    // runs too.
    for (int n = 1; n <= SessionSlots; ++n)
      actions[static_cast<std::size_t>(n)] = test::PlayerActions(t, 3 + n, static_cast<uint64_t>(n));
    NetMatchTick(*W, env, actions);
  }
  run.Digest = MatchDigest(*W);
  run.TicksCounted = W->MatchTick - start;
  // Adds 1 for each line that begins with these words; a line that merely contains them further on
  // is not counted. The check depends on the log's wording, so rewording that message would make
  // it pass unnoticed.
  for (const std::string& line : W->Console.Log) run.InternalErrors += line.starts_with("Internal error");
  // Three separate checks of lookup data against what it indexes, folded into one flag: a false
  // does not say which of them disagreed.
  run.ShortcutsAgree = SlotIndexesAgree(*W) && WallsAgree(W->Map) && PickUpsIndexed(W->Map);
  return run;
}

// A little over three seconds of play at 35 ticks a second. Each match costs six runs, 660 ticks,
// or twelve runs and 1320 ticks when it is repeated.
constexpr int TicksEach = 110;

// Each match runs as it was filled, then with every soldier taking part and alive where he stands
// (a filled match leaves most of them dead or out of play), then with them alive at drawn points
// inside the world, where the shots, grenades and pick-ups of the match meet them.
enum class TSoldiers { AsFilled, AliveWhereTheyStand, AliveInTheWorld };

// Works on a copy, so the caller's match can serve all three variants. The altered match must
// still lie within what the decoder accepts, otherwise RunAccepted reports it as refused.
std::vector<uint8_t> Variant(const TMatch& match, TSoldiers soldiers, uint64_t seed) {
  auto m = std::make_unique<TMatch>(match);
  TRandom rng(seed);
  if (soldiers != TSoldiers::AsFilled) {
    for (TSoldier& s : m->Soldiers) {
      s.Active = true;
      s.Dead = false;
      // The added 1 keeps a draw of 0 from leaving a living soldier without health. Health, X and
      // Y come from one generator in this order, so reordering or adding draws changes every later
      // soldier.
      s.Health = 1 + rng.Next(100);
      if (soldiers == TSoldiers::AliveInTheWorld) {
        // The subtracted margins keep the drawn position short of the world's right edge, and in
        // the next line short of its bottom edge.
        s.X = rng.Next(WorldWidth - 16);
        s.Y = rng.Next(WorldHeight - 34);
      }
    }
  }
  std::vector<uint8_t> bytes;
  EncodeMatch(*m, bytes);
  return bytes;
}

// Runs the match in all three soldier variants, each with players and then with bots. The checks
// are EXPECTs, so one bad combination does not hide the rest. With `twice`, every combination is
// run again and must end in the same digest.
void ExpectRunsClean(const TMatch& match, const std::string& name, bool twice) {
  for (const TSoldiers soldiers :
       {TSoldiers::AsFilled, TSoldiers::AliveWhereTheyStand, TSoldiers::AliveInTheWorld}) {
    // Encoded once per variant with a fixed seed, so the runs below all start from identical bytes
    // and a failure can be reproduced.
    const std::vector<uint8_t> bytes = Variant(match, soldiers, 7);
    for (const bool players : {true, false}) {
      // Labels the combination by the enum's position: "seed 4, soldiers 2, bots" is seed 4 with
      // soldiers alive at drawn points and held by bots. Reordering TSoldiers changes what these
      // numbers mean.
      const std::string what = name + ", soldiers " + std::to_string(static_cast<int>(soldiers)) +
                               (players ? ", players" : ", bots");
      const TRun run = RunAccepted(bytes, players, TicksEach);
      EXPECT_EQ(run.TicksCounted, TicksEach) << what;
      EXPECT_EQ(run.InternalErrors, 0) << what;
      EXPECT_TRUE(run.ShortcutsAgree) << what;
      if (twice) {
        // The second run decodes into a new world, so a different digest means that a tick
        // depended on something besides the bytes and the actions, such as uninitialised memory.
        EXPECT_EQ(RunAccepted(bytes, players, TicksEach).Digest, run.Digest) << what << ": again";
      }
    }
  }
}

TEST(MatchCodecTicks, EveryFieldAtItsWidestRunsClean) {
  ExpectRunsClean(*test::FilledMatch(test::TFill::Widest), "every field at its widest", true);
}

// Neither match is repeated, so these runs check tick counts, indexes and shortcuts, but not that
// a second run comes out the same.
TEST(MatchCodecTicks, EveryNumberAtItsLowestOrHighestRunsClean) {
  ExpectRunsClean(*test::FilledMatch(test::TFill::Lowest, 5), "every number at its lowest", false);
  ExpectRunsClean(*test::FilledMatch(test::TFill::Highest, 6), "every number at its highest", false);
}

// Drawn matches, a few seeds to each case so that the cases run side by side.
class MatchCodecTicksDrawn : public testing::TestWithParam<uint64_t> {};

TEST_P(MatchCodecTicksDrawn, RunClean) {
  // Gives each case its own four seeds: parameter 2 covers 8 to 11. The 4 here and in the loop
  // must change together, or cases would overlap or leave gaps. Only a case's first seed is run
  // twice, which makes 30 runs a case.
  const uint64_t first = GetParam() * 4;
  for (uint64_t seed = first; seed < first + 4; ++seed)
    ExpectRunsClean(*test::FilledMatch(test::TFill::Random, seed), "seed " + std::to_string(seed),
                    seed == first);
}

// The end is exclusive: parameters 0 to 5 cover seeds 0 to 23. Raising it to 7 would add seeds 24
// to 27 and leave the existing cases as they are.
INSTANTIATE_TEST_SUITE_P(Seeds, MatchCodecTicksDrawn, testing::Range<uint64_t>(0, 6));

}  // namespace
}  // namespace vorlax
