#!/usr/bin/env bash
# Builds the console and starts it on its embedded default server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
exec build/dev/console/vrdgui50 "$@"
