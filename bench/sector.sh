#!/usr/bin/env bash
# Sector play figures: the time of a sector command (a move of 100 sectors
# with a full debris file and 1001 mines checked at every step; a move of
# 1000 sectors; a scan that finds all 352 planets and the other captains of
# a full universe), write system calls per command, and peak memory.
#
#   bench/sector.sh [BIN_DIR]      (default: build/bin)
#
# Needs farspan and farspcfg built, strace and GNU time. Pauses are off
# (FARSPAN_NODELAY=1), as the goals are stated for that.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/writes.sh"
bin=$(cd "${1:-$here/build/bin}" && pwd)
for tool in strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/sector.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/farspan" ] && [ -x "$bin/farspcfg" ] || { echo "bench/sector.sh: build farspan and farspcfg first" >&2; exit 1; }

. "$here/bench/game.sh"
new_game sector 0

# The bench captain at the centre with every turn, the fastest engine and
# the widest scan; 97 other captains spread over the map.
rec=$((me * 619))
put PLAYERS.DAT $((rec + 81)) "$(hex 500 2)$(hex 500 2)$(hex 65535 2)"   # at 500/500, turns
put PLAYERS.DAT $((rec + 112)) "$(hex 9 1)"                               # the fastest engine
put PLAYERS.DAT $((rec + 115)) "$(hex 100 1)"
put PLAYERS.DAT $((rec + 209)) "$(hex 255 1)"                             # every sector in range
put PLAYERS.DAT $((rec + 221)) "$(hex 7 1)"                               # protected: no pirates or holes
put PLAYERS.DAT 81 "$(hex 3000 2)$(hex 3000 2)"                           # the empire's home off the map
for n in $(seq 4 100); do
  put_string PLAYERS.DAT $((n * 619)) "CAPTAIN $n"
  put_string PLAYERS.DAT $((n * 619 + 36)) "CAPT$n"
  put PLAYERS.DAT $((n * 619 + 81)) "$(hex $((n * 7)) 2)$(hex $((n * 9)) 2)"
done
# A full debris index and a full mine table, off every route taken below.
for _ in $(seq 256); do printf "$(hex 0 2)$(hex 1000 2)"; head -c 72 /dev/zero; printf '\x01'; done >DEBRIS.DAT
for _ in $(seq 1001); do printf "$(hex 1000 2)$(hex 0 2)\\x01"; done >MINED.DAT

# --- time per command ---
# Each session starts from the same captain: at 500/500, a fresh engine,
# all the turns.
reset() {
  put PLAYERS.DAT $((rec + 81)) "$(hex 500 2)$(hex 500 2)$(hex 65535 2)"
  put PLAYERS.DAT $((rec + 115)) "$(hex 100 1)"
  put PLAYERS.DAT $((rec + 205)) "$(hex 0 4)"
}
session_ns() {  # keys -> wall time of the call in ns, summed over the runs
  local total=0 t0 t1
  for _ in $(seq "$runs"); do
    reset
    t0=$(date +%s%N)
    printf '%b' "$1" | door >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    total=$((total + t1 - t0))
  done
  echo "$total"
}
ms_per() {  # keys_with keys_without commands
  local a b
  a=$(session_ns "$1")
  b=$(session_ns "$2")
  awk -v a="$a" -v b="$b" -v r="$runs" -v k="$3" 'BEGIN { printf "%.3f", (a - b) / r / k / 1e6 }'
}
repeat() { local s=""; for _ in $(seq "$2"); do s+="$1"; done; printf '%s' "$s"; }

# The sessions do what they are meant to: the moves go all the way, the
# scan finds everything.
check() {  # keys what-must-be-seen
  reset
  printf '%b' "$1" | door 2>/dev/null | grep -qF -- "$2" ||
    { echo "bench/sector.sh: a session did not show: $2" >&2; exit 1; }
}
check " M600/500\rY\rQ" "MOVING to NEW Sector$(printf '.%.0s' $(seq 100))"$'\r'
check " M0/0\rY\rM1000/1000\rY\rQ" "MOVING to NEW Sector$(printf '.%.0s' $(seq 1000))"$'\r'
check " S$(printf ' %.0s' $(seq 30))Q" "   battle debris located in sector: 0/1000"
check " S$(printf ' %.0s' $(seq 30))Q" "   CAPT100 located at: 700/900"
check " S$(printf ' %.0s' $(seq 30))Q" "   PLANET 350 found at: "

runs=5
k=20
# A Return after each move answers a hail (merchant, gypsies) with No, or is
# a key the menu passes over.
move100=$(ms_per " $(repeat 'M600/500\rY\rM500/500\rY\r' $((k / 2)))Q" " Q" $k)
move1000=$(ms_per " M0/0\rY\r$(repeat 'M1000/1000\rY\rM0/0\rY\r' $((k / 2)))M500/500\rY\rQ" \
  " M0/0\rY\rM500/500\rY\rQ" $k)
# The scan pauses after every page of its three parts (352 planets, 97
# captains, 256 debris patches: 30 pauses); a key for each.
scan_keys="S$(repeat ' ' 30)"
scan=$(ms_per " $(repeat "$scan_keys" 10)Q" " Q" 10)

# --- write system calls per command ---
# Keys arrive in groups with a pause between, as a caller types them, so the
# door flushes before each wait; a session with the command is set against
# one without.
count_writes() {
  reset
  { for key in "$@"; do sleep 0.2; printf '%b' "$key"; done; } |
    traced "$bin/farspan" --stdio >/dev/null 2>&1 || true
  caller_writes trace.txt /dev/null
}
spaces=()
for _ in $(seq 30); do spaces+=(' '); done
base=$(count_writes ' ' 'Q')
move_writes=$(($(count_writes ' ' 'M' '600/500\r' 'Y' 'Q') - base))
move1000_writes=$(($(count_writes ' ' 'M' '1000/1000\r' 'Y' 'Q') - base))
scan_writes=$(($(count_writes ' ' 'S' "${spaces[@]}" 'Q') - base))

# --- peak memory of a whole call with both commands ---
reset
peak_kb=$(printf '%b' " M1000/1000\rY\r$scan_keys""Q" | /usr/bin/time -f '%M' "$bin/farspan" --stdio 2>&1 >/dev/null | tail -1)

echo "move of 100 sectors (256 debris records and 1001 mines checked at each step): ${move100} ms per command"
echo "move of 1000 sectors: ${move1000} ms per command (goal: well under 50 ms)"
echo "scan finding 352 planets, 97 captains and 256 debris patches (scanner level 255): ${scan} ms per command"
echo "write calls per command, keys typed in groups (command, coordinates, confirmation): move of 100 sectors ${move_writes}, of 1000 sectors ${move1000_writes}"
echo "write calls for that scan (one per page at each of its 30 pauses, and the last): ${scan_writes}"
echo "peak memory of a call with a 1000-sector move and that scan: ${peak_kb} KB"
