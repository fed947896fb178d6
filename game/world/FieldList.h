// The machinery of the world's field lists (the lists themselves are in game/world/MatchFields.h).
// A record's list is a constant tuple of entries, in the order every walk takes them:
//
//   F("Name", &TRecord::Member)   a field; .In(range) gives a whole number the range play keeps it
//                                 in, .Each("what") makes a table's records announce themselves,
//                                 .Counted(&TRecord::Count): only a table's first Count records
//                                 are in use, and every walk takes only those,
//                                 .Set() shows a table of flags as the numbers of those set,
//                                 .Shown() keeps it out of the digests (the dump shows it),
//                                 .Named() keeps it out of every walk (a mirror, a link)
//   Group("Name", entries...)     fields shown together under one name (only the dump looks)
//   When(holds, entries...)       entries walked only while holds(record) (the dump: always)
//   Mark("what")                  the walk enters part `what` (for a reader's messages)
//
// Walk(visitor, record) passes the visitor every field by reference (a reader fills what it is
// given; a hasher or a writer walks a const record):
//
//   Int(name, field)          a flag or a whole number of the field's own width (an enumeration
//                             as its number, unless the visitor says NamesEnums)
//   Int(name, field, range)   a whole number that play keeps within `range` (only a reader looks;
//                             a visitor without it is given Int(name, field))
//   Real(name, field)         a double or a float
//   Text(name, field)         a text of fixed capacity
//   Random(name, generator)   the random generator's state
//   Lines(name, lines)        the message log
//   Section(what, n)          the walk enters record `what` number n (for a reader's messages)
//
// and, with defaults in TWalker that walk on without a word, Record(name, record), Table(name,
// each, table, inUse, one), Flags(name, table), Enter(name) and Leave().
//
// Every record with a list is checked at compile time (VORLAX_FIELDS_LISTED): its members, counted
// by the longest list of initialisers it takes, must be exactly as many as its list names, and no
// member may be named twice. A member added to a record and not to its list stops the build with
// a message that names the record.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/world/Containers.h"
#include "game/world/Random.h"

namespace vorlax::fields {

// A range of whole numbers, both ends included, and what the field is (for a reader's refusal).
struct TRange {
  int64_t Low, High;
  const char* What;
};

// Who sees a field: every walk; only the dump (a text made again from other fields, what this
// machine or real time decides); or no walk at all (a mirror of other fields, a link elsewhere).
enum class TRole : uint8_t { State, Shown, Named };

template <class R, class M, TRole Role = TRole::State, bool AsSet = false>
struct TField {
  using Owner = R;
  using Type = M;
  static constexpr TRole Seen = Role;
  static constexpr bool ShownAsSet = AsSet;

  const char* Name;
  M R::*Member;
  const TRange* Range = nullptr;
  const char* Each = nullptr;        // a table: what each of its records announces itself as
  int32_t R::*CountedBy = nullptr;   // a table: the field that counts its records in use

  constexpr TField In(const TRange& range) const {
    TField f = *this;
    f.Range = &range;
    return f;
  }
  constexpr TField EachAs(const char* what) const {
    TField f = *this;
    f.Each = what;
    return f;
  }
  constexpr TField Counted(int32_t R::*count) const {
    TField f = *this;
    f.CountedBy = count;
    return f;
  }
  constexpr TField<R, M, Role, true> Set() const { return {Name, Member, Range, Each, CountedBy}; }
  constexpr TField<R, M, TRole::Shown, AsSet> Shown() const { return {Name, Member, Range, Each, CountedBy}; }
  constexpr TField<R, M, TRole::Named, AsSet> Named() const { return {Name, Member, Range, Each, CountedBy}; }
};

template <class R, class M>
constexpr TField<R, M> F(const char* name, M R::*member) {
  return {name, member};
}

template <class... E>
struct TGroup {
  const char* Name;
  std::tuple<E...> Entries;
};

template <class... E>
constexpr TGroup<E...> Group(const char* name, E... entries) {
  return {name, std::tuple<E...>{entries...}};
}

// Entries walked only while `Holds(record)` says so (a visitor that shows everything walks them
// always): a part of a record that is empty most of the time and then takes no room in a digest.
template <class R, class... E>
struct TWhen {
  bool (*Holds)(const R&);
  std::tuple<E...> Entries;
};

template <class R, class... E>
constexpr TWhen<R, E...> When(bool (*holds)(const R&), E... entries) {
  return {holds, std::tuple<E...>{entries...}};
}

struct TMark {
  const char* What;
};

constexpr TMark Mark(const char* what) { return {what}; }

// A record's list: `static constexpr auto List = std::tuple{...};` in a specialisation.
template <class T>
struct FieldsOf;

// ---- what kind of value a field holds ----

template <class T>
struct IsTextType : std::false_type {};
template <std::size_t N>
struct IsTextType<FixedString<N>> : std::true_type {};

template <class T>
struct TableShape : std::false_type {};
template <class T, long Lo, long Hi>
struct TableShape<Array1<T, Lo, Hi>> : std::true_type {
  static constexpr long Low = Lo;
};
template <class T, std::size_t N>
struct TableShape<std::array<T, N>> : std::true_type {
  static constexpr long Low = 0;
};

template <class T>
inline constexpr bool IsTable = TableShape<std::remove_const_t<T>>::value;

template <class V>
constexpr bool ShowsAll() {
  if constexpr (requires { V::ShowsAll; })
    return V::ShowsAll;
  else
    return false;
}

// A visitor that shows enumerations by their names is given them as they are; every other one
// as their numbers.
template <class V>
constexpr bool NamesEnums() {
  if constexpr (requires { V::NamesEnums; })
    return V::NamesEnums;
  else
    return false;
}

template <class V, class R>
void Walk(V& v, R& record);

// A table with no count in use: all its records are.
inline constexpr long AllInUse = std::numeric_limits<long>::max();

// One value: a field, or a record of a table, by what its type holds.
template <class V, class T>
void Value(V& v, const char* name, T& x, const TRange* range) {
  using U = std::remove_const_t<T>;
  if constexpr (std::is_enum_v<U> && !NamesEnums<V>()) {
    // An enumeration goes as its number, and a reader's number comes back as the enumeration.
    using B = std::underlying_type_t<U>;
    std::conditional_t<std::is_const_v<T>, const B, B> number = static_cast<B>(x);
    Value(v, name, number, range);
    if constexpr (!std::is_const_v<T>) x = static_cast<U>(number);
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    if constexpr (requires { v.Int(name, x, *range); }) {
      if (range)
        v.Int(name, x, *range);
      else
        v.Int(name, x);
    } else {
      v.Int(name, x);
    }
  } else if constexpr (std::is_floating_point_v<U>) {
    v.Real(name, x);
  } else if constexpr (IsTextType<U>::value) {
    v.Text(name, x);
  } else if constexpr (std::is_same_v<U, TRandom>) {
    v.Random(name, x);
  } else if constexpr (std::is_same_v<U, std::vector<std::string>>) {
    v.Lines(name, x);
  } else if constexpr (IsTable<U>) {
    v.Table(name, nullptr, x, AllInUse, [&v, range](auto& item) { Value(v, nullptr, item, range); });
  } else {
    v.Record(name, x);
  }
}

template <class V, class R, class E>
void Visit(V& v, R& record, const E& e) {
  if constexpr (std::is_same_v<E, TMark>) {
    v.Section(e.What, 1);
  } else if constexpr (requires { e.Holds; }) {
    if (ShowsAll<V>() || e.Holds(record))
      std::apply([&](const auto&... inner) { (Visit(v, record, inner), ...); }, e.Entries);
  } else if constexpr (requires { e.Entries; }) {
    v.Enter(e.Name);
    std::apply([&](const auto&... inner) { (Visit(v, record, inner), ...); }, e.Entries);
    v.Leave();
  } else if constexpr (E::Seen == TRole::Named || (E::Seen == TRole::Shown && !ShowsAll<V>())) {
  } else {
    auto& x = record.*e.Member;
    using M = typename E::Type;
    if constexpr (E::ShownAsSet) {
      v.Flags(e.Name, x);
    } else if constexpr (IsTable<M>) {
      const long inUse = e.CountedBy ? std::max(0L, static_cast<long>(record.*e.CountedBy)) : AllInUse;
      v.Table(e.Name, e.Each, x, inUse, [&v, &e](auto& item) { Value(v, nullptr, item, e.Range); });
    } else {
      Value(v, e.Name, x, e.Range);
    }
  }
}

template <class V, class R>
void Walk(V& v, R& record) {
  std::apply([&](const auto&... e) { (Visit(v, record, e), ...); }, FieldsOf<std::remove_const_t<R>>::List);
}

// What every visitor may leave to this base (D is the visitor itself).
template <class D>
class TWalker {
 public:
  void Section(const char*, long) {}
  void Enter(const char*) {}
  void Leave() {}
  template <class R>
  void Record(const char* name, R& record) {
    Self().Enter(name);
    Walk(Self(), record);
    Self().Leave();
  }
  // The first `inUse` records of the table in order (all of them: AllInUse), each announced as
  // `each` with its number when it has one.
  template <class C, class One>
  void Table(const char*, const char* each, C& table, long inUse, One one) {
    long n = 0;
    for (auto& item : table) {
      if (n >= inUse) break;
      if (each) Self().Section(each, n + 1);
      ++n;
      one(item);
    }
  }
  template <class C>
  void Flags(const char*, C& table) {
    for (auto& flag : table) Self().Int(nullptr, flag);
  }

 private:
  D& Self() { return static_cast<D&>(*this); }
};

// ---- the compile-time checks ----

// Converts to any member's type: a record takes as many of these as it has members.
struct TAnyMember {
  template <class T>
  operator T() const;  // NOLINT: never defined, only asked about
};

template <class T, std::size_t... I>
constexpr bool TakesInitialisers(std::index_sequence<I...>) {
  return requires { T{(static_cast<void>(I), TAnyMember{})...}; };
}

// The members of an aggregate record (a base counts as one): the longest list of initialisers it
// takes.
template <class T, std::size_t N = 0>
constexpr std::size_t MemberCount() {
  static_assert(std::is_aggregate_v<T>, "a record with a field list must be an aggregate");
  if constexpr (N < 128 && TakesInitialisers<T>(std::make_index_sequence<N + 1>{}))
    return MemberCount<T, N + 1>();
  else
    return N;
}

// The fields of record R that a list names.
template <class R, class E>
constexpr std::size_t NamesOf(const E& e) {
  if constexpr (std::is_same_v<E, TMark>)
    return 0;
  else if constexpr (requires { e.Entries; })
    return std::apply([](const auto&... inner) { return (std::size_t{0} + ... + NamesOf<R>(inner)); }, e.Entries);
  else
    return std::is_same_v<typename E::Owner, R> ? 1 : 0;
}

template <class R, class List>
constexpr std::size_t NamedCount(const List& list) {
  return std::apply([](const auto&... e) { return (std::size_t{0} + ... + NamesOf<R>(e)); }, list);
}

// The list's fields, groups opened and marks left out.
template <class E>
constexpr auto FlatFields(const E& e) {
  if constexpr (std::is_same_v<E, TMark>)
    return std::tuple<>{};
  else if constexpr (requires { e.Entries; })
    return std::apply([](const auto&... inner) { return std::tuple_cat(FlatFields(inner)...); }, e.Entries);
  else
    return std::tuple<E>{e};
}

template <class A, class B>
constexpr bool SameMember(const A& a, const B& b) {
  if constexpr (std::is_same_v<typename A::Owner, typename B::Owner> && std::is_same_v<typename A::Type, typename B::Type>)
    return a.Member == b.Member;
  else
    return false;
}

// How many of the flat list's fields name the member that `a` names.
template <class A, class Flat>
constexpr std::size_t NamingTheSame(const A& a, const Flat& flat) {
  return std::apply([&a](const auto&... b) { return (std::size_t{0} + ... + (SameMember(a, b) ? 1u : 0u)); }, flat);
}

// Each field of the flat list against all of them, by index: clang 14 evaluates a lambda that
// captures an element of a parameter pack wrongly in a constant expression, so no such capture.
template <class Flat, std::size_t... I>
constexpr std::size_t SamePairs(const Flat& flat, std::index_sequence<I...>) {
  return (std::size_t{0} + ... + NamingTheSame(std::get<I>(flat), flat));
}

// Whether no member is named twice in the list.
template <class List>
constexpr bool NoneTwice(const List& list) {
  const auto flat = std::apply([](const auto&... e) { return std::tuple_cat(FlatFields(e)...); }, list);
  constexpr std::size_t n = std::tuple_size_v<std::remove_const_t<decltype(flat)>>;
  return SamePairs(flat, std::make_index_sequence<n>{}) == n;
}

}  // namespace vorlax::fields

// Stops the build when `Record` has a member its list does not name, or names one twice.
#define VORLAX_FIELDS_LISTED(Record)                                                                           \
  static_assert(::vorlax::fields::MemberCount<Record>() ==                                                     \
                    ::vorlax::fields::NamedCount<Record>(::vorlax::fields::FieldsOf<Record>::List),                 \
                #Record " has a member that its field list (game/world/MatchFields.h) does not name");        \
  static_assert(::vorlax::fields::NoneTwice(::vorlax::fields::FieldsOf<Record>::List),                        \
                #Record "'s field list (game/world/MatchFields.h) names a member twice")
