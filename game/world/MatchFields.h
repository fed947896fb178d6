// The world's one field list: every field of the shared match and of this machine's view of it,
// record by record, in the one fixed order that the digests hash them in, the match's byte form
// writes and reads them in, the headless runner's dump shows them in and the tests fill them in.
// One list, so these can never disagree, and every record's list is checked against the record
// when it is compiled (see game/world/FieldList.h for how the lists are written and walked): a
// member added to a record and not named here stops the build.
//
// Named here but walked by none (.Named()) are the shortcuts that only mirror other fields (the
// map's wall bits and pick-up cells, the pools' slot indexes, the projectiles' step memo, the bots'
// navigation graph) and the link to whoever draws between ticks. Shown by the dump but kept out of
// the digests (.Shown()) is what this machine or real time decides (sound handles, music, round
// trips and connection problems, which soldier is this machine's), the menu's item texts, made
// again after every menu step, and, in the whole state's digest, the match's tick count, which a
// replay counts itself.
#pragma once

#include <cstdint>
#include <limits>

#include "game/world/FieldList.h"
#include "game/world/TypesUnit.h"

namespace vorlax::fields {

// ---- the values play can reach ----
// A number field the rules keep inside narrower bounds than its type holds names them here, so a
// reader can refuse a match that no play could have left: from such a match the next ticks could
// take a count past the 32-bit edge. Every bound holds all that the rules reach, with room to
// spare where the reach is not a fixed number; a field with no bound may hold anything its type
// holds (a map file may put any number into a tile, and the rules skip what they cannot use).

inline constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// No count of ticks goes beyond 2^30: more than ten months of play at 35 ticks a second, in one
// match (a new map starts the count again). Ages, ranges and lifetimes are counted in ticks too.
inline constexpr int64_t LongestCount = int64_t{1} << 30;
// A soldier stands within 2^21 px of the world's corner: a respawn point puts him at most 65,537
// tiles (1,048,592 px) off it and SETPOS at most 1,000,000 px, and the first step out of the world
// kills him, so he walks or jumps only a few dozen pixels farther.
inline constexpr int64_t SoldierReach = int64_t{1} << 21;

inline constexpr TRange SoldierX{-SoldierReach, SoldierReach, "a soldier's X"};
// Y is bounded above the world only: a soldier with no floor under him (dead, waiting for a
// respawn point, or taking no part) falls without end, 8 px a tick, until Y would leave 32 bits.
inline constexpr TRange SoldierY{-SoldierReach, Int32Max, "a soldier's Y"};
inline constexpr TRange Facing{0, 1, "a facing"};                // 0 left, 1 right
inline constexpr TRange WalkFrame{0, 13, "a walking frame"};     // 1..13, back to 0 after 13
inline constexpr TRange FallSpeed{0, Int32Max, "a fall speed"};  // grows while falling, held at the top
// 0 (no weapon chosen yet, as in a fresh world) or an inventory slot.
inline constexpr TRange CurWeapon{0, WeaponSlots, "a current weapon"};
// At most 100 (a respawn, a health pick-up, god mode). Hits land only on a living soldier and he
// dies in the next tick's death step, so one tick's hits take him lowest: each of the 256 shots
// going off at most once a sub-step at 255 damage and the 128 grenades at 35 come to 265,600.
inline constexpr TRange Health{-(int64_t{1} << 20), 100, "a health"};
inline constexpr TRange BarFade{0, 12, "a health bar's fade"};
// Timers that the rules set to a few ticks and count down to 0 (15 for a jump, 200 for a death, 45
// for a start, 5 for a weapon switch, 100 for a hurt, 90..99 for a grenade's fuse): never below 0,
// and never longer than the longest count.
inline constexpr TRange JumpTime{0, LongestCount, "a jump time"};
inline constexpr TRange RespawnTime{0, LongestCount, "a respawn time"};
inline constexpr TRange SwitchDelay{0, LongestCount, "a weapon-switch delay"};
inline constexpr TRange HurtTime{0, LongestCount, "a hurt time"};
inline constexpr TRange Fuse{0, LongestCount, "a fuse"};
// A shot's range in ticks (the catalogue's longest is 65,535), and its age: one more a tick until
// it passes the range, when the shot ends.
inline constexpr TRange ShotRange{0, LongestCount, "a range"};
inline constexpr TRange ShotAge{0, LongestCount + 1, "an age"};
// The soldier who fired a shot or threw a grenade, 0 in a slot never used.
inline constexpr TRange Owner{0, SoldierCount, "an owner"};
// An effect lives for its lifetime in ticks (the longest is 80) and ends when its age passes it.
inline constexpr TRange Lifetime{0, LongestCount, "a lifetime"};
inline constexpr TRange EffectAge{0, LongestCount + 1, "an age"};
inline constexpr TRange MatchTick{0, LongestCount, "a match tick"};
// A soldier dies at most once a tick; the count stays at its 32-bit end.
inline constexpr TRange Deaths{0, Int32Max, "a count of deaths"};
// The limits a match can be given (0: none), the ticks of play left of the longest, and the
// results screen's 350 ticks.
inline constexpr int32_t MostFrags = 100;
inline constexpr int32_t LongestMinutes = 60;
inline constexpr int32_t TicksPerMinute = 60 * 35;
inline constexpr int32_t ResultsTicks = 350;
inline constexpr TRange FragLimit{0, MostFrags, "a frag limit"};
inline constexpr TRange TimeLimit{0, LongestMinutes, "a time limit"};
inline constexpr TRange TicksLeft{0, LongestMinutes * TicksPerMinute, "the ticks left"};
inline constexpr TRange ResultsTime{0, ResultsTicks, "a results time"};
inline constexpr TRange Skill{LowestSkill, HighestSkill, "a bot skill level"};
inline constexpr TRange Team{NoTeam, BlueTeam, "a team"};
inline constexpr TRange Mode{0, ModeCount - 1, "a kind of match"};
inline constexpr TRange FlagState{FlagHome, FlagDropped, "a flag's state"};
inline constexpr TRange Carrier{0, SoldierCount, "a flag's carrier"};
// A flag is carried on a soldier's back or dropped where he died: within his reach and a few
// pixels more.
inline constexpr TRange FlagX{-SoldierReach, SoldierReach + 32, "a flag's X"};
inline constexpr TRange FlagY{-SoldierReach, Int32Max, "a flag's Y"};
inline constexpr TRange FlagReturn{0, FlagReturnTicks, "a flag's return time"};
// One capture at most a tick; the count stays at its 32-bit end.
inline constexpr TRange Captures{0, Int32Max, "a team's captures"};
inline constexpr TRange BotGoal{NoGoal, HealthGoal, "a bot's goal"};
inline constexpr TRange RouteLength{0, BotRouteLength, "a bot's route length"};
inline constexpr TRange BotTarget{0, SoldierCount, "a bot's target"};


// ---- the shared match ----

template <>
struct FieldsOf<TTile> {
  static constexpr auto List = std::tuple{
      F("Wall", &TTile::Wall),           F("Image", &TTile::Image),         F("WeaponSpawn", &TTile::WeaponSpawn),
      F("WeaponNo", &TTile::WeaponNo),   F("WeaponTime", &TTile::WeaponTime), F("PowerUpSpawn", &TTile::PowerUpSpawn),
      F("PowerUpNo", &TTile::PowerUpNo), F("PowerUpTime", &TTile::PowerUpTime), F("PowerUpFrame", &TTile::PowerUpFrame),
  };
};

template <>
struct FieldsOf<TRespawnPoint> {
  static constexpr auto List =
      std::tuple{F("Used", &TRespawnPoint::Used), F("X", &TRespawnPoint::X), F("Y", &TRespawnPoint::Y)};
};

template <>
struct FieldsOf<TFlagBase> {
  static constexpr auto List = std::tuple{F("Used", &TFlagBase::Used), F("X", &TFlagBase::X), F("Y", &TFlagBase::Y)};
};

// The tiles column after column, then the respawn table, then the flag bases.
template <>
struct FieldsOf<TMap> {
  static constexpr auto List = std::tuple{
      F("Tiles", &TMap::Tiles).EachAs("map column"),
      F("RespawnPoints", &TMap::RespawnPoints).EachAs("respawn point"),
      F("FlagBases", &TMap::FlagBases).EachAs("flag base"),
      F("PickUpCells", &TMap::PickUpCells).Named(),
      F("WallBits", &TMap::WallBits).Named(),
  };
};

template <>
struct FieldsOf<TWeapon> {
  static constexpr auto List = std::tuple{
      F("Owned", &TWeapon::Owned),
      F("Image", &TWeapon::Image),
      F("MuzzleLeftX", &TWeapon::MuzzleLeftX),
      F("MuzzleRightX", &TWeapon::MuzzleRightX),
      F("MuzzleY", &TWeapon::MuzzleY),
      F("Name", &TWeapon::Name),
      F("Code", &TWeapon::Code),
      F("Damage", &TWeapon::Damage),
      F("FireDelay", &TWeapon::FireDelay),
      F("Cooldown", &TWeapon::Cooldown),
      F("Spread", &TWeapon::Spread),
      F("CaseImage", &TWeapon::CaseImage),
      F("CaseLeftX", &TWeapon::CaseLeftX),
      F("CaseRightX", &TWeapon::CaseRightX),
      F("ProjectileImage", &TWeapon::ProjectileImage),
      F("Pellets", &TWeapon::Pellets),
      F("Speed", &TWeapon::Speed),
      F("ProjectileKind", &TWeapon::ProjectileKind),
      F("Range", &TWeapon::Range).In(ShotRange),
      F("BlastRadius", &TWeapon::BlastRadius),
      F("Loaded", &TWeapon::Loaded),
      F("Capacity", &TWeapon::Capacity),
      F("LaserSight", &TWeapon::LaserSight),
      F("Sound", &TWeapon::Sound),
  };
};

template <>
struct FieldsOf<TSoldierState> {
  static constexpr auto List = std::tuple{F("Walking", &TSoldierState::Walking), F("Falling", &TSoldierState::Falling),
                                          F("Jumping", &TSoldierState::Jumping)};
};

template <>
struct FieldsOf<TBotMind> {
  static constexpr auto List = std::tuple{
      F("Goal", &TBotMind::Goal).In(BotGoal),
      F("RouteLength", &TBotMind::RouteLength).In(RouteLength),
      F("RouteStep", &TBotMind::RouteStep).In(RouteLength),
      F("RouteCol", &TBotMind::RouteCol),
      F("RouteRow", &TBotMind::RouteRow),
      F("Move", &TBotMind::Move),
      F("Moving", &TBotMind::Moving),
      F("Airborne", &TBotMind::Airborne),
      F("MoveTick", &TBotMind::MoveTick),
      F("Target", &TBotMind::Target).In(BotTarget),
      F("SeenFor", &TBotMind::SeenFor),
      F("RouteAge", &TBotMind::RouteAge),
  };
};

template <>
struct FieldsOf<TSoldier> {
  static constexpr auto List = std::tuple{
      F("Active", &TSoldier::Active),
      F("X", &TSoldier::X).In(SoldierX),
      F("Y", &TSoldier::Y).In(SoldierY),
      F("Facing", &TSoldier::Facing).In(Facing),
      F("WalkFrame", &TSoldier::WalkFrame).In(WalkFrame),
      F("State", &TSoldier::State),
      F("JumpTime", &TSoldier::JumpTime).In(JumpTime),
      F("FallSpeed", &TSoldier::FallSpeed).In(FallSpeed),
      F("Weapons", &TSoldier::Weapons),
      F("CurWeapon", &TSoldier::CurWeapon).In(CurWeapon),
      F("Angle", &TSoldier::Angle),
      F("Health", &TSoldier::Health).In(Health),
      F("Dead", &TSoldier::Dead),
      F("RespawnTime", &TSoldier::RespawnTime).In(RespawnTime),
      F("Name", &TSoldier::Name),
      F("SwitchDelay", &TSoldier::SwitchDelay).In(SwitchDelay),
      F("Frags", &TSoldier::Frags),
      F("Deaths", &TSoldier::Deaths).In(Deaths),
      F("DeathCounted", &TSoldier::DeathCounted),
      F("Hurt", &TSoldier::Hurt),
      F("BarFade", &TSoldier::BarFade).In(BarFade),
      F("HurtTime", &TSoldier::HurtTime).In(HurtTime),
      F("Skill", &TSoldier::Skill).In(Skill),
      F("Mind", &TSoldier::Mind),
      F("Team", &TSoldier::Team).In(Team),
  };
};

template <>
struct FieldsOf<TFlag> {
  static constexpr auto List = std::tuple{
      F("State", &TFlag::State).In(FlagState), F("Carrier", &TFlag::Carrier).In(Carrier), F("X", &TFlag::X).In(FlagX),
      F("Y", &TFlag::Y).In(FlagY),           F("ReturnTime", &TFlag::ReturnTime).In(FlagReturn),
  };
};

template <>
struct FieldsOf<TProjectile> {
  static constexpr auto List = std::tuple{
      F("Active", &TProjectile::Active),
      F("Owner", &TProjectile::Owner).In(Owner),
      F("Image", &TProjectile::Image),
      F("X", &TProjectile::X),
      F("Y", &TProjectile::Y),
      F("Angle", &TProjectile::Angle),
      F("Speed", &TProjectile::Speed),
      F("Kind", &TProjectile::Kind),
      F("Range", &TProjectile::Range).In(ShotRange),
      F("BlastRadius", &TProjectile::BlastRadius),
      F("Damage", &TProjectile::Damage),
      F("Age", &TProjectile::Age).In(ShotAge),
      F("Frames", &TProjectile::Frames),
  };
};

template <>
struct FieldsOf<TGrenade> {
  static constexpr auto List = std::tuple{
      F("Active", &TGrenade::Active), F("X", &TGrenade::X),         F("Y", &TGrenade::Y),
      F("VX", &TGrenade::VX),         F("VY", &TGrenade::VY),       F("Angle", &TGrenade::Angle),
      F("Fuse", &TGrenade::Fuse).In(Fuse), F("Owner", &TGrenade::Owner).In(Owner),
  };
};

template <>
struct FieldsOf<TEffect> {
  static constexpr auto List = std::tuple{
      F("Active", &TEffect::Active),
      F("X", &TEffect::X),
      F("Y", &TEffect::Y),
      F("VX", &TEffect::VX),
      F("VY", &TEffect::VY),
      F("Angle", &TEffect::Angle),
      F("Spin", &TEffect::Spin),
      F("Size", &TEffect::Size),
      F("Kind", &TEffect::Kind),
      F("Image", &TEffect::Image),
      F("Frames", &TEffect::Frames),
      F("Frame", &TEffect::Frame),
      F("Age", &TEffect::Age).In(EffectAge),
      F("Lifetime", &TEffect::Lifetime).In(Lifetime),
  };
};

template <>
struct FieldsOf<TBotChat> {
  static constexpr auto List =
      std::tuple{F("Dead", &TBotChat::Dead), F("Respawn", &TBotChat::Respawn), F("Kill", &TBotChat::Kill)};
};

// The parts of the match, in the order of its digest; the whole state's digest takes them in
// another order, between the parts of this machine's view.
namespace match {
inline constexpr auto Play = std::tuple{
    F("Map", &TMatch::Map),
    F("Soldiers", &TMatch::Soldiers).EachAs("soldier"),
    Mark("seats"),
    F("HeldByPlayer", &TMatch::HeldByPlayer),  // which soldiers a person plays, 1 to 8
    F("Projectiles", &TMatch::Projectiles).EachAs("projectile"),
    F("Grenades", &TMatch::Grenades).EachAs("grenade"),
    F("Effects", &TMatch::Effects).EachAs("effect"),
    F("WeaponCatalogue", &TMatch::WeaponCatalogue).EachAs("catalogue row"),
};
inline constexpr auto Chat = std::tuple{F("BotChat", &TMatch::BotChat).EachAs("bot chat")};
inline constexpr auto Rng = std::tuple{Mark("random generator"), F("Rng", &TMatch::Rng)};
inline constexpr auto Tick = F("Tick", &TMatch::MatchTick).In(MatchTick);
// The kind of match (the dump shows it by its name) and friendly fire, and the flags with the
// captures.
inline constexpr auto Kind = std::tuple{
    Mark("kind of match"),
    Group("Match", F("Mode", &TMatch::Mode).In(Mode), F("FriendlyFire", &TMatch::FriendlyFire)),
    F("FlagsInPlay", &TMatch::FlagsInPlay),
    F("Captures", &TMatch::Captures).In(Captures),
    F("Flags", &TMatch::Flags).EachAs("flag"),
};
// The match's limits and how far it has come towards its end.
inline constexpr auto Limits = std::tuple{
    Mark("limits"),
    Group("Match", F("FragLimit", &TMatch::FragLimit).In(FragLimit), F("TimeLimit", &TMatch::TimeLimit).In(TimeLimit),
          F("TicksLeft", &TMatch::TicksLeft).In(TicksLeft)),
    Group("Results", F("Ended", &TMatch::Ended), F("ResultsTime", &TMatch::ResultsTime).In(ResultsTime)),
};
inline constexpr auto Shortcuts = std::tuple{
    F("ProjectileSlots", &TMatch::ProjectileSlots).Named(),
    F("GrenadeSlots", &TMatch::GrenadeSlots).Named(),
    F("EffectSlots", &TMatch::EffectSlots).Named(),
    F("ProjectileSteps", &TMatch::ProjectileSteps).Named(),
};
}  // namespace match

// The whole shared match, in the order of its digest.
template <>
struct FieldsOf<TMatch> {
  static constexpr auto List = std::tuple_cat(match::Play, match::Chat, match::Rng,
                                              std::tuple{Mark("match tick"), Group("Match", match::Tick)},
                                              match::Limits, match::Kind, match::Shortcuts);
};

// ---- this machine's view ----

template <>
struct FieldsOf<TBulletTime> {
  static constexpr auto List = std::tuple{F("Active", &TBulletTime::Active), F("Energy", &TBulletTime::Energy),
                                          F("KeyDelay", &TBulletTime::KeyDelay),
                                          F("ToggleHeld", &TBulletTime::ToggleHeld)};
};

template <>
struct FieldsOf<TSoundSlot> {
  static constexpr auto List = std::tuple{F("Sample", &TSoundSlot::Sample), F("Channel", &TSoundSlot::Channel)};
};

template <>
struct FieldsOf<TPadInput> {
  static constexpr auto List = std::tuple{F("Kind", &TPadInput::Kind), F("Index", &TPadInput::Index)};
};

template <>
struct FieldsOf<TBindings> {
  static constexpr auto List = std::tuple{F("Keys", &TBindings::Keys), F("Pad", &TBindings::Pad)};
};

template <>
struct FieldsOf<TPadState> {
  static constexpr auto List = std::tuple{F("Buttons", &TPadState::Buttons), F("Axes", &TPadState::Axes)};
};

template <>
struct FieldsOf<TActionSet> {
  static constexpr auto List = std::tuple{F("Bits", &TActionSet::Bits)};
};

template <>
struct FieldsOf<TConsole> {
  static constexpr auto List = std::tuple{
      F("Open", &TConsole::Open),         F("KeyDelay", &TConsole::KeyDelay),     F("Log", &TConsole::Log),
      F("Line", &TConsole::Line),         F("ScrollBack", &TConsole::ScrollBack), F("ScrollDelay", &TConsole::ScrollDelay),
  };
};

template <>
struct FieldsOf<TChat> {
  static constexpr auto List = std::tuple{F("Open", &TChat::Open), F("Line", &TChat::Line),
                                          F("KeyHeld", &TChat::KeyHeld), F("EscapeHeld", &TChat::EscapeHeld)};
};

template <>
struct FieldsOf<TEditor> {
  static constexpr auto List = std::tuple{
      F("Active", &TEditor::Active), F("KeyDelay", &TEditor::KeyDelay), F("Mode", &TEditor::Mode),
      F("Tile", &TEditor::Tile),     F("Weapon", &TEditor::Weapon),     F("PowerUp", &TEditor::PowerUp),
      F("FlagBase", &TEditor::FlagBase),
  };
};

// The page's items are made again from the rest after every menu step (and some read this
// machine's sound levels and network): the dump shows them, the digest leaves them out.
template <>
struct FieldsOf<TMenu> {
  static constexpr auto List = std::tuple{
      F("Active", &TMenu::Active),
      F("KeyDelay", &TMenu::KeyDelay),
      F("Maps", &TMenu::Maps),
      F("SelectedMap", &TMenu::SelectedMap),
      F("MapCount", &TMenu::MapCount),
      F("SoldierCount", &TMenu::SoldierCount),
      F("BotSkill", &TMenu::BotSkill),
      F("Page", &TMenu::Page),
      F("BackCount", &TMenu::BackCount),
      F("Back", &TMenu::Back),
      F("ItemCount", &TMenu::ItemCount).Shown(),
      F("Items", &TMenu::Items).Counted(&TMenu::ItemCount).Shown(),
      F("ItemRow", &TMenu::ItemRow).Counted(&TMenu::ItemCount).Shown(),
      F("ItemElement", &TMenu::ItemElement).Counted(&TMenu::ItemCount).Shown(),
      F("ItemSetting", &TMenu::ItemSetting).Counted(&TMenu::ItemCount).Shown(),
      F("ItemBox", &TMenu::ItemBox).Counted(&TMenu::ItemCount).Shown(),
      F("Selected", &TMenu::Selected),
      F("Scroll", &TMenu::Scroll),
      F("Paused", &TMenu::Paused),
      F("BackHeld", &TMenu::BackHeld),
      F("Message", &TMenu::Message),
      Group("Pointer", F("X", &TMenu::PointerX), F("Y", &TMenu::PointerY), F("Shown", &TMenu::PointerShown)),
      F("Port", &TMenu::Port),
      F("Rebinding", &TMenu::Rebinding),
      F("Remembered", &TMenu::Remembered),
      F("NickBox", &TMenu::NickBox),
      F("AddressBox", &TMenu::AddressBox),
      F("RecentCount", &TMenu::RecentCount),
      F("Recent", &TMenu::Recent),
      // The Replays page's list and its question, while it lists or asks anything (a world that
      // never listed a replay digests as one from before the page).
      When(+[](const TMenu& m) { return m.ReplayCount != 0 || m.DeleteAsked != 0; },
           F("ReplayCount", &TMenu::ReplayCount), F("DeleteAsked", &TMenu::DeleteAsked),
           F("Replays", &TMenu::Replays).Counted(&TMenu::ReplayCount)),
  };
};

template <>
struct FieldsOf<TReplayEntry> {
  static constexpr auto List = std::tuple{F("File", &TReplayEntry::File), F("Text", &TReplayEntry::Text)};
};

template <>
struct FieldsOf<TCheats> {
  static constexpr auto List = std::tuple{F("GodMode", &TCheats::GodMode), F("AmmoMode", &TCheats::AmmoMode)};
};

template <>
struct FieldsOf<TNotice> {
  static constexpr auto List = std::tuple{F("Time", &TNotice::Time), F("Text", &TNotice::Text)};
};

template <>
struct FieldsOf<TKillLine> {
  static constexpr auto List = std::tuple{F("Killer", &TKillLine::Killer), F("Victim", &TKillLine::Victim),
                                          F("Weapon", &TKillLine::Weapon), F("Time", &TKillLine::Time)};
};

template <>
struct FieldsOf<TKillFeed> {
  static constexpr auto List =
      std::tuple{F("Count", &TKillFeed::Count), F("Lines", &TKillFeed::Lines)};  // all five lines, in use or not
};

template <>
struct FieldsOf<TMatchLimits> {
  static constexpr auto List =
      std::tuple{F("FragLimit", &TMatchLimits::FragLimit), F("TimeLimit", &TMatchLimits::TimeLimit),
                 F("Mode", &TMatchLimits::Mode), F("FriendlyFire", &TMatchLimits::FriendlyFire)};
};

// The whole world of this machine, in the order of the whole state's digest: the match's parts
// with this machine's view between them.
template <>
struct FieldsOf<TWorld> {
  static constexpr auto List = std::tuple_cat(
      match::Play,
      std::tuple{
          F("BulletTime", &TWorld::BulletTime),
          F("CameraTargetX", &TWorld::CameraTargetX),
          F("CameraTargetY", &TWorld::CameraTargetY),
          F("CameraX", &TWorld::CameraX),
          F("CameraY", &TWorld::CameraY),
          F("CameraSpeedX", &TWorld::CameraSpeedX),
          F("CameraSpeedY", &TWorld::CameraSpeedY),
          F("MouseX", &TWorld::MouseX),
          F("MouseY", &TWorld::MouseY),
          F("Keys", &TWorld::Keys).Set(),
          F("Typed", &TWorld::Typed),
          F("MouseButtons", &TWorld::MouseButtons).Set(),
          F("Bindings", &TWorld::Bindings),
          F("Pad", &TWorld::Pad),
          F("Actions", &TWorld::Actions),
          F("Console", &TWorld::Console),
          F("Chat", &TWorld::Chat),
          F("Editor", &TWorld::Editor),
          F("Menu", &TWorld::Menu),
      },
      match::Chat,
      std::tuple{
          F("BotSkill", &TWorld::BotSkill),
          F("ProfileSkill", &TWorld::ProfileSkill),
          F("Cheats", &TWorld::Cheats),
          F("Notice", &TWorld::Notice),
          F("KillFeed", &TWorld::KillFeed),
      },
      match::Rng,
      // A replay counts its ticks itself.
      std::tuple{Group("Match", match::Tick.Shown())},
      match::Limits,
      match::Kind,
      // What the next match starts from: the limits in force, the running match's map and count,
      // and whether fire was held (the results' skip, an empty weapon's click).
      std::tuple{
          F("Limits", &TWorld::Limits),
          F("MapName", &TWorld::MapName),
          F("MatchSoldiers", &TWorld::MatchSoldiers),
          F("SkipHeld", &TWorld::SkipHeld),
          F("FireHeld", &TWorld::FireHeld),
      },
      // What this machine or real time decides.
      std::tuple{
          F("Sounds", &TWorld::Sounds).Shown(),
          F("MusicStream", &TWorld::MusicStream).Shown(),
          F("MusicFiles", &TWorld::MusicFiles).Shown(),
          F("LinkTrouble", &TWorld::LinkTrouble).Shown(),
          F("RoundTrip", &TWorld::RoundTrip).Shown(),
          F("LocalSoldier", &TWorld::LocalSoldier).Shown(),
          F("MatchesStarted", &TWorld::MatchesStarted).Shown(),
          F("InNetGame", &TWorld::InNetGame).Shown(),
          F("SpawnMarks", &TWorld::SpawnMarks).Named(),
          F("Nav", &TWorld::Nav).Named(),
      },
      match::Shortcuts);
};

// ---- the checks ----

VORLAX_FIELDS_LISTED(TTile);
VORLAX_FIELDS_LISTED(TRespawnPoint);
VORLAX_FIELDS_LISTED(TFlagBase);
VORLAX_FIELDS_LISTED(TMap);
VORLAX_FIELDS_LISTED(TWeapon);
VORLAX_FIELDS_LISTED(TSoldierState);
VORLAX_FIELDS_LISTED(TBotMind);
VORLAX_FIELDS_LISTED(TSoldier);
VORLAX_FIELDS_LISTED(TFlag);
VORLAX_FIELDS_LISTED(TProjectile);
VORLAX_FIELDS_LISTED(TGrenade);
VORLAX_FIELDS_LISTED(TEffect);
VORLAX_FIELDS_LISTED(TBotChat);
VORLAX_FIELDS_LISTED(TMatch);
VORLAX_FIELDS_LISTED(TBulletTime);
VORLAX_FIELDS_LISTED(TSoundSlot);
VORLAX_FIELDS_LISTED(TPadInput);
VORLAX_FIELDS_LISTED(TBindings);
VORLAX_FIELDS_LISTED(TPadState);
VORLAX_FIELDS_LISTED(TActionSet);
VORLAX_FIELDS_LISTED(TConsole);
VORLAX_FIELDS_LISTED(TChat);
VORLAX_FIELDS_LISTED(TEditor);
VORLAX_FIELDS_LISTED(TReplayEntry);
VORLAX_FIELDS_LISTED(TMenu);
VORLAX_FIELDS_LISTED(TCheats);
VORLAX_FIELDS_LISTED(TNotice);
VORLAX_FIELDS_LISTED(TKillLine);
VORLAX_FIELDS_LISTED(TKillFeed);
VORLAX_FIELDS_LISTED(TMatchLimits);
// The world's own members, past its base (the match); and of the match, every field but none
// twice, the tick count included.
static_assert(MemberCount<TWorld>() == 1 + NamedCount<TWorld>(FieldsOf<TWorld>::List),
              "TWorld has a member that its field list (game/world/MatchFields.h) does not name");
static_assert(NamedCount<TMatch>(FieldsOf<TWorld>::List) == NamedCount<TMatch>(FieldsOf<TMatch>::List),
              "TWorld's field list (game/world/MatchFields.h) leaves out a field of the match");
static_assert(NoneTwice(FieldsOf<TWorld>::List), "TWorld's field list (game/world/MatchFields.h) names a member twice");

// The whole shared match, in the order of its digest (a world's match part too).
template <class V, class T>
void Match(V& v, T& m) {
  using M = std::conditional_t<std::is_const_v<T>, const TMatch, TMatch>;
  Walk(v, static_cast<M&>(m));
}

}  // namespace vorlax::fields
