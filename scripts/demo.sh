#!/usr/bin/env bash
# The main job: builds what is missing, makes a fresh data folder with every component
# registered and the demo network in it, and shows it.
set -euo pipefail
# Libraries other users could write are refused by the class loader: build them 0755.
umask 022
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"
build=${LONPLUG_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)"

out=${LONPLUG_DEMO_OUT:-$here/demo-out}
export LONPLUG_HOME="$out/home"
rm -rf "$LONPLUG_HOME"
mkdir -p "$LONPLUG_HOME"
# As an installation leaves it: the plug-ins' folder, where the report offers its folder.
mkdir -p "$LONPLUG_HOME/LNS Plug-ins"
echo "Data folder: $LONPLUG_HOME"

# Register the component libraries of the system (those built so far).
for name in lp_lns_control lp_maker_controls LnsPlugHost LnsNetLink LNS_CEA_QX740r03_PI LNS_CEA_QX740r03_CTL LNSPindleD5Proxy; do
  lib="$build/lib/lib$name.so"
  [ -f "$lib" ] && "$build/bin/regsvr" -s "$lib"
done

# The LonWorks tools the plug-in programs start, in the tool folder the registry names.
lonworks=$("$build/bin/reg" query 'HKLM\SOFTWARE\LonWorks' /v "LonWorks Path" | sed -n 's/^ *LonWorks Path *REG_SZ *//p')
[ -n "$lonworks" ] || { echo "The registry names no LonWorks Path" >&2; exit 1; }
mkdir -p "$lonworks/bin"
ln -sf "$build/bin/XIF32BIN" "$lonworks/bin/XIF32BIN"

"$build/bin/netdb" demo
"$build/bin/netdb"
for device in AHU-1 Zone-1 QX-1; do
  "$build/bin/netdb" list Demo "$device" | head -n 25 || true  # head stops reading early
done

# The service window as a plug-in program opens it: QX-1 with its status display, the report
# feature run from its button (saved and printed), then AHU-1, which has no device plug-in and
# shows the error view. On screen when there is a display (each stays until its window is
# closed); otherwise offscreen, pictured with the report's files into the output folder.
if [ -x "$build/bin/open-service-window" ]; then
  "$build/bin/open-service-window" Demo QX-1 --lns-flag true --feature "&Reports" --out "$out/QX-1"
  "$build/bin/open-service-window" Demo AHU-1 --out "$out/AHU-1"
fi
# Headless, the status display's tabs and its clock and point override dialogs are pictured
# too, by the runtime demo in a data folder of its own (on screen they are the user's to open).
if [ -x "$build/bin/runtime-demo" ] && { [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; }; then
  "$build/bin/runtime-demo" "$out/QX-1-status"
fi
echo "Output: $out"
