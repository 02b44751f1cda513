#!/usr/bin/env bash
# Runs every fuzz program of a build configured with -DZEMI_FUZZ=ON for a while each, over a
# writable copy of its seed inputs in the build folder, and prints one line per program with its
# executions per second. Exits non-zero when any program found something: a crash, a sanitizer
# report, a leak, a time-out or running out of memory. The inputs that show it are kept as
# <build-dir>/fuzz-findings/<program>-*.
#
#   tools/fuzz.sh <build-dir> [seconds-per-program]     (20 seconds by default)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build-dir> [seconds-per-program]" >&2
  exit 2
fi
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(cd "$1" && pwd)"
seconds="${2:-20}"

programs=("$build_dir"/bin/fuzz_*)
if [ ! -x "${programs[0]}" ]; then
  echo "no fuzz programs in $build_dir/bin: configure with clang and -DZEMI_FUZZ=ON" >&2
  exit 2
fi

# Pictures, windows and the bus need an application object, which runs headless here.
export QT_QPA_PLATFORM=offscreen
# The programs write the files they parse into a scratch folder; on a memory file system the
# store's commit, which waits for the disk, does not slow them down.
scratch_parent="$build_dir"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch="$(mktemp -d "$scratch_parent/zemi-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"

findings_dir="$build_dir/fuzz-findings"
mkdir -p "$findings_dir"
# Programs of the build that write seed inputs from the tests' samples into the growing corpus.
for seeder in "$build_dir"/bin/*_fuzz_seeds; do
  if [ -x "$seeder" ]; then
    "$seeder" "$build_dir/fuzz-corpus"
  fi
done
failed=()
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  corpus="$build_dir/fuzz-corpus/$name"
  mkdir -p "$corpus"
  if [ -d "$source_dir/fuzz/corpus/$name" ]; then
    cp -r "$source_dir/fuzz/corpus/$name/." "$corpus/"
  fi
  options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$findings_dir/$name-")
  dictionary="$source_dir/fuzz/$name.dict"
  [ -f "$dictionary" ] && options+=(-dict="$dictionary")

  log="$build_dir/fuzz-findings/$name.log"
  status=0
  "$program" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
  # libFuzzer's last line: "Done <runs> runs in <seconds> second(s)".
  rate="$(awk '/^Done [0-9]+ runs in [0-9]+ second/ { print ($5 > 0 ? int($2 / $5) : $2) }' "$log")"
  if [ "$status" -eq 0 ]; then
    printf '%-18s %8s exec/s  no finding\n' "$name" "${rate:-?}"
  else
    printf '%-18s %8s exec/s  FINDING (exit %d), see %s\n' "$name" "${rate:--}" "$status" "$log"
    grep -m 3 -E 'ERROR: |runtime error: |SUMMARY: ' "$log" | sed 's/^/    /' || true
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
