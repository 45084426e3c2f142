#!/usr/bin/env bash
# Builds the console and Brelix (not the tests, benchmarks and fuzz targets)
# and starts the console on its embedded default server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset dev -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset dev -j "$(nproc)" --target vrdgui50 brelix
exec build/dev/console/vrdgui50 "$@"
