# Counting the write system calls that reach the caller, sourced by the door
# benchmarks:
#
#   . "$here/bench/writes.sh"
#   ... | traced "$bin/farspan" --stdio >/dev/null 2>&1    # trace in trace.txt
#   caller_writes trace.txt /dev/null
#
# The door sends to the caller through a descriptor of its own (the same pipe
# or terminal opened anew, so that it may wait on it without blocking), not
# always through descriptor 1: the writes are told by the file they reach,
# leaving out standard error, the sysop's lines.

traced() { strace -f -y -e trace=write,writev -o trace.txt "$@"; }

# caller_writes TRACE TARGET: the writes (and writevs) to TARGET on any
# descriptor but 2.
caller_writes() {
  local target
  target=$(printf '%s' "$2" | sed 's/[][\.*^$/]/\\&/g')
  grep -cE "^([0-9]+ +)?writev?\(([013-9]|[0-9][0-9]+)<$target>" "$1" || true
}
