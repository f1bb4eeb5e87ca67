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
# Exit code 0 on success, 77 when Xvfb, xdotool, xclip or xterm is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
for tool in Xvfb xdotool xset xclip xterm; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/ostrel-e2e-dragdrop-XXXXXX)
xvfb_pid=""
a_pid=""
b_pid=""
xterm_pid=""
cleanup() {
    for pid in "$xterm_pid" "$a_pid" "$b_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/d/SRC" "$work/e/DST" "$work/home" "$work/run"
chmod 700 "$work/run"
echo "payload" >"$work/d/SRC/ONE.TXT"
echo "home's own" >"$work/home/ONE.TXT"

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
        XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" OSTREL_PATH='C:\' TERMINAL=xterm \
        OSTREL_DRIVES="C=$work/c,D=$work/d,E=$work/e,H=$work/home" "$program" "$1" >"$work/$2.log" 2>&1 &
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
gone 'Directory Mask' || fail "Esc did not close 'Directory Mask'"

# The full paths of the entries A lists, read through its own clipboard command.
a_listing() {
    xdotool windowfocus --sync "$a_window" 2>/dev/null || true
    printf '' | xclip -selection clipboard
    xdotool key ctrl+a ctrl+Insert
    sleep 0.3
    xclip -selection clipboard -o 2>/dev/null || true
}

# Waits up to ten seconds for the file $1 to hold the text $2.
holds() {
    for _ in $(seq 200); do
        [ "$(cat "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

# Ctrl at the drop turns the action default (move) into a copy: OK copies ONE.TXT into E:\DST\.
xdotool windowfocus --sync "$a_window" 2>/dev/null || true
xdotool key End
sleep 0.3
drag_to "$bx" "$by" ctrl
dialog=$(window_titled 'Drop Transfer')
[ -n "$dialog" ] || fail "the drop with Ctrl opened no 'Drop Transfer' dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
gone 'Drop Transfer' || fail "OK did not close 'Drop Transfer'"
holds "$work/e/DST/ONE.TXT" "payload" || fail "E:\DST\ONE.TXT holds '$(cat "$work/e/DST/ONE.TXT" 2>/dev/null)'"
cmp -s "$work/d/SRC/ONE.TXT" "$work/e/DST/ONE.TXT" || fail "the copy differs from its source"
sleep 0.5
[ -e "$work/d/SRC/ONE.TXT" ] || fail "the copy removed its source"
echo "ok: with Ctrl the drop copies ONE.TXT into instance B's directory"

# Without Ctrl the action default moves: ZED.TXT leaves D:\SRC\ and A's listing.
printf 'moved bytes\n\001\377\n' >"$work/d/SRC/ZED.TXT"
cp "$work/d/SRC/ZED.TXT" "$work/zed.expected"
for _ in $(seq 100); do
    a_listing | grep -qF 'D:\SRC\ZED.TXT' && break
    sleep 0.1
done
a_listing | grep -qF 'D:\SRC\ZED.TXT' || fail "instance A does not list the new ZED.TXT"
xdotool key End
sleep 0.3
drag_to "$bx" "$by"
dialog=$(window_titled 'Drop Transfer')
[ -n "$dialog" ] || fail "the drop without Ctrl opened no 'Drop Transfer' dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
gone 'Drop Transfer' || fail "OK did not close 'Drop Transfer'"
for _ in $(seq 200); do
    [ -e "$work/d/SRC/ZED.TXT" ] || break
    sleep 0.05
done
[ -e "$work/d/SRC/ZED.TXT" ] && fail "the move left its source D:\SRC\ZED.TXT"
cmp -s "$work/zed.expected" "$work/e/DST/ZED.TXT" || fail "E:\DST\ZED.TXT is not the moved file"
for _ in $(seq 50); do
    a_listing | grep -qF 'ZED.TXT' || break
    sleep 0.1
done
listing=$(a_listing)
case "$listing" in *ZED.TXT*) fail "instance A still lists the moved ZED.TXT: $listing" ;; esac
case "$listing" in *'D:\SRC\ONE.TXT'*) ;; *) fail "instance A lost ONE.TXT from its listing: $listing" ;; esac
echo "ok: without Ctrl the drop moves ZED.TXT and instance A's listing follows"

# A drop onto a window titled "xterm" runs "cp -n / H:\" on the dropped files in a terminal.
echo "second" >"$work/d/SRC/TWO.TXT"
xterm -T xterm -geometry 50x10+20+500 -e sh -c 'sleep 600' >"$work/xterm.log" 2>&1 &
xterm_pid=$!
target=$(window_titled 'xterm')
[ -n "$target" ] || fail "the xterm shows no window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$target")"
tx=$((X + WIDTH / 2))
ty=$((Y + HEIGHT / 2))
for _ in $(seq 100); do
    a_listing | grep -qF 'D:\SRC\TWO.TXT' && break
    sleep 0.1
done
listing=$(a_listing)
case "$listing" in *'D:\SRC\ONE.TXT'*'D:\SRC\TWO.TXT'*) ;; *) fail "instance A does not mark ONE.TXT and TWO.TXT: $listing" ;; esac
drag_to "$tx" "$ty"
holds "$work/home/TWO.TXT" "second" || fail "H:\TWO.TXT holds '$(cat "$work/home/TWO.TXT" 2>/dev/null)'"
sleep 1
[ "$(cat "$work/home/ONE.TXT")" = "home's own" ] || fail "the drop overwrote H:\ONE.TXT: '$(cat "$work/home/ONE.TXT")'"
[ -z "$(xdotool search --onlyvisible --name '^Drop Transfer$' 2>/dev/null)" ] || fail "the drop on the xterm opened 'Drop Transfer'"
echo "ok: a drop on the xterm copies into H:\ without overwriting"
kill -0 "$a_pid" 2>/dev/null || fail "instance A ended"
echo "PASS: configurable drop between two instances and onto a titled window"
