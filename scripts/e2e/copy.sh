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
. "$(dirname "$0")/lib.sh"
need_tools xset
need_imagemagick

make_workdir copy
mkdir -p "$work/c/OUT"
echo "new a" >"$work/d/A.TXT"
echo "new b" >"$work/d/B.TXT"
echo "old a" >"$work/c/OUT/A.TXT"

start_xvfb --no-repeat
launch ostrel 'D:\'
find_main 'Ostrel/PM - D:\*' "no main window"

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

holds "$work/c/OUT/A.TXT" "new a" || fail "C:\\OUT\\A.TXT was not replaced"
holds "$work/c/OUT/B.TXT" "new b" || fail "C:\\OUT\\B.TXT was not copied"
holds "$work/d/A.TXT" "new a" || fail "the source changed"
expect_alive
echo "PASS: copied through the chooser and the progress dialog"
