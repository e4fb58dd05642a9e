#!/usr/bin/env bash
# Configures and builds everything into build/ (or $DORVEX_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DORVEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${DORVEX_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build" -j "$(nproc)"
