// Match set-up: the soldier reset, and a new match from a map file and a soldier count.
#include "game/world/Match.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "game/world/MessageLog.h"
#include "game/world/Pools.h"
#include "game/world/MatchFields.h"

namespace vorlax {

std::string LowerCp1250(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c + 32);
    } else if (c == 0x8A || c == 0x8C || c == 0x8D || c == 0x8E || c == 0x8F) {
      c = static_cast<unsigned char>(c + 0x10);
    } else if (c == 0xA3) {
      c = 0xB3;
    } else if (c == 0xA5) {
      c = 0xB9;
    } else if (c == 0xBC) {
      c = 0xBE;
    } else if (c == 0xAF) {
      c = 0xBF;
    } else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
      c = static_cast<unsigned char>(c + 0x20);
    }
    ch = static_cast<char>(c);
  }
  return out;
}

namespace {

// A whole decimal number with an optional sign and nothing else; nothing when the word is not
// one or does not fit 32 bits.
std::optional<int32_t> ParseWholeNumber(std::string_view word) {
  std::string_view digits = word;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

// Puts every soldier back to the waiting state of a match start: soldiers 1..count take part,
// each holds a fresh pistol and spawns after 45 ticks. Names, frags, the weapon-switch delay, the
// hurt fields and inventory slots 2..16 are kept.
void ResetSoldiers(TWorld& W, uint8_t count) {
  for (int i = 1; i <= SoldierCount; ++i) W.Soldiers[i].Active = false;
  for (int i = 1; i <= std::min<int>(count, SoldierCount); ++i) W.Soldiers[i].Active = true;
  for (TSoldier& s : W.Soldiers) {
    s.X = 100;
    s.Y = 100;
    s.Facing = 0;
    s.WalkFrame = 1;
    s.State = TSoldierState{};
    s.JumpTime = 0;
    s.FallSpeed = 0;
    s.Weapons[1] = W.WeaponCatalogue[1];
    s.CurWeapon = 1;
    s.Angle = 0;
    s.Health = 0;
    s.Dead = true;
    s.RespawnTime = 45;
    s.DeathCounted = false;
  }
}

void StartLimits(TMatch& M, const TMatchLimits& limits) {
  M.FragLimit = std::clamp(limits.FragLimit, int32_t{0}, fields::MostFrags);
  M.TimeLimit = std::clamp(limits.TimeLimit, int32_t{0}, fields::LongestMinutes);
  M.TicksLeft = M.TimeLimit * fields::TicksPerMinute;
  M.Ended = false;
  M.ResultsTime = 0;
}

namespace {

// Pixel of a flag base's tile, brought within +-65536 tiles first as a respawn point's is, so that
// no later position arithmetic can overflow.
int32_t BasePixel(int32_t tile) {
  const int64_t t = std::clamp<int64_t>(tile, -65536, 65536);
  return static_cast<int32_t>((t - 1) * TileSize);
}

}  // namespace

void SendFlagHome(TMatch& M, int team) {
  if (!M.Flags.InRange(team)) return;
  TFlag& f = M.Flags[team];
  const TFlagBase& b = M.Map.FlagBases[team];
  f.State = FlagHome;
  f.Carrier = 0;
  f.ReturnTime = 0;
  f.X = BasePixel(b.X) + FlagSize / 2;
  f.Y = BasePixel(b.Y) + FlagSize / 2;
}

void StartKind(TWorld& W, const TMatchLimits& next) {
  W.Mode = TraitsOf(next.Mode).Mode;
  if (TraitsOf(W.Mode).Flags && !HasBothFlagBases(W.Map)) {
    AddMessage(W, "This map has no flag base for each team: played as a team deathmatch");
    W.Mode = TMode::TeamDeathmatch;
  }
  W.FriendlyFire = next.FriendlyFire;
  const TModeTraits& kind = TraitsOf(W.Mode);
  for (int i = 1; i <= SoldierCount; ++i) W.Soldiers[i].Team = kind.Teams ? (i % 2 == 1 ? RedTeam : BlueTeam) : NoTeam;
  W.FlagsInPlay = kind.Flags;
  for (int t = 1; t <= TeamCount; ++t) {
    W.Captures[t] = 0;
    SendFlagHome(W, t);
  }
}

void ClearProjectiles(TWorld& W) {
  for (TProjectile& p : W.Projectiles) p.Active = false;
  RebuildSlotIndexes(W);
}

void NewMatch(TWorld& W, TGameFiles& files, std::string_view fileWord, std::string_view countWord) {
  if (fileWord.empty() || countWord.empty()) return;
  if (!IsPlainFileName(fileWord)) {
    AddMessage(W, "Refused map name: only a plain file name inside Data/Maps is accepted");
    return;
  }
  if (!TakeMapRead(files.ReadMap(fileWord), W.Map)) return;  // no such map: nothing happens

  // The map is already replaced when the count turns out not to be a number.
  const std::optional<int32_t> n = ParseWholeNumber(countWord);
  if (!n) throw TGameError("'" + std::string(countWord) + "' is not a valid whole number");
  // More than eight soldiers means all eight; none or a negative count leaves the world empty.
  const auto count = static_cast<uint8_t>(std::clamp<int32_t>(*n, 0, SoldierCount));
  ResetSoldiers(W, count);
  for (TSoldier& s : W.Soldiers) s.Frags = s.Deaths = 0;
  // Every bot at the level chosen for all, or at its own profile's.
  for (int i = 1; i <= SoldierCount; ++i)
    W.Soldiers[i].Skill = W.BotSkill >= LowestSkill && W.BotSkill <= HighestSkill ? W.BotSkill : W.ProfileSkill[i];
  W.MatchTick = 0;
  StartLimits(W, W.Limits);
  StartKind(W, W.Limits);
  W.MatchSoldiers = count;
  W.KillFeed = TKillFeed{};
  ++W.MatchesStarted;
  W.MapName = TLongName(LowerCp1250(fileWord));

  for (TEffect& e : W.Effects) e.Active = false;
  for (TProjectile& p : W.Projectiles) p.Active = false;
  for (TGrenade& g : W.Grenades) g.Active = false;
  RebuildSlotIndexes(W);

  AddMessage(W, "");
  AddMessage(W, "New game started...");
  AddMessage(W, "Map: " + LowerCp1250(fileWord));
  AddMessage(W, "Soldiers count: " + LowerCp1250(countWord));
  AddMessage(W, "");
}

std::string NextMapName(const TWorld& W) {
  const TMenu& m = W.Menu;
  const int count = std::clamp<int32_t>(m.MapCount, 0, MapNameCount);
  if (count == 0) return W.MapName.Str();
  const std::string current = W.MapName.Str();
  for (int i = 1; i <= count; ++i)
    if (LowerCp1250(m.Maps[i].View()) == current) return m.Maps[i % count + 1].Str();
  return m.Maps[1].Str();
}

}  // namespace vorlax
