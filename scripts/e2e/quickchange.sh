#!/usr/bin/env bash
# End-to-end check in a real X server that quick change keeps a directory's case: ostrel32 is
# started in D:\src, which sits beside D:\SRC on a file system that tells case apart. Ctrl+V
# saves the directory for quick change (its box is closed with Enter), Enter on the parent
# entry goes up to D:\, and Ctrl+W must come back to D:\src, not to D:\SRC; the title says
# where the window is.
#   scripts/e2e/quickchange.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset

make_workdir quick
mkdir -p "$work/d/src" "$work/d/SRC"
echo "lower" >"$work/d/src/lower.txt"
echo "upper" >"$work/d/SRC/UPPER.TXT"

start_xvfb --no-repeat
launch ostrel 'D:\src'
find_main 'Ostrel/PM - D:\src\*' "the main window did not open in D:\\src"

# Ctrl+V: saved, and the box that says so is answered.
xdotool key ctrl+v
sleep 0.3
xdotool key Return
sleep 0.3
focus "$main"
# The cursor starts on the parent entry; Enter goes up.
xdotool key Return
[ -n "$(window_titled 'Ostrel/PM - D:\*')" ] || fail "Enter on the parent entry did not go up to D:\\"
xdotool key ctrl+w
[ -n "$(window_titled 'Ostrel/PM - D:\src\*')" ] || fail "Ctrl+W did not come back to D:\\src"
echo "PASS: quick change came back to D:\\src beside D:\\SRC"
