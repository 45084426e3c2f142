#!/usr/bin/env bash
# Builds the console and Brelix optimised (the run preset, RelWithDebInfo; not
# the tests, benchmarks and fuzz targets) and starts the console on its
# embedded default server. Daily work builds Debug in the dev preset.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset run -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset run -j "$(nproc)" --target vrdgui50 brelix
exec build/run/console/vrdgui50 "$@"
