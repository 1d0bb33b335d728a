#!/usr/bin/env bash
# Installs what is missing, builds and starts the launcher. Without a
# display it starts one of its own (Xvfb) for the program's lifetime.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DTOOLHUB_TESTS=OFF
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" build/toolhub "$@"
fi
exec build/toolhub "$@"
