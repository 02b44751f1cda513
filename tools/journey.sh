#!/usr/bin/env bash
# One run of the real program as a person meets it, on a real X server: starts Xvfb with a small
# window manager, starts the program with tools/run.sh --no-build against the simulated instrument
# on a measurement file with one test, then, only through keys and the mouse (xdotool): connects
# (Instrument > Connect), shows the magnitude view (Alt+1), selects the test (F7), measures it (Instrument > Measure), checks a
# screenshot of the screen for the sweep's curve, and quits with Ctrl+Q. Fails, keeping the
# screenshots, when a step does not show what it should.
#
#   tools/journey.sh            the optimised program folder build/bin
#   ZEMI_BUILD_DIR=build-check tools/journey.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${ZEMI_BUILD_DIR:-$root/build}"
[[ $build_dir == /* ]] || build_dir="$root/$build_dir"
shots="$build_dir/journey"
rm -rf "$shots"
mkdir -p "$shots"

bash "$root/tools/install-deps.sh"
for tool in Xvfb openbox xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "journey: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb=""
wm=""
runner=""
finish() {
  if [[ -n $runner ]] && kill -0 "$runner" 2>/dev/null; then
    kill -TERM "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
  fi
  [[ -n $wm ]] && kill -TERM "$wm" 2>/dev/null || true
  [[ -n $xvfb ]] && kill -TERM "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "journey: $*" >&2
  import -window root "$shots/failed.png" 2>/dev/null || true
  echo "journey: the screen is kept in $shots/failed.png; the program's output in $shots/program.log" >&2
  if [[ -f $shots/program.log ]]; then
    echo "journey: the program's output ends with:" >&2
    tail -n 40 "$shots/program.log" | sed 's/^/  /' >&2
  fi
  exit 1
}

# Waits up to the seconds for the command to succeed.
wait_for() {
  local seconds=$1
  shift
  for ((tick = 0; tick < seconds * 10; ++tick)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# --- the display -------------------------------------------------------------------------------
exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$shots/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 display <&5 || fail "Xvfb did not start (see $shots/xvfb.log)"
exec 5<&-
export DISPLAY=":$display"
# The program runs on this X server, whatever platform the test runs chose (check.sh sets
# offscreen for them).
export QT_QPA_PLATFORM=xcb
openbox >"$shots/openbox.log" 2>&1 &
wm=$!
wait_for 20 xdotool getactivewindow || wait_for 5 xprop -root _NET_SUPPORTING_WM_CHECK || true

# --- a measurement file with one test to measure ----------------------------------------------
# The sweep's colour (#b000b0) is used nowhere else on the screen, so its pixels are the curve's
# and the legend's.
file="$work/Journey T1.zemi"
cat >"$file" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<Zemicore>
   <Zemi>
      <TestRecord>
         <Date>2026-12-18</Date>
         <Time>10:00:00</Time>
         <Sweep>
            <Name>HV open circuit A</Name>
            <Color>#b000b0</Color>
            <BandSettings inverted="false">
               <Band>
                  <StartFreq>20</StartFreq>
                  <StopFreq>2000000</StopFreq>
                  <PointsDecade>40</PointsDecade>
                  <MinTime>0.1</MinTime>
                  <MinCycles>12</MinCycles>
                  <MinSkipTime>0.01</MinSkipTime>
                  <MinSkipCycles>1</MinSkipCycles>
                  <Mode>Log</Mode>
               </Band>
            </BandSettings>
         </Sweep>
      </TestRecord>
   </Zemi>
</Zemicore>
EOF

# --- the program -------------------------------------------------------------------------------
# The checked build's leak check stops at libraries of the X client that keep memory to the end.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0}"
ZEMI_BUILD_DIR="$build_dir" ZEMI_SIM_DATA="$work/data" \
  bash "$root/tools/run.sh" --no-build "$file" >"$shots/program.log" 2>&1 &
runner=$!

window_named() { xdotool search --name "$1" | head -n 1; }
title() { xdotool getwindowname "$window" 2>/dev/null || true; }
title_is() { [[ "$(title)" == "$1" ]]; }
# Pixels of the sweep's colour on the screen now (the smoothed line's shades included).
sweep_pixels() {
  import -window root "$shots/$1.png"
  convert "$shots/$1.png" -fuzz 12% -fill black +opaque '#b000b0' -fill white -opaque '#b000b0' \
    -format '%[fx:round(mean*w*h)]' info:
}
keys() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers --delay 150 "$@"
}

wait_for 120 window_named '^ZEMI \(' || fail "the program's window did not show"
window="$(window_named '^ZEMI \(')"
wait_for 30 title_is "ZEMI (Disconnected)" || fail "the title is \"$(title)\", not \"ZEMI (Disconnected)\""
wait_for 30 grep -q "Opened file:" "$shots/program.log" || fail "the file on the command line did not open"
import -window root "$shots/01-started.png"

keys alt+i c
wait_for 60 title_is "ZEMI (Connected)" || fail "Instrument > Connect: the title is \"$(title)\""

# The magnitude view (Alt+1), the test (F7), then Instrument > Measure.
keys alt+1 F7
sleep 1
before="$(sweep_pixels 02-connected)"
keys alt+i m
measured() { grep -q "<Data>" "$file" && ! grep -q "TempDataFile" "$file"; }
wait_for 120 measured || fail "Instrument > Measure: no measured points reached the file"
wait_for 30 title_is "ZEMI (Connected)" || fail "the measurement did not end (title \"$(title)\")"
sleep 2
after="$(sweep_pixels 03-measured)"
echo "journey: pixels of the sweep's colour before measuring $before, after $after"
((after - before > 600)) || fail "no curve of the sweep on the screen ($before pixels of its colour before, $after after)"

keys ctrl+q
for ((tick = 0; tick < 300; ++tick)); do
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$runner" 2>/dev/null && fail "Ctrl+Q did not end the program"
status=0
wait "$runner" || status=$?
runner=""
((status == 0)) || fail "the program ended with status $status"
echo "journey: connected, measured, drew the sweep and quit; screenshots in $shots"
