// The whole world of one moment of a replay, kept while it is watched so that a seek back can go
// to the nearest kept moment and play forward from there: the shared match as the match codec
// writes it (20 to 30 KB for a match in play instead of the 684 KB of its record) and this
// machine's view that a replay's digests cover too (bullet time, camera, cursor, keys and
// buttons, the text typed, controls, console, chat prompt, editor, menu, cheats, notice, the tick
// rate). The message log only grows, and every moment of one replay has a beginning of the same
// log: its length says what it held, and the lines come from the longest log the replay has had
// (TReplayLog). The menu, which changes seldom, is shared with the moment kept before it while it
// stays the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/TypesUnit.h"

namespace vorlax {

struct TKeptView {
  TBulletTime BulletTime;
  int32_t CameraTargetX = 0, CameraTargetY = 0;
  double CameraX = 0, CameraY = 0, CameraSpeedX = 0, CameraSpeedY = 0;
  int32_t MouseX = 0, MouseY = 0;
  Array1<bool, 1, 256> Keys;
  FixedString<64> Typed;
  Array1<bool, 0, 7> MouseButtons;
  TBindings Bindings;
  TPadState Pad;
  TActionSet Actions;
  // The console without its log, and how many lines the log held.
  bool ConsoleOpen = false;
  uint8_t ConsoleKeyDelay = 0;
  TLine ConsoleLine;
  int32_t ConsoleScrollBack = 0;
  uint8_t ConsoleScrollDelay = 0;
  std::size_t LogLines = 0;
  TChat Chat;
  TEditor Editor;
  std::shared_ptr<const TMenu> Menu;
  TCheats Cheats;
  TNotice Notice;
  TKillFeed KillFeed;
  TMatchLimits Limits;
  uint8_t MatchSoldiers = 0;
  bool SkipHeld = false;
  bool FireHeld = false;
  int LocalSoldier = 1;
  // Not state the digests cover, but what this machine knows of the matches started.
  uint32_t MatchesStarted = 0;
  TLongName MapName;
  uint8_t BotSkill = 0;
  Array1<uint8_t, 1, SoldierCount> ProfileSkill;
  int Fps = 0;
};

struct TKeptWorld {
  std::vector<uint8_t> Match;  // EncodeMatch's bytes
  TKeptView View;
  // The memory this moment holds (its menu counted only when it is not shared with `before`).
  std::size_t Bytes(const TKeptWorld* before) const;
};

// The longest message log a replay has had so far: every moment's log is a beginning of it.
struct TReplayLog {
  std::vector<std::string> Lines;
  // Takes the lines of `log` that it does not hold yet.
  void Extend(const std::vector<std::string>& log);
  std::size_t Bytes() const;
};

// Keeps `W` (whose timer runs at `fps`) into `out`, sharing the menu of `before` (may be null)
// when it is the same.
void KeepWorld(const TWorld& W, int fps, TKeptWorld& out, const TKeptWorld* before);

// Puts a kept moment back into `W`, decoding the match through `scratch` and taking the log's
// lines from `log`; gives the tick rate the moment had. False (with the reason) when the kept
// match does not decode or `log` is shorter than the moment's: `W` is then unchanged.
bool RestoreWorld(const TKeptWorld& kept, const TReplayLog& log, TWorld& W, TMatch& scratch, int& fps,
                  std::string& why);

}  // namespace vorlax
