#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs each for SECONDS
# (default 20) from its seed corpus. New inputs go to a scratch copy, never into the repository;
# a crash leaves its input in build-fuzz/findings/ and fails the run.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
case "$seconds" in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2;; esac
bash "$here/scripts/deps.sh"
build=${LONPLUG_FUZZ_BUILD_DIR:-$here/build-fuzz}
# Only the parsers' own libraries: no windows, no tests, no benchmarks.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DLONPLUG_FUZZ=ON \
  -DLONPLUG_BENCH=OFF -DBUILD_TESTING=OFF -DLONPLUG_WERROR=ON
cmake --build "$build" --parallel "$(nproc)" --target fuzzers

findings="$build/findings"
mkdir -p "$findings"

# One target; its status file says 0 when it found nothing.
fuzz_one() {
  local name=$1 corpus=$2 work status=0
  work=$(mktemp -d)
  cp -r "$corpus". "$work/"
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_$name" "$work" -max_total_time="$seconds" \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" -close_fd_mask=3 \
      >"$build/fuzz_$name.log" 2>&1 || status=1
  rm -rf "$work"
  echo $status >"$build/fuzz_$name.status"
}

# The targets share the cores: each is one process, so as many run at once as there are cores.
jobs=$(nproc)
names=()
for corpus in "$here"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz: $name for ${seconds}s"
  rm -f "$build/fuzz_$name.status"
  fuzz_one "$name" "$corpus" &
  names+=("$name")
done
wait
failed=0
for name in "${names[@]}"; do
  if [ "$(cat "$build/fuzz_$name.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz: $name FAILED (see $build/fuzz_$name.log)"
    tail -40 "$build/fuzz_$name.log"
    failed=1
  fi
  grep -E 'stat::(number_of_executed_units|average_exec_per_sec)' "$build/fuzz_$name.log" | sed "s/^/fuzz: $name /"
done
exit $failed
