# Sourced by the scripts that run Windows programs under Wine: a Wine prefix
# of the build's own, made once, quiet, and without the downloads of .NET and
# HTML support that Wine offers on a new prefix.
export WINEPREFIX="${WINEPREFIX:-$PWD/build-win/wine}"
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64

# Makes the prefix when it is missing and keeps one Wine server running for
# the caller's lifetime, so that programs start in a fraction of a second.
start_wine() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
    wineserver -p &
    # Wine's own background programs start with the first program of a
    # session and keep its output open: started here, they hold no pipe that
    # a caller waits on for the end of a program's output.
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wine() {
    wineserver -k 2>/dev/null || true
}
