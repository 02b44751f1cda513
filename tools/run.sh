#!/usr/bin/env bash
# Builds and starts the program: tools/run.sh [--instrument] [--no-build] [file ...]
#
# The program is started as the user starts it, through the booter build/bin/ZEMI, which becomes
# build/bin/ZemiUI in the same process.
#
# By default the program talks to the simulated instrument: the script starts
# build/bin/instrument-sim, reads the pseudo-terminal it prints (the simulator's log of received
# lines goes on to this script's output), keeps the program's data in build/sim-data (the user's
# own settings stay untouched), stores the port there as "Communication"/"RS232Port", and stops
# the simulator when the program ends. Without a pseudo-terminal it says so and starts the
# program alone. --instrument uses the user's own data folder and port (a real instrument).
# --no-build skips the install and build steps (those of tools/build.sh). ZEMI_BUILD_DIR names
# another build folder, ZEMI_SIM_DATA another data folder for the simulated run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

instrument=0
build=1
files=()
for argument in "$@"; do
  case "$argument" in
    --instrument) instrument=1 ;;
    --no-build) build=0 ;;
    *) files+=("$argument") ;;
  esac
done

build_dir="${ZEMI_BUILD_DIR:-$root/build}"
if [[ $build == 1 ]]; then
  bash "$root/tools/build.sh"
fi
bin="$build_dir/bin"

program=""
simulator=""
relay=""
stop_all() {
  if [[ -n $program ]]; then
    kill -TERM "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  if [[ -n $simulator ]]; then
    kill -TERM "$simulator" 2>/dev/null || true
    wait "$simulator" 2>/dev/null || true
  fi
  if [[ -n $relay ]]; then
    kill -TERM "$relay" 2>/dev/null || true
    wait "$relay" 2>/dev/null || true
  fi
}
trap 'stop_all; exit 143' TERM
trap 'stop_all; exit 130' INT

if [[ $instrument == 0 ]]; then
  export XDG_DATA_HOME="${ZEMI_SIM_DATA:-$build_dir/sim-data}"
  mkdir -p "$XDG_DATA_HOME"
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  "$bin/instrument-sim" >"$fifo" 2>&1 &
  simulator=$!
  exec 3<"$fifo"
  rm -f "$fifo"
  port=""
  IFS= read -r -t 10 port <&3 || true
  if [[ $port == /dev/* ]]; then
    echo "Simulated instrument on $port"
    cat <&3 &
    relay=$!
    "$bin/zemi-config-set" Communication RS232Port "$port"
  else
    echo "run.sh: no pseudo-terminal to be had (${port:-no answer}); starting the program without the simulated instrument" >&2
    kill -TERM "$simulator" 2>/dev/null || true
    wait "$simulator" 2>/dev/null || true
    simulator=""
  fi
  exec 3<&-
fi

# The booter applies a pending update, checks the prerequisites and replaces its own process with
# ZemiUI, handing on the files: the process id kept here is the program's, for the signals above.
"$bin/ZEMI" "${files[@]}" &
program=$!
status=0
wait "$program" || status=$?
program=""
stop_all
exit "$status"
