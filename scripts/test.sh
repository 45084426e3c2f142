#!/usr/bin/env bash
# Builds everything with warnings as errors, runs every test, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --preset ci -j "$jobs"
if [ "${VORLANE_SKIP_FUZZ:-0}" != 1 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  for f in build/fuzz/fuzz/*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="build/fuzz/corpus-$name"; mkdir -p "$corpus"
    echo "fuzz: $name"
    "$f" -max_total_time="${VORLANE_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 "$corpus" 2>"build/fuzz/$name.log" \
      || { tail -50 "build/fuzz/$name.log"; exit 1; }
    grep -E '^(Done|#[0-9]+ *DONE)' "build/fuzz/$name.log" | tail -1 || true
  done
fi
