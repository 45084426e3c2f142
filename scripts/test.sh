#!/usr/bin/env bash
# Builds everything with warnings as errors, runs the fuzz targets for a bounded
# time, then every test (the test runner's summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh desktop-file-utils
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
if [ "${VORLANE_SKIP_FUZZ:-0}" != 1 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target fuzzers
  for f in build/fuzz/fuzz/*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="build/fuzz/corpus-$name"; mkdir -p "$corpus"
    echo "fuzz: $name for ${VORLANE_FUZZ_SECONDS:-30} s"
    "$f" -max_total_time="${VORLANE_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 "$corpus" >"build/fuzz/$name.log" 2>&1 \
      || { tail -50 "build/fuzz/$name.log"; exit 1; }
    tail -1 "build/fuzz/$name.log"
  done
fi
export QT_QPA_PLATFORM=offscreen
ctest --preset ci -j "$jobs"
