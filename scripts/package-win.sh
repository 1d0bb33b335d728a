#!/usr/bin/env bash
# Packs the Windows build into build-win/toolhub-win64.zip: toolhub.exe,
# without its debugging information, and its catalogs, to be unpacked beside
# the suite's tools.
set -euo pipefail
cd "$(dirname "$0")/../build-win"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
x86_64-w64-mingw32-strip -o "$stage/toolhub.exe" toolhub.exe
cp -r lang "$stage/"
rm -f toolhub-win64.zip
(cd "$stage" && zip -q -X -r "$OLDPWD/toolhub-win64.zip" toolhub.exe lang)
echo "build-win/toolhub-win64.zip"
