#!/usr/bin/env bash
# End-to-end check of the Linux habits in a real X server: ostrel32, started with a host path
# (its drive form D:\SRC\ must be the title), scrolls its listing with the mouse wheel (a notch
# down takes the first entry's row out of view, a notch up brings it back to the same cell),
# and its help window (F1) closes with Esc.
#   scripts/e2e/habits.sh BUILD/app/ostrel32 BUILD/tests/tools/gridcells
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32 path/to/gridcells}
gridcells=${2:?usage: $0 path/to/ostrel32 path/to/gridcells}
. "$(dirname "$0")/lib.sh"
need_tools xset

# D:\SRC holds four hundred files: many more rows than the small window shows.
make_workdir habits
mkdir -p "$work/d/SRC"
( cd "$work/d/SRC" && seq -f 'F%03g.TXT' 400 | xargs touch )

start_xvfb --no-repeat
# The start directory as a shell hands it over: a host path.
launch ostrel "$work/d/SRC"
find_main 'Ostrel/PM - D:\SRC\*' \
    "no window titled 'Ostrel/PM - D:\\SRC\\*': the host path $work/d/SRC did not start there"
echo "ok: a host path on the command line starts in its drive form"

xdotool windowsize --sync "$main" 400 300
one_marked() { read_screen && [ -n "$marked" ] && [ "$(wc -l <<<"$marked")" -eq 1 ]; }
wait_for 5 one_marked || fail "the first entry is not shown marked [${marked:-}]"
first=$marked
read -r cell_x cell_y cell_w cell_h <<<"$first"

# The wheel over the grid: a notch down scrolls three rows, so the first entry's row leaves
# the view; a notch up brings it back where it was.
xdotool mousemove --window "$main" $((cell_x + cell_w / 2)) $((cell_y + 3 * cell_h))
none_marked() { read_screen && [ -z "$marked" ]; }
xdotool click 5
wait_for 3 none_marked || fail "a notch down did not scroll the first entry out of view [${marked:-}]"
echo "ok: the wheel scrolls the listing down"
back_again() { read_screen && [ "$marked" = "$first" ]; }
xdotool click 4
wait_for 3 back_again || fail "a notch up did not bring the first entry back to [$first]: [${marked:-}]"
echo "ok: the wheel scrolls the listing back up"

# Help (F1) in a window of its own; Esc in it closes it.
xdotool key F1
help=$(window_titled 'Help for Ostrel/PM')
[ -n "$help" ] || fail "F1 showed no help window"
xdotool windowactivate --sync "$help" 2>/dev/null || focus "$help"
xdotool key Escape
gone 'Help for Ostrel/PM' 3 || fail "Esc did not close the help window"
echo "ok: Esc closes the help window"
expect_alive
echo "PASS"
