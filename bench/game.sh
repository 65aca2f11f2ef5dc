# The game a door benchmark plays in, sourced by bench/<name>.sh once `bin`
# names the programs' directory:
#
#   . "$here/bench/game.sh"
#   new_game NAME ANSI     # ANSI: 1 for a colour terminal, 0 for plain text
#
# new_game makes a fresh game directory (removed on exit unless KEEP is set)
# and enters it with pauses off, creates a universe with `farspcfg -R`,
# points FARSPAN.CFG at the directory, writes the drop file of the caller
# BEN CHMARK, defines door() (farspan on the stdio line) and logs the caller
# in once as captain BENCHER, whose record number is left in `me`. hex, put
# and put_string patch record files in place.

new_game() {
  local name=$1 ansi=$2
  game=$(mktemp -d "/tmp/farspan-$name-XXXXXX")
  trap '[ -n "${KEEP:-}" ] || rm -rf "$game"' EXIT
  cd "$game"
  export FARSPAN_NODELAY=1 LANG=C

  for i in $(seq 0 350); do printf 'PLANET %d\r\n' "$i"; done >PL_NAME.SYS
  "$bin/farspcfg" -R >/dev/null 2>&1 </dev/null || { echo "bench/$name.sh: farspcfg -R failed" >&2; exit 1; }
  {
    printf "\\x$(printf %02x ${#game})%s" "$game"
    head -c $((190 - 1 - ${#game})) /dev/zero
  } >FARSPAN.CFG
  printf 'BENCH BBS\r\nSYS\r\nOP\r\nCOM1\r\n38400\r\n 0\r\nBEN\r\nCHMARK\r\nHERE\r\n%d\r\n10\r\n600\r\n' "$ansi" >DORINFO1.DEF
  printf 'BENCHER\r Q' | door >/dev/null 2>&1 || true

  me=3
  grep -q BENCHER <(dd if=PLAYERS.DAT bs=619 skip=$me count=1 status=none) ||
    { echo "bench/$name.sh: the bench captain is not record $me" >&2; exit 1; }
}

door() { "$bin/farspan" --stdio "$@"; }

# Record patches, little-endian, in place.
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
