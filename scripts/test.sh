#!/usr/bin/env bash
# Checks that every C++ file is formatted (scripts/format.sh --check), then
# builds everything (tests, benchmarks, fuzz targets) once, with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer and warnings as errors (the
# "asan" preset), runs the fuzz targets for a bounded time, then every test
# (the test runner's summary closes the output), and fails when a test program
# leaves a store folder behind or a test skips itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
bash scripts/format.sh --check
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Undefined behaviour stops the test with a stack trace.

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ "${VORLANE_SKIP_FUZZ:-0}" != 1 ]; then
  # The fuzz targets run side by side, as many at once as there are cores.
  declare -A fuzzing=()
  finish_fuzzing() {
    for name in "${!fuzzing[@]}"; do
      wait "${fuzzing[$name]}" || { tail -50 "build/asan/$name.log"; exit 1; }
      tail -1 "build/asan/$name.log"
    done
    fuzzing=()
  }
  for f in build/asan/fuzz/*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="build/asan/fuzz-corpus/$name"; mkdir -p "$corpus"
    echo "fuzz: $name for ${VORLANE_FUZZ_SECONDS:-30} s"
    "$f" -max_total_time="${VORLANE_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 "$corpus" >"build/asan/$name.log" 2>&1 &
    fuzzing[$name]=$!
    if ((${#fuzzing[@]} >= jobs)); then finish_fuzzing; fi
  done
  finish_fuzzing
fi
export QT_QPA_PLATFORM=offscreen
# The tests' temporary folders go into a folder of the run's own: each test
# program removes the store folders it made, also when a test fails. Each
# suite's output goes into the JUnit file, where a test that skipped itself
# shows: none may here.
run_tmp=$(mktemp -d)
trap 'rm -rf "$run_tmp"' EXIT
TMPDIR="$run_tmp" ctest --preset asan -j "$jobs" --output-junit "$run_tmp/tests.xml" \
  --test-output-size-passed 100000000 --test-output-size-failed 100000000
left=$(find "$run_tmp" -maxdepth 1 -name 'vorlane-store-*')
skipped=$(grep -oE '\[  SKIPPED \] [A-Za-z_][A-Za-z0-9_/]*\.[A-Za-z0-9_/]+|<testcase name="[^"]*"[^>]*status="(notrun|disabled)"' \
  "$run_tmp/tests.xml" | sort -u || true)
[ -z "$left" ] || { echo "test programs left store folders behind:"; echo "$left"; exit 1; }
[ -z "$skipped" ] || { echo "tests skipped themselves:"; echo "$skipped"; exit 1; }
