#!/usr/bin/env bash
# Cross-builds the launcher for Windows into build-win/ (extra arguments go
# to cmake), against a static wxWidgets made by build-wx-win.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
wx=$(scripts/build-wx-win.sh)
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DwxWidgets_CONFIG_EXECUTABLE="$wx/bin/wx-config" "$@"
cmake --build build-win -j"$(nproc)"
