#!/usr/bin/env bash
# Regenerates lang/toolhub.pot from the sources and merges it into every
# lang/<language>/toolhub.po. Run it after changing a user-visible text.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(find src -name '*.cpp' | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --package-name=toolhub \
    --keyword=_ --keyword=wxGetTranslation --keyword=wxTRANSLATE \
    --add-comments=TRANSLATORS: --sort-by-file --no-wrap \
    --output=lang/toolhub.pot "${sources[@]}"
for po in lang/*/toolhub.po; do
    msgmerge --quiet --update --backup=none --no-wrap "$po" lang/toolhub.pot
done
