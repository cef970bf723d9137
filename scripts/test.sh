#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   a debug build under AddressSanitizer and UndefinedBehaviorSanitizer, in
#                                build-sanitize/ (benchmarks left out)
set -euo pipefail
# Libraries other users could write are refused by the class loader: build them 0755.
umask 022
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"
options=(-DLONPLUG_WERROR=ON)
build=${LONPLUG_BUILD_DIR:-$here/build}
if [ "${1:-}" = "--sanitize" ]; then
  build=${LONPLUG_BUILD_DIR:-$here/build-sanitize}
  options+=(-DLONPLUG_SANITIZE=ON -DLONPLUG_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  # A fault, a leak included, fails the test that made it.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake -S "$here" -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
