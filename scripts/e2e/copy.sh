#!/usr/bin/env bash
# End-to-end copy in a real X server: Ctrl+A marks the entries of D:\, Ctrl+C opens "Choose
# Destination", the typed destination and Enter start the transfer; an existing target brings
# "FILE EXISTS" while "Transferring Files" is up, which must be drawn; Enter answers Yes, and
# the files must then be on disk with their contents.
#   scripts/e2e/copy.sh BUILD/app/ostrel32 [directory-for-screenshots]
# Exit code 0 on success, 77 when Xvfb, xdotool, xset or ImageMagick's import and convert are
# missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 [screenshot-directory]}
shots=${2:-}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
for tool in /usr/bin/import /usr/bin/convert; do
    "$tool" -version 2>/dev/null | grep -q ImageMagick || { echo "SKIP: ImageMagick's $tool is missing"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-copy-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c/OUT" "$work/d" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "new a" >"$work/d/A.TXT"
echo "new b" >"$work/d/B.TXT"
echo "old a" >"$work/c/OUT/A.TXT"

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
        [ -z "$(window_titled_now "$1")" ] && return 0
        sleep 0.05
    done
    return 1
}

window_titled_now() {
    local window
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$(xdotool getwindowname "$window")" = "$1" ] && { echo "$window"; return; }
    done
}

# Fails unless the window's area of the screen holds more than a handful of colours.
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

xdotool key ctrl+a
sleep 0.2
xdotool key ctrl+c
chooser=$(window_titled 'Choose Destination')
[ -n "$chooser" ] || fail "Ctrl+C showed no 'Choose Destination' dialog"
check_drawn "$chooser" 'Choose Destination' chooser
# A click into the entry field (its place in the 280 x 180 template: x 128..272, y 145..153
# from the bottom) and its text replaced.
eval "$(xdotool getwindowgeometry --shell "$chooser")"
xdotool mousemove "$((X + WIDTH * 200 / 280))" "$((Y + HEIGHT * 31 / 180))" click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 'C:\OUT'
xdotool key Return

box=$(window_titled 'FILE EXISTS')
[ -n "$box" ] || fail "no 'FILE EXISTS' box for C:\\OUT\\A.TXT"
progress=$(window_titled 'Transferring Files')
[ -n "$progress" ] || fail "no 'Transferring Files' dialog while the box is up"
check_drawn "$progress" 'Transferring Files' progress
xdotool key Return
gone 'Transferring Files' || fail "the progress dialog stayed after the job"

[ "$(cat "$work/c/OUT/A.TXT")" = "new a" ] || fail "C:\\OUT\\A.TXT was not replaced"
[ "$(cat "$work/c/OUT/B.TXT" 2>/dev/null)" = "new b" ] || fail "C:\\OUT\\B.TXT was not copied"
[ "$(cat "$work/d/A.TXT")" = "new a" ] || fail "the source changed"
kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
echo "PASS: copied through the chooser and the progress dialog"
