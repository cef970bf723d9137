#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only installs what is
# missing. This is the one place that lists them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6sql6-sqlite
  libsqlite3-dev sqlite3
  dbus xvfb xauth procps
  fonts-dejavu-core
  # The forms' designed face (metric-compatible), and the desktop of the real-display test.
  fonts-liberation2
  openbox libx11-dev
  poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
