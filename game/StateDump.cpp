#include "game/StateDump.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "game/sim/MatchEnd.h"
#include "game/sim/MenuPages.h"
#include "game/sim/ModeRules.h"
#include "game/world/MatchFields.h"
#include "game/world/MessageLog.h"
#include "platform/TextEncoding.h"

namespace vorlax {

using Json = nlohmann::ordered_json;

namespace {

// JSON text must be UTF-8 and the library by default throws on invalid bytes when it serialises,
// so each string taken from the world goes through this conversion first.
std::string Text(std::string_view s) { return Cp1250ToUtf8(s); }

// Writes the world's fields (game/world/MatchFields.h) under their names, records as objects,
// tables as arrays. A few show in the game's own terms: the tiles that hold anything, each with
// its column and row; flags shown as the numbers of those set (keys, mouse buttons); tables with a
// count in use as those (the menu's items, the kill feed's lines); pages, bindings and the pad by
// their names; the log without its lines' colour marks.
class TJsonWriter : public fields::TWalker<TJsonWriter> {
 public:
  static constexpr bool ShowsAll = true;
  static constexpr bool NamesEnums = true;

  explicit TJsonWriter(Json& out) { Open.push_back(&out); }

  template <class T>
  void Int(const char* name, const T& v) {
    if constexpr (std::is_same_v<T, TMenuPage>)
      Put(name, std::string(MenuPageName(v)));
    else if constexpr (std::is_enum_v<T>)
      Put(name, static_cast<std::underlying_type_t<T>>(v));
    else
      Put(name, v);
  }
  template <class T>
  void Int(const char* name, const T& v, const fields::TRange&) {
    Int(name, v);
  }
  template <class T>
  void Real(const char* name, const T& v) {
    Put(name, v);
  }
  void Text(const char* name, std::string_view s) { Put(name, vorlax::Text(s)); }
  void Lines(const char* name, const std::vector<std::string>& lines) {
    Json list = Json::array();
    for (const std::string& line : lines) list.push_back(vorlax::Text(LogLineText(line)));
    Put(name, std::move(list));
  }
  void Random(const char* name, const TRandom& rng) {
    Json words = Json::array();
    for (int i = 0; i < 4; ++i) words.push_back(rng.StateWord(i));
    Put(name, std::move(words));
  }

  void Enter(const char* name) {
    Json& slot = Slot(name);
    if (!slot.is_object()) slot = Json::object();
    Open.push_back(&slot);
  }
  void Leave() { Open.pop_back(); }

  template <class R>
  void Record(const char* name, const R& r) {
    if constexpr (std::is_same_v<R, TKillFeed>) {
      Table(name, nullptr, r.Lines, std::max(0L, static_cast<long>(r.Count)),
            [this](const TKillLine& line) { TWalker::Record(nullptr, line); });
    } else if constexpr (std::is_same_v<R, TBindings>) {
      Put(name, BindingsJson(r));
    } else if constexpr (std::is_same_v<R, TPadState>) {
      Put(name, PadJson(r));
    } else {
      TWalker::Record(name, r);
    }
  }

  template <class C, class One>
  void Table(const char* name, const char*, const C& table, long inUse, One one) {
    Json& slot = Slot(name);
    slot = Json::array();
    Open.push_back(&slot);
    if constexpr (std::is_same_v<C, decltype(TMap::Tiles)>) {
      OccupiedTiles(table);
    } else {
      long n = 0;
      for (const auto& item : table) {
        if (n++ >= inUse) break;
        one(item);
      }
    }
    Open.pop_back();
  }

  template <class C>
  void Flags(const char* name, const C& table) {
    Json set = Json::array();
    long n = fields::TableShape<C>::Low;
    for (const bool flag : table) {
      if (flag) set.push_back(n);
      ++n;
    }
    Put(name, std::move(set));
  }

 private:
  // The named member of the open object, or a new last element of the open array.
  Json& Slot(const char* name) {
    Json& top = *Open.back();
    if (!name) {
      top.push_back(Json());
      return top.back();
    }
    return top[name];
  }
  template <class T>
  void Put(const char* name, T&& v) {
    Slot(name) = std::forward<T>(v);
  }

  // Only the tiles that hold anything, each with its column and row.
  void OccupiedTiles(const decltype(TMap::Tiles)& tiles) {
    for (int x = 1; x <= MapWidth; ++x) {
      for (int y = 1; y <= MapHeight; ++y) {
        const TTile& t = tiles[x][y];
        TAnySet any;
        fields::Walk(any, t);
        if (!any.Set) continue;
        Enter(nullptr);
        Put("x", x);
        Put("y", y);
        fields::Walk(*this, t);
        Leave();
      }
    }
  }

  // Whether any field of a record is other than 0.
  struct TAnySet : fields::TWalker<TAnySet> {
    bool Set = false;
    template <class T>
    void Int(const char*, const T& v) {
      Set = Set || v != T{};
    }
  };

  static Json BindingsJson(const TBindings& b) {
    Json keys = Json::object(), pad = Json::object();
    for (int a = 0; a < ActionCount; ++a) {
      const std::string action(ActionName(static_cast<TAction>(a)));
      Json names = Json::array(), pads = Json::array();
      for (const uint8_t k : b.Keys[static_cast<std::size_t>(a)])
        if (k != 0) names.push_back(std::string(KeyName(k)));
      for (const TPadInput in : b.Pad[static_cast<std::size_t>(a)])
        if (in.Kind != TPadInput::None) pads.push_back(PadInputName(in));
      keys[action] = names;
      pad[action] = pads;
    }
    return Json{{"Keys", keys}, {"Pad", pad}};
  }

  static Json PadJson(const TPadState& pad) {
    Json buttons = Json::array(), axes = Json::object();
    for (int b = 0; b < PadButtonCount; ++b)
      if (pad.Buttons[static_cast<std::size_t>(b)]) buttons.push_back(std::string(PadButtonName(b)));
    for (int a = 0; a < PadAxisCount; ++a) axes[std::string(PadAxisName(a))] = pad.Axes[static_cast<std::size_t>(a)];
    return Json{{"Buttons", buttons}, {"Axes", axes}};
  }

  std::vector<Json*> Open;
};

Json ResultRowsJson(const TMatch& M) {
  TScoreRows rows;
  const int n = ScoreRows(M, rows);
  Json list = Json::array();
  for (int i = 0; i < n; ++i) {
    const TScoreRow& r = rows[static_cast<std::size_t>(i)];
    list.push_back(Json{
        {"Soldier", r.Soldier}, {"Name", Text(r.Name)}, {"Frags", r.Frags}, {"Deaths", r.Deaths}, {"Team", r.Team}});
  }
  return list;
}

// The teams of a team mode with their scores (none in the deathmatch).
Json TeamsJson(const TMatch& M) {
  Json list = Json::array();
  if (!HasTeams(M)) return list;
  for (int t = 1; t <= TeamCount; ++t) list.push_back(Json{{"Team", t}, {"Score", TeamScore(M, t)}});
  return list;
}

// The flags while they are in play (none otherwise), each with its team and its state's name.
Json FlagsJson(const TMatch& M) {
  Json list = Json::array();
  if (!M.FlagsInPlay) return list;
  static constexpr const char* States[] = {"home", "carried", "dropped"};
  for (int t = 1; t <= TeamCount; ++t) {
    const TFlag& f = M.Flags[t];
    list.push_back(Json{{"Team", t},
                        {"State", f.State <= FlagDropped ? States[f.State] : "?"},
                        {"Carrier", f.Carrier},
                        {"X", f.X},
                        {"Y", f.Y},
                        {"ReturnTime", f.ReturnTime}});
  }
  return list;
}

}  // namespace

Json DumpState(const TWorld& W, int fps, const std::vector<int>& soundsPlayed, std::string_view musicTrack) {
  Json out = Json::object();
  TJsonWriter writer(out);
  fields::Walk(writer, W);
  // A soldier a person plays has no bot level.
  for (int i = 1; i <= SoldierCount; ++i)
    if (W.HeldByPlayer[i]) out["Soldiers"][static_cast<std::size_t>(i - 1)]["Skill"] = 0;
  // The match's kind by its name (the walk gave its number).
  out["Match"]["Mode"] = ModeName(W);
  out["Results"]["Rows"] = ResultRowsJson(W);
  out["Teams"] = TeamsJson(W);
  // The flags in the game's terms, in place of their bare fields.
  out["Flags"] = FlagsJson(W);
  out["FPS"] = fps;
  out["SoundsPlayed"] = soundsPlayed;
  out["MusicTrack"] = Text(musicTrack);
  return out;
}

}  // namespace vorlax
