#!/usr/bin/env bash
# Combat figures: the time and the write system calls of a 20-round battle
# (two fleets that cannot destroy each other, the attacker choosing
# "Continue" after every round) and of a siege to the death (the attacker
# choosing "TO THE DEATH!" after the first round), and peak memory.
# The battle is fought BATTLES times in one call and its time divided by
# that, so that it stands well above the noise of a call's start-up; the
# siege's time likewise comes from SIEGES sieges of 20 rounds in one call,
# each ended by a retreat (a planet taken cannot be besieged again), on a
# planet that holds out.
#
#   bench/combat.sh [BIN_DIR]      (default: build/bin)
#   RUNS=21 KEEP=1 bench/combat.sh
#
# Needs farspan and farspcfg built, perl, strace and GNU time. Pauses are
# off (FARSPAN_NODELAY=1) and the draws fixed (FARSPAN_SEED). A time is the
# fastest of RUNS calls with the fight less the fastest of RUNS calls that
# do the same without it (log in, quit), each call on the same records: the
# time of the fight alone, without the start-up. The fastest call is the
# one least disturbed by whatever else the machine runs.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/writes.sh"
bin=$(cd "${1:-$here/build/bin}" && pwd)
runs=${RUNS:-21}
battles=${BATTLES:-20}
sieges=${SIEGES:-10}
for tool in perl strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/combat.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/farspan" ] && [ -x "$bin/farspcfg" ] || { echo "bench/combat.sh: build farspan and farspcfg first" >&2; exit 1; }

game=$(mktemp -d /tmp/farspan-combat-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$game"' EXIT
cd "$game"
export FARSPAN_NODELAY=1 FARSPAN_SEED=7 LANG=C

# --- a fresh universe and a caller on the stdio line ---
for i in $(seq 0 350); do printf 'PLANET %d\r\n' "$i"; done >PL_NAME.SYS
"$bin/farspcfg" -R >/dev/null 2>&1 </dev/null || { echo "bench/combat.sh: farspcfg -R failed" >&2; exit 1; }
{
  printf "\\x$(printf %02x ${#game})%s" "$game"
  head -c $((190 - 1 - ${#game})) /dev/zero
} >FARSPAN.CFG
printf 'BENCH BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400\r\n 0\r\nBEN\r\nCHMARK\r\nHERE\r\n1\r\n10\r\n600\r\n' >DORINFO1.DEF
door() { "$bin/farspan" --stdio "$@"; }
printf 'BENCHER\r Q' | door >/dev/null 2>&1 || true

me=3
grep -q BENCHER <(dd if=PLAYERS.DAT bs=619 skip=$me count=1 status=none) ||
  { echo "bench/combat.sh: the bench captain is not record $me" >&2; exit 1; }
# A field of a record, little-endian, in place: file record-size record offset bytes value.
field() {
  perl -e 'open(my $f, "+<", $ARGV[0]) or die; binmode $f; seek($f, $ARGV[1] * $ARGV[2] + $ARGV[3], 0);
           print $f substr(pack("q<", $ARGV[5]), 0, $ARGV[4]); close $f' "$@"
}
captain() { field PLAYERS.DAT 619 "$@"; }
planet() { field PLANET.DAT 224 "$@"; }
# A string field: file record-size record offset text.
text_field() {
  perl -e 'open(my $f, "+<", $ARGV[0]) or die; binmode $f; seek($f, $ARGV[1] * $ARGV[2] + $ARGV[3], 0);
           print $f pack("C a*", length $ARGV[4], $ARGV[4]); close $f' "$@"
}
# A fleet: record x y cruisers shields weapon-type efficiency.
fleet() {
  captain "$1" 81 2 "$2"; captain "$1" 83 2 "$3"; captain "$1" 85 2 500; captain "$1" 87 1 0
  captain "$1" 92 4 "$4"; captain "$1" 201 4 "$5"; captain "$1" 113 1 "$6"; captain "$1" 116 1 "$7"
  captain "$1" 114 1 0; captain "$1" 221 1 0
}

# The battle: the caller and a second captain (record 60) at 7/7, ten
# cruisers each behind a hundred million shield units, amber lasers:
# neither can win in 20 rounds. Their efficiency is kept above 100 (it
# fights as 100), so that the wear of one battle after another never makes
# a weapon misfire.
text_field PLAYERS.DAT 619 60 0 "DEFENDER BENCH"
text_field PLAYERS.DAT 619 60 36 "TARGET"
fleet $me 7 7 10 100000000 1 255
fleet 60 7 7 10 100000000 1 255
cp PLAYERS.DAT battle.players

# The siege: planet 160 (the empire's) behind 300 forts, which fall at most
# 24 a round, the caller at its sector with soldiers and cruisers enough to
# sweep troops and cruisers away each round and shields enough to outlast
# the forts.
read -r px py < <(perl -e 'open(my $f, "<", "PLANET.DAT") or die; binmode $f; seek($f, 160 * 224 + 37, 0);
                           read($f, my $b, 4); printf "%d %d\n", unpack("v v", $b)')
planet 160 57 1 2
planet 160 59 4 300
planet 160 63 4 2000
fleet $me "$px" "$py" 5000 2000000000 7 100
captain $me 104 4 20000
cp PLAYERS.DAT siege.players
cp PLANET.DAT siege.planets
# The planet that holds out: 10,000 forts; the caller's shields outlast
# every siege of the call.
planet 160 59 4 10000
cp PLANET.DAT sieges.planets
cp PLAYERS.DAT sieges.players

# Milliseconds of a call typing $2 on the records named $1 (restored before
# each call): the fastest of RUNS calls.
call_ms() {
  local records=$1 keys=$2 start end times=()
  for _ in $(seq "$runs"); do
    cp "$records.players" PLAYERS.DAT
    [ -f "$records.planets" ] && cp "$records.planets" PLANET.DAT
    start=$(date +%s%N)
    printf '%b' "$keys" | door >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk 'NR == 1 { printf "%.3f", $1 / 1e6 }'
}
# Write calls to the caller's line, keys arriving one at a time as from a
# caller (the door flushes before each wait).
writes() {
  local records=$1 keys=$2 k
  cp "$records.players" PLAYERS.DAT
  [ -f "$records.planets" ] && cp "$records.planets" PLANET.DAT
  for ((k = 0; k < ${#keys}; k++)); do sleep 0.05; printf '%s' "${keys:k:1}"; done |
    traced "$bin/farspan" --stdio >out.txt 2>/dev/null || true
  caller_writes trace.txt "$PWD/out.txt"
}
peak() {
  cp "$1.players" PLAYERS.DAT
  [ -f "$1.planets" ] && cp "$1.planets" PLANET.DAT
  printf '%b' "$2" | /usr/bin/time -o peak.txt -f '%M' "$bin/farspan" --stdio >/dev/null 2>&1 || true
  tail -1 peak.txt
}

# The round's options are answered with a line of one character: the key
# and Return.
cr=$'\r'
one_battle="AY$(printf "C$cr%.0s" $(seq 20))"
battle_keys=" $(printf "$one_battle%.0s" $(seq "$battles"))Q"
menu_passes=" $(printf 'x%.0s' $(seq "$battles"))Q"
siege_keys=" BYT${cr}YQ"

battle_ms=$(awk -v a="$(call_ms battle "$battle_keys")" -v b="$(call_ms battle "$menu_passes")" -v n="$battles" \
  'BEGIN { printf "%.3f", (a - b) / n }')
battle_writes=$(($(writes battle " ${one_battle}Q") - $(writes battle " xQ")))
one_siege="BY$(printf "C$cr%.0s" $(seq 19))R$cr"
siege_ms=$(awk -v a="$(call_ms sieges " $(printf "$one_siege%.0s" $(seq "$sieges"))Q")" \
  -v b="$(call_ms sieges " $(printf 'x%.0s' $(seq "$sieges"))Q")" -v n="$sieges" 'BEGIN { printf "%.3f", (a - b) / n }')
base_writes=$(writes siege " Q")
siege_writes=$(($(writes siege "$siege_keys") - base_writes))
siege_rounds=$(grep -c "DAMAGE CONTROL REPORT:" out.txt || true)
siege_end=$(grep -q "successfully under our benevolent guidance" out.txt && echo "the planet fell" || echo "the attacker was destroyed")
battle_peak=$(peak battle " ${one_battle}Q")
siege_peak=$(peak siege "$siege_keys")

echo "20-round battle: ${battle_ms} ms each (${battles} in one call; goal: well under 20 ms); ${battle_writes} write calls, with a wait for the caller's key after the attack command, the confirmation and every round (goal: a handful per round)"
echo "siege of 20 rounds: ${siege_ms} ms each (${sieges} in one call; goal: well under 20 ms)"
echo "siege to the death: ${siege_rounds} rounds, ${siege_end}; ${siege_writes} write calls (goal: a handful per round)"
echo "peak memory: battle ${battle_peak} KB, siege ${siege_peak} KB"
