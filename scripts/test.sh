#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
#   scripts/test.sh          a debug build under AddressSanitizer and UndefinedBehaviorSanitizer, in
#                            build-sanitize/: every test, and a fault (a leak included) fails the
#                            test that made it; the benchmarks are built, not run
#   scripts/test.sh --plain  the optimized build of the main job, in build/, without sanitizers
# One build serves both: the suite runs once, under the sanitizers, which keeps CI's time within
# its budget on a two-core machine.
set -euo pipefail
# Libraries other users could write are refused by the class loader: build them 0755.
umask 022
here=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  ''|--plain) ;;
  *) echo "usage: scripts/test.sh [--plain]" >&2; exit 2;;
esac
bash "$here/scripts/deps.sh"
options=(-DLONPLUG_WERROR=ON)
build=${LONPLUG_BUILD_DIR:-$here/build}
if [ "${1:-}" != "--plain" ]; then
  build=${LONPLUG_BUILD_DIR:-$here/build-sanitize}
  # Line tables are all a sanitizer's report needs, and much cheaper to build than full debug
  # information.
  options+=(-DLONPLUG_SANITIZE=ON -DLONPLUG_BENCH=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake -S "$here" -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
