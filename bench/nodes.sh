#!/usr/bin/env bash
# Several nodes on one game: the start-up of a call with its locks, sixteen
# calls at once against one alone, and how long any record or file lock is
# held (the game and the captain are held for the whole call, by design).
#
#   bench/nodes.sh [BUILD_DIR] [RUNS]     (default: build, 20)
#
# Needs farspan, farspcfg and the test node fsnode built, and strace.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-20}
bin="$build/bin"
for prog in farspan farspcfg fsnode; do
  [ -x "$bin/$prog" ] || { echo "bench/nodes.sh: build $prog first" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "bench/nodes.sh: strace is needed" >&2; exit 1; }

game=$(mktemp -d /tmp/farspan-nodes-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$game"' EXIT
cd "$game"
cp "$top/data/PL_NAME.SYS" .
export FARSPAN_NODELAY=1 LANG=C
"$bin/farspcfg" -R >/dev/null 2>&1 </dev/null || { echo "bench/nodes.sh: farspcfg -R failed" >&2; exit 1; }

# The drop-file search goes to drive N:, which each node maps to a directory
# of its own holding its caller's drop file.
datapath='N:\'
{
  printf "\\x$(printf %02x ${#datapath})%s" "$datapath"
  head -c $((190 - 1 - ${#datapath})) /dev/zero
} >FARSPAN.CFG
for k in $(seq 1 16); do
  mkdir -p "node$k"
  printf 'BENCH BBS\r\nSYS\r\nOP\r\nCOM0\r\n38400\r\n 0\r\nNODE\r\nNUMBER%d\r\nHERE\r\n0\r\n10\r\n600\r\n' "$k" \
    >"node$k/DORINFO1.DEF"
done
call() {  # call NODE KEYS: one call of the caller of that node
  printf '%s' "$2" | FARSPAN_DRIVE_N="$game/node$1" "$bin/farspan" --stdio >/dev/null 2>&1
}
now_ns() { date +%s%N; }
ms() { awk -v t="$1" -v n="${2:-1}" 'BEGIN { printf "%.2f", t / n / 1e6 }'; }

# Sixteen captains, created one after another.
for k in $(seq 1 16); do call "$k" "NODE$k"$'\r Q' || true; done

# 1. Start-up to the first sector prompt and quit, a returning captain alone.
t0=$(now_ns)
for _ in $(seq "$runs"); do call 1 ' Q'; done
t1=$(now_ns)
startup_ms=$(ms $((t1 - t0)) "$runs")

# 2. One call alone against sixteen together. The calls are made ready
#    first and let go at one instant (each waits for a shared flock of a
#    gate file the script holds, then released), so that the time is the
#    calls' own and not the shell's starting them one by one; each figure is
#    the best of a few rounds.
together() {  # together N: N callers (nodes 1..N) let go at once; prints ns
  local pids=() k t0 t1
  exec 9>gate.lock
  flock -x 9
  for k in $(seq 1 "$1"); do
    { flock -s gate.lock true; call "$k" ' Q'; } &
    pids+=($!)
  done
  sleep 0.2
  t0=$(now_ns)
  flock -u 9
  for k in "${pids[@]}"; do wait "$k"; done
  t1=$(now_ns)
  exec 9>&-
  echo $((t1 - t0))
}
best_one="" best_all=""
for _ in 1 2 3 4 5; do
  one=$(together 1)
  [ -z "$best_one" ] || [ "$one" -lt "$best_one" ] && best_one=$one
  all=$(together 16)
  [ -z "$best_all" ] || [ "$all" -lt "$best_all" ] && best_all=$all
done
ratio=$(awk -v a="$best_all" -v o="$best_one" 'BEGIN { printf "%.2f", a / o }')

# Planets of the federation with ORE... COMPUTRONICS (commodity 4) for sale.
stock_of() { od -An -t d4 -j $(($1 * 224 + 79 + 4 * 4)) -N 4 PLANET.DAT | tr -d ' '; }
selling=()
for p in $(seq 0 149); do
  [ "$(stock_of "$p")" -gt 0 ] && selling+=("$p")
  [ "${#selling[@]}" -ge 2 ] && break
done
[ "${#selling[@]}" -ge 2 ] || { echo "bench/nodes.sh: no planet sells commodity 4" >&2; exit 1; }

# 3. How long locks are held. Three nodes of the record layer (fsnode) at
#    once, untraced, each timing its own holds: two buy the last units of one
#    planet, one of them ports to a captain who spends all the while.
stress() {
  "$bin/fsnode" play 3 buy "${selling[0]}" 4 2000 1 >node_a.out &
  "$bin/fsnode" play 4 buy "${selling[0]}" 4 2000 1 give 5 1 0 0 2000 >node_b.out &
  "$bin/fsnode" play 5 spend 1 4000 >node_c.out &
  wait
}
stress
node_hold=$(cat node_?.out | awk '/^longest hold/ { if ($3 > m) m = $3 } END { printf "%.3f", m }')

# The same, and sixteen calls at once, traced: every lock taken is paired
# with its release (same process, file and range). The game byte and the
# captain claims of FARSPAN.LCK last the whole call (the kernel drops them
# when the program ends), so they are not among them.
trace() { strace -f -tt -y -e trace=fcntl -o "$1" "${@:2}" >/dev/null 2>&1 || true; }
for k in $(seq 1 16); do
  FARSPAN_DRIVE_N="$game/node$k" trace "trace$k.txt" "$bin/farspan" --stdio < <(printf ' Q') &
done
wait
trace node_a.txt "$bin/fsnode" play 3 buy "${selling[1]}" 4 200 1 &
trace node_b.txt "$bin/fsnode" play 4 buy "${selling[1]}" 4 200 1 give 5 1 0 0 200 &
trace node_c.txt "$bin/fsnode" play 5 spend 1 200 &
wait
cat trace*.txt node_?.txt >locks.txt
awk '
  function secs(t,  a) { split(t, a, ":"); return a[1] * 3600 + a[2] * 60 + a[3] }
  /fcntl\(.*F_OFD_SETLKW?, .*= 0/ {
    pid = $1; t = secs($2)
    match($0, /fcntl\([0-9]+<[^>]*>/); file = substr($0, RSTART, RLENGTH); sub(/.*</, "", file); sub(/>$/, "", file)
    match($0, /l_start=[0-9]+/); start = substr($0, RSTART + 8, RLENGTH - 8)
    match($0, /l_len=[0-9]+/); len = substr($0, RSTART + 6, RLENGTH - 6)
    key = pid " " file " " start " " len
    if ($0 ~ /F_UNLCK/) {
      if (key in since) { printf "%.6f\n", (t - since[key]) * 1000; delete since[key] }
    } else if (!(key in since)) since[key] = t
  }' locks.txt | sort -n >holds.txt
held_n=$(wc -l <holds.txt)
at() { sed -n "$(awk -v n="$held_n" -v q="$1" 'BEGIN { i = int(n * q + 0.5); print (i < 1 ? 1 : i) }')p" holds.txt; }
printf '%d locks taken and released; held %.3f ms at the median, %.3f ms at the 99th percentile, %.3f ms at the most\n' \
  "$held_n" "$(at 0.5)" "$(at 0.99)" "$(at 1)" >lock_report.txt

echo "load average when done: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
echo "start-up to the first sector prompt and quit, with the locks: ${startup_ms} ms per call (goal < 10 ms)"
echo "one call alone: $(ms "$best_one") ms; sixteen at once: $(ms "$best_all") ms, ${ratio} times one (goal < 3)"
echo "longest record lock held by three nodes changing one planet and one captain at once: ${node_hold} ms (goal < 5 ms)"
echo "under strace, sixteen calls and the three nodes (tracing slows every process it traces):"
echo "  $(cat lock_report.txt)"
echo "the game and each call's captain are held for the whole call; no lock is held across a wait for keys"
echo "or a pause (the programs refuse one as a run-time error)"
