#!/usr/bin/env bash
# Builds the programs and starts a local game in ./game, creating the
# universe there the first time.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/build.sh" --target farspan farspcfg fsdaily revolve_program
game="${FARSPAN_GAME:-$top/game}"
mkdir -p "$game"
cd "$game"
[ -f PL_NAME.SYS ] || cp "$top/data/PL_NAME.SYS" PL_NAME.SYS
[ -f PLAYERS.DOC ] || cp "$top/data/PLAYERS.DOC" PLAYERS.DOC
if [ ! -f PLAYERS.DAT ]; then
  echo "Creating a new universe in $game ..."
  FARSPAN_NODELAY=1 "$top/build/bin/farspcfg" -R >/dev/null
fi
# The door looks for its drop file in the BBS directory of FARSPAN.CFG; the
# built-in one is C:\QUICKBBS\FARSPAN, which drive C: maps into the game
# directory here.
export FARSPAN_DRIVE_C="$game"
mkdir -p QUICKBBS/FARSPAN
name="${FARSPAN_PLAYER:-${USER:-LOCAL}}"
first="${name%% *}"
last=""
[ "$first" = "$name" ] || last="${name#* }"
printf '%s\r\n' "LOCAL GAME" "SYSOP" "" "COM0" "0" "0" "$first" "$last" "HERE" "1" "32000" "120" \
  > QUICKBBS/FARSPAN/DORINFO1.DEF
exec "$top/build/bin/farspan"
