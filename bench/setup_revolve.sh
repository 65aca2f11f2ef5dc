#!/usr/bin/env bash
# Wall time and peak memory of the universe reset (farspcfg -R) and of the
# planet motion (revolve) for 1, 10 and 99 loops, in a scratch game
# directory. Usage: bench/setup_revolve.sh [build-dir] [repeats]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
repeats="${2:-5}"
bin="$build/bin"
for prog in farspcfg revolve; do
  [ -x "$bin/$prog" ] || { echo "missing $bin/$prog: build it first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

game="$(mktemp -d)"
trap 'rm -rf "$game"' EXIT
cp "$top/data/PL_NAME.SYS" "$game/"
cd "$game"
export FARSPAN_NODELAY=1

# Runs the command `repeats` times; prints the best wall time (including the
# start of /usr/bin/time itself) and the largest peak resident set.
measure() {
  local label="$1"; shift
  local best="" peak=0 wall rss
  for _ in $(seq "$repeats"); do
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -o "$game/time.txt" -f '%M' "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    read -r rss <"$game/time.txt"
    wall=$(( (t1 - t0) / 1000 ))  # microseconds
    if [ -z "$best" ] || [ "$wall" -lt "$best" ]; then best="$wall"; fi
    if [ "$rss" -gt "$peak" ]; then peak="$rss"; fi
  done
  printf '%-14s wall %8.2f ms   peak RSS %6d KiB\n' "$label" "$(awk "BEGIN{print $best/1000}")" "$peak"
}

measure "farspcfg -R" "$bin/farspcfg" -R
for loops in 1 10 99; do
  measure "revolve $loops" "$bin/revolve" "$loops"
done
