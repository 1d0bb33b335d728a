#!/usr/bin/env bash
# Installs what is missing, builds and starts the launcher: the Linux build
# (build/toolhub), or with --windows the Windows build under Wine
# (build-win/toolhub.exe). Without a display it starts a virtual one (Xvfb)
# for the program's lifetime. Further arguments go to the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ "${1:-}" = --windows ]; then
    shift
    scripts/build-win.sh -DTOOLHUB_TESTS=OFF
    . scripts/wine-env.sh
    program=(wine build-win/toolhub.exe)
else
    scripts/build.sh -DTOOLHUB_TESTS=OFF
    program=(build/toolhub)
fi
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "${program[@]}" "$@"
fi
exec "${program[@]}" "$@"
