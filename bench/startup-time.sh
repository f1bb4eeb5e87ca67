#!/usr/bin/env bash
# Start-up time: from starting ostrel32 in Xvfb on a directory to its first painted listing,
# measured from outside the program by bench/firstpaint (one X connection, a poll every half
# millisecond of a band of the listing's first rows, the whole window once the band is
# painted): the clock stops when the first capture of the main window ("Ostrel/PM - D:\")
# whose listing area shows a light background with text on it was asked for, never at a
# black or empty window. In the same run the anchors nnn and mc (when installed, with tmux)
# are timed on the same directory, from start to their first screen showing its first entry
# (bench/termpaint.py). RUNS interleaved rounds (bench/rounds.py: order alternated, medians with
# ranges and ratios to ours, the load); ours both without a session bus and inside one
# (dbus-run-session), as on a desktop.
#   bench/startup-time.sh BUILD_DIR [RUNS] [DIRECTORY]
# RUNS defaults to 7 (at least 5 for a figure to quote); DIRECTORY to one made here of 95 files and 5 directories. KEEP_SHOT=FILE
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
first=$(cd "$dir" && { find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort | sed -n 1p; })
[ -n "$first" ] || first=$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | sed -n 1p)

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# One start of ours per call, printed as a figure for bench/rounds.py; BUS=1 runs it inside a
# session bus of its own (as on a desktop), started before the clock.
cat >"$work/ours.sh" <<OURS
#!/bin/sh
set -e
run() {
    env -u HELP -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
        OSTREL_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
        XDG_CACHE_HOME="$work/home/cache" OSTREL_PATH='C:\\' OSTREL_DRIVES="C=$work/c,D=$dir" \
        "\$@" "$build/bench/firstpaint" 'Ostrel/PM - D:\\' 60 "$program" 'D:\\' 2>>"$work/firstpaint.log"
}
if [ "\${BUS:-0}" = 1 ]; then ms=\$(run dbus-run-session --); else ms=\$(run); fi
echo "figure start_ms \$ms"
OURS
chmod +x "$work/ours.sh"
contenders=("ostrel32=$work/ours.sh")
command -v dbus-run-session >/dev/null 2>&1 && contenders+=("ostrel32_bus=BUS=1 $work/ours.sh")
if command -v tmux >/dev/null 2>&1; then
    for anchor in nnn mc; do
        command -v "$anchor" >/dev/null 2>&1 || { echo "$anchor: not installed (apt-get install $anchor)"; continue; }
        # Its figure only when it painted: a failed round is counted as failed, not as a time.
        contenders+=("$anchor=r=\$(HOME='$work/home' '$here/termpaint.py' 1 '$first' $anchor '$dir') && echo \"figure start_ms \${r#* }\"")
    done
fi
ratios=()
for c in "${contenders[@]}"; do
    case ${c%%=*} in
        nnn|mc) ratios+=(--ratio "ours / ${c%%=*}=ostrel32.start_ms/${c%%=*}.start_ms")
            [ ${#contenders[@]} -gt 1 ] && [ "${contenders[1]%%=*}" = ostrel32_bus ] &&
                ratios+=(--ratio "ours, session bus / ${c%%=*}=ostrel32_bus.start_ms/${c%%=*}.start_ms") ;;
    esac
done
"$here/rounds.py" --rounds "$runs" "${ratios[@]}" --title "start-up to first painted listing ($entries entries), ms" "${contenders[@]}" || {
    echo "a start failed"; cat "$work/firstpaint.log"; exit 1; }
