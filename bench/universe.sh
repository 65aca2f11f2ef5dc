# The set-up the door benchmarks share, sourced (not run) by them:
#
#   . "$here/bench/universe.sh" "${1:-}" TOOL...
#
# with the benchmark's BIN_DIR argument (empty: build/bin) and the tools it
# needs beside farspan and farspcfg. It leaves:
#   bin          the directory of the programs
#   game         a fresh game directory, the current one, removed on exit
#   door         the door on the stdio line: a call of the caller BEN CHMARK
#   hex, put, put_string   little-endian patches of record files in place
#   me, rec      the bench captain BENCHER's record number (3) and its offset
#                in PLAYERS.DAT
# Pauses are off (FARSPAN_NODELAY=1), as the speed goals are stated for that.

bench_name="bench/$(basename "$0")"
bin=$(cd "${1:-$here/build/bin}" && pwd)
shift
for tool in "$@"; do
  command -v "$tool" >/dev/null || { echo "$bench_name: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/farspan" ] && [ -x "$bin/farspcfg" ] || { echo "$bench_name: build farspan and farspcfg first" >&2; exit 1; }

game=$(mktemp -d "/tmp/farspan-$(basename "$0" .sh)-XXXXXX")
trap 'rm -rf "$game"' EXIT
cd "$game"
export FARSPAN_NODELAY=1 LANG=C

# --- a fresh universe and a caller on the stdio line ---
for i in $(seq 0 350); do printf 'PLANET %d\r\n' "$i"; done >PL_NAME.SYS
"$bin/farspcfg" -R >/dev/null 2>&1 </dev/null || { echo "$bench_name: farspcfg -R failed" >&2; exit 1; }
{
  printf "\\x$(printf %02x ${#game})%s" "$game"
  head -c $((190 - 1 - ${#game})) /dev/zero
} >FARSPAN.CFG
printf 'BENCH BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400\r\n 0\r\nBEN\r\nCHMARK\r\nHERE\r\n0\r\n10\r\n600\r\n' >DORINFO1.DEF
door() { "$bin/farspan" --stdio "$@"; }
printf 'BENCHER\r Q' | door >/dev/null 2>&1 || true

# --- record patches, little-endian, in place ---
hex() {  # value bytes -> \xNN escapes, little-endian
  local v=$1 n=$2 out=""
  for _ in $(seq "$n"); do out+=$(printf '\\x%02x' $((v & 255))); v=$((v >> 8)); done
  printf '%s' "$out"
}
put() {  # file offset bytes...
  local file=$1 offset=$2
  shift 2
  printf "$*" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
put_string() {  # file offset text (a length byte, then the text)
  put "$1" "$2" "$(hex ${#3} 1)$3"
}

me=3
grep -q BENCHER <(dd if=PLAYERS.DAT bs=619 skip=$me count=1 status=none) ||
  { echo "$bench_name: the bench captain is not record $me" >&2; exit 1; }
rec=$((me * 619))
