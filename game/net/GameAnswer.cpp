/*
 * Writes a game's answer as five newline-ended lines (version, nick, map, player count, mode),
 * reads it back refusing any other shape, and lays an answer out as one line of text.
 */
#include "game/net/GameAnswer.h"

#include <array>
#include <charconv>

#include "game/net/NetProtocol.h"

namespace vorlax {

namespace {

constexpr std::string_view AnswerVersion = "1";
constexpr std::size_t NickCapacity = 32, MapCapacity = 64, ModeCapacity = 32;

}  // namespace

std::string EncodeGameAnswer(const TGameAnswer& a) {
  std::string out(AnswerVersion);
  out += '\n';
  for (const std::string& field : {NetSafeText(a.Nick, NickCapacity), NetSafeText(a.Map, MapCapacity),
                                   std::to_string(a.Players), NetSafeText(a.Mode, ModeCapacity)})
    out += field + '\n';
  return out;
}

std::optional<TGameAnswer> DecodeGameAnswer(std::string_view text) {
  std::array<std::string_view, 5> fields{};
  std::size_t n = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its newline is refused, and so is a sixth line, before it could be
    // written past the array.
    if (end == std::string_view::npos || n == fields.size()) return std::nullopt;
    fields[n++] = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  if (n != fields.size() || fields[0] != AnswerVersion) return std::nullopt;
  TGameAnswer a;
  int players = -1;
  const std::string_view count = fields[3];
  auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), players);
  // from_chars stops at the first non-digit: "3x" gives 3 but leaves end before the x, so it is
  // refused, as an empty count is.
  if (ec != std::errc() || end != count.data() + count.size() || players < 0 || players > 8) return std::nullopt;
  if (!NetTextFits(fields[1], NickCapacity) || !NetTextFits(fields[2], MapCapacity) ||
      !NetTextFits(fields[4], ModeCapacity))
    return std::nullopt;
  a.Nick = fields[1];
  a.Map = fields[2];
  a.Players = players;
  a.Mode = fields[4];
  return a;
}

std::string ServersLine(std::string_view address, const TGameAnswer& a) {
  // The 8 repeats the highest count DecodeGameAnswer accepts.
  return std::string(address) + "  " + a.Map + "  " + std::to_string(a.Players) + "/8  " + a.Nick;
}

}  // namespace vorlax
