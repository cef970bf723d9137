#!/usr/bin/env bash
# The main job: the whole road of the system on the demo network, step by step, in a fresh data
# folder and a private session bus. On a display the windows are the user's to close; with none
# it runs offscreen and leaves pictures of the windows and the report files in the output folder.
#
#   scripts/demo.sh [--no-build]
#     --no-build   neither install nor build: use the build folder as it is (a test runs the job
#                  against its own build)
#   LONPLUG_BUILD_DIR  the build folder (default: build/)
#   LONPLUG_DEMO_OUT   the output folder (default: demo-out/); the job deletes only inside it
set -eEuo pipefail
# Libraries other users could write are refused by the class loader: build them 0755.
umask 022
here=$(cd "$(dirname "$0")/.." && pwd)
self="$here/scripts/demo.sh"

current="(start)"
step() {
  current="$1 ($2)"
  echo
  echo "== Step $1: $2"
}
fail() {
  echo "demo: step $current failed: $*" >&2
  exit 1
}
# Runs a command; its failure ends the job, naming the step, the command (not the timeout that
# bounds it) and its status, or the signal that ended it.
must() {
  local status=0
  "$@" || status=$?
  [ $status -eq 0 ] && return 0
  local name=$1
  if [ "$name" = timeout ]; then
    name=$3
    [ $status -eq 124 ] && fail "$(basename "$name") did not end within $2 s"
  fi
  local signal
  if [ $status -gt 128 ] && signal=$(kill -l $status 2>/dev/null); then
    fail "$(basename "$name") was ended by SIG$signal (status $status)"
  fi
  fail "$(basename "$name") exited with status $status"
}
headless() { [ -n "${LONPLUG_PICTURES:-}" ]; }
# Waits until a process of the user's has ended, at most SECONDS when given: woken by the end
# itself (pidwait holds a pidfd), so an ended process its parent has not yet reaped counts as
# ended. Answers 1 when the time ran out.
wait_end() {
  local pid=$1 limit=${2:-} pidfile status=0
  pidfile=$(mktemp "${LONPLUG_DEMO_OUT:-/tmp}/.pid-XXXXXX")
  echo "$pid" >"$pidfile"
  if [ -n "$limit" ]; then
    timeout "$limit" pidwait -F "$pidfile" || status=$?
  else
    pidwait -F "$pidfile" || status=$?
  fi
  rm -f "$pidfile"
  # 1: no process matched, it had ended already.
  [ $status -eq 0 ] || [ $status -eq 1 ]
}
# Anything else that fails ends the job too, and says where.
trap 'echo "demo: step $current failed: a command exited with status $?" >&2' ERR

# The libraries that register classes, and the plug-in programs: all of them, none skipped.
libraries=(lp_lns_control lp_maker_controls LnsNetLink LnsPlugHost LNS_CEA_QX740r03_PI LNS_CEA_QX740r03_CTL
           LNSPindleD5Proxy)
programs=(LNS_KR220r2_PI LNS_VT903r3_PI)

# Steps 3 to 8, inside the job's own session bus (started by step 2 below).
road() {
  local build=$LONPLUG_BUILD_DIR out=$LONPLUG_DEMO_OUT
  local bin="$build/bin"

  step 3 "register every component"
  local name files=()
  for name in "${libraries[@]}"; do
    files+=("$build/lib/lib$name.so")
    [ -f "${files[-1]}" ] || fail "the library ${files[-1]} is missing"
  done
  # One run for all of them: the libraries they share are loaded once.
  must "$bin/regsvr" -s "${files[@]}"
  for name in "${libraries[@]}"; do echo "registered $name"; done
  # The LonWorks tools the plug-in programs start, in the tool folder the registry names.
  local lonworks
  lonworks=$("$bin/reg" query 'HKLM\SOFTWARE\LonWorks' /v "LonWorks Path" | sed -n 's/^ *LonWorks Path *REG_SZ *//p') ||
    fail "the registry cannot be read"
  [ -n "$lonworks" ] || fail "the registry names no LonWorks Path"
  [ -x "$bin/XIF32BIN" ] || fail "$bin/XIF32BIN is missing"
  mkdir -p "$lonworks/bin"
  ln -sfn "$bin/XIF32BIN" "$lonworks/bin/XIF32BIN"
  echo "linked XIF32BIN into $lonworks/bin"
  for program in "${programs[@]}"; do
    [ -x "$bin/$program" ] || fail "the program $bin/$program is missing"
    must "$bin/$program" /regplugin
    echo "registered $program"
  done

  step 4 "the demo network"
  must "$bin/netdb" demo  # lists the network it made

  step 5 "each plug-in's commands installed into \"Demo\""
  for program in "${programs[@]}"; do
    echo "-- $program.LNSPlugInAPI"
    must timeout 180 "$bin/director" "$program.LNSPlugInAPI" set networkName Demo call SendCommand 50 0 "" release \
      wait-exit
  done
  must "$bin/netdb" templates Demo

  step 6 "AHU-1's service window through the director"
  local said pid
  said=$(timeout 180 "$bin/director" LNS_KR220r2_PI.LNSPlugInAPI set networkName Demo \
    call SendCommand 10000 7 Demo/Building/AHU-1 pid release) || fail "director exited with status $?: ${said:-}"
  echo "$said"
  pid=$(sed -n 's/^pid \([0-9][0-9]*\)$/\1/p' <<<"$said")
  [ -n "$pid" ] || fail "the director named no process id"
  if headless; then
    # As the task manager ends it; the service window is pictured as it unloads. SendCommand
    # answers once the window is shown, so it is ended at once.
    kill -TERM "$pid" || fail "the plug-in process $pid is gone before its window was closed"
    wait_end "$pid" 60 || fail "the plug-in process $pid did not end after SIGTERM"
    echo "the plug-in process $pid has ended"
  else
    echo "Close AHU-1's service window to go on."
    wait_end "$pid"
    echo "the plug-in process $pid has ended"
  fi

  step 7 "QX-1's service window with its report, through the caller tool"
  local csv="$out/QX-1-report.csv" pdf="$out/QX-1-report.pdf"
  local tool=("$bin/open-service-window" Demo QX-1 --lns-flag true --feature "&Reports" --csv "$csv" --pdf "$pdf")
  if headless; then
    # Also each tab of the status display, and the controller's dialogs (pictured as they unload).
    must timeout 300 "${tool[@]}" --pictures
    # The report's first page as it prints.
    command -v pdftoppm >/dev/null || fail "pdftoppm is not installed (scripts/deps.sh installs it)"
    must pdftoppm -png -r 96 -f 1 -l 1 -singlefile "$pdf" "$LONPLUG_PICTURES/QX-1-report-page-1"
  else
    echo "The report is made into $out; close QX-1's windows to go on."
    must "${tool[@]}"
  fi

  step 8 "summary"
  if headless; then
    echo "Pictures, in $LONPLUG_PICTURES:"
    local picture any=0
    for picture in "$LONPLUG_PICTURES"/*.png; do
      [ -f "$picture" ] || continue
      echo "  ${picture##*/}"
      any=1
    done
    [ $any -eq 1 ] || fail "no picture was made"
    # The windows of the road, each pictured as it closed.
    for picture in LNS_KR220r2_PI-FMainOrbiq open-service-window-FMainOrbiq open-service-window-FFeatureDisplay \
                   open-service-window-cfrmOverride open-service-window-frmSetDateTime \
                   open-service-window-frmSecurity open-service-window-frmCopySched QX-1-report-page-1; do
      [ -s "$LONPLUG_PICTURES/$picture.png" ] || fail "the window picture $picture.png was not made"
    done
    local tabs=0
    for picture in "$LONPLUG_PICTURES"/QX-1-status-*.png; do
      if [ -f "$picture" ]; then tabs=$((tabs + 1)); fi
    done
    [ "$tabs" -eq 9 ] || fail "$tabs of the status display's nine tabs were pictured"
  else
    echo "Pictures: none (the windows were on the display)"
  fi
  for file in "$csv" "$pdf"; do
    [ -s "$file" ] || fail "the report $file was not made"
  done
  local lines
  mapfile -t lines <"$csv"
  echo "Report: $csv (${#lines[@]} lines)"
  echo "Report: $pdf ($(wc -c <"$pdf") bytes)"
  echo "AHU-1's self-documentation, as \"netdb list Demo AHU-1\" shows it:"
  local listed
  listed=$("$bin/netdb" list Demo AHU-1) || fail "netdb list exited with status $?"
  # The device's documentation, then the first descriptions of its network variables.
  awk '$1 == "documentation" { print; found = 1 }
       / description / { n++; d = $0; sub(/.* description /, "", d); if (n <= 5) print "    " $2 "  " d }
       END { if (n > 5) print "    ... and " n - 5 " more network variable descriptions"; exit !found }' \
    <<<"$listed" || fail "AHU-1's self-documentation was not written"
}

if [ "${1:-}" = "--on-the-bus" ] && [ -n "${LONPLUG_DEMO_ON_BUS:-}" ]; then
  unset LONPLUG_DEMO_ON_BUS
  road
  exit 0
fi

no_build=0
case "${1:-}" in
  '') ;;
  --no-build) no_build=1 ;;
  *) echo "usage: scripts/demo.sh [--no-build]" >&2; exit 2 ;;
esac
build=${LONPLUG_BUILD_DIR:-$here/build}
out=${LONPLUG_DEMO_OUT:-$here/demo-out}

step 1 "install, build, a fresh data folder"
if [ $no_build -eq 1 ]; then
  echo "install and build skipped: the build in $build as it is"
else
  must bash "$here/scripts/deps.sh"
  must cmake -S "$here" -B "$build" -G Ninja >/dev/null
  # What the job runs, not the tests and benchmarks: the test command builds those.
  must cmake --build "$build" --parallel "$(nproc)" --target main-job
fi
[ -d "$build/bin" ] && [ -d "$build/lib" ] || fail "no build in $build"
build=$(cd "$build" && pwd)
# The job deletes only inside its output folder, and only in one it made: a folder of other
# files is never taken for it.
mkdir -p "$out" || fail "cannot make the output folder $out"
out=$(cd "$out" && pwd)
marker="$out/.lonplug-demo"
if [ ! -f "$marker" ] && [ "$out" != "$here/demo-out" ] && [ -n "$(ls -A "$out")" ]; then
  fail "the output folder $out holds other files: name a new or empty one"
fi
touch "$marker"
rm -rf "$out/home" "$out/xdg-data" "$out/pictures" "$out/runtime"
rm -f "$out/QX-1-report.csv" "$out/QX-1-report.pdf"
export LONPLUG_HOME="$out/home"
# The data folder is the user's alone, as the tools make it; the job makes it first, since it
# puts a folder into it before any tool runs.
mkdir -m 0700 "$LONPLUG_HOME"
# As an installation leaves it: the plug-ins' folder, where the report offers its folder.
mkdir "$LONPLUG_HOME/LNS Plug-ins"
echo "Data folder: $LONPLUG_HOME"

step 2 "a private session bus"
command -v dbus-run-session >/dev/null || fail "dbus-run-session is not installed (scripts/deps.sh installs it)"
command -v pidwait >/dev/null || fail "pidwait is not installed (scripts/deps.sh installs it)"
# The bus finds the activation files that registration writes under XDG_DATA_HOME.
export XDG_DATA_HOME="$out/xdg-data"
mkdir -p "$XDG_DATA_HOME"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$out/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
# With no display everything runs offscreen and pictures its windows; set before the bus starts,
# so that the processes it activates do the same.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ] ||
   [ "${QT_QPA_PLATFORM:-}" = minimal ]; then
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  export LONPLUG_PICTURES="$out/pictures"
  echo "No display: offscreen, the windows pictured into $LONPLUG_PICTURES"
else
  unset LONPLUG_PICTURES
  echo "Display: the windows are shown"
fi
echo "Activation files: $XDG_DATA_HOME/dbus-1/services"
export LONPLUG_BUILD_DIR="$build" LONPLUG_DEMO_OUT="$out" LONPLUG_DEMO_ON_BUS=1
dbus-run-session -- bash "$self" --on-the-bus || exit $?

echo
echo "Output: $out"
