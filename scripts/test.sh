#!/usr/bin/env bash
# Builds everything, warnings counting as errors, and runs the whole test
# suite.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
FARSPAN_WERROR=ON "$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j"$(nproc)"
