/*
 * Keeps the kill feed as a list packed into slots 1 to Count, oldest first. A kill is turned into
 * a line of copied names and pushed at the end, and the countdown ages the lines and closes the
 * gaps. Two lookups find a weapon's catalogue row among the owned ones, with 0 for none.
 */
#include "game/sim/KillFeed.h"

namespace vorlax {

void PushKillLine(TKillFeed& feed, const TKillLine& line) {
  if (feed.Count >= KillFeedLines) {
    for (int i = 1; i < KillFeedLines; ++i) feed.Lines[i] = feed.Lines[i + 1];
    feed.Count = KillFeedLines - 1;
  }
  feed.Lines[++feed.Count] = line;
}

void AddKill(TWorld& W, int killer, int victim, int weapon) {
  if (!W.Soldiers.InRange(victim)) return;
  TKillLine line;
  if (killer != victim && W.Soldiers.InRange(killer)) {
    line.Killer = W.Soldiers[killer].Name;
    line.Weapon = weapon;
  }
  line.Victim = W.Soldiers[victim].Name;
  line.Time = KillLineTicks;
  PushKillLine(W.KillFeed, line);
}

void KillFeedCountdown(TKillFeed& feed) {
  int kept = 0;
  for (int i = 1; i <= feed.Count; ++i) {
    // Compacting in place is sound because kept is below i here, so no unread line is overwritten.
    // A line pushed with 140 ticks leaves on the 140th countdown.
    TKillLine line = feed.Lines[i];
    if (--line.Time > 0) feed.Lines[++kept] = line;
  }
  for (int i = kept + 1; i <= feed.Count; ++i) feed.Lines[i] = TKillLine{};
  feed.Count = kept;
}

int WeaponOfShot(const TMatch& M, const TProjectile& p) {
  for (int i = 1; i <= WeaponSlots; ++i) {
    const TWeapon& w = M.WeaponCatalogue[i];
    // When several owned rows share image and damage, the lowest row wins.
    if (w.Owned && w.ProjectileImage == p.Image && w.Damage == p.Damage) return i;
  }
  return 0;
}

int GrenadeWeapon(const TMatch& M) {
  for (int i = 1; i <= WeaponSlots; ++i)
    if (M.WeaponCatalogue[i].Owned && M.WeaponCatalogue[i].ProjectileKind == GrenadeShot) return i;
  return 0;
}

}  // namespace vorlax
