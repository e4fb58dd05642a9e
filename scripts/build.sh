#!/usr/bin/env bash
# Configures and builds everything into build/ (or $DORVEX_BUILD); with
# $DORVEX_TARGET only that target. DORVEX_WERROR=ON makes warnings errors (CI);
# it is set on every run, so a build goes back to plain warnings without it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DORVEX_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${DORVEX_BUILD_TYPE:-RelWithDebInfo} \
  -DDORVEX_WERROR=${DORVEX_WERROR:-OFF} "$@"
cmake --build "$build" -j "$(nproc)" ${DORVEX_TARGET:+--target "$DORVEX_TARGET"}
