#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the headless ones
# directly, those that need a window under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build=${DORVEX_BUILD:-build}
cd "$build"
ctest -L headless --output-on-failure -j "$(nproc)" --timeout 600
if ctest -N -L window | grep -q "Total Tests: [1-9]"; then
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest -L window --output-on-failure --timeout 600
fi
