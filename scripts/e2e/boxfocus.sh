#!/usr/bin/env bash
# Boxes and owned windows on a bare X server (no window manager): the COPY ERROR box of a
# copy that meets a pipe takes the keyboard, so Enter answers it and opens nothing in the
# main window, and the keyboard comes back to the main window when the box and the job's
# dialog are gone; the Size Information window (Ctrl+S) stays above the main window, also after
# a key typed in it has made the main window active again, and Esc in it closes it without
# opening Enter Command.
#   scripts/e2e/boxfocus.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool, xset or xwininfo is missing (skipped), 1 on
# failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset xwininfo

make_workdir boxfocus
mkfifo "$work/d/PIPE"
echo "a" >"$work/d/A.TXT"

# The top-level windows from the top of the stack down (xwininfo lists them so), by id.
stacking() {
    local id
    xwininfo -root -children | awk '/^ +0x/ { print $1 }' | while read -r id; do printf '%d\n' "$id"; done
}
# Whether the window $1 is above the window $2.
above() {
    local order
    order=$(stacking)
    awk -v a="$1" -v b="$2" '$1 == a { ia = NR } $1 == b { ib = NR } END { exit !(ia > 0 && ia < ib) }' <<<"$order"
}

start_xvfb --no-repeat
launch boxfocus 'D:\'
find_main 'Ostrel/PM - D:\*' "no main window"

# A copy of both entries: the pipe brings "COPY ERROR (50)".
xdotool key ctrl+a
sleep 0.2
xdotool key ctrl+c
chooser=$(window_titled 'Choose Destination')
[ -n "$chooser" ] || fail "no 'Choose Destination' dialog"
eval "$(xdotool getwindowgeometry --shell "$chooser")"
xdotool mousemove "$((X + WIDTH * 200 / 280))" "$((Y + HEIGHT * 31 / 180))" click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 'C:\OUT'
xdotool key Return
box=$(window_titled 'COPY ERROR (50)')
[ -n "$box" ] || fail "no 'COPY ERROR (50)' box for the pipe"
sleep 0.3
focused=$(xdotool getwindowfocus)
[ "$focused" = "$box" ] || fail "the COPY ERROR box does not have the keyboard (focus on $focused, box $box)"
xdotool key Return
gone 'COPY ERROR (50)' || fail "Enter did not answer the box"
gone 'Transferring Files' || fail "the job did not end"
sleep 0.5
[ "$(window_titled_now 'Ostrel/PM - D:\*')" = "$main" ] || fail "Enter reached the main window"
echo "ok: the COPY ERROR box took the keyboard"
# With the box and the job's dialog gone, the keyboard is the main window's again: nothing
# but a window manager would give it back otherwise, and the next key would reach no window.
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the keyboard did not come back to the main window"
echo "ok: the keyboard came back to the main window"

# The Size Information window above its owner.
focus "$main"
xdotool key ctrl+s
sizes=$(window_titled 'Ostrel Sizes: D:\')
[ -n "$sizes" ] || fail "Ctrl+S showed no Size Information window"
sleep 0.3
above "$sizes" "$main" || fail "the Size Information window opened under the main window"
# A key there (the cursor key Down) goes on to the main window, which becomes active.
xdotool key Down
sleep 0.5
above "$sizes" "$main" || fail "the Size Information window went under the main window"
focus "$sizes"
xdotool key Escape
gone 'Ostrel Sizes: D:\' || fail "Esc did not close the Size Information window"
sleep 0.5
[ -z "$(window_titled_now 'Enter Command')" ] || fail "Esc in the Size Information window opened Enter Command"
expect_alive
echo "PASS: boxes take the keyboard and owned windows stay above their owner"
