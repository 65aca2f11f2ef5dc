#!/usr/bin/env bash
# Trade figures: the time of each shop screen on the full shipyard (engines,
# cruisers, shields, mines, junkyard, hiring, the market's purchase menu,
# status report and sale menu), of a jettison and of a porting, the write
# system calls of each, and peak memory.
#
#   bench/shops.sh [BIN_DIR]      (default: build/bin)
#
# Needs farspan and farspcfg built, strace and GNU time. Pauses are off
# (FARSPAN_NODELAY=1), as the goals are stated for that.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/writes.sh"
bin=$(cd "${1:-$here/build/bin}" && pwd)
for tool in strace /usr/bin/time od; do
  command -v "$tool" >/dev/null || { echo "bench/shops.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/farspan" ] && [ -x "$bin/farspcfg" ] || { echo "bench/shops.sh: build farspan and farspcfg first" >&2; exit 1; }

. "$here/bench/game.sh"
new_game shops 0
rec=$((me * 619))
word_at() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }

# Planet 0, the full shipyard: a race that deals with anyone, ships, mines
# and people for sale, commodities 3..8 for sale and 9..12 wanted.
px=$(word_at PLANET.DAT 37)
py=$(word_at PLANET.DAT 39)
put PLANET.DAT 222 "$(hex 11 1)"
for off in 193 197 201 205; do put PLANET.DAT $off "$(hex 1000000 4)"; done
for off in 209 213 217; do put PLANET.DAT $off "$(hex 100 4)"; done
for i in $(seq 3 12); do
  if [ "$i" -le 8 ]; then stock=100000; else stock=$((0x100000000 - 100000)); fi
  put PLANET.DAT $((79 + 4 * i)) "$(hex $stock 4)"
  put PLANET.DAT $((135 + 4 * i)) "$(hex 100 4)"
done
# A receiver for the cargo company.
put_string PLAYERS.DAT $((4 * 619)) "CAPTAIN FOUR"
put_string PLAYERS.DAT $((4 * 619 + 36)) "CAPT4"

# Each session starts from the same captain: on planet 0, rich, with
# freighters and carriers, all the turns, protected.
reset() {
  put PLAYERS.DAT $((rec + 81)) "$(hex "$px" 2)$(hex "$py" 2)$(hex 65535 2)"
  put PLAYERS.DAT $((rec + 88)) "$(hex 2000000000 4)$(hex 100 4)$(hex 1000 4)$(hex 0 4)$(hex 0 4)$(hex 1000 4)"
  put PLAYERS.DAT $((rec + 112)) "$(hex 1 1)$(hex 0 1)"
  put PLAYERS.DAT $((rec + 117)) "$(hex 0 4)"
  put PLAYERS.DAT $((rec + 141)) "$(hex 0 4)$(head -c 56 /dev/zero | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g')"
  put PLAYERS.DAT $((rec + 221)) "$(hex 7 1)"
}

# --- time per screen ---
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
repeat() { local s=""; for _ in $(seq "$2"); do s+="$1"; done; printf '%s' "$s"; }
check() {  # keys what-must-be-seen
  reset
  printf '%b' "$1" | door 2>/dev/null | grep -qF -- "$2" ||
    { echo "bench/shops.sh: a session did not show: $2" >&2; exit 1; }
}

# Screens on the planet: the keys of one visit to each, ending where it began.
declare -A planet_keys=(
  [engines]='E\r'
  [cruisers]='C0\r'
  [shields]='A0\r'
  [mines]='D0\r'
  [junkyard]='Jn'
  [hiring]='10\r'
  [report]='R'
  [purchase]='B\r'
  [sale]='S\r'
)
# Commands of the sector menu: a jettison of nothing (its 14 prompts), and a
# porting of one credit to captain 4 (credits, cruisers, freighters, troop
# transports, then the confirmation).
declare -A sector_keys=(
  [jettison]="J$(repeat '\r' 14)"
  [porting]='P4\r1\r\r\r\ry'
)
check " L${planet_keys[engines]}LQ" "    8       TIME WARP............"
check " L${planet_keys[purchase]}LQ" "MAX. PURCHASE"
check " L${planet_keys[sale]}LQ" "ALIEN ARTIFACTS"
check " L${planet_keys[shields]}LQ" "An additional          0 units added"
check " L${planet_keys[mines]}LQ" "Thank You Captain..."
check " L${planet_keys[junkyard]}LQ" "is this agreeable? [y/N] N"
check " L${planet_keys[cruisers]}LQ" "Purchase of 0 additional cruiser confirmed!"
check " L${planet_keys[report]}LQ" "Commodities Status Report"
check " ${sector_keys[jettison]}Q" "Roger that cap, No CRYSTALIS       Jettisoned"
check " L${planet_keys[hiring]}LQ" "An additional 0 Group(s) of colonists have been Hired"
check " ${sector_keys[porting]}Q" "Porting Now complete."

runs=5
k=50
order=(engines cruisers shields mines junkyard hiring report purchase sale jettison porting)
declare -A ms
base_planet=$(session_ns " LLQ")
base_sector=$(session_ns " Q")
for name in "${order[@]}"; do
  if [ -n "${planet_keys[$name]:-}" ]; then
    t=$(session_ns " L$(repeat "${planet_keys[$name]}" $k)LQ")
    base=$base_planet
  else
    t=$(session_ns " $(repeat "${sector_keys[$name]}" $k)Q")
    base=$base_sector
  fi
  ms[$name]=$(awk -v a="$t" -v b="$base" -v r="$runs" -v k="$k" 'BEGIN { printf "%.3f", (a - b) / r / k / 1e6 }')
done

# --- write system calls per screen ---
# Keys arrive one group at a time with a pause between, as a caller types
# them, so the door flushes before each wait; a session with the screen is
# set against one without. Each typed key is echoed in a write of its own.
count_writes() {
  reset
  { for key in "$@"; do sleep 0.2; printf '%b' "$key"; done; } |
    traced "$bin/farspan" --stdio >/dev/null 2>&1 || true
  caller_writes trace.txt /dev/null
}
declare -A writes
planet_base=$(count_writes ' ' 'L' 'L' 'Q')
sector_base=$(count_writes ' ' 'Q')
writes[engines]=$(($(count_writes ' ' 'L' 'E' '\r' 'L' 'Q') - planet_base))
writes[cruisers]=$(($(count_writes ' ' 'L' 'C' '0' '\r' 'L' 'Q') - planet_base))
writes[purchase]=$(($(count_writes ' ' 'L' 'B' '\r' 'L' 'Q') - planet_base))
writes[report]=$(($(count_writes ' ' 'L' 'R' 'L' 'Q') - planet_base))
writes[sale]=$(($(count_writes ' ' 'L' 'S' '\r' 'L' 'Q') - planet_base))
writes[porting]=$(($(count_writes ' ' 'P' '4' '\r' '1' '\r' '\r' '\r' '\r' 'y' 'Q') - sector_base))

# --- peak memory of a whole call with every screen ---
all=" L"
for name in engines cruisers shields mines junkyard hiring report purchase sale; do all+="${planet_keys[$name]}"; done
all+="L${sector_keys[jettison]}${sector_keys[porting]}Q"
reset
peak_kb=$(printf '%b' "$all" | /usr/bin/time -f '%M' "$bin/farspan" --stdio 2>&1 >/dev/null | tail -1)

echo "time per screen (goal: well under 10 ms each):"
for name in "${order[@]}"; do printf '  %-9s %s ms\n' "$name" "${ms[$name]}"; done
echo "write calls per screen, keys typed one at a time (each key's echo is a write of its own):"
echo "  engine list and Return: ${writes[engines]}; cruisers, 0 and Return: ${writes[cruisers]}"
echo "  purchase menu and Return: ${writes[purchase]}; status report: ${writes[report]}; sale menu and Return: ${writes[sale]}"
echo "  porting of one credit (receiver, amounts and the confirmation, 9 keys): ${writes[porting]}"
echo "peak memory of a call with every screen, a jettison and a porting: ${peak_kb} KB"
