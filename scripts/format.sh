#!/usr/bin/env bash
# Formats every C++ file of the repository with its .clang-format, or with
# --check lists the files that differ and fails with the command that mends them.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=clang-format-16
command -v "$tool" >/dev/null || bash scripts/deps.sh test
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" != --check ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$tool" -i
  exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$tool" --dry-run --ferror-limit=1 2>&1 \
        | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "These files are not formatted with .clang-format ($tool):"
  sed 's/^/  /' <<<"$bad"
  echo "Mend them with: bash scripts/format.sh"
  exit 1
fi
