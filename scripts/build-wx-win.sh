#!/usr/bin/env bash
# Cross-builds wxWidgets for 64-bit Windows from Debian's own source package,
# as static libraries with only the features the launcher and its tests use,
# and prints the folder it is installed in. The build is cached outside the
# checkout, under a name made of the version and the options, so a second
# run with the same ones takes no time.
set -euo pipefail

host=x86_64-w64-mingw32
options=(
    --host="$host" --build="$(gcc -dumpmachine)"
    --with-msw --disable-shared --disable-all-features --disable-tests
    --enable-unicode --enable-intl --enable-xlocale --enable-log --enable-longlong
    --enable-file --enable-ffile --enable-textfile --enable-textbuf --enable-streams
    --enable-filesystem --enable-stdpaths --enable-datetime --enable-timer --enable-threads
    --enable-dynlib --enable-dynamicloader --enable-cmdline --enable-stopwatch --enable-fontmap
    --enable-ole --enable-variant --enable-dataobj --enable-regkey --enable-menus --enable-menubar
    --enable-listctrl --enable-imaglist --enable-image --enable-ico_cur --enable-wxdib --enable-uxtheme
    --enable-display --enable-accel --enable-validators
    --enable-button --enable-stattext --enable-statbmp --enable-statline --enable-textctrl
    --enable-choice --enable-tooltips --enable-msgdlg --enable-textdlg
    --without-libpng --without-libjpeg --without-libtiff --without-zlib --without-expat
    --without-regex --without-liblzma --without-nanosvg --without-opengl --without-libcurl
)

cache="${TOOLHUB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/toolhub}"
mkdir -p "$cache"
# The same version as the Linux build's library.
package=wxwidgets3.2
version=$(dpkg-query -W -f='${source:Version}' libwxgtk3.2-dev)
key=$(printf '%s\n' "$version" "$($host-g++-posix --version | head -n 1)" "${options[@]}" | sha256sum | cut -c1-12)
prefix="$cache/wx-$host-${version//[^A-Za-z0-9.+-]/_}-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/build-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
scripts=$(cd "$(dirname "$0")" && pwd)
log="$cache/build-$key.log"
echo "Building wxWidgets $version for Windows into $prefix (log: $log)" >&2
fetch() {
    apt-get source --download-only "$package=$version"
}
# Each step stops the build when it fails (set -e does not hold in a
# condition, hence the chain).
if ! (
    cd "$work" &&
    {
        fetch || {
            sudo=()
            [ "$(id -u)" -eq 0 ] || sudo=(sudo)
            "${sudo[@]}" "$scripts/enable-deb-src.sh" && "${sudo[@]}" apt-get update && fetch
        }
    } &&
    dpkg-source -x ./*.dsc source &&
    mkdir build && cd build &&
    ../source/configure "${options[@]}" --prefix="$prefix" \
        CC="$host-gcc-posix" CXX="$host-g++-posix" CXXFLAGS="-O2" CFLAGS="-O2" &&
    make -j"$(nproc)" &&
    make install
) >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "Building wxWidgets for Windows failed; the whole log is $log" >&2
    exit 1
fi
touch "$prefix/.complete"
rm -rf "$work" "$log"
echo "$prefix"
