#!/usr/bin/env bash
# End-to-end check of the configurable drag and drop between two instances in a real X server:
# a file of instance A dragged with mouse button 2 (Alt held, which picks the program's own
# protocol over the desktop's) onto instance B's window opens B's "Drop Transfer" dialog,
# found through the X11 window under the pointer and handed over on B's socket with the block.
# A waits for the dialog and goes on when B has answered; a drag onto empty desktop does nothing.
# OK in that dialog transfers for real: with Ctrl held at the drop the file is copied into B's
# directory (its bytes compared on disk), without it (the action default: move) it is moved,
# its source is gone and A's listing no longer shows it. Then a drop onto a real xterm, whose
# title matches the default drag/drop window entry "xterm~cp -n / H:\", runs that command in a
# terminal session: the dropped files land in H:\ (the test's home) and a file already there
# keeps its own contents.
#   scripts/e2e/dragdrop.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xset, xclip or xterm is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset xclip xterm

make_workdir dragdrop
mkdir -p "$work/d/SRC" "$work/e/DST"
echo "payload" >"$work/d/SRC/ONE.TXT"
echo "home's own" >"$work/home/ONE.TXT"

start_xvfb --no-repeat

# Starts an instance in $1 with its output in $2.log: two instances share the home, the
# runtime directory and the drives, and H: is the home.
start_instance() {
    launch "$2" "$1" TERMINAL=xterm OSTREL_DRIVES="C=$work/c,D=$work/d,E=$work/e,H=$work/home"
}

start_instance 'D:\SRC\' a
a_pid=$app_pid
a_window=$(window_titled 'Ostrel/PM - D:\SRC\*' 10)
[ -n "$a_window" ] || fail "instance A shows no window"
start_instance 'E:\DST\' b
b_pid=$app_pid
b_window=$(window_titled 'Ostrel/PM - E:\DST\*' 10)
[ -n "$b_window" ] || fail "instance B shows no window"
xdotool windowsize --sync "$a_window" 400 300 windowmove --sync "$a_window" 20 20
xdotool windowsize --sync "$b_window" 400 300 windowmove --sync "$b_window" 600 400
sleep 0.5

# End puts the cursor and the only mark on the last entry, ONE.TXT; the drag then starts from
# an empty part of the client, which leaves the cursor where it is, so the marked entry travels.
eval "$(xdotool getwindowgeometry --shell "$a_window")"
ax=$((X + WIDTH - 60))
ay=$((Y + HEIGHT - 30))
focus "$a_window"
xdotool key End
sleep 0.3

eval "$(xdotool getwindowgeometry --shell "$b_window")"
bx=$((X + WIDTH / 2))
by=$((Y + HEIGHT / 2))

# A drag with button 2 from A to ($1, $2), Alt held throughout; $3 (optional) names a key
# held from before the drop until after it, as a user holds Ctrl while letting go.
drag_to() {
    local tx=$1 ty=$2 held=${3:-} steps=12 i
    xdotool mousemove --sync "$ax" "$ay"
    xdotool keydown alt mousedown 3
    for i in $(seq 1 $steps); do
        xdotool mousemove --sync $((ax + (tx - ax) * i / steps)) $((ay + (ty - ay) * i / steps))
        sleep 0.05
    done
    [ -n "$held" ] && xdotool keydown "$held"
    sleep 0.3
    xdotool mouseup 3
    if [ -n "$held" ]; then
        sleep 0.5
        xdotool keyup "$held"
    fi
    xdotool keyup alt
}

# A drop on the empty desktop does nothing.
drag_to 1100 100
sleep 0.5
[ -z "$(window_titled_now 'Drop Transfer')" ] || fail "a drop on the desktop opened a dialog"

# A drag is a stream of pointer motions with pauses; on a loaded machine XDND may lose the
# last of them, and the drop never reaches B (no dialog within 5 s). The same drag again then
# stands for the user trying once more: a drop that did reach B would have shown its dialog.
drop_on_b() {
    local try
    for try in 1 2; do
        drag_to "$bx" "$by" "$@"
        dialog=$(window_titled 'Drop Transfer')
        [ -n "$dialog" ] && return 0
        [ "$try" = 1 ] && echo "note: the drag did not reach B, trying once more"
    done
    return 0
}

drop_on_b
[ -n "$dialog" ] || fail "the drop on instance B opened no 'Drop Transfer' dialog"
[ "$(xdotool getwindowpid "$dialog")" = "$b_pid" ] || fail "the 'Drop Transfer' dialog is not instance B's"
echo "ok: instance B asks how to transfer the dropped entries"
xdotool key Escape
gone 'Drop Transfer' || fail "Esc did not close 'Drop Transfer'"
sleep 0.5
kill -0 "$a_pid" 2>/dev/null || fail "instance A ended"
kill -0 "$b_pid" 2>/dev/null || fail "instance B ended"
# A is no longer waiting in its send: it answers a key again (Ctrl+K opens its mask dialog).
focus "$a_window"
xdotool key ctrl+k
[ -n "$(window_titled 'Directory Mask')" ] || fail "instance A does not answer after the drop"
xdotool key Escape
gone 'Directory Mask' || fail "Esc did not close 'Directory Mask'"

# The full paths of the entries A lists, read through its own clipboard command.
a_listing() {
    focus "$a_window"
    xdotool key ctrl+a
    copied
}
# Whether A lists a path with $1 in it; a_unlisted: whether it lists none.
a_lists() { a_listing | grep -qF "$1"; }
a_unlisted() { ! a_lists "$1"; }

# Ctrl at the drop turns the action default (move) into a copy: OK copies ONE.TXT into E:\DST\.
focus "$a_window"
xdotool key End
sleep 0.3
drop_on_b ctrl
[ -n "$dialog" ] || fail "the drop with Ctrl opened no 'Drop Transfer' dialog"
focus "$dialog"
xdotool key Return
gone 'Drop Transfer' || fail "OK did not close 'Drop Transfer'"
wait_for 10 holds "$work/e/DST/ONE.TXT" "payload" || fail "E:\DST\ONE.TXT holds '$(cat "$work/e/DST/ONE.TXT" 2>/dev/null)'"
cmp -s "$work/d/SRC/ONE.TXT" "$work/e/DST/ONE.TXT" || fail "the copy differs from its source"
sleep 0.5
[ -e "$work/d/SRC/ONE.TXT" ] || fail "the copy removed its source"
echo "ok: with Ctrl the drop copies ONE.TXT into instance B's directory"

# Without Ctrl the action default moves: ZED.TXT leaves D:\SRC\ and A's listing.
printf 'moved bytes\n\001\377\n' >"$work/d/SRC/ZED.TXT"
cp "$work/d/SRC/ZED.TXT" "$work/zed.expected"
wait_for 10 a_lists 'D:\SRC\ZED.TXT' || fail "instance A does not list the new ZED.TXT"
xdotool key End
sleep 0.3
drop_on_b
[ -n "$dialog" ] || fail "the drop without Ctrl opened no 'Drop Transfer' dialog"
focus "$dialog"
xdotool key Return
gone 'Drop Transfer' || fail "OK did not close 'Drop Transfer'"
wait_for 10 test ! -e "$work/d/SRC/ZED.TXT" || fail "the move left its source D:\SRC\ZED.TXT"
cmp -s "$work/zed.expected" "$work/e/DST/ZED.TXT" || fail "E:\DST\ZED.TXT is not the moved file"
wait_for 5 a_unlisted 'ZED.TXT' || true
listing=$(a_listing)
case "$listing" in *ZED.TXT*) fail "instance A still lists the moved ZED.TXT: $listing" ;; esac
case "$listing" in *'D:\SRC\ONE.TXT'*) ;; *) fail "instance A lost ONE.TXT from its listing: $listing" ;; esac
echo "ok: without Ctrl the drop moves ZED.TXT and instance A's listing follows"

# A drop onto a window titled "xterm" runs "cp -n / H:\" on the dropped files in a terminal.
echo "second" >"$work/d/SRC/TWO.TXT"
xterm -T xterm -geometry 50x10+20+500 -e sh -c 'sleep 600' >"$work/xterm.log" 2>&1 &
track $!
target=$(window_titled 'xterm')
[ -n "$target" ] || fail "the xterm shows no window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$target")"
tx=$((X + WIDTH / 2))
ty=$((Y + HEIGHT / 2))
wait_for 10 a_lists 'D:\SRC\TWO.TXT' || true
listing=$(a_listing)
case "$listing" in *'D:\SRC\ONE.TXT'*'D:\SRC\TWO.TXT'*) ;; *) fail "instance A does not mark ONE.TXT and TWO.TXT: $listing" ;; esac
drag_to "$tx" "$ty"
wait_for 10 holds "$work/home/TWO.TXT" "second" || fail "H:\TWO.TXT holds '$(cat "$work/home/TWO.TXT" 2>/dev/null)'"
sleep 1
[ "$(cat "$work/home/ONE.TXT")" = "home's own" ] || fail "the drop overwrote H:\ONE.TXT: '$(cat "$work/home/ONE.TXT")'"
[ -z "$(window_titled_now 'Drop Transfer')" ] || fail "the drop on the xterm opened 'Drop Transfer'"
echo "ok: a drop on the xterm copies into H:\ without overwriting"
kill -0 "$a_pid" 2>/dev/null || fail "instance A ended"
echo "PASS: configurable drop between two instances and onto a titled window"
