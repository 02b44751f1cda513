#!/usr/bin/env bash
# Sets up a fresh machine, builds the checked build and runs every test in it: the whole tree
# compiled by clang with AddressSanitizer and UndefinedBehaviorSanitizer (every undefined
# behaviour fatal), as one unity build to keep a cold run short. The same build makes the fuzz
# programs of the parsers, which run for a bounded time each before the tests. The benchmark
# programs run once each as tests too, with a minimal time, to show that they still start and end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
source tools/ccache-env.sh

export CC=clang CXX=clang++
cmake -S . -B build-check -G Ninja -DZEMI_SANITIZE=ON -DZEMI_FUZZ=ON -DCMAKE_UNITY_BUILD=ON
cmake --build build-check

# LeakSanitizer stays on: Qt and the libraries leave nothing it reports at exit here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen
bash tools/fuzz.sh build-check "${ZEMI_FUZZ_SECONDS:-20}"
ctest --test-dir build-check --output-on-failure -j "$(nproc)"

# The program as a person meets it on a real X server: connect, measure, see the curve, quit.
ZEMI_BUILD_DIR=build-check bash tools/journey.sh
