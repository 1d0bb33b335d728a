#!/usr/bin/env bash
# Packs the Windows build into build-win/toolhub-win64.zip: toolhub.exe and
# its catalogs, to be unpacked beside the suite's tools.
set -euo pipefail
cd "$(dirname "$0")/../build-win"
rm -f toolhub-win64.zip
zip -q -X -r toolhub-win64.zip toolhub.exe lang
echo "build-win/toolhub-win64.zip"
