#!/usr/bin/env bash
# One nightly run on a full universe: every captain record in use, every
# planet controlled, 5000 lottery tickets. Reports wall time, peak memory and
# read/write system calls, next to a plain cp of PLAYERS.DAT and PLANET.DAT.
#
#   bench/fsdaily.sh [build-dir]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")  # the runs cd elsewhere
prog=$build/bin/fsdaily
[ -x "$prog" ] || { echo "no $prog: build the fsdaily target first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to write the universe" >&2; exit 1; }
if ! command -v strace >/dev/null; then
  apt-get install -y strace >/dev/null 2>&1 || echo "strace not available: no system call counts" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seed" "$work/run" "$work/cp"

python3 - "$work/seed" <<'EOF'
import math, random, struct, sys, os
out = sys.argv[1]
random.seed(1)

def pstr(s, n):
    b = s.encode('latin-1')[:n]
    return bytes([len(b)]) + b + b' ' * (n - len(b))

def real6(v):
    if v == 0:
        return bytes(6)
    e = int(math.floor(math.log2(v)))
    frac = int((v / 2.0 ** e - 1.0) * 2 ** 39)
    return bytes([e + 129]) + frac.to_bytes(5, 'little')

players = bytearray()
for n in range(102):
    r = bytearray(619)
    name = {0: 'SYSTEM RECORD', 1: 'Acme Humanities', 2: 'MALACHI'}.get(n, 'Captain %d' % n)
    r[0:36] = pstr(name, 35)
    r[36:72] = pstr(name, 35)
    r[72:81] = pstr('1/2/90', 8)
    struct.pack_into('<HHH', r, 81, random.randrange(1001), random.randrange(1001), 30)
    struct.pack_into('<i', r, 88, 100000 + n)            # MONEY
    struct.pack_into('<ii', r, 92, 500, 20)              # CRUISERS, FREIGHTERS
    r[112:117] = bytes([3, 2, 5, 90, 80])
    struct.pack_into('<i', r, 121, 50)                   # TICKETS
    r[221] = 3                                           # PROTECT
    struct.pack_into('<hh', r, 583, -1, 0)               # TEAM, TEAMLEADER
    r[587:618] = pstr(' ' * 30, 30)
    players += r
open(os.path.join(out, 'PLAYERS.DAT'), 'wb').write(players)

planets = bytearray()
for n in range(352):
    r = bytearray(224)
    r[0:36] = pstr('Planet %d' % n, 35)
    r[36] = 4 if n == 351 else 1 + n % 3
    struct.pack_into('<HH', r, 37, (n * 7) % 1001, (n * 13) % 1001)
    control = 1 if n < 150 else 2 if n < 176 else 3 + n % 98
    r[57] = control
    struct.pack_into('<ii', r, 59, 100, 200)             # FORTS, CRUISERS
    r[67:73] = real6(1000 + n)
    r[73:79] = real6(300)
    for j in range(14):
        struct.pack_into('<i', r, 79 + 4 * j, random.randrange(-3000, 3000))
        struct.pack_into('<i', r, 135 + 4 * j, 100 + j)
    struct.pack_into('<h', r, 191, 40)                   # GROWTH
    struct.pack_into('<iii', r, 193, 100, 100, 100)
    r[221] = 2 + n % 3                                   # PRODUCTION
    r[222] = n % 11
    planets += r
open(os.path.join(out, 'PLANET.DAT'), 'wb').write(planets)

tickets = bytearray()
for k in range(5000):
    nums = random.sample(range(24), 3)
    t = bytearray(28)
    t[0] = random.randrange(3, 101)
    for x in nums:
        t[1 + x] = 1
    t[27] = 1
    tickets += t
open(os.path.join(out, 'LOTTERY.DAT'), 'wb').write(tickets)
EOF

runs=5
fresh() { rm -rf "$work/run"; cp -r "$work/seed" "$work/run"; }
ms() { date +%s%N; }

walls=()
for _ in $(seq $runs); do
  fresh
  t0=$(ms)
  (cd "$work/run" && FARSPAN_SEED=42 "$prog" >/dev/null)
  t1=$(ms)
  walls+=($(( (t1 - t0) / 1000 )))
done
sorted=($(printf '%s\n' "${walls[@]}" | sort -n))
fresh
peak=$(cd "$work/run" && FARSPAN_SEED=42 /usr/bin/time -f '%M' "$prog" 2>&1 >/dev/null | tail -1)

cp_walls=()
for _ in $(seq $runs); do
  rm -f "$work/cp/"*
  t0=$(ms)
  cp "$work/seed/PLAYERS.DAT" "$work/seed/PLANET.DAT" "$work/cp/"
  t1=$(ms)
  cp_walls+=($(( (t1 - t0) / 1000 )))
done
cp_sorted=($(printf '%s\n' "${cp_walls[@]}" | sort -n))

echo "fsdaily, full universe (102 captains, 352 controlled planets, 5000 tickets)"
echo "  wall time, median of $runs: ${sorted[$((runs / 2))]} us (all: ${walls[*]})"
echo "  peak memory: ${peak} KiB"
echo "cp PLAYERS.DAT PLANET.DAT"
echo "  wall time, median of $runs: ${cp_sorted[$((runs / 2))]} us (all: ${cp_walls[*]})"

if command -v strace >/dev/null; then
  fresh
  echo "system calls of fsdaily (read, write, pread64, pwrite64):"
  (cd "$work/run" && FARSPAN_SEED=42 strace -f -c -e trace=read,write,pread64,pwrite64 -o "$work/strace.txt" \
    "$prog" >/dev/null)
  sed -n '1,20p' "$work/strace.txt"
  echo "system calls of cp:"
  rm -f "$work/cp/"*
  strace -f -c -e trace=read,write,pread64,pwrite64 -o "$work/strace_cp.txt" \
    cp "$work/seed/PLAYERS.DAT" "$work/seed/PLANET.DAT" "$work/cp/"
  sed -n '1,20p' "$work/strace_cp.txt"
  echo "flushes and renames of fsdaily (the night switched in at its commit):"
  fresh
  (cd "$work/run" && FARSPAN_SEED=42 strace -f -c -e trace=fsync,fdatasync,rename,renameat,renameat2,linkat,unlinkat \
    -o "$work/strace_commit.txt" "$prog" >/dev/null)
  sed -n '1,20p' "$work/strace_commit.txt"
  echo "all system calls of fsdaily:"
  fresh
  (cd "$work/run" && FARSPAN_SEED=42 strace -f -c -o "$work/strace_all.txt" "$prog" >/dev/null)
  tail -1 "$work/strace_all.txt"
fi
