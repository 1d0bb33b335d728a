#!/usr/bin/env bash
# Runs the Windows build's tests (build-win/) under Wine, on the display it is
# given (scripts/test.sh starts a virtual one). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh
start_wine
trap stop_wine EXIT
ctest --test-dir build-win "$@"
