#!/usr/bin/env bash
# Adds source entries (deb-src) mirroring the machine's own binary entries:
# the same archives, suites and components, so `apt-get source` fetches from
# wherever this machine already gets its packages. Does nothing when source
# entries are already there.
set -euo pipefail

lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
for list in "${lists[@]}"; do
    [ -f "$list" ] || continue
    if grep -Eq '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' "$list"; then
        exit 0
    fi
done

out=/etc/apt/sources.list.d/toolhub-deb-src.sources
tmp=$(mktemp)
for list in "${lists[@]}"; do
    [ -f "$list" ] || continue
    case "$list" in
    *.sources)
        # deb822 stanzas: each stanza of type deb again, as deb-src.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ {
                 gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$list" >>"$tmp"
        ;;
    *)
        # One-line entries.
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$tmp.list"
        ;;
    esac
done
if [ -s "$tmp.list" ]; then
    mv "$tmp.list" /etc/apt/sources.list.d/toolhub-deb-src.list
fi
rm -f "$tmp.list"
if [ -s "$tmp" ]; then
    mv "$tmp" "$out"
    chmod 644 "$out"
fi
rm -f "$tmp"
