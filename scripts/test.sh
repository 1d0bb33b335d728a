#!/usr/bin/env bash
# Installs what is missing, builds without warnings and runs every test on
# both platforms: for Linux the logic, window and end-to-end tests under a
# virtual display of their own; for Windows the same logic and window tests,
# cross-built and run under Wine, and the end-to-end roads of toolhub.exe.
# Tests run side by side where they can; arguments go to both ctest runs
# (-R, -j, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== Linux"
scripts/build.sh -DTOOLHUB_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)" "$@"

echo "== Windows"
scripts/build-win.sh -DTOOLHUB_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
scripts/package-win.sh
xvfb-run -a -s "-screen 0 1024x768x24" scripts/ctest-wine.sh --output-on-failure --timeout 300 -j"$(nproc)" "$@"
