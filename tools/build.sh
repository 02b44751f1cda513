#!/usr/bin/env bash
# Sets up a fresh machine and builds the optimised program folder build/bin, which the
# benchmarks and the program use.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
source tools/ccache-env.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
