#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libsqlite3-dev libsodium-dev
      nlohmann-json3-dev libbenchmark-dev clang-16 clang-format-16 libclang-rt-16-dev lld-16 qt6-base-dev libqt6svg6 breeze-icon-theme xdg-utils
      "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/vorlane-apt.log 2>&1 || { tail -30 /tmp/vorlane-apt.log; exit 1; }
fi
