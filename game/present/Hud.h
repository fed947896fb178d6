// The heads-up display: the player's status block (bottom left), the respawn countdown, the score
// table (top right), the centre notice, the message log (top left) and the frame counter (bottom
// right). Screen coordinates; the camera plays no part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/present/DrawRoutines.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

class BitmapFont;

struct THudPainter {
  TPainter& Paint;
  const BitmapFont& Font1;  // regular
  const BitmapFont& Font2;  // bold
  int Fps = 35;
  int FrameRate = 0;
};

// The bar pattern of value out of maximum: NonNegative(trunc(value / maximum x 99)), 0 for a
// maximum of 0 (computed in extended precision).
int BarPattern(int32_t value, int32_t maximum);
// The respawn countdown's seconds: ticks / fps with exactly one decimal, '.' as the separator.
std::string_view FormatSeconds(int32_t ticks, int fps, char* buf, std::size_t size);

// The status block on its panel: name, health, bullet time and ammunition with their numbers, the
// weapons, "No ammo" for an empty weapon; while dead, the name and the respawn countdown only.
void DrawStatusBlock(const TWorld& W, THudPainter& hp);
// The time left of a match with a time limit, at the top left of the score table.
void DrawTimeLeft(const TWorld& W, THudPainter& hp);
// In capture the flag, each team's flag: at home, carried by whom, or dropped.
void DrawFlagStates(const TWorld& W, THudPainter& hp);
// In a game played together, while a player's link has a problem (nothing heard for a second):
// "Connection problem" when it is this machine's own, else the name of the first player who has
// one, under the time left.
void DrawLinkTrouble(const TWorld& W, THudPainter& hp);
// The score table: a line of column names, then this machine's soldier (bold) and every other
// soldier in the match, each with frags, deaths and, in a game played together, the round trip.
void DrawScoreTable(const TWorld& W, THudPainter& hp);
int ScoreTableRows(const TWorld& W);  // the soldiers' rows of the score table
// The kill feed under the score table: killer, the weapon's picture and victim, newest last.
void DrawKillFeed(const TWorld& W, THudPainter& hp);
// The results of a match that has ended, best first, the winner's line framed, over the world.
void DrawResults(const TWorld& W, THudPainter& hp);
void DrawNotice(const TWorld& W, THudPainter& hp);
// The message log: its last six lines while the console is closed; while it is open up to twenty
// lines over a translucent panel, scrolled back as the console says. Chat lines in their colour.
void DrawMessageLog(const TWorld& W, THudPainter& hp);
// The y of the console's input line: under the log's lines as they are shown.
int ConsoleLineY(const TWorld& W);
void DrawFrameCounter(THudPainter& hp);
// A watched replay's bar at the bottom of the screen: a line of text (the time, the length, the
// speed, paused, whom it follows) over the progress bar of `Tick` out of `Length`.
struct TReplayBar {
  std::string Text;
  uint64_t Tick = 0, Length = 0;
};
void DrawReplayBar(THudPainter& hp, const TReplayBar& bar);

// A line right-aligned above the frame counter (a replay's "Replay" and its time).
void DrawCaption(THudPainter& hp, std::string_view text);

}  // namespace vorlax
