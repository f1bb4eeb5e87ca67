#!/usr/bin/env bash
# End-to-end check of the configurable drag and drop between two instances in a real X server:
# a file of instance A dragged with mouse button 2 (Alt held, which picks the program's own
# protocol over the desktop's) onto instance B's window opens B's "Drop Transfer" dialog,
# found through the X11 window under the pointer and handed over on B's socket with the block.
# A waits for the dialog and goes on when B has answered; a drag onto empty desktop does nothing.
#   scripts/e2e/dragdrop.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb or xdotool is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-dragdrop-XXXXXX)
xvfb_pid=""
a_pid=""
b_pid=""
cleanup() {
    for pid in "$a_pid" "$b_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/SRC" "$work/e/DST" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "payload" >"$work/d/SRC/ONE.TXT"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
xset r off

start_instance() {
    env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
        OSTREL_DRIVES="C=$work/c,D=$work/d,E=$work/e" "$program" "$1" >"$work/$2.log" 2>&1 &
}

fail() {
    echo "FAIL: $*"
    cat "$work/a.log" "$work/b.log" 2>/dev/null || true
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

start_instance 'D:\SRC\' a
a_pid=$!
a_window=$(window_titled 'Ostrel/PM - D:\SRC\*')
[ -n "$a_window" ] || fail "instance A shows no window"
start_instance 'E:\DST\' b
b_pid=$!
b_window=$(window_titled 'Ostrel/PM - E:\DST\*')
[ -n "$b_window" ] || fail "instance B shows no window"
xdotool windowsize --sync "$a_window" 400 300 windowmove --sync "$a_window" 20 20
xdotool windowsize --sync "$b_window" 400 300 windowmove --sync "$b_window" 600 400
sleep 0.5

# End puts the cursor and the only mark on the last entry, ONE.TXT; the drag then starts from
# an empty part of the client, which leaves the cursor where it is, so the marked entry travels.
eval "$(xdotool getwindowgeometry --shell "$a_window")"
ax=$((X + WIDTH - 60))
ay=$((Y + HEIGHT - 30))
xdotool windowfocus --sync "$a_window" 2>/dev/null || true
xdotool key End
sleep 0.3

eval "$(xdotool getwindowgeometry --shell "$b_window")"
bx=$((X + WIDTH / 2))
by=$((Y + HEIGHT / 2))

drag_to() {
    local tx=$1 ty=$2 steps=12 i
    xdotool mousemove --sync "$ax" "$ay"
    xdotool keydown alt mousedown 3
    for i in $(seq 1 $steps); do
        xdotool mousemove --sync $((ax + (tx - ax) * i / steps)) $((ay + (ty - ay) * i / steps))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 3 keyup alt
}

# A drop on the empty desktop does nothing.
drag_to 1100 100
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Drop Transfer$' 2>/dev/null)" ] || fail "a drop on the desktop opened a dialog"

drag_to "$bx" "$by"
dialog=$(window_titled 'Drop Transfer')
[ -n "$dialog" ] || fail "the drop on instance B opened no 'Drop Transfer' dialog"
[ "$(xdotool getwindowpid "$dialog")" = "$b_pid" ] || fail "the 'Drop Transfer' dialog is not instance B's"
echo "ok: instance B asks how to transfer the dropped entries"
xdotool key Escape
gone 'Drop Transfer' || fail "Esc did not close 'Drop Transfer'"
sleep 0.5
kill -0 "$a_pid" 2>/dev/null || fail "instance A ended"
kill -0 "$b_pid" 2>/dev/null || fail "instance B ended"
# A is no longer waiting in its send: it answers a key again (Ctrl+K opens its mask dialog).
xdotool windowfocus --sync "$a_window" 2>/dev/null || true
xdotool key ctrl+k
[ -n "$(window_titled 'Directory Mask')" ] || fail "instance A does not answer after the drop"
xdotool key Escape
echo "PASS: configurable drop between two instances"
