#!/usr/bin/env bash
# End-to-end check in a real X server that modal windows opened from the main window are drawn:
# Ctrl+K opens the "Directory Mask" dialog, F3 the "Exit Ostrel/PM" box; each must show more
# than a flat rectangle of one or two colours on the screen, and Esc must close it (refusing the exit).
#   scripts/e2e/dialog.sh BUILD/app/ostrel32 [directory-for-screenshots]
# Exit code 0 on success, 77 when Xvfb, xdotool, xset or ImageMagick's import and convert are
# missing (skipped), 1 on failure.
#
# The screen is read with ImageMagick's import (a plain GetImage of the root window), not with
# `xwd -root`: on these machines xwd -root (also with -screen or -icmap) shows a Qt window
# opened over another Qt window as a black rectangle, even a plain Qt program's, while a raw
# GetImage of the root, import, and `xwd -id` of the window itself all show its pixels. xwd
# reads the root region by region per window visual and colormap, and Qt gives each window a
# colormap of its own; that is the likely cause, not confirmed.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 [screenshot-directory]}
shots=${2:-}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
# The first convert on PATH need not be ImageMagick's.
for tool in /usr/bin/import /usr/bin/convert; do
    "$tool" -version 2>/dev/null | grep -q ImageMagick || { echo "SKIP: ImageMagick's $tool is missing"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-dialog-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "read me" >"$work/d/README"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
xset r off

env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
    OSTREL_DRIVES="C=$work/c,D=$work/d" "$program" 'D:\' >"$work/ostrel.log" 2>&1 &
app_pid=$!

fail() {
    echo "FAIL: $*"
    cat "$work/ostrel.log"
    exit 1
}

# The id of the visible window titled exactly $1, waiting up to five seconds; empty if none.
# (xdotool takes the name as a pattern, so every visible window's title is compared instead.)
window_titled() {
    local window
    for _ in $(seq 100); do
        for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window")" = "$1" ]; then
                echo "$window"
                return
            fi
        done
        kill -0 "$app_pid" 2>/dev/null || return
        sleep 0.05
    done
}

gone() {
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    return 1
}

# Fails unless the window $1 (title $2, screenshot name $3)'s area of the screen holds more than a handful of colours: text,
# frames and buttons give dozens, an unpainted window one.
check_drawn() {
    local window=$1 name=$2 file=$3 X Y WIDTH HEIGHT SCREEN colours
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    /usr/bin/import -window root "$work/screen.png"
    colours=$(/usr/bin/convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
    if [ -n "$shots" ]; then
        /usr/bin/convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "png:$shots/$file.png"
    fi
    [ "$colours" -gt 8 ] || fail "'$name' ${WIDTH}x${HEIGHT}+${X}+${Y} shows only $colours colour(s)"
    echo "ok: '$name' drawn ($colours colours)"
}

main=$(window_titled 'Ostrel/PM - D:\*')
[ -n "$main" ] || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null || true

xdotool key ctrl+k
mask=$(window_titled 'Directory Mask')
[ -n "$mask" ] || fail "Ctrl+K showed no 'Directory Mask' dialog"
check_drawn "$mask" 'Directory Mask' mask-dialog
xdotool key Escape
gone 'Directory Mask' || fail "Esc did not close 'Directory Mask'"

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key F3
box=$(window_titled 'Exit Ostrel/PM')
[ -n "$box" ] || fail "F3 showed no 'Exit Ostrel/PM' box"
check_drawn "$box" 'Exit Ostrel/PM' exit-box
xdotool key Escape
gone 'Exit Ostrel/PM' || fail "Esc did not close 'Exit Ostrel/PM'"
kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended although the exit was refused"
echo "PASS: dialogs drawn"
