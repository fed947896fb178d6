// The bot brain above level 1. Such a bot knows the map through the navigation graph and goes
// somewhere on purpose (the nearest enemy it can reach, a weapon it lacks, health when hurt), sees
// only what no wall hides, takes a moment to react to someone who comes into view, chooses its
// weapon by range and by what is loaded, and steps or jumps out of a rocket's or a grenade's way;
// each level does more of it, and sooner. Every choice draws only from the match's generator,
// and what a bot keeps in mind lives in its soldier record (TBotMind), so a think depends on the
// match alone.
#pragma once

#include "game/sim/TickEnv.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// What a level brings (the developers tune these; the bot league decides).
struct TBotLevel {
  int ReactionTicks;    // in view this long before the first shot
  int ViewRange;        // pixels it sees along the line of sight
  bool SeeksWeapons;    // goes for weapons it lacks or has emptied
  int SeeksHealthBelow; // goes for health below this much (0: never)
  int ChoosesWeapon;    // every this many ticks takes the best loaded weapon for the range
                        // (0: only in place of an empty gun)
  int DodgeChance;      // in 100: steps or jumps out of the way of a rocket or a grenade
  int JumpShotsChance;  // in 100 a tick: jumps out of the line of an enemy about to shoot
  int RouteTicks;       // an enemy chased is planned for again after this long
  int SearchPlaces;     // how many places a route search may look at (the think's budget)
  int HitChance;        // in 100: fires only when a shot is at least this likely to meet
  bool TimesJumps;      // jumps out of the line just as the enemy's gun comes off its cool-down
  int LeadTicks;        // fires where a falling or jumping enemy will be when the shot gets there,
                        // looking this many ticks of the shot's flight ahead (0: where he is)
  bool KnowsReach;      // holds its fire while the enemy is beyond its bullets' reach
  bool DodgesBullets;   // jumps a bullet it sees coming, not only rockets and grenades
  bool CountsKillTime;  // chooses the weapon that would kill the enemy soonest (when it chooses)
};
const TBotLevel& BotLevel(int skill);

// One think of bot b (soldier n, Skill 2..5). Called by BotThink.
void SkilledBotThink(TWorld& W, TTickEnv& env, TSoldier& b, int n);

// Whether the line from (x1, y1) to (x2, y2) crosses no wall tile (points off the grid are free).
bool LineOfSight(const TMap& map, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

}  // namespace vorlax
