#!/usr/bin/env bash
# End-to-end check in a real X server that modal windows opened from the main window are drawn:
# Ctrl+K opens the "Directory Mask" dialog, F3 the "Exit Ostrel/PM" box; each must show more
# than a flat rectangle of one or two colours on the screen, and Esc must close it (refusing the exit).
#   scripts/e2e/dialog.sh BUILD/app/ostrel32 [directory-for-screenshots]
# Exit code 0 on success, 77 when Xvfb, xdotool, xset or ImageMagick's import and convert are
# missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 [screenshot-directory]}
shots=${2:-}
. "$(dirname "$0")/lib.sh"
need_tools xset
need_imagemagick

make_workdir dialog
echo "read me" >"$work/d/README"

start_xvfb --no-repeat
launch ostrel 'D:\'
find_main 'Ostrel/PM - D:\*' "no main window"

xdotool key ctrl+k
mask=$(window_titled 'Directory Mask')
[ -n "$mask" ] || fail "Ctrl+K showed no 'Directory Mask' dialog"
check_drawn "$mask" 'Directory Mask' mask-dialog
xdotool key Escape
gone 'Directory Mask' || fail "Esc did not close 'Directory Mask'"

focus "$main"
xdotool key F3
box=$(window_titled 'Exit Ostrel/PM')
[ -n "$box" ] || fail "F3 showed no 'Exit Ostrel/PM' box"
check_drawn "$box" 'Exit Ostrel/PM' exit-box
xdotool key Escape
gone 'Exit Ostrel/PM' || fail "Esc did not close 'Exit Ostrel/PM'"
app_alive || fail "ostrel32 ended although the exit was refused"
echo "PASS: dialogs drawn"
