#!/usr/bin/env bash
# Start-up time: from starting ostrel32 in Xvfb on a directory to its first painted listing,
# measured from outside the program by bench/firstpaint (one X connection, a poll every half
# millisecond of a band of the listing's first rows, the whole window once the band is
# painted): the clock stops when the first capture of the main window ("Ostrel/PM - D:\")
# whose listing area shows a light background with text on it was asked for, never at a
# black or empty window. In the same run the anchors nnn and mc (when installed, with tmux)
# are timed on the same directory, from start to their first screen showing its first entry
# (bench/termpaint.py). Best and median of RUNS each.
#   bench/startup-time.sh BUILD_DIR [RUNS] [DIRECTORY]
# RUNS defaults to 7; DIRECTORY to one made here of 95 files and 5 directories. KEEP_SHOT=FILE
# keeps the last capture taken as painted (a PPM image).
set -euo pipefail

build=${1:?usage: startup-time.sh BUILD_DIR [RUNS] [DIRECTORY]}
runs=${2:-7}
given=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/app/ostrel32
for tool in Xvfb python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool"; exit 2; }
done
cmake --build "$build" --target ostrel32 firstpaint >/dev/null

work=$(mktemp -d /tmp/ostrel-startup-XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/home" "$work/run"
chmod 700 "$work/run"
if [ -n "$given" ]; then
    dir=$(cd "$given" && pwd)
else
    dir=$work/d
    mkdir -p "$dir"
    for i in $(seq 1 95); do printf 'entry %d\n' "$i" >"$dir/$(printf 'FILE%03d.TXT' "$i")"; done
    for i in $(seq 1 5); do mkdir "$dir/$(printf 'DIR%02d' "$i")"; done
fi
entries=$(find "$dir" -mindepth 1 -maxdepth 1 | wc -l)
# The entry the anchors' first screen shows: the first directory by name, else the first file.
first=$(cd "$dir" && { find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort | head -n1; })
[ -n "$first" ] || first=$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | head -n1)

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

summary() {  # summary NAME TIMES...: best and median
    local name=$1
    shift
    local sorted
    sorted=$(printf '%s\n' "$@" | sort -n)
    echo "$name $(echo "$sorted" | head -n1) $(echo "$sorted" | sed -n "$(( ($# + 1) / 2 ))p")"
}

times=()
for run in $(seq 1 "$runs"); do
    ms=$(env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
        OSTREL_DRIVES="C=$work/c,D=$dir" "$build/bench/firstpaint" 'Ostrel/PM - D:\' 60 "$program" 'D:\' \
        2>"$work/firstpaint.log") || { echo "run $run: no painted listing"; cat "$work/firstpaint.log"; exit 1; }
    times+=("$ms")
    echo "run $run: ${ms} ms"
done
printf '%-10s %8s %8s\n' program best_ms median_ms
summary ostrel32 "${times[@]}" | awk '{ printf "%-10s %8.1f %8.1f\n", $1, $2, $3 }'
if command -v tmux >/dev/null 2>&1; then
    for anchor in nnn mc; do
        command -v "$anchor" >/dev/null 2>&1 || { echo "$anchor: not installed (apt-get install $anchor)"; continue; }
        result=$(HOME="$work/home" "$here/termpaint.py" "$runs" "$first" "$anchor" "$dir") || { echo "$anchor: failed"; continue; }
        echo "$anchor $result" | awk '{ printf "%-10s %8.1f %8.1f\n", $1, $2, $3 }'
    done
fi
echo "start-up to first painted listing ($entries entries)"
