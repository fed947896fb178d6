// MODE, FRIENDLYFIRE and TEAM.
#include "game/sim/TeamCommands.h"

#include <string>

#include "game/sim/ModeRules.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int32_t TeamChangeWait = 45;  // the wait of a match's start

std::string ModeNames() {
  std::string names;
  for (const TModeTraits& k : ModeTraits) names += (names.empty() ? "" : "|") + std::string(k.Name);
  return names;
}

// MODE [DM|TDM|CTF]: says or sets the kind the next match takes.
void ModeCommand(TWorld& W, std::string_view word) {
  // ModeByName writes straight into W.Limits.Mode, and only on a match, so a wrong word leaves the
  // earlier choice in place. An empty word skips the call and just reports.
  if (!word.empty() && !ModeByName(word, W.Limits.Mode)) {
    AddMessage(W, "Usage: MODE " + ModeNames());
    return;
  }
  AddMessage(W, std::string("Mode for the next match: ") + TraitsOf(W.Limits.Mode).Name);
}

// FRIENDLYFIRE [0|1]: says or sets whether teammates hurt each other from the next match on.
void FriendlyFireCommand(TWorld& W, std::string_view word) {
  if (word == "0" || word == "1") {
    W.Limits.FriendlyFire = word == "1";
  } else if (!word.empty()) {
    AddMessage(W, "Usage: FRIENDLYFIRE 0|1");
    return;
  }
  AddMessage(W, std::string("Friendly fire for the next match: ") + (W.Limits.FriendlyFire ? "on" : "off"));
}

void TeamChange(TWorld& W, std::string_view word) {
  const int team = word == "RED" ? RedTeam : word == "BLUE" ? BlueTeam : NoTeam;
  if (team == NoTeam) {
    AddMessage(W, "Usage: TEAM RED|BLUE");
    return;
  }
  MoveToTeam(W, W.LocalSoldier, team);
}

}  // namespace

bool ModeByName(std::string_view name, TMode& mode) {
  for (const TModeTraits& k : ModeTraits)
    if (name == k.Name) {
      mode = k.Mode;
      return true;
    }
  return false;
}

// Every check comes before the first write, so a false return leaves the soldier as he was. The
// kind tested is that of the match being played, not W.Limits.Mode: choosing TDM with MODE during
// a deathmatch does not open TEAM yet.
bool MoveToTeam(TWorld& W, int n, int team) {
  if (!HasTeams(W)) {
    AddMessage(W, "Teams are played in TDM and CTF only");
    return false;
  }
  if (!W.Soldiers.InRange(n) || !W.Soldiers[n].Active || (team != RedTeam && team != BlueTeam)) return false;
  TSoldier& s = W.Soldiers[n];
  if (s.Team == team) {
    AddMessage(W, std::string("Already in the ") + (team == RedTeam ? "red" : "blue") + " team");
    return false;
  }
  // Counts the teams as they would stand after the move: he is left out here, then added to his
  // new side. From 3 red and 2 blue, a red soldier's move gives 2 and 3 and passes; from 2 and 2
  // it gives 1 and 3 and is refused.
  int count[TeamCount + 1] = {};
  for (int i = 1; i <= SoldierCount; ++i)
    if (W.Soldiers[i].Active && i != n && (W.Soldiers[i].Team == RedTeam || W.Soldiers[i].Team == BlueTeam))
      count[W.Soldiers[i].Team] += 1;
  count[team] += 1;
  if (count[RedTeam] - count[BlueTeam] > 1 || count[BlueTeam] - count[RedTeam] > 1) {
    AddMessage(W, "The teams would differ by more than one soldier: TEAM refused");
    return false;
  }
  // He leaves the match's play at once and comes back on his new side: no death, no frag.
  s.Team = static_cast<uint8_t>(team);
  // Dead with a running RespawnTime hands him to RespawnCountdowns and RespawnSoldiers, which
  // restore his health and, while the flags are in play, choose his point by the Team just set.
  s.Dead = true;
  s.Health = 0;
  s.DeathCounted = false;
  s.RespawnTime = TeamChangeWait;
  // RespawnSoldiers refills slot 1 alone and leaves CurWeapon as it is, so without this he would
  // come back with his other weapons.
  for (TWeapon& w : s.Weapons) w.Owned = false;
  s.Weapons[1] = W.WeaponCatalogue[1];
  s.CurWeapon = 1;
  TLine line = s.Name.View();
  line.Append(team == RedTeam ? " joined the red team" : " joined the blue team");
  AddMessage(W, line.View());
  return true;
}

// True means the word was one of the three, even when its argument was refused.
bool TeamCommand(TWorld& W, std::string_view cmd, std::string_view word) {
  if (cmd == "MODE") {
    ModeCommand(W, word);
  } else if (cmd == "FRIENDLYFIRE") {
    FriendlyFireCommand(W, word);
  } else if (cmd == "TEAM") {
    TeamChange(W, word);
  } else {
    return false;
  }
  return true;
}

}  // namespace vorlax
