#!/usr/bin/env bash
# Builds the four programs into build/bin. FARSPAN_WERROR=ON makes warnings
# errors (the test command builds that way).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFARSPAN_WERROR="${FARSPAN_WERROR:-OFF}" >/dev/null
cmake --build "$top/build" -j"$(nproc)" "$@"
