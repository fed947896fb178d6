#include "game/StateDump.h"

#include "game/sim/MatchEnd.h"
#include "game/sim/MenuPages.h"
#include "game/sim/ModeRules.h"
#include "game/world/MessageLog.h"
#include "platform/TextEncoding.h"

namespace vorlax {

using Json = nlohmann::ordered_json;

namespace {

std::string Text(std::string_view s) { return Cp1250ToUtf8(s); }

template <typename T, long Lo, long Hi, typename F>
Json List(const Array1<T, Lo, Hi>& items, F&& one) {
  Json out = Json::array();
  for (const T& item : items) out.push_back(one(item));
  return out;
}

Json Weapon(const TWeapon& w) {
  return Json{{"Owned", w.Owned},
              {"Image", w.Image},
              {"MuzzleLeftX", w.MuzzleLeftX},
              {"MuzzleRightX", w.MuzzleRightX},
              {"MuzzleY", w.MuzzleY},
              {"Name", Text(w.Name)},
              {"Code", Text(w.Code)},
              {"Damage", w.Damage},
              {"FireDelay", w.FireDelay},
              {"Cooldown", w.Cooldown},
              {"Spread", w.Spread},
              {"CaseImage", w.CaseImage},
              {"CaseLeftX", w.CaseLeftX},
              {"CaseRightX", w.CaseRightX},
              {"ProjectileImage", w.ProjectileImage},
              {"Pellets", w.Pellets},
              {"Speed", w.Speed},
              {"ProjectileKind", w.ProjectileKind},
              {"Range", w.Range},
              {"BlastRadius", w.BlastRadius},
              {"Loaded", w.Loaded},
              {"Capacity", w.Capacity},
              {"LaserSight", w.LaserSight},
              {"Sound", w.Sound}};
}

Json Soldier(const TSoldier& s) {
  return Json{{"Active", s.Active},
              {"X", s.X},
              {"Y", s.Y},
              {"Facing", s.Facing},
              {"WalkFrame", s.WalkFrame},
              {"State", Json{{"Walking", s.State.Walking}, {"Falling", s.State.Falling}, {"Jumping", s.State.Jumping}}},
              {"JumpTime", s.JumpTime},
              {"FallSpeed", s.FallSpeed},
              {"Weapons", List(s.Weapons, Weapon)},
              {"CurWeapon", s.CurWeapon},
              {"Angle", s.Angle},
              {"Health", s.Health},
              {"Dead", s.Dead},
              {"RespawnTime", s.RespawnTime},
              {"Name", Text(s.Name)},
              {"SwitchDelay", s.SwitchDelay},
              {"Frags", s.Frags},
              {"Deaths", s.Deaths},
              {"DeathCounted", s.DeathCounted},
              {"Hurt", s.Hurt},
              {"BarFade", s.BarFade},
              {"HurtTime", s.HurtTime},
              {"Team", s.Team}};
}

Json Projectile(const TProjectile& p) {
  return Json{{"Active", p.Active}, {"Owner", p.Owner},   {"Image", p.Image},   {"X", p.X},
              {"Y", p.Y},           {"Angle", p.Angle},   {"Speed", p.Speed},   {"Kind", p.Kind},
              {"Range", p.Range},   {"BlastRadius", p.BlastRadius},             {"Damage", p.Damage},
              {"Age", p.Age},       {"Frames", p.Frames}};
}

Json Grenade(const TGrenade& g) {
  return Json{{"Active", g.Active}, {"X", g.X},         {"Y", g.Y},       {"VX", g.VX},
              {"VY", g.VY},         {"Angle", g.Angle}, {"Fuse", g.Fuse}, {"Owner", g.Owner}};
}

Json Effect(const TEffect& e) {
  return Json{{"Active", e.Active}, {"X", e.X},         {"Y", e.Y},         {"VX", e.VX},
              {"VY", e.VY},         {"Angle", e.Angle}, {"Spin", e.Spin},   {"Size", e.Size},
              {"Kind", e.Kind},     {"Image", e.Image}, {"Frames", e.Frames}, {"Frame", e.Frame},
              {"Age", e.Age},       {"Lifetime", e.Lifetime}};
}

Json MapJson(const TMap& map) {
  Json tiles = Json::array();
  for (int x = 1; x <= MapWidth; ++x) {
    for (int y = 1; y <= MapHeight; ++y) {
      const TTile& t = map.Tiles[x][y];
      const bool any = t.Wall || t.Image || t.WeaponSpawn || t.WeaponNo || t.WeaponTime || t.PowerUpSpawn ||
                       t.PowerUpNo || t.PowerUpTime || t.PowerUpFrame;
      if (!any) continue;
      tiles.push_back(Json{{"x", x},
                           {"y", y},
                           {"Wall", t.Wall},
                           {"Image", t.Image},
                           {"WeaponSpawn", t.WeaponSpawn},
                           {"WeaponNo", t.WeaponNo},
                           {"WeaponTime", t.WeaponTime},
                           {"PowerUpSpawn", t.PowerUpSpawn},
                           {"PowerUpNo", t.PowerUpNo},
                           {"PowerUpTime", t.PowerUpTime},
                           {"PowerUpFrame", t.PowerUpFrame}});
    }
  }
  Json points =
      List(map.RespawnPoints, [](const TRespawnPoint& p) { return Json{{"Used", p.Used}, {"X", p.X}, {"Y", p.Y}}; });
  Json bases =
      List(map.FlagBases, [](const TFlagBase& b) { return Json{{"Used", b.Used}, {"X", b.X}, {"Y", b.Y}}; });
  return Json{{"RespawnPoints", points}, {"FlagBases", bases}, {"Tiles", tiles}};
}

// The match's mode and limits, and the results as the results screen shows them.
Json MatchJson(const TMatch& M) {
  return Json{{"Mode", ModeName(M)},
              {"FriendlyFire", M.FriendlyFire},
              {"FragLimit", M.FragLimit},
              {"TimeLimit", M.TimeLimit},
              {"TicksLeft", M.TicksLeft},
              {"Tick", M.MatchTick}};
}

// The teams of a team mode with their scores (none in the deathmatch).
Json TeamsJson(const TMatch& M) {
  Json list = Json::array();
  if (!HasTeams(M)) return list;
  for (int t = 1; t <= TeamCount; ++t) list.push_back(Json{{"Team", t}, {"Score", TeamScore(M, t)}});
  return list;
}

// The flags while they are in play (none otherwise).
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

Json ResultsJson(const TMatch& M) {
  TScoreRows rows;
  const int n = ScoreRows(M, rows);
  Json list = Json::array();
  for (int i = 0; i < n; ++i) {
    const TScoreRow& r = rows[static_cast<std::size_t>(i)];
    list.push_back(Json{
        {"Soldier", r.Soldier}, {"Name", Text(r.Name)}, {"Frags", r.Frags}, {"Deaths", r.Deaths}, {"Team", r.Team}});
  }
  return Json{{"Ended", M.Ended}, {"ResultsTime", M.ResultsTime}, {"Rows", list}};
}

Json KillFeedJson(const TKillFeed& feed) {
  Json lines = Json::array();
  for (int i = 1; i <= feed.Count; ++i) {
    const TKillLine& l = feed.Lines[i];
    lines.push_back(Json{{"Killer", Text(l.Killer)}, {"Weapon", l.Weapon}, {"Victim", Text(l.Victim)}, {"Time", l.Time}});
  }
  return lines;
}

}  // namespace

Json DumpState(const TWorld& W, int fps, const std::vector<int>& soundsPlayed, std::string_view musicTrack) {
  Json log = Json::array();
  for (const std::string& line : W.Console.Log) log.push_back(Text(LogLineText(line)));
  Json maps = List(W.Menu.Maps, [](const TLongName& n) { return Text(n); });
  Json chat = List(W.BotChat, [](const TBotChat& c) {
    auto lines = [](const auto& a) { return List(a, [](const TLine& l) { return Text(l); }); };
    return Json{{"Dead", lines(c.Dead)}, {"Respawn", lines(c.Respawn)}, {"Kill", lines(c.Kill)}};
  });
  Json keys = Json::array();
  for (int k = 1; k <= 256; ++k)
    if (W.Keys[k]) keys.push_back(k);
  Json buttons = Json::array();
  for (int b = 0; b <= 7; ++b)
    if (W.MouseButtons[b]) buttons.push_back(b);

  Json keyBindings = Json::object(), padBindings = Json::object();
  for (int a = 0; a < ActionCount; ++a) {
    const std::string action(ActionName(static_cast<TAction>(a)));
    Json names = Json::array(), pads = Json::array();
    for (const uint8_t k : W.Bindings.Keys[a])
      if (k != 0) names.push_back(std::string(KeyName(k)));
    for (const TPadInput in : W.Bindings.Pad[a])
      if (in.Kind != TPadInput::None) pads.push_back(PadInputName(in));
    keyBindings[action] = names;
    padBindings[action] = pads;
  }
  Json padButtons = Json::array(), padAxes = Json::object();
  for (int b = 0; b < PadButtonCount; ++b)
    if (W.Pad.Buttons[b]) padButtons.push_back(std::string(PadButtonName(b)));
  for (int a = 0; a < PadAxisCount; ++a) padAxes[std::string(PadAxisName(a))] = W.Pad.Axes[a];

  Json out;
  out["Soldiers"] = List(W.Soldiers, Soldier);
  // A soldier a person plays has no bot level.
  for (int i = 1; i <= SoldierCount; ++i)
    out["Soldiers"][static_cast<std::size_t>(i - 1)]["Skill"] = W.HeldByPlayer[i] ? 0 : W.Soldiers[i].Skill;
  out["HeldByPlayer"] = List(W.HeldByPlayer, [](bool held) { return Json(held); });
  out["Projectiles"] = List(W.Projectiles, Projectile);
  out["Grenades"] = List(W.Grenades, Grenade);
  out["Effects"] = List(W.Effects, Effect);
  out["WeaponCatalogue"] = List(W.WeaponCatalogue, Weapon);
  out["BulletTime"] = Json{{"Active", W.BulletTime.Active}, {"Energy", W.BulletTime.Energy}, {"KeyDelay", W.BulletTime.KeyDelay}};
  out["CameraX"] = W.CameraX;
  out["CameraY"] = W.CameraY;
  out["CameraTargetX"] = W.CameraTargetX;
  out["CameraTargetY"] = W.CameraTargetY;
  out["CameraSpeedX"] = W.CameraSpeedX;
  out["CameraSpeedY"] = W.CameraSpeedY;
  out["MouseX"] = W.MouseX;
  out["MouseY"] = W.MouseY;
  out["Console"] = Json{{"Open", W.Console.Open},
                        {"KeyDelay", W.Console.KeyDelay},
                        {"Log", log},
                        {"Line", Text(W.Console.Line)},
                        {"ScrollBack", W.Console.ScrollBack}};
  out["Chat"] = Json{{"Open", W.Chat.Open}, {"Line", Text(W.Chat.Line)}};
  out["Editor"] = Json{{"Active", W.Editor.Active}, {"KeyDelay", W.Editor.KeyDelay}, {"Mode", W.Editor.Mode},
                       {"Tile", W.Editor.Tile},     {"Weapon", W.Editor.Weapon},     {"PowerUp", W.Editor.PowerUp},
                       {"FlagBase", W.Editor.FlagBase}};
  Json items = Json::array();
  for (int i = 1; i <= W.Menu.ItemCount && i <= MenuItemCapacity; ++i) items.push_back(Text(W.Menu.Items[i]));
  out["Menu"] = Json{{"Active", W.Menu.Active},
                     {"KeyDelay", W.Menu.KeyDelay},
                     {"Maps", maps},
                     {"SelectedMap", W.Menu.SelectedMap},
                     {"MapCount", W.Menu.MapCount},
                     {"SoldierCount", W.Menu.SoldierCount},
                     {"Page", std::string(MenuPageName(W.Menu.Page))},
                     {"Items", items},
                     {"Selected", W.Menu.Selected},
                     {"Paused", W.Menu.Paused},
                     {"Message", Text(W.Menu.Message)},
                     {"Pointer", Json{{"X", W.Menu.PointerX}, {"Y", W.Menu.PointerY}, {"Shown", W.Menu.PointerShown}}}};
  out["BotChat"] = chat;
  out["Cheats"] = Json{{"GodMode", W.Cheats.GodMode}, {"AmmoMode", W.Cheats.AmmoMode}};
  out["Notice"] = Json{{"Time", W.Notice.Time}, {"Text", Text(W.Notice.Text)}};
  out["Match"] = MatchJson(W);
  out["Results"] = ResultsJson(W);
  out["Teams"] = TeamsJson(W);
  out["Flags"] = FlagsJson(W);
  out["KillFeed"] = KillFeedJson(W.KillFeed);
  out["Limits"] = Json{{"FragLimit", W.Limits.FragLimit}, {"TimeLimit", W.Limits.TimeLimit}};
  out["MusicFiles"] = List(W.MusicFiles, [](const TMusicName& n) { return Text(n); });
  out["Map"] = MapJson(W.Map);
  out["FPS"] = fps;
  out["Keys"] = keys;
  out["MouseButtons"] = buttons;
  out["Bindings"] = Json{{"Keys", keyBindings}, {"Pad", padBindings}};
  out["Pad"] = Json{{"Buttons", padButtons}, {"Axes", padAxes}};
  out["SoundsPlayed"] = soundsPlayed;
  out["MusicTrack"] = Text(musicTrack);
  return out;
}

}  // namespace vorlax
