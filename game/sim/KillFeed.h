// The kill feed: every kill of the match, by anyone, as a line of killer, weapon and victim shown
// for four seconds, at most five lines with the newest last.
#pragma once

#include "game/world/TypesUnit.h"

namespace vorlax {

inline constexpr int32_t KillLineTicks = 4 * 35;

// Adds a line at the bottom of the feed (the oldest goes when five are shown).
void PushKillLine(TKillFeed& feed, const TKillLine& line);

// Soldier `victim` was killed by soldier `killer` with catalogue row `weapon`; a killer that is
// the victim himself or no soldier (0) gives the victim's line alone.
void AddKill(TWorld& W, int killer, int victim, int weapon);

// One tick of the feed: every line's time runs down, lines whose time is out leave it.
void KillFeedCountdown(TKillFeed& feed);

// The catalogue row whose shots look like projectile p (its image and damage), 0 for none.
int WeaponOfShot(const TMatch& M, const TProjectile& p);
// The catalogue row that throws grenades, 0 for none.
int GrenadeWeapon(const TMatch& M);

}  // namespace vorlax
