#!/usr/bin/env bash
# End-to-end check of the desktop drag and drop (XDND) in a real X server, with a small Qt
# program (xdndpeer) standing for a file manager: a file of the program dragged with mouse
# button 2 onto the peer arrives there as its file URL (text/uri-list, ended by CR LF), and a
# file dragged from the peer onto the program opens its "Drop Transfer" dialog.
#   scripts/e2e/xdnd.sh BUILD/app/ostrel32 BUILD/tests/tools/xdndpeer
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 path/to/xdndpeer}
peer_program=${2:?usage: $0 path/to/ostrel32 path/to/xdndpeer}
. "$(dirname "$0")/lib.sh"
need_tools xset

make_workdir xdnd
mkdir -p "$work/d/SRC" "$work/desk"
echo "payload" >"$work/d/SRC/ONE.TXT"
echo "from the desktop" >"$work/desk/GIFT.TXT"

start_xvfb --no-repeat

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

launch ostrel 'D:\SRC\' OSTREL_DRIVES="C=$work/c,D=$work/d,E=$work/desk"
find_main 'Ostrel/PM - D:\SRC\*' "no main window"
# The peer is a second X client of its own: a plain Qt program on the same display.
QT_QPA_PLATFORM=xcb "$peer_program" 'XDND Peer' "$work/received" "$work/desk/GIFT.TXT" >"$work/peer.log" 2>&1 &
track $!
logs+=("$work/peer.log")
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
focus "$main"
xdotool key End
sleep 0.3
drag "$mx" "$my" "$px" "$py" 3
wait_for 3 test -s "$work/received" || fail "the peer received no URL"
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
wait_for 3 grep -q '^drag ' "$work/peer.log" || true
grep -q '^drag copy$' "$work/peer.log" || fail "the peer's drag ended with '$(grep '^drag' "$work/peer.log")'"
expect_alive
echo "PASS: desktop drag and drop both ways"
