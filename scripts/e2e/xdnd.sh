#!/usr/bin/env bash
# End-to-end check of the desktop drag and drop (XDND) in a real X server, with a small Qt
# program (xdndpeer) standing for a file manager: a file of the program dragged with mouse
# button 2 onto the peer arrives there as its file URL (text/uri-list, ended by CR LF), and a
# file dragged from the peer onto the program opens its "Drop Transfer" dialog.
#   scripts/e2e/xdnd.sh BUILD/app/ostrel32 BUILD/tests/tools/xdndpeer
# Exit code 0 on success, 77 when Xvfb or xdotool is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 path/to/xdndpeer}
peer_program=${2:?usage: $0 path/to/ostrel32 path/to/xdndpeer}
for tool in Xvfb xdotool xset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-xdnd-XXXXXX)
xvfb_pid=""
app_pid=""
peer_pid=""
cleanup() {
    for pid in "$app_pid" "$peer_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/SRC" "$work/home" "$work/run" "$work/desk"
chmod 700 "$work/run"
echo "payload" >"$work/d/SRC/ONE.TXT"
echo "from the desktop" >"$work/desk/GIFT.TXT"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
xset r off

fail() {
    echo "FAIL: $*"
    cat "$work/ostrel.log" "$work/peer.log" 2>/dev/null || true
    exit 1
}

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

# Moves the pointer from one point to another in steps, with button $5 held, pausing over
# the target before the release (a jump would end the drag with no target).
drag() {
    local fx=$1 fy=$2 tx=$3 ty=$4 button=$5 steps=15 i
    xdotool mousemove --sync "$fx" "$fy" mousedown "$button"
    for i in $(seq 1 $steps); do
        xdotool mousemove --sync $((fx + (tx - fx) * i / steps)) $((fy + (ty - fy) * i / steps))
        sleep 0.05
    done
    sleep 0.4
    xdotool mousemove --sync $((tx + 2)) $((ty + 2))
    sleep 0.3
    xdotool mouseup "$button"
}

env -u HELP QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OSTREL_RUNTIME_DIR="$work/run" \
    XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' \
    OSTREL_DRIVES="C=$work/c,D=$work/d,E=$work/desk" "$program" 'D:\SRC\' >"$work/ostrel.log" 2>&1 &
app_pid=$!
main=$(window_titled 'Ostrel/PM - D:\SRC\*')
[ -n "$main" ] || fail "no main window"
QT_QPA_PLATFORM=xcb "$peer_program" 'XDND Peer' "$work/received" "$work/desk/GIFT.TXT" >"$work/peer.log" 2>&1 &
peer_pid=$!
peer=$(window_titled 'XDND Peer')
[ -n "$peer" ] || fail "no peer window"
xdotool windowsize --sync "$main" 400 300 windowmove --sync "$main" 20 20
xdotool windowmove --sync "$peer" 700 500
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$((X + WIDTH - 60))
my=$((Y + HEIGHT - 30))
eval "$(xdotool getwindowgeometry --shell "$peer")"
px=$((X + WIDTH / 2))
py=$((Y + HEIGHT / 2))

# Out: End marks ONE.TXT; button 2 (no Alt: the desktop's protocol) drags it to the peer.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key End
sleep 0.3
drag "$mx" "$my" "$px" "$py" 3
for _ in $(seq 60); do
    [ -s "$work/received" ] && break
    sleep 0.05
done
[ -s "$work/received" ] || fail "the peer received no URL"
expected="file://$work/d/SRC/ONE.TXT"
printf '%s\r\n' "$expected" | cmp -s - "$work/received" ||
    fail "the peer received '$(od -c "$work/received" | head -5)', not '$expected' with CR LF"
echo "ok: the peer received the file's URL"

# In: the peer's file dragged onto the program opens its Drop Transfer dialog.
drag "$px" "$py" "$((mx - 100))" "$my" 1
dialog=$(window_titled 'Drop Transfer')
[ -n "$dialog" ] || fail "the drop from the peer opened no 'Drop Transfer' dialog"
echo "ok: files from the desktop are asked about"
xdotool key Escape
gone 'Drop Transfer' || fail "Esc did not close 'Drop Transfer'"
# The program answers a desktop source "copy" whatever it does itself, so that no source
# deletes its files while the program's own engine still reads them.
for _ in $(seq 60); do
    grep -q '^drag ' "$work/peer.log" && break
    sleep 0.05
done
grep -q '^drag copy$' "$work/peer.log" || fail "the peer's drag ended with '$(grep '^drag' "$work/peer.log")'"
kill -0 "$app_pid" 2>/dev/null || fail "ostrel32 ended"
echo "PASS: desktop drag and drop both ways"
