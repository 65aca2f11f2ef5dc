#!/usr/bin/env bash
# GALCOM figures with a message base of 10,000 messages (50 of them unread
# mail for the caller): the time to open GALCOM (connection screens and the
# mail check over the whole index) and leave it, to list new public
# messages (the next new one, a long run of them, one read from the end of
# the base), to write a message, and peak memory.
#
#   bench/galcom.sh [BIN_DIR]      (default: build/bin)
#   REPS=200 LONG=5000 KEEP=1 bench/galcom.sh
#
# Needs farspan and farspcfg built, perl and GNU time. Pauses are off
# (FARSPAN_NODELAY=1). A figure is one call repeating the action REPS times
# less one call doing as many passes through the same menu without it,
# divided by REPS: the time of the action alone, without the start-up.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
reps=${REPS:-200}     # repetitions of the measured action in one call
long=${LONG:-5000}    # messages read one after another
for tool in perl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/galcom.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/farspan" ] && [ -x "$bin/farspcfg" ] || { echo "bench/galcom.sh: build farspan and farspcfg first" >&2; exit 1; }

. "$here/bench/game.sh"
new_game galcom 1

# A captain record field, little-endian, in place.
field() {  # offset bytes value
  perl -e 'open(my $f, "+<", "PLAYERS.DAT") or die; binmode $f; seek($f, $ARGV[0], 0);
           print $f substr(pack("l<", $ARGV[2]), 0, $ARGV[1]); close $f' "$(($me * 619 + $1))" "$2" "$3"
}
field 85 2 65535        # turns for every sector menu pass
field 88 4 2000000000   # enough money for every visit's bill

# --- the message base: 10,000 messages of 5 lines; every 200th is private
#     mail for the caller, the others public messages to ALL ---
perl -e '
  open(my $h, ">", "MSGHDR.DAT") or die; open(my $i, ">", "MSGINDEX.DAT") or die;
  open(my $t, ">", "MSGTEXT.DAT") or die; binmode $_ for ($h, $i, $t);
  my $text = 0;
  for my $n (0 .. 9999) {
    my $mail = $n % 200 == 100;
    my $to = $mail ? "BENCHER" : "ALL";
    my $subject = "SUBJECT OF MESSAGE $n";
    print $h pack("v v v C C a30 C a30 C a78 C l< l<", 2024, 3, 1, $mail ? 0 : 1, length $to, $to,
                  6, "WRITER", length $subject, $subject, 0, $text, 5);
    print $i pack("C a30 l<", length $to, $to, $n);
    for my $k (1 .. 5) {
      my $line = "line $k of message $n, a few words of text to fill the line";
      print $t pack("C a78", length $line, $line);
    }
    $text += 5;
  }'

# Milliseconds of a whole call typing $1 (the median of three calls), with
# LASTREAD set to -1 before each.
call_ms() {
  local keys=$1 start end times=()
  for _ in 1 2 3; do
    field 578 4 -1
    start=$(date +%s%N)
    printf '%b' "$keys" | door >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk 'NR == 2 { printf "%.3f", $1 / 1e6 }'
}
# What one of $3 repetitions costs: ($1 - $2) / $3 milliseconds.
each() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.3f", (a - b) / n }'; }
times_of() {  # text count -> the text repeated
  local out="" i
  for ((i = 0; i < $2; i++)); do out+=$1; done
  printf '%s' "$out"
}

n=$reps
# GALCOM opened from the sector menu and left, against sector menu passes.
open_galcom=$(call_ms " $(times_of Tq $n)Q")
passes=$(call_ms " $(times_of x $n)Q")
# In the public area: the next new message found and shown, against menu
# redraws; a long read of one message after another; reading forward from
# the last of 10,000 messages.
menu_keys=" Tm2"
leave_keys="qqqQ"
redraws=$(call_ms "$menu_keys$(times_of x $n)$leave_keys")
next_new=$(call_ms "$menu_keys$(times_of bns $n)$leave_keys")
long_read=$(call_ms "${menu_keys}bn$(times_of n $((long - 1)))s$leave_keys")
one_read=$(call_ms "${menu_keys}bns$leave_keys")
last_one=$(call_ms "$menu_keys$(times_of 'bf10000\r\r' $n)$leave_keys")
# Writing a two-line public message (the last measure: the base grows).
write=$(call_ms "$menu_keys$(times_of 'a\rBENCH\rfirst line of text\rsecond line of text\r/s\r' $n)$leave_keys")
truncate_base() {
  perl -e 'truncate("MSGHDR.DAT", 157 * 10000) && truncate("MSGINDEX.DAT", 35 * 10000) &&
           truncate("MSGTEXT.DAT", 79 * 50000) or die'
}
truncate_base

peak() {  # keys -> peak resident memory of the call, KB
  field 578 4 -1
  printf '%b' "$1" | /usr/bin/time -o peak.txt -f '%M' "$bin/farspan" --stdio >/dev/null 2>&1 || true
  tail -1 peak.txt
}
peak_read_kb=$(peak "${menu_keys}bn$(times_of n $((long - 1)))s$leave_keys")
peak_open_kb=$(peak " TqQ")
peak_plain_kb=$(peak " Q")

echo "message base: 10,000 messages, 50,000 text lines, 50 unread mails for the caller"
echo "open GALCOM (screens, mail check of the whole index) and leave: $(each "$open_galcom" "$passes" "$n") ms (goal well under 50 ms)"
echo "list new messages: the next new one found and shown: $(each "$next_new" "$redraws" "$n") ms"
echo "list new messages: $long shown one after another: $(each "$long_read" "$one_read" $((long - 1))) ms a message"
echo "read from the last of 10,000 messages: $(each "$last_one" "$redraws" "$n") ms"
echo "write a two-line message: $(each "$write" "$redraws" "$n") ms"
echo "peak memory: ${peak_plain_kb} KB for a call without GALCOM, ${peak_open_kb} KB opening GALCOM, ${peak_read_kb} KB reading $long messages"
