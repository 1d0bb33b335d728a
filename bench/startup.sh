#!/usr/bin/env bash
# Start-up benchmark: how long the launcher takes from its start until its
# window is mapped, and how much memory it takes, against a bare frame of
# the same size and style (bench/bare_frame). Both run alternately on a
# virtual display of their own and are measured the same way, by
# window_watch (see its header).
#
#   bench/startup.sh [RUNS]        (default 15; build with -DTOOLHUB_BENCH=ON)
#
# BUILD_DIR chooses the build tree (default: build). The launcher runs from a
# temporary executable folder with the four suite tools (stand-in scripts),
# an installed database and the catalogs, so that it shows its full window.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
build=${BUILD_DIR:-build}
for needed in "$build/toolhub" "$build/bench/bare_frame" "$build/bench/window_watch" "$build/CMakeCache.txt"; do
    if [ ! -e "$needed" ]; then
        echo "startup.sh: $needed is missing; build with -DTOOLHUB_BENCH=ON first" >&2
        exit 2
    fi
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The executable folder.
exe="$work/exe"
mkdir -p "$exe"
cp "$build/toolhub" "$build/bench/bare_frame" "$exe/"
cp -r "$build/lang" "$exe/lang"
for tool in TraceSetup TraceBrowse ParamEditor FieldLink; do
    printf '#!/bin/sh\nexit 0\n' >"$exe/$tool.exe"
    chmod +x "$exe/$tool.exe"
done
# An installed database as the suite ships it: version 42, then a real SQLite
# file scrambled with the build's key.
python3 - "$build/CMakeCache.txt" "$exe/vars.veskdb" <<'PY'
import os, sqlite3, struct, sys, tempfile
key = next(line.split("=", 1)[1].rstrip("\n") for line in open(sys.argv[1])
           if line.startswith("TOOLHUB_SCRAMBLE_KEY:"))
with tempfile.TemporaryDirectory() as tmp:
    db = os.path.join(tmp, "vars.sqlite")
    con = sqlite3.connect(db)
    con.execute("CREATE TABLE vars(id INTEGER PRIMARY KEY, name TEXT, unit TEXT)")
    con.execute("INSERT INTO vars(name, unit) VALUES('flow_temperature', 'degC')")
    con.commit()
    con.close()
    body = bytearray(open(db, "rb").read())
for i in range(len(body)):
    body[i] ^= (ord(key[i % len(key)]) << 5) & 0xFF
open(sys.argv[2], "wb").write(struct.pack("<i", 42) + bytes(body))
PY

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "startup.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
# X11 as on the tests' display, and no accessibility bus to wait for.
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

measure() { # label program
    local line
    line=$("$build/bench/window_watch" -- "$exe/$2") || {
        echo "startup.sh: measuring $2 failed" >&2
        exit 1
    }
    echo "$1 $line" >>"$work/results"
}

# Other work on the machine slows both programs, but not alike: say how busy
# it was, so that figures from a busy machine are read as such.
echo "display $DISPLAY, $runs runs each, alternating (one warm-up run each not counted)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure warmup toolhub
measure warmup bare_frame
: >"$work/results"
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then
        measure toolhub toolhub
        measure bare bare_frame
    else
        measure bare bare_frame
        measure toolhub toolhub
    fi
done

echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work/results" <<'PY'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    label, *pairs = line.split()
    for pair in pairs:
        name, value = pair.split("=")
        values.setdefault((label, name), []).append(float(value))
med = {key: statistics.median(v) for key, v in values.items()}

def show(name, unit, fmt):
    a, b = med[("toolhub", name)], med[("bare", name)]
    print(f"  {name:11} toolhub {a:{fmt}} {unit}   bare_frame {b:{fmt}} {unit}   ratio {a / b:.3f}")
    return a / b

print("medians:")
startup = show("map_ms", "ms", "8.1f")
show("hwm_map_kb", "kB", "8.0f")
memory = show("hwm_kb", "kB", "8.0f")
show("maxrss_kb", "kB", "8.0f")
spread = lambda label: (min(values[(label, "map_ms")]), max(values[(label, "map_ms")]))
print("  start-up range: toolhub %.1f-%.1f ms, bare_frame %.1f-%.1f ms" % (spread("toolhub") + spread("bare")))
verdict = lambda ratio, goal: "met" if ratio <= goal else "MISSED"
print(f"start-up ratio    {startup:.3f}   goal <= 1.2: {verdict(startup, 1.2)}")
print(f"peak memory ratio {memory:.3f}   goal <= 1.1: {verdict(memory, 1.1)}")
PY
