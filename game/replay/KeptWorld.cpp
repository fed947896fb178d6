#include "game/replay/KeptWorld.h"

#include <cstring>
#include <type_traits>

#include "game/net/MatchCodec.h"

namespace vorlax {

namespace {

// A field added to this machine's part of the world must be kept here too (or named as not
// kept), as it must be fed to the digest: a watched replay that seeks back would otherwise carry
// it over from later on. The match's fields are the codec's. (Not kept: the sound handles, the
// music and its list, which the machine and real time decide, the round trips and connection
// problems a net game measures, the spawn marks pointer and the bots' navigation graph, which follows from the map's
// walls and is made again when they are not the ones it was made from.)
static_assert(sizeof(TWorld) - sizeof(TMatch) == 814672 && sizeof(TConsole) == 184 && sizeof(TChat) == 160,
              "keep the new world field in a watched replay's kept moments");

// Whether the menu is byte for byte the one kept before: then the moment shares it. (A menu whose
// unused bytes differ is only kept again, never taken for another.)
static_assert(std::is_trivially_copyable_v<TMenu>, "a menu is kept as its bytes");
bool SameMenu(const TMenu& a, const TMenu& b) { return std::memcmp(&a, &b, sizeof(TMenu)) == 0; }

// Hands `f` each field of the view beside the place it is kept in, world's first. Only the fields
// `f` may copy either way go here: the log and the menu are kept apart.
template <class TW, class TV, class F>
void PairViewFields(TW& W, TV& v, F f) {
  f(W.BulletTime, v.BulletTime);
  f(W.CameraTargetX, v.CameraTargetX), f(W.CameraTargetY, v.CameraTargetY);
  f(W.CameraX, v.CameraX), f(W.CameraY, v.CameraY), f(W.CameraSpeedX, v.CameraSpeedX);
  f(W.CameraSpeedY, v.CameraSpeedY);
  f(W.MouseX, v.MouseX), f(W.MouseY, v.MouseY);
  f(W.Keys, v.Keys), f(W.Typed, v.Typed), f(W.MouseButtons, v.MouseButtons);
  f(W.Bindings, v.Bindings), f(W.Pad, v.Pad), f(W.Actions, v.Actions);
  f(W.Console.Open, v.ConsoleOpen), f(W.Console.KeyDelay, v.ConsoleKeyDelay), f(W.Console.Line, v.ConsoleLine);
  f(W.Console.ScrollBack, v.ConsoleScrollBack), f(W.Console.ScrollDelay, v.ConsoleScrollDelay);
  f(W.Chat, v.Chat), f(W.Editor, v.Editor), f(W.Cheats, v.Cheats), f(W.Notice, v.Notice);
  f(W.LocalSoldier, v.LocalSoldier), f(W.MatchesStarted, v.MatchesStarted), f(W.MapName, v.MapName);
  f(W.BotSkill, v.BotSkill), f(W.ProfileSkill, v.ProfileSkill);
  f(W.KillFeed, v.KillFeed), f(W.Limits, v.Limits), f(W.MatchSoldiers, v.MatchSoldiers), f(W.SkipHeld, v.SkipHeld);
  f(W.FireHeld, v.FireHeld);
}

}  // namespace

std::size_t TKeptWorld::Bytes(const TKeptWorld* before) const {
  std::size_t n = sizeof *this + Match.capacity();
  if (View.Menu && !(before && before->View.Menu == View.Menu)) n += sizeof(TMenu);
  return n;
}

void KeepWorld(const TWorld& W, int fps, TKeptWorld& out, const TKeptWorld* before) {
  EncodeMatch(W, out.Match);
  out.Match.shrink_to_fit();
  TKeptView& v = out.View;
  PairViewFields(W, v, [](auto& world, auto& kept) { kept = world; });
  v.LogLines = W.Console.Log.size();
  if (before && before->View.Menu && SameMenu(*before->View.Menu, W.Menu))
    v.Menu = before->View.Menu;
  else
    v.Menu = std::make_shared<const TMenu>(W.Menu);
  v.Fps = fps;
}

void TReplayLog::Extend(const std::vector<std::string>& log) {
  for (std::size_t i = Lines.size(); i < log.size(); ++i) Lines.push_back(log[i]);
}

std::size_t TReplayLog::Bytes() const {
  std::size_t n = Lines.capacity() * sizeof(std::string);
  const std::size_t inPlace = std::string().capacity();  // a short line takes no memory of its own
  for (const std::string& line : Lines)
    if (line.capacity() > inPlace) n += line.capacity() + 1;
  return n;
}

bool RestoreWorld(const TKeptWorld& kept, const TReplayLog& log, TWorld& W, TMatch& scratch, int& fps,
                  std::string& why) {
  const TKeptView& v = kept.View;
  if (v.LogLines > log.Lines.size()) {
    why = "the message log is shorter than it was";
    return false;
  }
  if (!DecodeMatch(kept.Match.data(), kept.Match.size(), scratch, why)) return false;
  static_cast<TMatch&>(W) = scratch;
  PairViewFields(W, v, [](auto& world, auto& kept) { world = kept; });
  std::vector<std::string>& lines = W.Console.Log;
  if (lines.size() > v.LogLines) lines.resize(v.LogLines);
  for (std::size_t i = lines.size(); i < v.LogLines; ++i) lines.push_back(log.Lines[i]);
  if (v.Menu) W.Menu = *v.Menu;
  fps = v.Fps;
  return true;
}

}  // namespace vorlax
