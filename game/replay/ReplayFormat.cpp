/*
 * Encodes the header, the end record's summary and packed maps; the two readers take the fields in
 * their writers' order and throw on damaged values.
 */
#include "game/replay/ReplayFormat.h"

#include <algorithm>

#include "game/world/MapFile.h"

namespace vorlax {

void WriteHeader(std::vector<uint8_t>& out, const TReplayHeader& h) {
  TByteWriter w(out);
  w.Bytes(reinterpret_cast<const uint8_t*>(ReplaySignature), sizeof ReplaySignature);
  w.U16(h.FormatVersion);
  w.Text(h.GameVersionText);
  w.U64(h.Seed);
  w.U32(static_cast<uint32_t>(h.CursorX));
  w.U32(static_cast<uint32_t>(h.CursorY));
}

void WriteSummary(TByteWriter& w, const TReplaySummary& s) {
  // Cut to the 64 that ReadSummary passes as its limit, so a long map name cannot spoil the end
  // record.
  w.Text(std::string_view(s.Map).substr(0, 64));
  w.U8(s.Soldiers);
  w.U8(s.People);
}

TReplaySummary ReadSummary(TByteReader& r) {
  TReplaySummary s;
  s.Map = r.Text(64);
  s.Soldiers = r.U8();
  s.People = r.U8();
  // Eight soldiers with three people pass; two soldiers with three people do not.
  if (s.Soldiers > 8 || s.People > s.Soldiers) throw TReplayBad("the end record's soldier counts are damaged");
  return s;
}

void PackMap(TByteWriter& w, const std::vector<uint8_t>& bytes) {
  w.Varint(bytes.size());
  PackZeroRuns(w, bytes.data(), bytes.size());
}

std::vector<uint8_t> UnpackMap(TByteReader& r) {
  // The cap comes first, so a damaged count is refused before anything is unpacked.
  const std::size_t size = r.Count(MapWithBasesSize, "a map of");
  if (size != MapFileSize && size != MapWithBasesSize)
    throw TReplayBad("a map of " + std::to_string(size) + " bytes: a map has " + std::to_string(MapFileSize) +
                     ", or " + std::to_string(MapWithBasesSize) + " with its flag bases");
  std::vector<uint8_t> out;
  UnpackZeroRuns(r, size, out, "map");
  return out;
}

}  // namespace vorlax
