#!/usr/bin/env bash
# End-to-end check in a real X server of the Delete command as a user gives it: the first entry
# of the root (the directory TREE, marked when the listing is read) is deleted with Del, Tab and
# Enter in "Confirm Delete" and Enter in the "DELETE SUB-DIRECTORY ?" box; the tree goes, the files
# beside it and the directory a link inside the tree points to stay. Then Ctrl+R renames a file.
#   scripts/e2e/delete.sh BUILD/app/ostrel32
# Exit code 0 on success, 77 when Xvfb, xdotool or xset is missing (skipped), 1 on failure.
set -euo pipefail

program=${1:?usage: $0 path/to/ostrel32}
. "$(dirname "$0")/lib.sh"
need_tools xset

make_workdir delete
mkdir -p "$work/d/TREE/SUB" "$work/outside"
echo "in the tree" >"$work/d/TREE/SUB/IN.TXT"
echo "precious" >"$work/outside/PRECIOUS.TXT"
ln -s "$work/outside" "$work/d/TREE/LINK"
echo "stays" >"$work/d/STAYS.TXT"

start_xvfb --no-repeat
launch ostrel 'D:\'
find_main 'Ostrel/PM - D:\*' "no main window"

xdotool key Delete
[ -n "$(window_titled 'Confirm Delete')" ] || fail "Del showed no 'Confirm Delete' dialog"
# The list has the focus (Enter there takes a line off); Tab goes on to Yes.
xdotool key Tab Return
[ -n "$(window_titled 'DELETE SUB-DIRECTORY ?')" ] || fail "no 'DELETE SUB-DIRECTORY ?' box"
xdotool key Return
wait_for 5 test ! -e "$work/d/TREE" || fail "TREE is still there"
holds "$work/outside/PRECIOUS.TXT" "precious" || fail "the link's target was touched"
[ -f "$work/d/STAYS.TXT" ] || fail "STAYS.TXT went too"
echo "ok: the tree went, its link's target and the file beside it stayed"

# The listing is read again: STAYS.TXT is now the first entry, marked; Ctrl+R renames it.
find_main 'Ostrel/PM - D:\*' "no main window after the delete"
sleep 0.3
xdotool key ctrl+r
[ -n "$(window_titled 'New File Name')" ] || fail "Ctrl+R showed no 'New File Name' dialog"
xdotool key ctrl+a BackSpace
xdotool type 'RENAMED.TXT'
xdotool key Return
wait_for 5 test -f "$work/d/RENAMED.TXT" || fail "STAYS.TXT was not renamed"
[ ! -e "$work/d/STAYS.TXT" ] || fail "STAYS.TXT is still there"
expect_alive
echo "PASS: delete and rename from the keyboard"
