#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing:
#   deps.sh run [more...]    building and running the console and Brelix
#   deps.sh test [more...]   also the tests, benchmarks, fuzz targets and checks
set -euo pipefail
run=(cmake ninja-build g++ pkg-config libsqlite3-dev libsodium-dev nlohmann-json3-dev
     qt6-base-dev libqt6svg6 breeze-icon-theme xdg-utils)
test=(libgtest-dev libgmock-dev libbenchmark-dev clang-16 clang-format-16 libclang-rt-16-dev lld-16
      desktop-file-utils appstream)
case "${1:-}" in
  run) pkgs=("${run[@]}") ;;
  test) pkgs=("${run[@]}" "${test[@]}") ;;
  *) echo "usage: deps.sh run|test [package...]" >&2; exit 2 ;;
esac
shift
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp "${TMPDIR:-/tmp}/vorlane-apt.XXXXXX")
  trap 'rm -f "$log"' EXIT
  { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1 || { tail -30 "$log"; exit 1; }
fi
