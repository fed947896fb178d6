// Every field the world's field list names reaches what it belongs to: a field of the shared
// match changes the match's digest and comes back from its byte form; every field of the state
// changes the whole state's digest; a field kept out of it leaves it alone; and every
// field the dump is given changes the dump. Each field is changed alone, in the first record of
// each table, from a world where every table's first record is in use and shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/StateDump.h"
#include "game/net/MatchCodec.h"
#include "game/world/MatchFields.h"
#include "game/world/StateDigest.h"

namespace vorlax {
namespace {

// Changes the field number `Target` (counted in walk order, only the first record of every table
// walked) and names the path of each field it passes. With `All` it also walks what only the dump
// is given.
template <bool All>
class TPoke : public fields::TWalker<TPoke<All>> {
 public:
  static constexpr bool ShowsAll = All;
  explicit TPoke(long target) : Target(target) {}

  template <class T>
  void Int(const char* name, T& v) {
    if (!Mine(name)) return;
    if constexpr (std::is_same_v<T, bool>)
      v = !v;
    else if constexpr (std::is_enum_v<T>)
      v = static_cast<T>(static_cast<std::underlying_type_t<T>>(v) + 1);
    else
      v = static_cast<T>(v + 1);
  }
  // A number kept within its range: one step inside it, or, in a range of a single value (a kind
  // of match while there is only one), left as it is: the field cannot change.
  template <class T>
  void Int(const char* name, T& v, const fields::TRange& range) {
    if (!Mine(name)) return;
    if (range.Low == range.High)
      Unchangeable = true;
    else
      v = static_cast<T>(v + 1 <= range.High ? v + 1 : v - 1);
  }
  template <class T>
  void Real(const char* name, T& v) {
    if (Mine(name)) v += 1.5;
  }
  template <std::size_t N>
  void Text(const char* name, FixedString<N>& text) {
    if (Mine(name)) text.Append("x");
  }
  void Lines(const char* name, std::vector<std::string>& lines) {
    if (Mine(name)) lines.push_back("x");
  }
  void Random(const char* name, TRandom& rng) {
    if (Mine(name)) rng.SetStateWord(0, rng.StateWord(0) ^ 1);
  }
  void Enter(const char* name) { Path.push_back(name ? name : "1"); }
  void Leave() { Path.pop_back(); }
  template <class C, class One>
  void Table(const char* name, const char*, C& table, long, One one) {
    Enter(name);
    one(*table.begin());
    Leave();
  }
  template <class C>
  void Flags(const char* name, C& table) {
    Int(name, *table.begin());
  }

  long Count = 0;             // the fields passed
  std::string TargetPath;     // the one changed
  bool Unchangeable = false;  // it holds the one value its range allows

 private:
  bool Mine(const char* name) {
    if (Count++ != Target) return false;
    for (const std::string& p : Path) TargetPath += p + "/";
    TargetPath += name ? name : "1";
    return true;
  }

  long Target;
  std::vector<std::string> Path;
};

// Every table's first record in use and shown, the flags in play (the dump shows them only
// then), and soldier 1 a bot (a player's soldier shows no bot level).
std::unique_ptr<TWorld> BaseWorld() {
  auto W = std::make_unique<TWorld>();
  W->Menu.ItemCount = 1;
  W->KillFeed.Count = 1;
  W->Menu.ReplayCount = 1;
  W->FlagsInPlay = true;
  W->HeldByPlayer[1] = false;
  return W;
}

// The path of field n, changed in `record`; empty when the field cannot change.
template <bool All, class R>
std::string Poke(R& record, long n) {
  TPoke<All> poke(n);
  fields::Walk(poke, record);
  return poke.Unchangeable ? std::string() : poke.TargetPath;
}

template <bool All, class R>
long FieldCount(R& record) {
  TPoke<All> poke(-1);
  fields::Walk(poke, record);
  return poke.Count;
}

TEST(FieldList, EveryFieldOfTheMatchReachesItsDigestAndItsByteForm) {
  const auto base = std::make_unique<TMatch>();
  const uint64_t before = MatchDigest(*base);
  const long n = FieldCount<false>(*base);
  EXPECT_GT(n, 100) << "the walk reaches the match's records";
  std::vector<uint8_t> bytes;
  for (long i = 0; i < n; ++i) {
    auto m = std::make_unique<TMatch>(*base);
    const std::string path = Poke<false>(*m, i);
    if (path.empty()) continue;
    EXPECT_NE(MatchDigest(*m), before) << path;
    EncodeMatch(*m, bytes);
    auto back = std::make_unique<TMatch>();
    std::string why;
    ASSERT_TRUE(DecodeMatch(bytes.data(), bytes.size(), *back, why)) << path << ": " << why;
    EXPECT_EQ(MatchDigest(*back), MatchDigest(*m)) << path << " comes back from the byte form";
  }
}

TEST(FieldList, EveryFieldOfTheWorldReachesTheDigestItBelongsToAndTheDump) {
  const auto base = BaseWorld();
  const uint64_t state = StateDigest(*base, 35);
  const std::string dump = DumpState(*base, 35, {}, "").dump();
  const long stateFields = FieldCount<false>(*base), allFields = FieldCount<true>(*base);
  EXPECT_GT(allFields, stateFields) << "some fields are the dump's alone";

  std::vector<std::string> inState;
  for (long i = 0; i < stateFields; ++i) {
    auto W = std::make_unique<TWorld>(*base);
    inState.push_back(Poke<false>(*W, i));
    if (inState.back().empty()) continue;
    EXPECT_NE(StateDigest(*W, 35), state) << inState.back();
  }
  long shownOnly = 0;
  for (long i = 0; i < allFields; ++i) {
    auto W = std::make_unique<TWorld>(*base);
    const std::string path = Poke<true>(*W, i);
    if (path.empty()) continue;  // a field of the state that cannot change
    EXPECT_TRUE(DumpState(*W, 35, {}, "").dump() != dump) << path << " shows in the dump";
    if (std::find(inState.begin(), inState.end(), path) != inState.end()) continue;
    ++shownOnly;
    EXPECT_EQ(StateDigest(*W, 35), state) << path << " is kept out of the state's digest";
  }
  EXPECT_EQ(shownOnly, allFields - stateFields);
}

}  // namespace
}  // namespace vorlax
