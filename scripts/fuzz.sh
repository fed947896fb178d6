#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/, ASan + UBSan) and runs each for SECONDS
# (default 20), starting from the seeds in fuzz/corpus/<name>. New inputs go to a scratch corpus,
# never into the repository; a crash stops the script with the input saved in build-fuzz/.
# Needs the Data/ folder of the normal build (build/Data, or $VORLAX_DATA).
# Usage: scripts/fuzz.sh [SECONDS [NAME...]]   NAME: match console ini tga archive script match_codec net_packets
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(match console ini tga archive script match_codec net_packets)

targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
scripts/clang_build.sh "${targets[@]}"

export VORLAX_DATA=${VORLAX_DATA:-$PWD/build/Data}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for n in "${names[@]}"; do
  work=$(mktemp -d)
  log=build-fuzz/fuzz_$n.log
  dict=()
  [ -f "fuzz/$n.dict" ] && dict=(-dict="$PWD/fuzz/$n.dict")
  echo "== fuzz_$n for ${seconds}s =="
  status=0
  (cd build-fuzz && ./"fuzz_$n" -max_total_time="$seconds" -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$PWD/crash-$n-" "$work" ../fuzz/corpus/"$n") >"$log" 2>&1 || status=$?
  rm -rf "$work"
  # The final coverage line and the run count.
  grep -aE '^#[0-9]+[[:space:]]+DONE' "$log" || true
  grep -E '^stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|runtime error' "$log" | head -n 5 || true
    echo "fuzz_$n failed (status $status): see $log and build-fuzz/crash-$n-*"
    exit 1
  fi
done
