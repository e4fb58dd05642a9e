#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build=${DORVEX_BUILD:-build}
if [ -x "$build/Src/App/Dorvex" ]; then
  exec "$build/Src/App/Dorvex" "$@"
fi
echo "Built the libraries, tests and benchmarks. The application itself (Dorvex) is not part of the build yet: it comes with the application shell."
