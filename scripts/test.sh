#!/usr/bin/env bash
# Installs what is missing, builds without warnings and runs every test:
# the logic tests, then the window tests and the end-to-end tests under a
# virtual display of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DTOOLHUB_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build --output-on-failure --timeout 300 "$@"
