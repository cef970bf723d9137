#!/usr/bin/env bash
# Runs one test program in an isolated environment: offscreen Qt, a fresh data folder, a private
# runtime folder and, with --dbus, a private session bus. Everything is removed afterwards.
set -u
dbus=0
if [ "${1:-}" = "--dbus" ]; then dbus=1; shift; fi

root=$(mktemp -d "${TMPDIR:-/tmp}/lonplug-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/runtime" "$root/xdg-data" "$root/xdg-config"
chmod 700 "$root/runtime"

export QT_QPA_PLATFORM=offscreen
export LONPLUG_HOME="$root/home"
export XDG_RUNTIME_DIR="$root/runtime"
export XDG_DATA_HOME="$root/xdg-data"
export XDG_CONFIG_HOME="$root/xdg-config"
unset DBUS_SESSION_BUS_ADDRESS

if [ $dbus -eq 1 ]; then
  dbus-run-session -- "$@"
else
  "$@"
fi
