# Sourced by the benchmarks that walk a player across an empty world. flat_map_data BUILD_DIR WORK
# makes WORK/Data: the build's data folder (linked), with a Maps folder of its own holding the
# default map and flat.map, a floor the whole world wide with one respawn point at its left end.
flat_map_data() {
  local build=$1 work=$2 entry
  mkdir -p "$work/Data/Maps"
  for entry in "$build"/Data/*; do
    [ "$(basename "$entry")" = Maps ] || ln -s "$(cd "$(dirname "$entry")" && pwd)/$(basename "$entry")" "$work/Data/"
  done
  cp "$build/Data/Maps/default.map" "$work/Data/Maps/"
  awk 'BEGIN {
    for (y = 1; y <= 96; y++) {
      row = ""
      for (x = 1; x <= 128; x++) {
        c = (y == 96 || y == 60 || x == 1 || x == 128) ? "#" : "."
        if (y == 57 && x == 3) c = "R"
        row = row c
      }
      print row
    }
  }' >"$work/flat.txt"
  "$build/make_maps" "$work/flat.txt" "$work/Data/Maps/flat.map"
}
