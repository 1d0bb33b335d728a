#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# and only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config gettext libwxgtk3.2-dev   # build
    googletest libgtest-dev sqlite3 xvfb xauth                 # tests
    dbus-x11 at-spi2-core python3 python3-pyatspi xdotool      # end-to-end tests
    imagemagick fonts-dejavu-core                              # screenshots
    g++-mingw-w64-x86-64-posix dpkg-dev zip                    # Windows build
    wine wine64                                                # Windows tests
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
