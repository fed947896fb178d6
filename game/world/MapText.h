// Maps as text, the form in which our maps are written and kept in assets/maps.
//
// A map text is optional comment lines starting with ';', then exactly 96 lines of exactly 128
// characters, one character per tile, row 1 first and column 1 leftmost:
//   '#'        a wall
//   '.'        empty space
//   'R'        a respawn point: the tile of the soldier's top-left corner. The soldier needs this
//              tile and the two below it free (and the same three in the column to the right, as
//              its body is 17 pixels wide), standing on a wall in the third row below.
//   '1'..'7'   a weapon pick-up of that catalogue row
//   'H'        a health pick-up
//   'r', 'b'   the red and the blue team's flag base: the tile of the flag's 16 x 16 px box, best
//              standing on a wall below it; at most one of each
// Respawn points fill entries 1..n of the respawn table in reading order: row by row from the
// top, left to right within a row; at most 64.
//
// Each wall's picture is chosen from its neighbours: image 9..24 names which of its edges (top,
// right, bottom, left) border a tile that is not a wall, in the order "1111", "0000", "1110",
// "0111", "1011", "1101", "1100", "0110", "0011", "1001", "1010", "0101", "1000", "0100", "0010",
// "0001". A 1 means the edge shows a rim. The world's edge counts as wall: walls along the border
// show no rim towards the outside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/world/TypesUnit.h"

namespace vorlax {

// The picture (9..24) of a wall whose top, right, bottom and left edges border open space.
int32_t WallImageFor(bool top, bool right, bool bottom, bool left);
// The picture of the wall at (x, y) from the walls around it in `map`.
int32_t WallImageAt(const TMap& map, int x, int y);

// Builds `map` from a map text (all timers 0, every pick-up present). Throws TGameError naming
// the line and column of the first fault; `map` is untouched then.
void MapFromText(std::string_view text, TMap& map);

// The grid lines (96 lines of 128 characters, each ending in '\n') that describe `map`. What
// the text cannot show (an unused respawn entry, a point off the grid or on a wall, two points on
// one tile, a pick-up inside a wall, two pick-ups on a tile, a weapon row outside 1..7, another
// power-up kind, a flag base off the grid or sharing its tile) is left out and described in `notes`
// when it is given.
std::string MapToText(const TMap& map, std::vector<std::string>* notes = nullptr);

}  // namespace vorlax
