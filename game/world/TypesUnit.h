// The whole world of a Vorlax session in one struct: the shared match (map, the eight soldiers,
// the three object pools, the weapon catalogue, bot chat, the random generator) and this machine's
// view of it (camera, input flags, console, editor, menu, cheats, notice). Every routine of the
// game reads and writes one instance in place; tests make their own fresh instances. Arrays keep
// the game's own numbering (Soldiers 1..8 and so on).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/Containers.h"
#include "game/world/NavGraph.h"
#include "game/world/WallBits.h"
#include "game/world/Bindings.h"
#include "game/world/CellList.h"
#include "game/world/Modes.h"
#include "game/world/Random.h"
#include "game/world/SlotIndex.h"

namespace vorlax {

// ---- sizes of the world ----
inline constexpr int SoldierCount = 8;
inline constexpr int WeaponSlots = 16;
inline constexpr int FilledCatalogueRows = 7;
inline constexpr int ProjectilePool = 256;
inline constexpr int GrenadePool = 128;
inline constexpr int EffectPool = 3000;
inline constexpr int WorldWidth = MapWidth * TileSize;    // 2048 px
inline constexpr int WorldHeight = MapHeight * TileSize;  // 1536 px
inline constexpr int RespawnPointCount = 64;
inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;
inline constexpr int BotProfileCount = 7;
inline constexpr int ChatLinesPerEvent = 5;
inline constexpr int SoundSlotCount = 16;
inline constexpr int MusicNameCount = 256;
inline constexpr int MapNameCount = 256;
// Bot skill levels: 1 is the brain the bots always had, each level above adds to it.
inline constexpr int LowestSkill = 1;
inline constexpr int HighestSkill = 5;

using TName = FixedString<32>;       // soldier names
using TLongName = FixedString<64>;   // weapon and map names
using TLine = FixedString<128>;      // chat lines, console line, notice
using TMusicName = FixedString<255>;

struct TTile {
  bool Wall = false;
  int32_t Image = 0;
  bool WeaponSpawn = false;
  uint8_t WeaponNo = 0;
  int32_t WeaponTime = 0;
  bool PowerUpSpawn = false;
  uint8_t PowerUpNo = 0;
  int32_t PowerUpTime = 0;
  int32_t PowerUpFrame = 0;
};

struct TRespawnPoint {
  bool Used = false;
  int32_t X = 0;  // tile column
  int32_t Y = 0;  // tile row
};

// The two teams of the team modes, numbered as a soldier's Team and a flag base are: 1 red, 2 blue
// (0: no team, as in the deathmatch).
inline constexpr int TeamCount = 2;
enum TTeam : uint8_t { NoTeam = 0, RedTeam = 1, BlueTeam = 2 };

// Where a team's flag stands at home: the tile of the flag's 16 x 16 px box (column, row), when the
// map has a base for that team. A map with both bases can be played as capture the flag.
struct TFlagBase {
  bool Used = false;
  int32_t X = 0;  // tile column
  int32_t Y = 0;  // tile row
};

struct TMap {
  // Tiles[x][y]: column x 1..128, row y 1..96 (row 1 at the top).
  Array1<Array1<TTile, 1, MapHeight>, 1, MapWidth> Tiles;
  Array1<TRespawnPoint, 1, RespawnPointCount> RespawnPoints;
  // FlagBases[t]: the base of team t (RedTeam, BlueTeam).
  Array1<TFlagBase, 1, TeamCount> FlagBases;
  // Every cell that holds or held a pick-up since the map was loaded: not part of the map file,
  // only a shortcut for the steps that count down and animate pick-ups (see IndexPickUps).
  TCellList<MapWidth, MapHeight> PickUpCells;
  // Every tile's Wall flag again, as bits: what the game's wall look-ups read. Not part of the
  // map file; written together with the flags by SetWall, the one way a wall changes.
  TWallBits WallBits;
};

// Makes tile (x, y) a wall or not, in its record and in the map's wall bits; a tile off the grid
// is left alone.
inline void SetWall(TMap& map, int x, int y, bool wall) {
  if (x < 1 || x > MapWidth || y < 1 || y > MapHeight) return;
  map.Tiles[x][y].Wall = wall;
  map.WallBits.Set(x - 1, y - 1, wall);
}

// Whether the map has a base on the grid for each team, so that it can be played as capture the
// flag.
bool HasBothFlagBases(const TMap& map);

// Lists every cell holding a weapon or power-up pick-up; done whenever a whole map is written.
void IndexPickUps(TMap& map);
// Whether every cell holding a pick-up is listed.
bool PickUpsIndexed(const TMap& map);
// Whether the wall bits say of every tile what its record says.
bool WallsAgree(const TMap& map);

// What a weapon fires, as stored in TWeapon::ProjectileKind and TProjectile::Kind.
enum TProjectileKind : uint8_t {
  BulletShot = 0,     // flies straight and hits the first soldier or wall in its way
  ExplosiveShot = 1,  // a rocket: speeds up after launch and explodes where it hits
  GrenadeShot = 3,    // thrown as a grenade (the grenade pool), bouncing until its fuse ends
};

struct TWeapon {
  bool Owned = false;
  int32_t Image = 0;
  int8_t MuzzleLeftX = 0;
  int8_t MuzzleRightX = 0;
  int8_t MuzzleY = 0;
  TLongName Name;
  TLongName Code;
  uint8_t Damage = 0;
  int32_t FireDelay = 0;
  int32_t Cooldown = 0;
  float Spread = 0;
  int32_t CaseImage = 0;
  int8_t CaseLeftX = 0;
  int8_t CaseRightX = 0;
  int32_t ProjectileImage = 0;
  uint8_t Pellets = 0;
  uint8_t Speed = 0;
  uint8_t ProjectileKind = 0;
  int32_t Range = 0;
  uint8_t BlastRadius = 0;
  int32_t Loaded = 0;
  int32_t Capacity = 0;
  bool LaserSight = false;
  int32_t Sound = 0;
};

struct TSoldierState {
  bool Walking = false;
  bool Falling = false;
  bool Jumping = false;
};

// What a bot above level 1 keeps in mind from one think to the next: where it is going and by
// which places, the move of the navigation graph it is making, and whom it has in view since when.
// Places are named by their cells (column of the soldier's middle, floor row), as the graph does.
inline constexpr int BotRouteLength = 12;
enum TBotGoal : uint8_t { NoGoal = 0, EnemyGoal = 1, WeaponGoal = 2, HealthGoal = 3 };
struct TBotMind {
  uint8_t Goal = NoGoal;
  uint8_t RouteLength = 0;  // places planned, 0..BotRouteLength
  uint8_t RouteStep = 0;    // the next of them
  std::array<uint8_t, BotRouteLength> RouteCol{}, RouteRow{};
  uint8_t Move = 0;         // the move under way (its input, see TNavScript), while Moving
  bool Moving = false;
  bool Airborne = false;    // the move has left the floor
  uint8_t MoveTick = 0;     // ticks into the move
  uint8_t Target = 0;       // the enemy in view, 0 for none
  uint8_t SeenFor = 0;      // ticks that enemy has been in the line of fire, up to 255
  uint16_t RouteAge = 0;    // ticks since the route was planned, up to 65535
};

struct TSoldier {
  bool Active = false;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Facing = 0;  // 0 left, 1 right
  uint8_t WalkFrame = 0;
  TSoldierState State;
  int32_t JumpTime = 0;
  int32_t FallSpeed = 0;
  Array1<TWeapon, 1, WeaponSlots> Weapons;
  uint8_t CurWeapon = 0;
  double Angle = 0;
  int32_t Health = 0;
  bool Dead = false;
  int32_t RespawnTime = 0;
  TName Name;
  int32_t SwitchDelay = 0;
  int32_t Frags = 0;
  int32_t Deaths = 0;  // every death of this match: killed, by his own hand or out of the world
  bool DeathCounted = false;
  bool Hurt = false;
  int32_t BarFade = 0;
  int32_t HurtTime = 0;
  // The bot brain's level for this soldier, 1..5, given at the start of a match; the brain reads
  // it only while no person plays the soldier.
  uint8_t Skill = LowestSkill;
  TBotMind Mind;
  // The soldier's team in a team mode (RedTeam, BlueTeam), NoTeam in the deathmatch.
  uint8_t Team = NoTeam;
};

// A team's flag in capture the flag: at home on its base, carried by an enemy, or dropped where
// its carrier died (back home after ReturnTime more ticks, or at once when a teammate touches it).
enum TFlagState : uint8_t { FlagHome = 0, FlagCarried = 1, FlagDropped = 2 };
inline constexpr int32_t FlagSize = 16;           // the flag's box, px
inline constexpr int32_t FlagReturnTicks = 1050;  // 30 s of play
struct TFlag {
  uint8_t State = FlagHome;
  uint8_t Carrier = 0;  // the soldier carrying it, 0 for none
  int32_t X = 0;        // the centre of its box, world px
  int32_t Y = 0;
  int32_t ReturnTime = 0;
};

struct TProjectile {
  bool Active = false;
  uint8_t Owner = 0;
  int32_t Image = 0;
  double X = 0, Y = 0;
  double Angle = 0;
  uint8_t Speed = 0;
  uint8_t Kind = 0;
  int32_t Range = 0;
  uint8_t BlastRadius = 0;
  uint8_t Damage = 0;
  int32_t Age = 0;
  // Never set by firing; the drawing reads it (it stays 0, so projectiles show pattern 0).
  uint8_t Frames = 0;
};

// One sub-step of a projectile's flight worked out once for the angle and speed it flies at, so
// that the sine and cosine are not asked for again every tick of the flight. It is taken only for
// the very angle (bit for bit) and speed it was worked out for, so what it holds never changes a
// result: a memo of a calculation, never state.
struct TStepMemo {
  uint64_t AngleBits = 0;
  uint8_t Speed = 0;
  bool Known = false;
  double DX = 0, DY = 0;
};

struct TGrenade {
  bool Active = false;
  double X = 0, Y = 0;
  double VX = 0, VY = 0;
  double Angle = 0;
  int32_t Fuse = 0;
  uint8_t Owner = 0;
};

// Effect kinds, as stored in TEffect::Kind.
enum TEffectKind : uint8_t {
  BloodDrop = 0,
  ExplosionSmoke = 1,
  Explosion = 2,
  RocketSmoke = 3,
  BodyExplosion = 4,
  Case = 5,
  MuzzleFlash = 6,
  GunSmoke = 7,
  BloodSplash = 8,
  Gib = 9,
};

struct TEffect {
  bool Active = false;
  double X = 0, Y = 0;
  double VX = 0, VY = 0;  // a muzzle flash keeps its shooter's number and weapon slot here
  double Angle = 0;
  double Spin = 0;
  int32_t Size = 0;
  uint8_t Kind = 0;
  int32_t Image = 0;
  uint8_t Frames = 0;
  uint8_t Frame = 0;
  int32_t Age = 0;
  int32_t Lifetime = 0;
};

struct TBulletTime {
  bool Active = false;
  int32_t Energy = 0;
  int32_t KeyDelay = 0;
  bool ToggleHeld = false;  // the toggle action was held last tick (it acts on the press)
};

struct TSoundSlot {
  int32_t Sample = 0;
  int32_t Channel = 0;
};

// While the console is open its panel shows this many lines of the log.
inline constexpr int ConsolePanelLines = 20;

struct TConsole {
  bool Open = false;
  uint8_t KeyDelay = 0;
  std::vector<std::string> Log;  // the message log: the one structure that grows
  TLine Line;
  // While open: how many lines of the log the panel is scrolled back from the newest (PageUp,
  // PageDown), and the ticks before a held PageUp or PageDown scrolls again.
  int32_t ScrollBack = 0;
  uint8_t ScrollDelay = 0;
};

// The chat prompt: "Say: " and the line at the bottom of the screen; Enter says it, Escape closes.
struct TChat {
  bool Open = false;
  TLine Line;
  // The chat key was held at the last tick (the prompt opens on its press).
  bool KeyHeld = false;
  // Escape closed the prompt and is still held: no action (the menu's) sees it until it is let go.
  bool EscapeHeld = false;
};

struct TEditor {
  bool Active = false;
  uint8_t KeyDelay = 0;
  uint8_t Mode = 0;  // 0 wall tile, 1 respawn point, 2 weapon pick-up, 3 power-up, 4 flag base
  int32_t Tile = 0;
  int32_t Weapon = 0;
  int32_t PowerUp = 0;
  // The team whose flag base the left button places: each Numpad 5 the next (red, then blue).
  int32_t FlagBase = 0;
};

// The menu's pages. Each is a list of items drawn under the fixed selection frame (see
// game/sim/MenuPages.h for what each page holds and what its items do).
enum class TMenuPage : uint8_t {
  Main, NewGame, PlayTogether, HostGame, JoinGame, Connecting, Options, Player, Controls, Sound, Screen, Replays,
};
inline constexpr int MenuItemCapacity = 48;  // items one page shows at most
inline constexpr int MenuBackDepth = 8;      // pages Escape can go back through
inline constexpr int ReplayListCapacity = 40;  // replays the Replays page lists at most

// One replay of the replays folder as the Replays page lists it: its file's name (a plain name
// inside the folder) and the line shown ("2027-01-03 21:05   arena   1 player, 3 bots   4:12").
struct TReplayEntry {
  TLongName File;
  TLine Text;
};

struct TMenu {
  bool Active = false;
  uint8_t KeyDelay = 0;
  Array1<TLongName, 1, MapNameCount> Maps;
  int32_t SelectedMap = 0;
  int32_t MapCount = 0;
  uint8_t SoldierCount = 0;
  // The level the bots of a match started here play at (the "Bots" setting, 1..5).
  uint8_t BotSkill = 3;
  // The page shown and the pages Escape goes back to (Back[1] the first one left).
  TMenuPage Page = TMenuPage::Main;
  Array1<TMenuPage, 1, MenuBackDepth> Back;
  uint8_t BackCount = 0;
  // The page's items as they are drawn, rebuilt after every menu step: their texts, the row of
  // the page each comes from and its element in that row, and whether Left/Right change it.
  int32_t ItemCount = 0;
  Array1<TLine, 1, MenuItemCapacity> Items;
  Array1<uint8_t, 1, MenuItemCapacity> ItemRow;
  Array1<uint8_t, 1, MenuItemCapacity> ItemElement;
  Array1<bool, 1, MenuItemCapacity> ItemSetting;
  Array1<bool, 1, MenuItemCapacity> ItemBox;  // a text box: typing goes into it
  // The selected item (1-based) and the item drawn in the selection frame's row: the keys keep
  // the two together, pointing with the mouse selects without scrolling the list.
  int32_t Selected = 1;
  int32_t Scroll = 1;
  // A match played alone waits behind the menu: "Resume Game" goes back to it.
  bool Paused = false;
  // Escape (or the pad's B) was held at the last menu step: the Escape that opened the menu, held
  // on, does not close it again; a new press does.
  bool BackHeld = false;
  // A line the page shows under its items (what a choice did, what is awaited).
  TLine Message;
  // The mouse pointer on the screen while the menu is shown (the world's cursor is the editor's).
  int32_t PointerX = ScreenWidth / 2, PointerY = ScreenHeight / 2;
  bool PointerShown = false;
  // The value of each remembered match setting ([Menu]) as the options file holds it, or as the
  // game chose it when the file has none: "Start Game" writes only the settings that changed.
  Array1<TLongName, 1, 16> Remembered;
  // The addresses last joined, newest first ([Net] Recent).
  Array1<TLongName, 1, 5> Recent;
  uint8_t RecentCount = 0;
  // The text boxes: the nickname on the Player page, the address on the Join page.
  TName NickBox;
  TLongName AddressBox;
  // The Host page's port, and the Controls page's action waiting for a key (-1: none).
  int32_t Port = 24680;
  int8_t Rebinding = -1;
  // The Replays page: the folder's replays, newest first, and the one Delete asks about (0:
  // none; the page's line then asks for the confirmation; -1: answered, the answering key not
  // yet let go).
  Array1<TReplayEntry, 1, ReplayListCapacity> Replays;
  int32_t ReplayCount = 0;
  int32_t DeleteAsked = 0;
};

struct TBotChat {
  Array1<TLine, 1, ChatLinesPerEvent> Dead;
  Array1<TLine, 1, ChatLinesPerEvent> Respawn;
  Array1<TLine, 1, ChatLinesPerEvent> Kill;
};

struct TCheats {
  bool GodMode = false;
  bool AmmoMode = false;
};

struct TNotice {
  int32_t Time = 0;
  TLine Text;
};

// The shared match: everything the rules of play read and write (the map, the soldiers and who
// plays them, the three pools with their slot indexes, the weapon catalogue, the bots' chat lines and the random
// generator). In a game played together every machine holds the same match, tick for tick; it is
// what is saved and restored, exchanged and compared.
struct TMatch {
  TMap Map;
  Array1<TSoldier, 1, SoldierCount> Soldiers;
  // Which soldiers a person plays; the bot brain thinks for every other one, and only those talk.
  // Soldier 1 alone in a game played alone; in a game played together, every seat a player holds.
  Array1<bool, 1, SoldierCount> HeldByPlayer{{true}};
  Array1<TProjectile, 1, ProjectilePool> Projectiles;
  Array1<TGrenade, 1, GrenadePool> Grenades;
  Array1<TWeapon, 1, WeaponSlots> WeaponCatalogue;
  Array1<TEffect, 1, EffectPool> Effects;
  Array1<TBotChat, 1, BotProfileCount> BotChat;

  // Which slots of each pool are used, mirroring the Active flags (see game/world/Pools.h); not
  // part of the game's own state, only a fast answer to "which slot is free".
  TSlotIndex<ProjectilePool> ProjectileSlots;
  TSlotIndex<GrenadePool> GrenadeSlots;
  TSlotIndex<EffectPool> EffectSlots;
  // The step each projectile slot was last given for its angle and speed (see TStepMemo): not
  // part of the game's state either, and right whatever it holds.
  Array1<TStepMemo, 1, ProjectilePool> ProjectileSteps;

  TRandom Rng{};  // braced: its constructor is explicit, and the match stays an aggregate
  // Random(k): uniform in 0..k-1, and 0 for k <= 0.
  int32_t Random(int32_t k) { return Rng.Next(k); }

  // Ticks the match has run since it started (a new map restarts the count).
  int32_t MatchTick = 0;

  // The kind of match: whose side a soldier is on, what a kill books, the score rows, where a
  // joiner sits (see game/sim/ModeRules.h).
  TMode Mode = TMode::Deathmatch;
  // Whether a teammate's shots, rockets and grenades hurt (one's own blast always does).
  bool FriendlyFire = false;
  // Whether the flags are in play: capture the flag on a map with both bases. Captures[t] counts
  // the enemy flags team t brought home; Flags[t] is team t's own flag.
  bool FlagsInPlay = false;
  Array1<int32_t, 1, TeamCount> Captures;
  Array1<TFlag, 1, TeamCount> Flags;

  // The match's limits, fixed when it starts: the frags that win it (1..100, 0 for none) and its
  // length in minutes of play (1..60, 0 for none), with the ticks of play left of that length.
  int32_t FragLimit = 0;
  int32_t TimeLimit = 0;
  int32_t TicksLeft = 0;
  // Set at the end of the tick in which a limit is reached: the world stands still and the
  // results show for ResultsTime more ticks; at 0 the next map is due.
  bool Ended = false;
  int32_t ResultsTime = 0;
};

// The limits the next match starts with: what FRAGLIMIT and TIMELIMIT and the menu's rows set;
// and its kind and friendly fire (MODE, FRIENDLYFIRE).
struct TMatchLimits {
  int32_t FragLimit = 0;  // 1..100, 0 none
  int32_t TimeLimit = 0;  // minutes 1..60, 0 none
  TMode Mode = TMode::Deathmatch;
  bool FriendlyFire = false;
};

// One line of the kill feed: who killed whom with what (Killer empty for a fall or a death by
// one's own hand), shown for Time more ticks.
struct TKillLine {
  TName Killer;
  TName Victim;
  int32_t Weapon = 0;  // the weapon's catalogue row, 0 for none
  int32_t Time = 0;
};

inline constexpr int KillFeedLines = 5;

// The last kills, oldest first; Count lines are in use.
struct TKillFeed {
  Array1<TKillLine, 1, KillFeedLines> Lines;
  int32_t Count = 0;
};

struct TSpawnMarks;

// The whole world of one machine: the shared match, and beside it what belongs to this machine
// alone: bullet time and the tick rate it steers, sound handles and music, the camera, the cursor,
// keys and buttons, the console with its message log, the editor, the menu, the cheats, the
// notice, and which soldier this machine's player controls.
struct TWorld : TMatch {
  TBulletTime BulletTime;
  Array1<TSoundSlot, 1, SoundSlotCount> Sounds;
  int32_t MusicStream = 0;
  Array1<TMusicName, 0, MusicNameCount - 1> MusicFiles;
  int32_t CameraTargetX = 0, CameraTargetY = 0;
  double CameraX = 0, CameraY = 0;
  double CameraSpeedX = 0, CameraSpeedY = 0;
  int32_t MouseX = 0, MouseY = 0;
  Array1<bool, 1, 256> Keys;
  // The text typed in this tick (Windows-1250 characters, Backspace as byte 8 and Enter as byte
  // 13, in the order pressed), as the input step read it: what the console, the chat prompt and
  // the menu's text boxes type from.
  FixedString<64> Typed;
  Array1<bool, 0, 7> MouseButtons;
  // The player's controls: his bindings, the pad as last heard, and the actions the input step
  // made of keys and pad for this tick.
  TBindings Bindings = DefaultBindings();
  TPadState Pad;
  TActionSet Actions;
  TConsole Console;
  TChat Chat;
  TEditor Editor;
  TMenu Menu;
  TCheats Cheats;
  TNotice Notice;
  TKillFeed KillFeed;
  // The limits the next match takes (FRAGLIMIT, TIMELIMIT, the menu); the match holds its own.
  TMatchLimits Limits;
  // The soldier count the running match was started with: the next map after its results keeps
  // it (and follows MapName in the menu's list).
  uint8_t MatchSoldiers = 0;
  // The fire action was held in the last tick: the results are skipped by a new press only.
  bool SkipHeld = false;
  // This machine's soldier held fire when he last acted: an empty weapon clicks at a new press.
  bool FireHeld = false;
  // In a game played together, the soldiers whose player has a connection problem (bit n - 1 for
  // soldier n): the host has heard nothing from him for a second, or, on a joiner, this machine
  // has heard nothing from its host for a second (its own soldier's bit). Not part of the game's
  // state.
  uint8_t LinkTrouble = 0;
  // In a game played together, each player's round trip to the host in milliseconds as the host
  // measured it (-1: not known, or a bot's soldier). Not part of the game's state.
  Array1<int32_t, 1, SoldierCount> RoundTrip{{-1, -1, -1, -1, -1, -1, -1, -1}};

  // The soldier this machine's player controls, follows with the camera and reads on the HUD;
  // the notice speaks to him and the cheats act on him. Soldier 1 in a game played alone.
  int LocalSoldier = 1;
  // Where the pools note each slot that takes a new object (see game/world/SpawnMarks.h); set by
  // whoever draws frames between ticks, null otherwise. Not part of the game's state.
  TSpawnMarks* SpawnMarks = nullptr;
  // How many matches MAP has started on this machine: a game played together hears of a new
  // match by it. Not part of the game's state.
  uint32_t MatchesStarted = 0;
  // The map file the last match MAP started was played on, in small letters ("default" before
  // any): a game played together names its map by it, and the next map after a match's results
  // follows it in the menu's list.
  TLongName MapName = TLongName("default");
  // Whether this machine is in a game played together (the menu offers to leave it instead of
  // ending the program). Not part of the game's state.
  bool InNetGame = false;
  // The bots' navigation graph of the map's walls, made again whenever the walls change (see
  // game/ai/NavBuild.h). Not part of the game's state: it follows from the map.
  TNavGraph Nav;
  // The level every bot plays at from the next match on (BOTSKILL, the menu's Bots row), 0 for
  // each bot its own profile's level; and those levels, soldier by soldier (1 for soldier 1,
  // who has no profile). A new match on this machine gives each soldier its Skill from them.
  uint8_t BotSkill = 0;
  Array1<uint8_t, 1, SoldierCount> ProfileSkill{{LowestSkill, LowestSkill, LowestSkill, LowestSkill, LowestSkill,
                                                 LowestSkill, LowestSkill, LowestSkill}};
};

}  // namespace vorlax
