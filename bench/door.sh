#!/usr/bin/env bash
# Door figures: wall time from start to the first sector prompt, CPU time of
# a door left idle at a prompt, write system calls to show the status
# screen, and peak memory.
#
#   bench/door.sh [BIN_DIR]      (default: build/bin)
#
# Needs farspan and farspcfg built, strace and GNU time.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/writes.sh"
bin=$(cd "${1:-$here/build/bin}" && pwd)
idle_seconds=${IDLE_SECONDS:-60}
for tool in strace /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/door.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/farspan" ] && [ -x "$bin/farspcfg" ] || { echo "bench/door.sh: build farspan and farspcfg first" >&2; exit 1; }

game=$(mktemp -d /tmp/farspan-bench-XXXXXX)
trap 'rm -rf "$game"' EXIT
cd "$game"

# A fresh universe, a configuration pointing the drop-file search here, and
# a caller on the stdio line.
for i in $(seq 0 350); do printf 'PLANET %d\r\n' "$i"; done >PL_NAME.SYS
"$bin/farspcfg" -R >/dev/null 2>&1 </dev/null || { echo "bench/door.sh: farspcfg -R failed" >&2; exit 1; }
{
  printf "\\x$(printf %02x ${#game})%s" "$game"
  head -c $((190 - 1 - ${#game})) /dev/zero
} >FARSPAN.CFG
printf 'BENCH BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400\r\n 0\r\nBEN\r\nCHMARK\r\nHERE\r\n1\r\n10\r\n600\r\n' >DORINFO1.DEF

export FARSPAN_NODELAY=1 LANG=C
door() { "$bin/farspan" --stdio "$@"; }

# The first call creates the captain; later calls are returning captains.
printf 'BENCHER\r Q' | door >/dev/null 2>&1 || true

# 1. Start to the first sector prompt: a call that answers the status
#    screen's key and quits at the prompt.
runs=20
start=$(date +%s%N)
for _ in $(seq $runs); do printf ' Q' | door >/dev/null 2>&1; done
end=$(date +%s%N)
wall_ms=$(awk -v t=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", t / n / 1e6 }')

# 1b. The same with the drop file of today's packages named on the command
#     line: a DOOR32.SYS and a 52-line DOOR.SYS in a node directory (node 3).
mkdir -p node3
printf '2\r\n1428\r\n38400\r\nBench BBS\r\n7\r\nBEN CHMARK\r\nBencher\r\n10\r\n600\r\n1\r\n3\r\n' >node3/door32.sys
{
  printf 'COM1:\r\n38400\r\n8\r\n3\r\n38400\r\nY\r\nY\r\nY\r\nY\r\nBEN CHMARK\r\nHERE\r\n555\r\n555\r\nsecret\r\n'
  printf '10\r\n1\r\n03/01/24\r\n36000\r\n600\r\nGR\r\n'
  for _ in $(seq 21 52); do printf '0\r\n'; done
} >node3/DOOR.SYS
# The median of single calls (timed without starting a clock program), so
# that a busy machine's outliers do not count, and the CPU time per call of
# the door's process.
per_call_ms() {
  local s e times=()
  for _ in $(seq $runs); do
    s=$EPOCHREALTIME
    printf ' Q' | door "$@" >/dev/null 2>&1
    e=$EPOCHREALTIME
    times+=("$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", (e - s) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] }'
}
cpu_ms() {
  local before after
  times >times.before
  for _ in $(seq $runs); do door "$@" </dev/null >/dev/null 2>&1 || true; done
  times >times.after
  before=$(tail -1 times.before)
  after=$(tail -1 times.after)
  awk -v b="$before" -v a="$after" -v n=$runs 'function sec(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t); sub(/s/, "", t); return m * 60 + t }
    BEGIN { split(b, x, " "); split(a, y, " "); printf "%.2f", ((sec(y[1]) + sec(y[2])) - (sec(x[1]) + sec(x[2]))) * 1000 / n }'
}
door32_ms=$(per_call_ms -D node3/door32.sys -N 3)
doorsys_ms=$(per_call_ms -D node3)
dorinfo_ms=$(per_call_ms)
cpu_ms >cpu.txt
dorinfo_cpu=$(cat cpu.txt)
cpu_ms -D node3/door32.sys -N 3 >cpu.txt
door32_cpu=$(cat cpu.txt)

# 2. CPU time of a door idle at the sector prompt (input held open; a long
#    time limit; the clock starts just after a minute, so the idle
#    cut-off, two minute boundaries away, does not end the wait).
mkfifo keys
FARSPAN_NOW="2024-03-01 12:00:02" door <keys >/dev/null 2>&1 &
pid=$!
exec 3>keys
printf ' ' >&3
sleep "$idle_seconds"
read -r -a stat </proc/$pid/stat
ticks=$(getconf CLK_TCK)
cpu_s=$(awk -v u="${stat[13]}" -v s="${stat[14]}" -v t="$ticks" 'BEGIN { printf "%.3f", (u + s) / t }')
kill -HUP "$pid" 2>/dev/null || true
exec 3>&-
wait "$pid" 2>/dev/null || true

# 3. Write calls to show the status screen. Keys arrive one at a time, so
#    the door flushes before each wait as with a real caller; a call with an
#    extra I command (status report, its key and the next prompt) is set
#    against one without.
slow_keys() { for k in "$@"; do sleep 0.2; printf '%s' "$k"; done; }
count_writes() {
  slow_keys "$@" | traced "$bin/farspan" --stdio >/dev/null 2>&1 || true
  caller_writes trace.txt /dev/null
}
base=$(count_writes ' ' 'Q')
with_status=$(count_writes ' ' 'I' ' ' 'Q')
status_writes=$((with_status - base))

# 4. Peak memory of a whole call.
peak_kb=$(printf ' I Q' | /usr/bin/time -f '%M' "$bin/farspan" --stdio 2>&1 >/dev/null | tail -1)

echo "start to first sector prompt (and quit): ${wall_ms} ms per call (goal < 10 ms)"
echo "  median of single calls: DORINFO1.DEF in DATAPATH ${dorinfo_ms} ms, -D door32.sys ${door32_ms} ms, -D node directory (DOOR.SYS) ${doorsys_ms} ms"
echo "  CPU time of a call ending at its first key (input closed): DORINFO1.DEF ${dorinfo_cpu} ms, -D door32.sys ${door32_cpu} ms"
echo "CPU time idle at the prompt for ${idle_seconds} s: ${cpu_s} s (goal < 0.1 s)"
echo "write calls to show the status screen and the next prompt: ${status_writes} (goal: a handful)"
echo "peak memory: ${peak_kb} KB (goal < 8192 KB)"
