// The seam for kinds of match. The rules never test which kind is played: where a rule needs an
// answer that a kind of match decides, it asks the match's row of the mode table through one of
// the calls below. A row is plain data (a name and functions), chosen by the match's Mode number:
// nothing is allocated, nothing virtual, and a rolled-back match carries its kind with it.
//
//   SameSide(M, a, b)          soldiers a and b fight on one side (never shoot at each other)
//   BookKill(M, killer, victim) what a kill scores for the killer (the victim's death is booked
//                              by the death rules for every kind: every death counts)
//   FragLimitReached(M)        whether the score has reached the match's frag limit
//   ScoreRows(M, rows)         the results' rows, best first
//   JoinerSeat(M, promised, dedicated)
//                              the soldier a player joining a game played together takes
//   TeamScore(M, team)         a team's score (0 where there are no teams)
//
// The deathmatch is every soldier for himself; the team deathmatch and capture the flag set red
// against blue. A new kind takes a TMode number, a row in ModeTable (ModeRules.cpp), its traits in
// game/world/Modes.h and whatever its soldiers or match must hold (a side, a flag).
#pragma once

#include <array>
#include <cstdint>

#include "game/world/TypesUnit.h"

namespace vorlax {

// One row of the results: a soldier taking part, with his frags and deaths; or, with Soldier 0,
// a team's row above its soldiers, with the team's score and its soldiers' deaths.
struct TScoreRow {
  int Soldier = 0;
  TName Name;
  int32_t Frags = 0;
  int32_t Deaths = 0;
  uint8_t Team = NoTeam;  // the team of the soldier or of the team's row
};
using TScoreRows = std::array<TScoreRow, SoldierCount + TeamCount>;

// What one kind of match answers. Soldier numbers are 1..8, except the killer of BookKill, which
// is 0 (or another number outside 1..8) for a death no soldier caused.
struct TModeRules {
  TMode Mode;
  const char* Name;  // as the state dump and a host's answer to a search for games give it
  bool (*SameSide)(const TMatch& M, int a, int b);
  void (*BookKill)(TMatch& M, int killer, int victim);
  bool (*FragLimitReached)(const TMatch& M);
  int (*ScoreRows)(const TMatch& M, TScoreRows& rows);
  // `promised`: bit n-1 set for each soldier n already given to a joiner whose session restart is
  // still to come; `dedicated`: soldier 1 is the host's and takes no part. 0: the game is full.
  int (*JoinerSeat)(const TMatch& M, uint8_t promised, bool dedicated);
  int32_t (*TeamScore)(const TMatch& M, int team);
};

// The row of the match's kind (the deathmatch's for a number no kind has).
const TModeRules& RulesOf(const TMatch& M);

inline const char* ModeName(const TMatch& M) { return RulesOf(M).Name; }
inline bool SameSide(const TMatch& M, int a, int b) { return RulesOf(M).SameSide(M, a, b); }
inline void BookKill(TMatch& M, int killer, int victim) { RulesOf(M).BookKill(M, killer, victim); }
inline bool FragLimitReached(const TMatch& M) { return RulesOf(M).FragLimitReached(M); }
// Returns how many rows are filled.
inline int ScoreRows(const TMatch& M, TScoreRows& rows) { return RulesOf(M).ScoreRows(M, rows); }
inline int JoinerSeat(const TMatch& M, uint8_t promised, bool dedicated) {
  return RulesOf(M).JoinerSeat(M, promised, dedicated);
}
inline int32_t TeamScore(const TMatch& M, int team) { return RulesOf(M).TeamScore(M, team); }
// Whether the kind of match sets soldiers on teams.
inline bool HasTeams(const TMatch& M) { return TraitsOf(M.Mode).Teams; }

// Whether a shot, rocket or grenade of `owner` passes soldier `target` without hurting him: a
// teammate's, while friendly fire is off. One's own blast always hurts.
bool HarmlessTo(const TMatch& M, int owner, int target);

// The team's name as the notices say it ("Red", "Blue"), "" for no team.
const char* TeamName(int team);

}  // namespace vorlax
